// Tollivar's editor page: the front of a church organ. Six brass knobs on the cream panels, the
// stained-glass power window, and the ADVANCED drawer with the remaining controls.
// Lengths are body px (the chassis art's own pixels) unless named otherwise.
import { stage, setStageHeight, ready, param, knob, toggle, tip, formatValue, parseValue, loadUiState, saveUiState, log, make }
  from "./praxle/praxle.js";
import { litRotor } from "./praxle/praxle-lit.js";
import { buildTopbar } from "./topbar.js";

const STAGE_W = 1536;
const STAGE_CLOSED_H = 1130;
const STAGE_OPEN_H = 1502;
const CONTENT_BOX = { left: 131, right: 1404, top: 8 };
/** The organ body's top in stage px. */
const BODY_TOP = 148;
/** The unit's mirror axis. */
const CX = 769;
const DRAWER_ART = { w: 2094, h: 628, scale: 0.6, top: 980 };
const DRAWER_MS = 280;
const KNOB_ART = "assets/knob";
/** Scallop tips' diameter over the albedo square, and the brushed cap's radius over the tips'. */
const TIP_RATIO = 0.9847;
const CAP_RATIO = 297 / 386;

// The rail is art of its own above the organ, so it brings its own mirror axis (on the same x).
globalThis.PRAXLE_ALIGN = { art: [{ sel: ".chassis", bands: [[520, 780], [780, 930]] }, { sel: ".rail", bands: [[20, 180]] }] };

const drawerX = (x) => CX + (x - DRAWER_ART.w / 2) * DRAWER_ART.scale;
const drawerY = (y) => DRAWER_ART.top + y * DRAWER_ART.scale;

// The cream panels as drawn: their edges sit mirror-balanced about the axis, so each knob is the
// middle of its panel (320.5, 494.5, 681, 857, 1043.5, 1217.5).
const PANELS = [[234.5, 406.5], [410.5, 578.5], [594.5, 767.5], [770.5, 943.5], [959.5, 1127.5], [1131.5, 1303.5]];
const panelX = (k) => (PANELS[k][0] + PANELS[k][1]) / 2;

const MAIN = { y: 684, d: 136, labelY: 574, font: 25, width: 150, spacing: 0.08, field: [160, 64], legendR: 98 };
const MAIN_KNOBS = [
  { id: "room_size", label: "Room\nSize" },
  { id: "room_decay", label: "Room\nDecay" },
  { id: "hall_size", label: "Hall\nSize" },
  { id: "hall_decay", label: "Hall\nDecay" },
  { id: "blend", label: "Blend", legends: ["Room", "Hall"] },
  { id: "mix", label: "Mix", legends: ["Dry", "Wet"] },
].map((k, i) => ({ ...k, x: panelX(i) }));

const SMALL = { d: 56, font: 15, width: 98, spacing: 0.06, fieldH: 24 };
const ROWS = [
  { fieldTop: 102, knobDrop: 63, bandY: 67 },
  { fieldTop: 369, knobDrop: 66, bandY: 335.5 },
];
const rowLabelY = (r) => drawerY(ROWS[r].fieldTop) + 15;
const rowKnobY = (r) => drawerY(ROWS[r].fieldTop) + ROWS[r].knobDrop;
const BANDS = [
  [0, "Room", 283], [0, "Hall", 689.5], [0, "Motion", 1170], [0, "Space", 1732],
  [1, "Tone", 534.5], [1, "Duck", 1278.5], [1, "Output", 1791.5],
];
const SMALL_KNOBS = [
  [0, "room_damp", "Damping", 186], [0, "room_predelay", "Pre-Delay", 380],
  [0, "hall_damp", "Damping", 595], [0, "hall_predelay", "Pre-Delay", 784],
  [0, "motion", "Depth", 991], [0, "motion_rate", "Rate", 1170], [0, "drift", "Drift", 1349],
  [0, "diffusion", "Diffusion", 1608],
  ...["lowcut", "bassmult", "bassxover", "treblemult", "treblexover"].map((id, i) =>
    [1, id, ["Low Cut", "Bass", "Bass Freq", "Treble", "Treble Freq"][i], 180.5 + 177 * i]),
  [1, "duck", "Amount", 1093], [1, "duck_threshold", "Threshold", 1278.5], [1, "duck_release", "Release", 1464],
  [1, "width", "Width", 1640, 80], [1, "output", "Gain", 1772, 80],
];

const TIPS = {
  room_size: "Room Size: how big the small, close room is",
  room_decay: "Room Decay: how long the room rings",
  hall_size: "Hall Size: how big the large hall is",
  hall_decay: "Hall Decay: how long the hall rings",
  blend: "Blend: the balance between the Room and the Hall",
  mix: "Mix: how much reverb against the dry sound",
  room_damp: "Room Damping: how fast the room's highs die away",
  room_predelay: "Room Pre-Delay: a gap before the room starts",
  hall_damp: "Hall Damping: how fast the hall's highs die away",
  hall_predelay: "Hall Pre-Delay: a gap before the hall starts, to keep the dry sound clear",
  motion: "Motion Depth: slow movement in the tail, like air in a real space. Removes metallic ringing",
  motion_rate: "Motion Rate: how fast the tail moves",
  drift: "Pitch Drift: the most the movement may bend the pitch, in cents",
  diffusion: "Diffusion: low is grainy and echoey, high is smooth and dense",
  width: "Width: from mono to the full stereo spread",
  routing: "Routing: Parallel runs the Room and Hall side by side. Series feeds the Room into the Hall",
  lowcut: "Low Cut: shortens the tail's lowest lows, so it doesn't boom",
  bassmult: "Bass: how long the lows ring compared with the mids",
  bassxover: "Bass Freq: where the lows end (the Bass crossover)",
  treblemult: "Treble: how long the highs ring compared with the mids",
  treblexover: "Treble Freq: where the highs begin (the Treble crossover)",
  duck: "Duck Amount: pushes the reverb down while you play, so it blooms in the gaps",
  duck_threshold: "Duck Threshold: how loud the input must be before the reverb ducks",
  duck_release: "Duck Release: how fast the reverb comes back",
  output: "Output Gain: level after the reverb",
  freeze: "Freeze: holds the tail forever. New sound stops entering",
};
const POWER_TIP = "Power: switch the reverb on or off (bypass). The window goes dark when it is off";
const DOOR_TIP = "Advanced: damping, pre-delay, motion, space, tone, ducking, output and freeze";
const TYPE_HINT = "  ·  Double-click the name to type a value";

// ---- value text --------------------------------------------------------------------------------

/** Values within this of zero print without a sign. */
const SIGN_EPS = 0.05;

function blendText(v) {
  const h = Math.round(v * 100);
  if (h === 0) return "All Room";
  if (h === 100) return "All Hall";
  return `${100 - h} : ${h}`;
}

const UNIT_TEXT = {
  s: (v) => `${v.toFixed(v < 10 ? 2 : 1)} s`,
  ms: (v) => `${Math.round(v)} ms`,
  x: (v) => `${v.toFixed(2)}×`,
  cents: (v) => `${v.toFixed(1)} ct`,
  dB: (v) => `${v > SIGN_EPS ? "+" : v < -SIGN_EPS ? "−" : ""}${Math.abs(v) < SIGN_EPS ? "0.0" : Math.abs(v).toFixed(1)} dB`,
};

/** The page's value text of a handle. */
function valueText(p) {
  if (p.id === "blend") return blendText(p.value());
  const unit = p.kind === "slider" && UNIT_TEXT[p.props.label];
  return unit ? unit(p.value()) : formatValue(p);
}

// The blend readout is a ratio, not a number: read it back the way it is shown.
function parseTyped(p, text) {
  if (p.id === "blend") {
    const t = String(text).trim().toLowerCase();
    if (t === "all room") return 0;
    if (t === "all hall") return 1;
    const ratio = /^(\d+(?:\.\d+)?)\s*:\s*(\d+(?:\.\d+)?)$/.exec(t);
    if (ratio) return Number(ratio[2]) / (Number(ratio[1]) + Number(ratio[2]));
  }
  return parseValue(p, text);
}

// ---- elements ----------------------------------------------------------------------------------

function boxAt(el, cx, cy, w, h) {
  Object.assign(el.style, { left: `${cx - w / 2}px`, top: `${cy - h / 2}px`, width: `${w}px`, height: `${h}px` });
  return el;
}

function artImage(parent, src, className) {
  const img = make("img", className, parent);
  img.src = src;
  img.alt = "";
  img.draggable = false;
  return img;
}

/** An anchored cut-out drawn with visible width b, its anchor (ax, ay) at (cx, cy). */
function cutout(parent, name, art, cx, cy, b, className = "part") {
  const s = b / art.body;
  const img = artImage(parent, `assets/${name}.webp`, className);
  Object.assign(img.style, { left: `${cx - art.ax * s}px`, top: `${cy - art.ay * s}px`, width: `${art.w * s}px`,
                             height: `${art.h * s}px`, transformOrigin: `${art.ax * s}px ${art.ay * s}px` });
  img.dataset.cx = cx;
  img.dataset.cy = cy;
  return img;
}

// ---- printed labels ----------------------------------------------------------------------------

const labels = new Set();

/** A printed label centred on (cx, cy) that fits its text into width. */
function printedLabel(parent, cx, cy, name, { font, width, spacing }) {
  const el = make("div", "label", parent);
  el.style.left = `${cx}px`;
  el.style.top = `${cy}px`;
  const label = { el, width, font, spacing, text: null, live: false };
  label.show = (text, live = false) => {
    if (text === label.text && live === label.live) return;
    label.text = text;
    label.live = live;
    el.classList.toggle("live", live);
    el.replaceChildren(...text.split("\n").map((line) => make("span", "line", null, line)));
    fitLabel(label);
  };
  label.name = () => label.show(name);
  label.name();
  labels.add(label);
  return label;
}

/** Closes the letter spacing in 0.01 em steps, then shrinks the font, until the label fits. */
function fitLabel(label) {
  const { el, width, font } = label;
  let spacing = label.spacing;
  const apply = (size) => {
    el.style.fontSize = `${size}px`;
    el.style.letterSpacing = `${spacing.toFixed(2)}em`;
    el.style.paddingLeft = `${spacing.toFixed(2)}em`;
  };
  apply(font);
  while (el.offsetWidth > width && spacing > 0) {
    spacing = Math.max(0, spacing - 0.01);
    apply(font);
  }
  if (el.offsetWidth > width) apply(Math.round(((font * width) / el.offsetWidth) * 100) / 100);
}

const refitLabels = () => labels.forEach(fitLabel);

// ---- knobs -------------------------------------------------------------------------------------

const SVG_NS = "http://www.w3.org/2000/svg";
const TICK_COUNT = 11;
const lits = []; // promises of lit rotors, settled as working or failed

function ticks(parent, cx, cy, d, { stroke, strokeEnd }) {
  const r = d / 2;
  const side = 2 * (r + 0.09 * d) + 8;
  const svg = document.createElementNS(SVG_NS, "svg");
  svg.setAttribute("class", "ticks");
  svg.setAttribute("viewBox", `${-side / 2} ${-side / 2} ${side} ${side}`);
  svg.setAttribute("aria-hidden", "true");
  boxAt(svg, cx, cy, side, side);
  for (let i = 0; i < TICK_COUNT; i++) {
    const end = i === 0 || i === (TICK_COUNT - 1) / 2 || i === TICK_COUNT - 1;
    const a = ((-135 + 27 * i) * Math.PI) / 180;
    const r0 = r + 0.045 * d - (end ? 1.5 : 0);
    const r1 = r + 0.09 * d;
    const line = document.createElementNS(SVG_NS, "line");
    line.setAttribute("x1", (r0 * Math.sin(a)).toFixed(2));
    line.setAttribute("y1", (-r0 * Math.cos(a)).toFixed(2));
    line.setAttribute("x2", (r1 * Math.sin(a)).toFixed(2));
    line.setAttribute("y2", (-r1 * Math.cos(a)).toFixed(2));
    line.setAttribute("stroke-width", end ? strokeEnd : stroke);
    if (end) line.setAttribute("class", "end");
    svg.appendChild(line);
  }
  parent.appendChild(svg);
}

function pointer(parent, cx, cy, d) {
  const r = d / 2;
  const rot = boxAt(make("div", "rot", parent), cx, cy, d, d);
  const bar = make("div", "pointer", rot);
  const w = Math.max(2.4, 0.05 * r);
  const top = r - r * CAP_RATIO * 0.94;
  Object.assign(bar.style, { left: `${r - w / 2}px`, top: `${top}px`, width: `${w}px`,
                             height: `${r * CAP_RATIO * (0.94 - 0.34)}px` });
  return rot;
}

function litArt(parent, cx, cy, d) {
  const pending = litRotor(parent, KNOB_ART, { cx, cy, size: d / TIP_RATIO, cls: "knob-img" });
  const settled = pending.then(
    (rotor) => rotor,
    (e) => {
      log(`lit knob failed: ${e.message}`);
      return null;
    });
  lits.push(settled);
  return settled;
}

/** The double-click-to-type field over a label. */
function typedValue(parent, p, label, cx, cy, w, h) {
  const hit = boxAt(make("div", "label-hit", parent), cx, cy, w, h);
  tip(hit, () => `${TIPS[p.id] || p.props.name}${TYPE_HINT}`);
  hit.addEventListener("dblclick", () => {
    const field = make("input", "value-entry", parent);
    boxAt(field, cx, cy, Math.max(w, 90), Math.min(h, 40));
    field.type = "text";
    field.spellcheck = false;
    field.value = valueText(p);
    field.setAttribute("aria-label", `${p.props.name} value`);
    label.el.hidden = true;
    let done = false;
    const finish = (commit) => {
      if (done) return;
      done = true;
      const v = commit ? parseTyped(p, field.value) : null;
      if (v !== null) {
        p.begin();
        p.set(v);
        p.end();
      }
      field.remove();
      label.el.hidden = false;
    };
    field.addEventListener("keydown", (e) => {
      e.stopPropagation();
      if (e.key === "Enter") finish(true);
      else if (e.key === "Escape") finish(false);
    });
    field.addEventListener("blur", () => finish(true));
    field.focus();
    field.select();
  });
}

/** One knob of either size with its ticks, lit art, pointer, hit area, label and typed value. */
function buildKnob(parent, { id, x, y, d, labelY, labelText, fit, field, ticksStyle }) {
  const p = param(id);
  ticks(parent, x, y, d, ticksStyle);
  const art = litArt(parent, x, y, d);
  const rot = pointer(parent, x, y, d);
  const hit = boxAt(make("div", "knob", parent), x, y, d + 10, d + 10);
  const label = printedLabel(parent, x, labelY, labelText, fit);

  let hover = false;
  let active = false;
  const showLive = () => label.show(valueText(p), true);
  // The art arrives later than the first values: it starts at the angle drawn last.
  let rotor = null;
  let angle = 0;
  art.then((r) => {
    rotor = r;
    if (rotor) rotor.set(angle);
  });
  knob(hit, id, {
    text: valueText,
    onActive(on) {
      active = on;
      if (!on && !hover) label.name();
    },
    draw(n) {
      angle = -135 + 270 * n;
      rot.style.transform = `rotate(${angle}deg)`;
      if (rotor) rotor.set(angle);
      if (label.live) showLive();
    },
  });
  tip(hit, TIPS[id], { side: "below" });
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
  typedValue(parent, p, label, x, labelY, field[0], field[1]);
}

function legend(parent, text, cx, cy) {
  const el = make("div", "legend", parent, text);
  el.style.left = `${cx}px`;
  el.style.top = `${cy}px`;
  return el;
}

function buildMainPanel(controls) {
  for (const k of MAIN_KNOBS) {
    buildKnob(controls, { id: k.id, x: k.x, y: MAIN.y, d: MAIN.d, labelY: MAIN.labelY, labelText: k.label,
                          fit: MAIN, field: MAIN.field, ticksStyle: { stroke: 2.6, strokeEnd: 3 } });
    if (!k.legends) continue;
    const ly = MAIN.y + 0.86 * MAIN.legendR;
    k.legends.forEach((text, i) => legend(controls, text, k.x + (i ? 0.5 : -0.5) * MAIN.legendR, ly).classList.add("on"));
  }
}

function buildDrawerKnobs(tray) {
  for (const [row, id, text, ax, width = SMALL.width] of SMALL_KNOBS) {
    const fit = { ...SMALL, width };
    buildKnob(tray, { id, x: drawerX(ax), y: rowKnobY(row), d: SMALL.d, labelY: rowLabelY(row), labelText: text, fit,
                      field: [width, SMALL.fieldH], ticksStyle: { stroke: 1.8, strokeEnd: 2.2 } });
  }
  for (const [row, text, ax] of BANDS) {
    const el = make("div", "band", tray, text);
    el.style.left = `${drawerX(ax)}px`;
    el.style.top = `${drawerY(ROWS[row].bandY)}px`;
  }
}

// ---- routing slide and freeze drawstop ---------------------------------------------------------

const SLIDE_FRAME = { w: 1352, h: 458, ax: 703.5, ay: 228, body: 1293, slot: 889 };
const SLIDE_THUMB = { w: 430, h: 328, ax: 213.5, ay: 163.5, body: 371 };
const DRAWSTOP = { w: 684, h: 706, ax: 341, ay: 352.5, body: 624 };
const LAMP_OFF = { w: 499, h: 511, ax: 250, ay: 256.5, body: 442 };
const LAMP_ON = { w: 502, h: 510, ax: 250.5, ay: 254.5, body: 443 };

function buildRouting(tray) {
  const x = drawerX(1835);
  const y = rowKnobY(0) - 5;
  const frameW = 126;
  const slot = (SLIDE_FRAME.slot * frameW) / SLIDE_FRAME.body;
  const thumbW = slot / 2;
  const travel = (slot - thumbW) / 2 - 1;
  cutout(tray, "slide-frame", SLIDE_FRAME, x, y, frameW);
  const thumb = cutout(tray, "slide-thumb", SLIDE_THUMB, x, y, thumbW, "part thumb");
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
    const shift = isSeries ? travel : -travel;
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

function buildFreeze(tray) {
  const x = drawerX(1905);
  const y = rowKnobY(1);
  const group = make("div", "freeze", tray);
  printedLabel(group, x + 8, rowLabelY(1), "Freeze", { ...SMALL, width: 84 });
  cutout(group, "drawstop", DRAWSTOP, x - 14, y, 50, "part drawstop");
  cutout(group, "lamp-off", LAMP_OFF, x + 32, y, 27, "part lamp-off");
  cutout(group, "lamp-on", LAMP_ON, x + 32, y, 27, "part lamp-on");
  const hit = boxAt(make("div", "hit freeze-hit", tray), x + 6, y, 100, 62);
  toggle(hit, "freeze", { label: "Freeze", draw: (on) => group.classList.toggle("frozen", on) });
  tip(hit, TIPS.freeze);
}

// ---- power window, crest, door and drawer ------------------------------------------------------

function buildPower(controls) {
  // The glass opening is drawn centred on the axis.
  const hit = boxAt(make("div", "hit window-hit", controls), CX, 252, 384, 240);
  toggle(hit, "bypass", { label: "Power", invert: true, draw: (on) => document.body.classList.toggle("bypassed", on) });
  tip(hit, POWER_TIP);
}

const WORDMARK = { w: 1042.6, h: 154, capDivisor: 2.2, capTop: 77, capHeight: 11 };
const MARK = { w: 2048, h: 1913, height: 28, centroid: 0.599, shift: 0.75, bandTop: 38 };

function buildCrest(controls) {
  const s = WORDMARK.capHeight / (WORDMARK.h / WORDMARK.capDivisor);
  const wordmark = make("img", "part print wordmark", controls);
  Object.assign(wordmark, { src: "assets/brand-wordmark.svg", alt: "Praxle Audio", draggable: false });
  const ww = WORDMARK.w * s;
  boxAt(wordmark, CX, WORDMARK.capTop - 0.6 * WORDMARK.capHeight + (WORDMARK.h * s) / 2, ww, WORDMARK.h * s);

  // The mark's ink centroid, not its box, meets the axis (its head faces right).
  const mh = MARK.height;
  const mw = (mh * MARK.w) / MARK.h;
  const mark = artImage(controls, "assets/brand-mark.svg", "part print mark");
  const top = (MARK.bandTop + WORDMARK.capTop - 6) / 2 - 0.455 * mh;
  boxAt(mark, CX - MARK.shift * (MARK.centroid - 0.5) * mw, top + mh / 2, mw, mh);
  mark.dataset.cx = CX;
}

function drawerController(door, doorLabel, ui) {
  let open = false;
  let closing = 0;
  return function setDrawer(on, animate = true) {
    open = on;
    ui.drawer = on;
    saveUiState(ui);
    const body = document.body;
    body.classList.toggle("no-anim", !animate);
    doorLabel.textContent = on ? "Close" : "Advanced";
    door.setAttribute("aria-expanded", String(on));
    clearTimeout(closing);
    if (on) {
      setStageHeight(STAGE_OPEN_H);
      body.classList.add("drawer-out");
      // Two frames: the drawer must be laid out at its hidden offset before it slides.
      if (!animate) body.classList.add("drawer-open");
      else requestAnimationFrame(() => requestAnimationFrame(() => open && body.classList.add("drawer-open")));
      return;
    }
    body.classList.remove("drawer-open");
    const finish = () => {
      body.classList.remove("drawer-out");
      setStageHeight(STAGE_CLOSED_H);
    };
    if (animate) closing = setTimeout(finish, DRAWER_MS);
    else finish();
  };
}

function buildDoor(controls, ui) {
  const shade = boxAt(make("div", "door-shade", controls), CX, 859, 272, 122);
  const door = boxAt(make("button", "hit door-hit", controls), CX, 859, 300, 128);
  // After the button, so that hovering the button can colour it.
  const doorLabel = make("div", "door-label", controls, "Advanced");
  doorLabel.style.left = `${CX}px`;
  doorLabel.style.top = "859px";
  door.type = "button";
  door.setAttribute("aria-controls", "drawer");
  door.setAttribute("aria-expanded", "false");
  const press = (on) => [shade, doorLabel, door].forEach((el) => el.classList.toggle("pressed", on));
  door.addEventListener("pointerdown", () => press(true));
  for (const type of ["pointerup", "pointerleave", "pointercancel"]) door.addEventListener(type, () => press(false));
  const setDrawer = drawerController(door, doorLabel, ui);
  door.addEventListener("click", () => setDrawer(door.getAttribute("aria-expanded") !== "true"));
  tip(door, DOOR_TIP);
  return setDrawer;
}

// ---- start-up ----------------------------------------------------------------------------------

function settledImages() {
  const images = [...document.images];
  return Promise.all(images.map((img) => img.decode().catch(() => {}))).then(() => ({
    loaded: images.filter((img) => img.naturalWidth > 0).length,
    total: images.length,
  }));
}

async function start() {
  const stageEl = document.getElementById("stage");
  stage(stageEl, STAGE_W, STAGE_CLOSED_H, CONTENT_BOX);
  const root = document.documentElement;
  root.style.setProperty("--off", `${BODY_TOP}px`);
  root.style.setProperty("--drawer-hide", `${-(DRAWER_ART.h * DRAWER_ART.scale + 24)}px`);
  const tray = document.querySelector("#drawer .tray");
  Object.assign(tray.style, { left: `${drawerX(0)}px`, top: `${drawerY(0)}px`,
                              width: `${DRAWER_ART.w * DRAWER_ART.scale}px`, height: `${DRAWER_ART.h * DRAWER_ART.scale}px` });

  await ready;
  const controls = document.getElementById("controls");
  const trayControls = document.getElementById("tray-controls");
  buildCrest(controls);
  buildPower(controls);
  buildMainPanel(controls);
  buildDrawerKnobs(trayControls);
  buildRouting(trayControls);
  buildFreeze(trayControls);

  const ui = await loadUiState();
  const setDrawer = buildDoor(controls, ui);
  setDrawer(!!ui.drawer, false);

  const presets = await buildTopbar(document.getElementById("topbar"), { cx: CX, ui });

  document.fonts.addEventListener("loadingdone", refitLabels);
  await document.fonts.ready;
  refitLabels();
  const [images, lit] = await Promise.all([settledImages(), Promise.all(lits)]);
  const working = lit.filter(Boolean).length;
  const font = document.fonts.check("700 20px Cinzel");
  const m = presets.model;
  log(`ready ${innerWidth}x${innerHeight} dpr=${devicePixelRatio} images=${images.loaded}/${images.total} ` +
      `lit=${working}/${lit.length} font=${font} presets=${m.factory.length}+${m.user.length}`);
  document.body.classList.add("loaded");
}

start();
