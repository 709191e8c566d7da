// Pre-delay in note values: while "Pre-Delay Sync" is on, each pre-delay knob picks one of the note
// values of params.js's preDelayNotes (the knob's travel divided evenly among them, in order), and
// the milliseconds follow the host's tempo, never beyond what the pre-delay line holds. The same
// rules as the processor's (plugin/PreDelaySync.cpp); pure, so it needs no page.
import { toPosition, fromPosition } from "./praxle/praxle-taper.js";

const table = () => globalThis.PRAXLE_PARAMS || {};
const notes = () => table().preDelayNotes || [];
/** The longest pre-delay the processor's line holds, in ms. */
const longestMs = () => table().longestPreDelayMs;
/** The tempo the processor counts with when the host gives none. */
const tempoWithoutHost = () => table().tempoWithoutHost;

/** True for a knob that picks note values while synced (params.js's `notes` sliders). */
export const isNoteKnob = (id) => !!(table().sliders && table().sliders[id] && table().sliders[id].notes);

/** The index of the note value a pre-delay value v picks on a knob of range props. */
export function noteIndexAt(props, v) {
  const count = notes().length;
  return Math.min(count - 1, Math.floor(toPosition(props, v, false) * count));
}

/** The note value's name that v picks, e.g. "1/16". */
export const noteNameAt = (props, v) => notes()[noteIndexAt(props, v)].name;

/** The value in the middle of the named note value's share of the travel, or null for no such name. */
export function valueOfNote(props, name) {
  const i = notes().findIndex((n) => n.name.toLowerCase() === String(name).trim().toLowerCase());
  if (i < 0) return null;
  return fromPosition(props, (i + 0.5) / notes().length, false);
}

/** The milliseconds v gives at bpm: { ms, clamped }, where clamped tells that the note is longer
    than the line holds and ms is the longest pre-delay instead. */
export function syncedMs(props, v, bpm) {
  const tempo = Number.isFinite(bpm) && bpm > 0 ? bpm : tempoWithoutHost();
  const full = (notes()[noteIndexAt(props, v)].beats * 60000) / tempo;
  return { ms: Math.min(full, longestMs()), clamped: full > longestMs(), full, tempo };
}

const msText = (ms) => `${ms.toFixed(1)} ms`;

/** The readout's help while synced: the note, the tempo and the resulting milliseconds. */
export function syncedTip(props, v, bpm) {
  const { ms, clamped, full, tempo } = syncedMs(props, v, bpm);
  const at = `${noteNameAt(props, v)} at ${Math.round(tempo * 100) / 100} BPM`;
  return clamped ? `${at} would be ${msText(full)}: held to ${msText(ms)}, the longest pre-delay` : `${at} = ${msText(ms)}`;
}
