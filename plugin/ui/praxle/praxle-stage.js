// The design stage: one element laid out at its design size in stage px, scaled as one unit to
// the window and refitted on every resize. The editor is told the framed view's shape so that the
// window keeps its aspect.
import { native } from "./praxle-bridge.js";
import { frameView, fitTransform } from "./praxle-frame.js";

const stageState = { el: null, w: 1536, h: 1024, scale: 1, box: null };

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

/** The stage element, or null before stage() has been called. */
export const stageElement = () => stageState.el;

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
