// The decay chart: 60 dB decay time against frequency for the room and the hall, as the
// processor's decay model predicts it, drawn on an enamel card over the stained-glass window.
// The glass dims behind it; the window stays the power switch, as the chart takes no pointer input.
import { native, hasNative, param, saveUiState, make } from "./praxle/praxle.js";
import { CX, POWER } from "./layout.js";

const SVG_NS = "http://www.w3.org/2000/svg";
/** Controls that move a curve, as the parameter table marks them; the others leave the decay alone. */
const decayIds = () => Object.entries(globalThis.PRAXLE_PARAMS.sliders).filter(([, entry]) => entry.decay).map(([id]) => id);
const LOWEST_HZ = 100;
const DECADES = 2; // up to 10 kHz
const GRID_HZ = [100, 200, 500, 1000, 2000, 5000, 10000];
const LABELLED_HZ = { 100: "100", 1000: "1k", 10000: "10k" };
/** Frequencies whose times the accessible name reads out. */
const NAMED_HZ = [[125, "125 Hz"], [500, "500 Hz"], [2000, "2 kHz"], [8000, "8 kHz"]];
/** Top of the time axis: the first of these at or above the longest time. */
const NICE_SECONDS = [0.5, 1, 1.5, 2, 3, 4, 5, 6, 8, 10, 12, 15, 20, 25, 30, 40, 50, 60, 80, 100];

// The card has the glass's arched outline; the plot sits in its lower, rectangular part.
const CARD = { left: CX - POWER.w / 2, top: POWER.cy - POWER.h / 2, w: POWER.w, h: POWER.h, arch: 190, foot: 8 };
const PLOT = { left: CX - 140, right: CX + 148, top: 222, bottom: 334 };

function svg(tag, attrs, parent) {
  const el = document.createElementNS(SVG_NS, tag);
  for (const [k, v] of Object.entries(attrs)) el.setAttribute(k, String(v));
  if (parent) parent.appendChild(el);
  return el;
}

function text(parent, x, y, content, className, anchor = "middle") {
  const el = svg("text", { x, y, class: className, "text-anchor": anchor }, parent);
  el.textContent = content;
  return el;
}

function cardOutline() {
  const { left: x0, top: y0, w, h, arch: r, foot: f } = CARD;
  const x1 = x0 + w;
  const y1 = y0 + h;
  return `M${x0},${y0 + r} A${r},${r} 0 0 1 ${x0 + r},${y0} H${x1 - r} A${r},${r} 0 0 1 ${x1},${y0 + r} ` +
         `V${y1 - f} Q${x1},${y1} ${x1 - f},${y1} H${x0 + f} Q${x0},${y1} ${x0},${y1 - f} Z`;
}

const xOf = (hz) => PLOT.left + (Math.log10(hz / LOWEST_HZ) / DECADES) * (PLOT.right - PLOT.left);

/** The time at hz on a curve, interpolated on the log-frequency axis between its points. */
export function timeAt(curve, hz) {
  const { hz: f, seconds: t } = curve;
  if (hz <= f[0]) return t[0];
  for (let i = 1; i < f.length; i++)
    if (hz <= f[i]) {
      const w = Math.log(hz / f[i - 1]) / Math.log(f[i] / f[i - 1]);
      return t[i - 1] + w * (t[i] - t[i - 1]);
    }
  return t[t.length - 1];
}

/** The chart's accessible name: the room's and the hall's times at the named frequencies. */
export function chartName(curves) {
  const times = (curve) => NAMED_HZ.map(([hz, label]) => `${label} ${timeAt(curve, hz).toFixed(2)} s`).join(", ");
  return `Decay time against frequency. Room: ${times(curves.room)}. Hall: ${times(curves.hall)}.`;
}

/** The top of the time axis for a longest time of longest seconds. */
export function axisTop(longest) {
  return NICE_SECONDS.find((s) => s >= longest) ?? Math.ceil(longest / 50) * 50;
}

/** The curves of a processor answer, or null when it holds none. */
function curvesOf(answer) {
  const ok = (a) => Array.isArray(a) && a.length > 1 && a.length === answer.hz.length && a.every(Number.isFinite);
  if (!answer || !ok(answer.hz) || !ok(answer.room) || !ok(answer.hall)) return null;
  return { room: { hz: answer.hz, seconds: answer.room }, hall: { hz: answer.hz, seconds: answer.hall } };
}

/** Builds the (hidden) chart in controls; ui is the page's UI state, whose `curves` it keeps. */
export function buildDecayChart(controls, ui) {
  const root = make("div", "decay-chart", controls);
  root.setAttribute("role", "img");
  root.setAttribute("aria-label", "Decay time against frequency");
  Object.assign(root.style, { left: `${CARD.left}px`, top: `${CARD.top}px`, width: `${CARD.w}px`, height: `${CARD.h}px` });
  root.hidden = true;
  const chart = svg("svg", { viewBox: `${CARD.left} ${CARD.top} ${CARD.w} ${CARD.h}`, width: CARD.w, height: CARD.h,
                             "aria-hidden": "true" }, root);

  svg("path", { class: "chart-card", d: cardOutline() }, chart);
  text(chart, CX, CARD.top + 50, "Decay time", "chart-title");
  const legend = (x, label, curveClass) => {
    svg("line", { class: `chart-curve ${curveClass}`, x1: x - 34, y1: 195, x2: x - 12, y2: 195 }, chart);
    text(chart, x - 6, 199, label, "chart-legend", "start");
  };
  legend(CX - 40, "Room", "room");
  legend(CX + 50, "Hall", "hall");

  for (const hz of GRID_HZ) {
    svg("line", { class: "chart-grid", x1: xOf(hz), y1: PLOT.top, x2: xOf(hz), y2: PLOT.bottom }, chart);
    if (LABELLED_HZ[hz]) text(chart, xOf(hz), PLOT.bottom + 16, LABELLED_HZ[hz], "chart-tick");
  }
  const ticks = svg("g", {}, chart);
  const roomPath = svg("path", { class: "chart-curve room" }, chart);
  const hallPath = svg("path", { class: "chart-curve hall" }, chart);

  function draw(curves) {
    const top = axisTop(Math.max(...curves.room.seconds, ...curves.hall.seconds));
    const yOf = (s) => PLOT.bottom - (Math.min(s, top) / top) * (PLOT.bottom - PLOT.top);
    ticks.replaceChildren();
    for (const s of [0, top / 2, top]) {
      svg("line", { class: "chart-grid", x1: PLOT.left, y1: yOf(s), x2: PLOT.right, y2: yOf(s) }, ticks);
      text(ticks, PLOT.left - 5, yOf(s) + 4, `${+s.toFixed(2)}`, "chart-tick", "end");
    }
    const path = (c) => c.hz.map((hz, i) => `${i ? "L" : "M"}${xOf(hz).toFixed(1)},${yOf(c.seconds[i]).toFixed(1)}`).join("");
    roomPath.setAttribute("d", path(curves.room));
    hallPath.setAttribute("d", path(curves.hall));
    root.setAttribute("aria-label", chartName(curves));
  }

  // Controls arrive one by one; a preset load that moves ten of them asks the processor once.
  let queued = false;
  function update() {
    if (root.hidden || queued) return;
    queued = true;
    requestAnimationFrame(async () => {
      queued = false;
      const curves = curvesOf(await native.decayCurves());
      if (curves && !root.hidden) draw(curves);
    });
  }
  for (const id of decayIds()) param(id).onChange(update);

  function show(wanted) {
    const on = wanted && hasNative("decayCurves");
    root.hidden = !on;
    document.body.classList.toggle("curves", on);
    if (!!ui.curves !== on) {
      ui.curves = on;
      saveUiState(ui);
    }
    update();
  }
  show(!!ui.curves);

  return { shown: () => !root.hidden, show };
}
