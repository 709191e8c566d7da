// Behaviour of the controls that a page draws itself: rotary knobs, two-state switches and
// one-of-several choices, with their ARIA roles, keys and undo gestures. Drawing stays with the
// page: every change calls back its draw function.
import { clamp } from "./praxle-taper.js";
import { param } from "./praxle-param.js";
import { formatValue } from "./praxle-value-text.js";
import { stageScale } from "./praxle-stage.js";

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
    const d = (e.clientX - drag.x0 - (e.clientY - drag.y0)) / stageScale();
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
