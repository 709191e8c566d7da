// Typing a value: a transparent area over a knob's label that, on a double-click, opens a text
// field in the label's place. Enter or leaving the field commits, Escape cancels, and the field
// goes with its listeners once either has happened.
import { tip, make } from "./praxle/praxle.js";
import { boxAt } from "./art.js";
import { valueText, parseTyped } from "./readouts.js";
import { TIPS, TYPE_HINT } from "./tips.js";

function openField(parent, p, label, cx, cy, w, h, synced) {
  const field = make("input", "value-entry", parent);
  boxAt(field, cx, cy, Math.max(w, 90), Math.min(h, 40));
  field.type = "text";
  field.spellcheck = false;
  field.value = valueText(p, synced());
  field.setAttribute("aria-label", `${p.props.name} value`);
  label.el.hidden = true;
  let done = false;
  const finish = (commit) => {
    if (done) return;
    done = true;
    const v = commit ? parseTyped(p, field.value, synced()) : null;
    if (v !== null) {
      p.begin();
      p.set(v);
      p.end();
    }
    field.remove();
    label.el.hidden = false;
  };
  field.addEventListener("keydown", (e) => {
    // The page's global undo keys must not act on the text being typed.
    e.stopPropagation();
    if (e.key === "Enter") finish(true);
    else if (e.key === "Escape") finish(false);
  });
  field.addEventListener("blur", () => finish(true));
  field.focus();
  field.select();
}

/** The double-click-to-type area of w × h over the label of handle p, centred on (cx, cy); synced()
    tells whether a pre-delay reads as a note value. */
export function valueEntry(parent, p, label, cx, cy, w, h, synced = () => false) {
  const hit = boxAt(make("div", "label-hit", parent), cx, cy, w, h);
  tip(hit, () => `${TIPS[p.id] || p.props.name}${TYPE_HINT}`);
  hit.addEventListener("dblclick", () => openField(parent, p, label, cx, cy, w, h, synced));
}
