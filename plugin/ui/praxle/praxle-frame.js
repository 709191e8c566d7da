// Framing maths of the design stage: which rectangle of the stage the window shows, and the one
// transform that centres it in the window. Plain numbers in, plain numbers out.

/** Margin around a content box, as a fraction of the box's width. */
export const FRAME_MARGIN = 0.035;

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
