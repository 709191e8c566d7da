// Placing the organ's art and boxes on the stage: a box by its centre, a plain art image, and a
// cut-out placed by its anchor, which also carries that anchor for the alignment overlay.
import { make } from "./praxle/praxle.js";
import { anchoredBox } from "./layout.js";

/** Sizes el to w × h and centres it on (cx, cy). */
export function boxAt(el, cx, cy, w, h) {
  Object.assign(el.style, { left: `${cx - w / 2}px`, top: `${cy - h / 2}px`, width: `${w}px`, height: `${h}px` });
  return el;
}

/** A decorative image (no alternative text, not draggable). */
export function artImage(parent, src, className) {
  const img = make("img", className, parent);
  img.src = src;
  img.alt = "";
  img.draggable = false;
  return img;
}

/** An anchored cut-out drawn with visible width b, its anchor (ax, ay) at (cx, cy). */
export function cutout(parent, name, art, cx, cy, b, className = "part") {
  const box = anchoredBox(art, cx, cy, b);
  const img = artImage(parent, `assets/${name}.webp`, className);
  Object.assign(img.style, { left: `${box.left}px`, top: `${box.top}px`, width: `${box.width}px`, height: `${box.height}px`,
                             transformOrigin: `${box.originX}px ${box.originY}px` });
  img.dataset.cx = cx;
  img.dataset.cy = cy;
  return img;
}
