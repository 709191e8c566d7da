// The maker's wordmark and mark, printed on the chassis's cream crest band.
import { make } from "./praxle/praxle.js";
import { artImage, boxAt } from "./art.js";
import { CX, crestBoxes } from "./layout.js";

/** The wordmark centred on the axis with the mark above it. */
export function buildCrest(controls) {
  const boxes = crestBoxes();
  const wordmark = make("img", "part print wordmark", controls);
  Object.assign(wordmark, { src: "assets/brand-wordmark.svg", alt: "Praxle Audio", draggable: false });
  boxAt(wordmark, boxes.wordmark.cx, boxes.wordmark.cy, boxes.wordmark.w, boxes.wordmark.h);
  const mark = artImage(controls, "assets/brand-mark.svg", "part print mark");
  boxAt(mark, boxes.mark.cx, boxes.mark.cy, boxes.mark.w, boxes.mark.h);
  // The overlay checks the ink centroid, which sits on the axis, not the box's centre.
  mark.dataset.cx = CX;
}
