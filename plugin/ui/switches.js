// The organ's switches: the stained-glass power window, the two-position Routing slide, the
// Pre-Delay Sync lamp and the Freeze drawstop with its jewel lamp.
import { param, toggle, tip, make } from "./praxle/praxle.js";
import { boxAt, cutout } from "./art.js";
import { legend, printedLabel } from "./labels.js";
import { CX, POWER, ROUTING, SYNC, FREEZE, SMALL, SLIDE_FRAME, SLIDE_THUMB, DRAWSTOP, LAMP_OFF, LAMP_ON, rowLabelY, slideThumb }
  from "./layout.js";
import { TIPS, POWER_TIP } from "./tips.js";

/** The power switch: the glass reads checked while the reverb runs, and goes dark when bypassed. */
export function buildPower(controls) {
  const hit = boxAt(make("div", "hit window-hit", controls), CX, POWER.cy, POWER.w, POWER.h);
  toggle(hit, "bypass", { label: "Power", invert: true, draw: (on) => document.body.classList.toggle("bypassed", on) });
  tip(hit, POWER_TIP);
}

/** The Routing slide: Parallel on the left, Series on the right. */
export function buildRouting(tray) {
  const { x, y, frameW } = ROUTING;
  const thumbArt = slideThumb(frameW);
  cutout(tray, "slide-frame", SLIDE_FRAME, x, y, frameW);
  const thumb = cutout(tray, "slide-thumb", SLIDE_THUMB, x, y, thumbArt.width, "part thumb");
  const parallel = legend(tray, "Parallel", x - frameW / 2 + 2, y + 27);
  const series = legend(tray, "Series", x + frameW / 2 - 2, y + 27);
  parallel.classList.add("left");
  series.classList.add("right");
  printedLabel(tray, x, rowLabelY(0), "Routing", { ...SMALL, width: 120 });

  const hit = boxAt(make("div", "hit slide-hit", tray), x, y + 10, 130, 62);
  hit.tabIndex = 0;
  hit.setAttribute("role", "switch");
  hit.setAttribute("aria-label", "Routing");
  const p = param("routing");
  p.onChange(() => {
    if (!p.known) return;
    const isSeries = p.value() === 1;
    const shift = isSeries ? thumbArt.travel : -thumbArt.travel;
    hit.setAttribute("aria-checked", String(isSeries));
    hit.setAttribute("aria-valuetext", isSeries ? "Series" : "Parallel");
    thumb.style.transform = `translateX(${shift}px)`;
    thumb.dataset.cx = x + shift;
    parallel.classList.toggle("on", !isSeries);
    series.classList.toggle("on", isSeries);
  });
  hit.addEventListener("click", () => p.set(p.value() === 1 ? 0 : 1));
  const keys = { ArrowRight: () => 1, ArrowLeft: () => 0, " ": () => 1 - p.value(), Enter: () => 1 - p.value() };
  hit.addEventListener("keydown", (e) => {
    if (!keys[e.key]) return;
    e.preventDefault();
    p.set(keys[e.key]());
  });
  tip(hit, TIPS.routing);
}

/** The Pre-Delay Sync lamp: lit while both pre-delays pick note values of the host's tempo. */
export function buildSync(tray) {
  const { x, y, lamp } = SYNC;
  const group = make("div", "sync", tray);
  cutout(group, "lamp-off", LAMP_OFF, x, y, lamp, "part lamp-off");
  cutout(group, "lamp-on", LAMP_ON, x, y, lamp, "part lamp-on");
  legend(group, "Sync", x, SYNC.legendY).classList.add("upright");
  const hit = boxAt(make("div", "hit sync-hit", tray), x, (y + SYNC.legendY) / 2, 30, y - SYNC.legendY + 30);
  toggle(hit, "predelay_sync", { label: "Pre-Delay Sync", draw: (on) => group.classList.toggle("synced", on) });
  tip(hit, TIPS.predelay_sync);
}

/** The Freeze drawstop: pulled out, with its lamp lit, while the tail is frozen. */
export function buildFreeze(tray) {
  const { x, y } = FREEZE;
  const group = make("div", "freeze", tray);
  printedLabel(group, x + 8, rowLabelY(1), "Freeze", { ...SMALL, width: 84 });
  cutout(group, "drawstop", DRAWSTOP, x - 14, y, 50, "part drawstop");
  cutout(group, "lamp-off", LAMP_OFF, x + 32, y, 27, "part lamp-off");
  cutout(group, "lamp-on", LAMP_ON, x + 32, y, 27, "part lamp-on");
  const hit = boxAt(make("div", "hit freeze-hit", tray), x + 6, y, 100, 62);
  toggle(hit, "freeze", { label: "Freeze", draw: (on) => group.classList.toggle("frozen", on) });
  tip(hit, TIPS.freeze);
}
