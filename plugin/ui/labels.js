// Printed lettering: labels that show a name or a live value and fit their text into a width,
// and the small legends beside knobs and the slide.
import { make } from "./praxle/praxle.js";

const labels = new Set();

/** A printed label centred on (cx, cy) that fits its text into width. */
export function printedLabel(parent, cx, cy, name, { font, width, spacing }) {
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

/** Fits every label again with the text it shows, as needed once the fonts have arrived. */
export const refitLabels = () => labels.forEach(fitLabel);

/** A small legend centred on (cx, cy). */
export function legend(parent, text, cx, cy) {
  const el = make("div", "legend", parent, text);
  el.style.left = `${cx}px`;
  el.style.top = `${cy}px`;
  return el;
}
