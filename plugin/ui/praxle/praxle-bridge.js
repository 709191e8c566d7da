// The page's line to the editor: its native functions, the page log (which also receives every
// uncaught script error) and the editor's periodic "levels" event.
import { getNativeFunction } from "../juce/index.js";
import { NATIVE_FUNCTION_NAMES } from "./praxle-native-names.js";

/** The functions the processor offers; an older processor lacks the newest. */
function offered() {
  const names = window.__JUCE__.initialisationData.__juce__functions;
  return Array.isArray(names) ? names : [];
}

// The frame's functions, and the effect's own that the processor offers after them.
const names = [...new Set([...NATIVE_FUNCTION_NAMES, ...offered()])];
const bindings = Object.fromEntries(names.map((name) => [name, getNativeFunction(name)]));

/** Sends the text of m to the editor's page log. */
export function log(m) {
  try {
    bindings.praxleLog(String(m));
  } catch (e) {
    console.warn("praxleLog failed:", e, m);
  }
}

// A native call that throws or rejects must not take the page down with it: the caller gets
// undefined, which every caller treats as "nothing came back", and the failure is logged.
function guarded(name) {
  const failed = (e) => {
    log(`native ${name} failed: ${e && e.message ? e.message : e}`);
    return undefined;
  };
  return (...args) => {
    try {
      return Promise.resolve(bindings[name](...args)).catch(failed);
    } catch (e) {
      return Promise.resolve(failed(e));
    }
  };
}

/** True when the processor offers the native function name. */
export function hasNative(name) {
  return offered().includes(name);
}

/** The editor's native functions by name; each returns a promise of its answer. */
export const native = Object.fromEntries(names.map((name) => [name, guarded(name)]));

window.addEventListener("error", (e) => log(`error: ${e.message} at ${e.filename}:${e.lineno}`));
window.addEventListener("unhandledrejection", (e) => log(`error: ${e.reason && e.reason.message ? e.reason.message : e.reason}`));

/** fn receives every "levels" event object of the editor. */
export function levels(fn) {
  return window.__JUCE__.backend.addEventListener("levels", fn);
}
