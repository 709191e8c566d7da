// Praxle page runtime: sits between a plug-in page's drawing code and JUCE's front-end library.
// It frames the design stage in the window, hands out one handle per parameter, gives page-drawn
// elements knob, switch and radio behaviour with undo gestures, formats and reads value texts,
// shows help bubbles and keeps the page's own state with the project. It draws nothing itself.
import { getNativeFunction, getSliderState, getToggleState, getComboBoxState } from "../juce/index.js";

const NATIVE_NAMES = ["defaults", "undo", "redo", "getUiState", "setUiState", "setStageSize", "setWindowWidth",
                      "presets", "loadPreset", "savePreset", "deletePreset", "revealPresets", "applyValues", "praxleLog"];

/** v limited to lo..hi. */
export const clamp = (v, lo = 0, hi = 1) => Math.min(hi, Math.max(lo, v));

// ---- native functions and logging ------------------------------------------------------------

const bindings = Object.fromEntries(NATIVE_NAMES.map((name) => [name, getNativeFunction(name)]));

/** Sends the text of m to the editor's page log. */
export function log(m) {
  try {
    bindings.praxleLog(String(m));
  } catch (e) {
    console.warn("praxleLog failed:", e, m);
  }
}

// A native call that throws or rejects must not take the page down with it: the caller gets
// undefined, which every caller treats as "nothing came back", and the failure is logged.
function guarded(name) {
  const failed = (e) => {
    log(`native ${name} failed: ${e && e.message ? e.message : e}`);
    return undefined;
  };
  return (...args) => {
    try {
      return Promise.resolve(bindings[name](...args)).catch(failed);
    } catch (e) {
      return Promise.resolve(failed(e));
    }
  };
}

/** The editor's native functions by name; each returns a promise of its answer. */
export const native = Object.fromEntries(NATIVE_NAMES.map((name) => [name, guarded(name)]));

window.addEventListener("error", (e) => log(`error: ${e.message} at ${e.filename}:${e.lineno}`));
window.addEventListener("unhandledrejection", (e) => log(`error: ${e.reason && e.reason.message ? e.reason.message : e.reason}`));

// ---- defaults and global keys ----------------------------------------------------------------

let defaults = {};

/** Settles once the parameter defaults have arrived. */
export const ready = native.defaults().then((d) => {
  defaults = d && typeof d === "object" ? d : {};
});

window.addEventListener("keydown", (e) => {
  if (!(e.metaKey || e.ctrlKey) || String(e.key).toLowerCase() !== "z") return;
  e.preventDefault();
  if (e.shiftKey) native.redo();
  else native.undo();
});

// ---- stage -----------------------------------------------------------------------------------

/** Margin around a content box, as a fraction of the box's width. */
export const FRAME_MARGIN = 0.035;

const stageState = { el: null, w: 1536, h: 1024, scale: 1, box: null };

/** The window's rectangle in stage px for a stage of w × h framed around box (or the whole stage). */
export function frameView(w, h, box) {
  if (!box) return { x: 0, y: 0, w, h, pad: 0 };
  const pad = Math.round(FRAME_MARGIN * (box.right - box.left));
  const x = box.left - pad;
  const y = box.top - pad;
  return { x, y, w: box.right - box.left + 2 * pad, h: h + pad - y, pad };
}

/** Scale and translation (window px) that centre the view in a window of innerW × innerH. */
export function fitTransform(view, innerW, innerH) {
  const scale = Math.min(innerW / view.w, innerH / view.h);
  return {
    scale,
    tx: (innerW - view.w * scale) / 2 - view.x * scale,
    ty: (innerH - view.h * scale) / 2 - view.y * scale,
  };
}

const currentView = () => frameView(stageState.w, stageState.h, stageState.box);

function fit() {
  const el = stageState.el;
  if (!el) return;
  const view = currentView();
  const { scale, tx, ty } = fitTransform(view, window.innerWidth, window.innerHeight);
  stageState.scale = scale;
  el.style.width = `${stageState.w}px`;
  el.style.height = `${stageState.h + view.pad}px`;
  el.style.transformOrigin = "0 0";
  el.style.transform = `translate(${tx}px, ${ty}px) scale(${scale})`;
}

/** The current scale from stage px to window px. */
export const stageScale = () => stageState.scale;

/** Makes el the stage of w × h stage px, framed around contentBox { left, right, top } when given. */
export function stage(el, w, h, contentBox = null) {
  const first = !stageState.el;
  Object.assign(stageState, { el, w, h, box: contentBox });
  fit();
  if (first) window.addEventListener("resize", fit);
  if (contentBox) {
    const view = currentView();
    native.setStageSize(view.w, view.h);
  }
}

/** Sets the stage height (the content's bottom edge) and tells the editor the new window shape. */
export function setStageHeight(h) {
  stageState.h = h;
  fit();
  const view = currentView();
  return native.setStageSize(view.w, view.h);
}

// ---- positions -------------------------------------------------------------------------------

/** True when a slider is tapered logarithmically: frequencies, or a table entry marked `log`. */
export function isLogTaper(id, props) {
  const table = globalThis.PRAXLE_PARAMS;
  const entry = table && table.sliders && table.sliders[id];
  return props.start > 0 && (props.label === "Hz" || !!(entry && entry.log));
}

/** Control position 0..1 of the real value v for a slider's { start, end, skew }. */
export function toPosition(props, v, logTaper) {
  const { start, end, skew } = props;
  if (end === start) return 0;
  if (logTaper) return clamp(Math.log(v / start) / Math.log(end / start));
  return Math.pow(clamp((v - start) / (end - start)), skew);
}

/** Real value of the control position n for a slider's { start, end, skew }. */
export function fromPosition(props, n, logTaper) {
  const { start, end, skew } = props;
  if (logTaper) return start * Math.pow(end / start, n);
  return start + (end - start) * Math.pow(n, 1 / skew);
}

// ---- parameter handles -----------------------------------------------------------------------

const handles = new Map();

function kindOf(id) {
  const data = window.__JUCE__.initialisationData;
  if ((data.__juce__toggles || []).includes(id)) return "toggle";
  if ((data.__juce__comboBoxes || []).includes(id)) return "choice";
  return "slider";
}

const choiceSteps = (props) => Math.max(1, ((props.choices && props.choices.length) || 0) - 1);

const kinds = {
  slider: {
    state: getSliderState,
    value: (s) => s.getScaledValue(),
    norm: (h) => toPosition(h.props, h.state.getScaledValue(), isLogTaper(h.id, h.props)),
    setNorm(h, n) {
      const { start, end, skew } = h.props;
      const v = fromPosition(h.props, n, isLogTaper(h.id, h.props));
      // The library maps x back through x^(1/skew), so the real value that travels is v itself.
      h.state.setNormalisedValue(end === start ? 0 : Math.pow(clamp((v - start) / (end - start)), skew));
    },
    set: (h, v) => kinds.slider.setNorm(h, toPosition(h.props, v, isLogTaper(h.id, h.props))),
  },
  toggle: {
    state: getToggleState,
    value: (s) => !!s.getValue(),
    norm: (h) => (h.value() ? 1 : 0),
    setNorm: (h, n) => h.state.setValue(n >= 0.5),
    set: (h, v) => h.state.setValue(!!v),
  },
  choice: {
    state: getComboBoxState,
    value: (s) => s.getChoiceIndex(),
    norm: (h) => h.value() / choiceSteps(h.props),
    setNorm: (h, n) => h.state.setChoiceIndex(Math.round(n * choiceSteps(h.props))),
    set: (h, i) => h.state.setChoiceIndex(i),
  },
};

/** The handle of one parameter (created on first use, cached for the page's lifetime). */
export function param(id) {
  let h = handles.get(id);
  if (h) return h;
  const kind = kindOf(id);
  const k = kinds[kind];
  const state = k.state(id);
  const listeners = new Set();
  const fire = () => {
    for (const fn of [...listeners]) fn(h);
  };
  h = {
    id,
    kind,
    state,
    get props() {
      return state.properties;
    },
    get known() {
      const name = state.properties && state.properties.name;
      return name !== undefined && name !== "";
    },
    onChange(fn) {
      listeners.add(fn);
      fn(h);
      return () => listeners.delete(fn);
    },
    value: () => k.value(state),
    norm: () => k.norm(h),
    setNorm(n) {
      k.setNorm(h, clamp(n));
      fire();
    },
    set(v) {
      k.set(h, v);
      fire();
    },
    begin() {
      if (kind === "slider") state.sliderDragStarted();
    },
    end() {
      if (kind === "slider") state.sliderDragEnded();
    },
    defaultNorm: () => defaults[id] ?? 0,
    format: () => formatValue(h),
  };
  state.valueChangedEvent.addListener(fire);
  state.propertiesChangedEvent.addListener(fire);
  handles.set(id, h);
  return h;
}

// ---- value text ------------------------------------------------------------------------------

function formatHz(v) {
  if (v >= 10000) return `${(v / 1000).toFixed(1)} kHz`;
  if (v >= 1000) return `${(v / 1000).toFixed(2)} kHz`;
  return `${Math.round(v)} Hz`;
}

/** The value text of a handle: "On", a choice's name, "30%", "3.50 kHz", "+1.0 dB", "1.2". */
export function formatValue(p) {
  if (p.kind === "toggle") return p.value() ? "On" : "Off";
  if (p.kind === "choice") return (p.props.choices && p.props.choices[p.value()]) ?? "";
  const v = p.value();
  const { label, end } = p.props;
  if (label === "%") return `${Math.round(end <= 1 ? v * 100 : v)}%`;
  if (label === "Hz") return formatHz(v);
  // Values that round to zero print without a sign, never as "-0.0".
  if (label === "dB") return `${v > 0.05 ? "+" : ""}${(Math.abs(v) < 0.05 ? 0 : v).toFixed(1)} dB`;
  return v.toFixed(1);
}

const TYPED = /^([+-]?(?:\d+(?:\.\d+)?|\.\d+))\s*(khz|k|hz|db|%|ms|s|x|×|ct|cents)?$/;

/** The real value typed as text for handle p (units and decimal commas allowed), or null. */
export function parseValue(p, text) {
  const t = String(text ?? "").trim().toLowerCase().replace(/−/g, "-").replace(",", ".");
  const match = TYPED.exec(t);
  if (!match) return null;
  let v = parseFloat(match[1]);
  const unit = match[2];
  const { label, start, end } = p.props;
  if (unit === "k" || unit === "khz") v *= 1000;
  else if (unit === "s" && label === "ms") v *= 1000;
  else if (unit === "ms" && label === "s") v /= 1000;
  if (label === "%" && end <= 1) v /= 100;
  return p.kind === "slider" ? clamp(v, start, end) : v;
}

// ---- control behaviours ----------------------------------------------------------------------

/** Stage px of drag that cover a knob's whole range, normally and with Shift. */
const DRAG_SPAN = 320;
const FINE_DRAG_SPAN = 1600;
const WHEEL_STEP = 0.012;
const FINE_WHEEL_STEP = 0.002;
const KEY_STEP = 0.02;
const FINE_KEY_STEP = 0.002;
/** A wheel burst ends this long (ms) after its last event. */
const WHEEL_BURST_MS = 350;

/** Rotary behaviour on el for parameter id; options draw(norm), onActive(on), text(p). */
export function knob(el, id, { draw, onActive = () => {}, text } = {}) {
  const p = param(id);
  el.tabIndex = 0;
  el.setAttribute("role", "slider");
  el.setAttribute("aria-valuemin", "0");
  el.setAttribute("aria-valuemax", "100");
  p.onChange(() => {
    if (!p.known) return;
    const n = p.norm();
    draw(n);
    el.setAttribute("aria-label", p.props.name);
    el.setAttribute("aria-valuenow", String(Math.round(n * 100)));
    el.setAttribute("aria-valuetext", text ? text(p) : formatValue(p));
  });

  const setActive = (on) => {
    el.classList.toggle("active", on);
    onActive(on);
  };
  const gesture = (n) => {
    p.begin();
    p.setNorm(n);
    p.end();
  };

  let drag = null; // { x0, y0, n0 } while the primary button is down
  el.addEventListener("pointerdown", (e) => {
    if (e.button !== 0) return;
    el.setPointerCapture(e.pointerId);
    drag = { x0: e.clientX, y0: e.clientY, n0: p.norm() };
    p.begin();
    setActive(true);
    e.preventDefault();
  });
  el.addEventListener("pointermove", (e) => {
    if (!drag) return;
    const d = (e.clientX - drag.x0 - (e.clientY - drag.y0)) / stageState.scale;
    const n = drag.n0 + d / (e.shiftKey ? FINE_DRAG_SPAN : DRAG_SPAN);
    p.setNorm(n);
    // Past an end the anchor follows the pointer, so turning back moves the value at once.
    if (n < 0 || n > 1) drag = { x0: e.clientX, y0: e.clientY, n0: clamp(n) };
  });
  const release = () => {
    if (!drag) return;
    drag = null;
    p.end();
    setActive(false);
  };
  el.addEventListener("pointerup", release);
  el.addEventListener("pointercancel", release);
  el.addEventListener("dblclick", () => gesture(p.defaultNorm()));

  let wheelTimer = 0;
  el.addEventListener(
    "wheel",
    (e) => {
      e.preventDefault();
      if (wheelTimer) clearTimeout(wheelTimer);
      else {
        p.begin();
        setActive(true);
      }
      // Browsers turn Shift + wheel into horizontal scrolling; read that as the same roll.
      const roll = e.deltaY || (e.shiftKey ? e.deltaX : 0);
      p.setNorm(p.norm() - Math.sign(roll) * (e.shiftKey ? FINE_WHEEL_STEP : WHEEL_STEP));
      wheelTimer = setTimeout(() => {
        wheelTimer = 0;
        p.end();
        setActive(false);
      }, WHEEL_BURST_MS);
    },
    { passive: false }
  );

  const keySign = { ArrowUp: 1, ArrowRight: 1, ArrowDown: -1, ArrowLeft: -1 };
  el.addEventListener("keydown", (e) => {
    const sign = keySign[e.key];
    if (!sign) return;
    e.preventDefault();
    gesture(p.norm() + sign * (e.shiftKey ? FINE_KEY_STEP : KEY_STEP));
  });
  el.addEventListener("pointerenter", () => el.classList.add("hover"));
  el.addEventListener("pointerleave", () => el.classList.remove("hover"));
  return p;
}

const isActivationKey = (e) => e.key === " " || e.key === "Enter";

/** Two-state behaviour on el; options draw(on), label, invert (aria-checked reads "not on"). */
export function toggle(el, id, { draw, label, invert = false } = {}) {
  const p = param(id);
  el.tabIndex = 0;
  el.setAttribute("role", "switch");
  p.onChange(() => {
    if (p.kind !== "toggle" && !p.known) return;
    const on = !!p.value();
    draw(on);
    el.setAttribute("aria-checked", String(invert ? !on : on));
    const name = label || p.props.name;
    if (name) el.setAttribute("aria-label", name);
  });
  const flip = () => p.set(!p.value());
  el.addEventListener("click", flip);
  el.addEventListener("keydown", (e) => {
    if (!isActivationKey(e)) return;
    e.preventDefault();
    flip();
  });
  return p;
}

/** One-of-several behaviour over els (element i selects index i); option draw(index). */
export function choice(els, id, { draw } = {}) {
  const p = param(id);
  els.forEach((el, i) => {
    el.tabIndex = 0;
    el.setAttribute("role", "radio");
    el.addEventListener("click", () => p.set(i));
    el.addEventListener("keydown", (e) => {
      if (!isActivationKey(e)) return;
      e.preventDefault();
      p.set(i);
    });
  });
  p.onChange(() => {
    const index = p.value();
    els.forEach((el, i) => el.setAttribute("aria-checked", String(i === index)));
    if (draw) draw(index);
  });
  return p;
}

// ---- levels and UI state ---------------------------------------------------------------------

/** fn receives every "levels" event object of the editor. */
export function levels(fn) {
  return window.__JUCE__.backend.addEventListener("levels", fn);
}

/** Promise of the page's UI state object; anything unreadable gives an empty object. */
export async function loadUiState() {
  try {
    const o = JSON.parse((await native.getUiState()) || "{}");
    return o && typeof o === "object" && !Array.isArray(o) ? o : {};
  } catch (e) {
    return {};
  }
}

/** Stores the UI state object o with the project; waits for nothing. */
export function saveUiState(o) {
  try {
    native.setUiState(JSON.stringify(o));
  } catch (e) {
    log(`saveUiState: ${e.message}`);
  }
}

// ---- help bubbles ----------------------------------------------------------------------------

/** Elements whose top lies above this stage y get their bubble below them. */
const TIP_BELOW_Y = 160;
const TIP_GAP = 10;
let bubble = null;

function tipBubble() {
  if (!bubble) {
    bubble = document.createElement("div");
    bubble.className = "praxle-tip";
    bubble.setAttribute("role", "tooltip");
    (stageState.el || document.body).appendChild(bubble);
  }
  return bubble;
}

function showTip(el, text, side) {
  const b = tipBubble();
  const host = stageState.el ? stageState.el.getBoundingClientRect() : { left: 0, top: 0 };
  const scale = stageState.el ? stageState.scale : 1;
  const r = el.getBoundingClientRect();
  const top = (r.top - host.top) / scale;
  const below = side === "below" || (side === "auto" && top < TIP_BELOW_Y);
  b.textContent = text;
  b.style.left = `${(r.left + r.width / 2 - host.left) / scale}px`;
  b.style.top = `${below ? (r.bottom - host.top) / scale + TIP_GAP : top - TIP_GAP}px`;
  b.classList.toggle("below", below);
  b.classList.add("show");
}

/** Help bubble for el; text is a string or a function giving one; options delay (ms), side. */
export function tip(el, text, { delay = 700, side = "auto" } = {}) {
  const b = tipBubble();
  let timer = 0;
  const hide = () => {
    clearTimeout(timer);
    timer = 0;
    b.classList.remove("show");
  };
  el.addEventListener("pointerenter", (e) => {
    if (e.buttons) return;
    clearTimeout(timer);
    timer = setTimeout(() => {
      const t = typeof text === "function" ? text() : text;
      if (t) showTip(el, t, side);
    }, delay);
  });
  for (const type of ["pointerleave", "pointerdown", "wheel"]) el.addEventListener(type, hide, { passive: true });
}

/** A new element of the given tag and class, with text when given, appended to parent when given. */
export function make(tag, className, parent, text) {
  const el = document.createElement(tag);
  if (className) el.className = className;
  if (text !== undefined) el.textContent = text;
  if (parent) parent.appendChild(el);
  return el;
}
