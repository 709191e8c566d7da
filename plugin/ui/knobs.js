// The organ's brass knobs, large or small: tick scale, lit art, engraved pointer, hit area with the
// runtime's rotary behaviour, printed label with a live readout, and the typed-value area.
import { param, knob, tip, log, make, native, hasNative } from "./praxle/praxle.js";
import { litRotor } from "./praxle/praxle-lit.js";
import { boxAt } from "./art.js";
import { knobAngle, litSize, pointerBar, tickMarks } from "./knob-geometry.js";
import { printedLabel } from "./labels.js";
import { isNoteKnob, syncedTip } from "./predelay-sync.js";
import { valueText } from "./readouts.js";
import { TIPS } from "./tips.js";
import { valueEntry } from "./value-entry.js";

const SVG_NS = "http://www.w3.org/2000/svg";
const KNOB_ART = "assets/knob";
const lits = []; // promises of lit rotors, settled as working (the rotor) or failed (null)

function ticks(parent, cx, cy, d, { stroke, strokeEnd }) {
  const { side, lines } = tickMarks(d);
  const svg = document.createElementNS(SVG_NS, "svg");
  svg.setAttribute("class", "ticks");
  svg.setAttribute("viewBox", `${-side / 2} ${-side / 2} ${side} ${side}`);
  svg.setAttribute("aria-hidden", "true");
  boxAt(svg, cx, cy, side, side);
  for (const { x1, y1, x2, y2, end } of lines) {
    const line = document.createElementNS(SVG_NS, "line");
    line.setAttribute("x1", x1.toFixed(2));
    line.setAttribute("y1", y1.toFixed(2));
    line.setAttribute("x2", x2.toFixed(2));
    line.setAttribute("y2", y2.toFixed(2));
    line.setAttribute("stroke-width", end ? strokeEnd : stroke);
    if (end) line.setAttribute("class", "end");
    svg.appendChild(line);
  }
  parent.appendChild(svg);
}

function pointer(parent, cx, cy, d) {
  const rot = boxAt(make("div", "rot", parent), cx, cy, d, d);
  const bar = pointerBar(d);
  Object.assign(make("div", "pointer", rot).style, { left: `${bar.left}px`, top: `${bar.top}px`, width: `${bar.width}px`,
                                                      height: `${bar.height}px` });
  return rot;
}

function litArt(parent, cx, cy, d) {
  const pending = litRotor(parent, KNOB_ART, { cx, cy, size: litSize(d), cls: "knob-img" });
  const settled = pending.then(
    (rotor) => rotor,
    (e) => {
      log(`lit knob failed: ${e.message}`);
      return null;
    });
  lits.push(settled);
  return settled;
}

/** Promise of every lit knob's outcome so far: its rotor, or null where the art failed. */
export const litKnobs = () => Promise.all(lits);

/** The help of a pre-delay knob, with the milliseconds its note value gives while synced; the
    host's tempo is asked for as the pointer arrives, before the tip shows. */
function preDelayTip(hit, p, synced) {
  // Until the host is asked, the tip counts with the tempo the processor uses without one.
  let tempo;
  hit.addEventListener("pointerenter", async () => {
    if (hasNative("hostTempo")) tempo = Number(await native.hostTempo()) || tempo;
  });
  return () => (synced() ? `${TIPS[p.id]}. ${syncedTip(p.props, p.value(), tempo)}` : TIPS[p.id]);
}

/** One knob of either size with its ticks, lit art, pointer, hit area, label and typed value. */
export function buildKnob(parent, { id, x, y, d, labelY, labelText, fit, field, ticksStyle }) {
  const p = param(id);
  const synced = () => isNoteKnob(id) && !!param("predelay_sync").value();
  const text = (h) => valueText(h, synced());
  ticks(parent, x, y, d, ticksStyle);
  const art = litArt(parent, x, y, d);
  const rot = pointer(parent, x, y, d);
  const hit = boxAt(make("div", "knob", parent), x, y, d + 10, d + 10);
  const label = printedLabel(parent, x, labelY, labelText, fit);

  let hover = false;
  let active = false;
  const showLive = () => label.show(text(p), true);
  // The art arrives later than the first values: it starts at the angle drawn last.
  let rotor = null;
  let angle = 0;
  art.then((r) => {
    rotor = r;
    if (rotor) rotor.set(angle);
  });
  knob(hit, id, {
    text,
    onActive(on) {
      active = on;
      if (!on && !hover) label.name();
    },
    draw(n) {
      angle = knobAngle(n);
      rot.style.transform = `rotate(${angle}deg)`;
      if (rotor) rotor.set(angle);
      if (label.live) showLive();
    },
  });
  tip(hit, isNoteKnob(id) ? preDelayTip(hit, p, synced) : TIPS[id], { side: "below" });
  if (isNoteKnob(id))
    param("predelay_sync").onChange(() => {
      if (p.known) hit.setAttribute("aria-valuetext", text(p));
      if (label.live) showLive();
    });
  hit.addEventListener("pointerenter", () => {
    hover = true;
    showLive();
  });
  hit.addEventListener("pointerleave", () => {
    hover = false;
    if (!active) label.name();
  });
  hit.addEventListener("focus", showLive);
  hit.addEventListener("blur", () => label.name());
  valueEntry(parent, p, label, x, labelY, field[0], field[1], synced);
}
