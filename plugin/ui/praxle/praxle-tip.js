// Help bubbles: one bubble for the whole page, shown after a pause over an element and hidden as
// soon as the pointer leaves, presses or rolls the wheel. Placed in stage px inside the stage.
import { make } from "./praxle-dom.js";
import { stageElement, stageScale } from "./praxle-stage.js";

/** Elements whose top lies above this stage y get their bubble below them. */
const TIP_BELOW_Y = 160;
const TIP_GAP = 10;
let bubble = null;

function tipBubble() {
  if (!bubble) {
    bubble = make("div", "praxle-tip", stageElement() || document.body);
    bubble.setAttribute("role", "tooltip");
  }
  return bubble;
}

function showTip(el, text, side) {
  const b = tipBubble();
  const stageEl = stageElement();
  const host = stageEl ? stageEl.getBoundingClientRect() : { left: 0, top: 0 };
  const scale = stageEl ? stageScale() : 1;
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
