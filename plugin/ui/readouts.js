// The page's value texts: the host's text of every value (the runtime's formatValue, from the
// parameter table's decimals and units), except the blend, which reads as the room-to-hall ratio it
// sets; and the reading back of what they show. Works on anything shaped like a parameter handle, so
// it needs no page. A pre-delay knob reads as its note value while synced is true.
import { formatValue, parseValue } from "./praxle/praxle-value-text.js";
import { isNoteKnob, noteNameAt, valueOfNote } from "./predelay-sync.js";

function blendText(v) {
  const h = Math.round(v * 100);
  if (h === 0) return "All Room";
  if (h === 100) return "All Hall";
  return `${100 - h} : ${h}`;
}

/** The page's value text of a handle. */
export function valueText(p, synced = false) {
  if (synced && isNoteKnob(p.id)) return noteNameAt(p.props, p.value());
  return p.id === "blend" ? blendText(p.value()) : formatValue(p);
}

/** The real value typed for handle p, or null; the blend is read back as the ratio it shows, and a
    synced pre-delay takes a note value's name. */
export function parseTyped(p, text, synced = false) {
  const note = synced && isNoteKnob(p.id) ? valueOfNote(p.props, text) : null;
  if (note !== null) return note;
  if (p.id === "blend") {
    const t = String(text).trim().toLowerCase();
    if (t === "all room") return 0;
    if (t === "all hall") return 1;
    const ratio = /^(\d+(?:\.\d+)?)\s*:\s*(\d+(?:\.\d+)?)$/.exec(t);
    if (ratio) return Number(ratio[2]) / (Number(ratio[1]) + Number(ratio[2]));
  }
  return parseValue(p, text);
}
