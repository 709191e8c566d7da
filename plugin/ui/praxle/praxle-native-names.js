// The names of the frame's native functions, in the order the editor registers them, written by the
// build from the frame's table (NativeFunctions::table in shared/editor/NativeFunctions.cpp): change
// the table, not this file. The runtime binds these and whatever else the processor offers (an
// effect's own functions, registered after them); the development back end stands in for these
// and for the ones its page gives it.

/** The frame's native function names, in registration order. */
export const NATIVE_FUNCTION_NAMES = Object.freeze([
  "defaults",
  "undo",
  "redo",
  "getUiState",
  "setUiState",
  "setStageSize",
  "setWindowWidth",
  "presets",
  "loadPreset",
  "savePreset",
  "deletePreset",
  "revealPresets",
  "applyValues",
  "praxleLog",
  "presetLock",
  "setPresetLock",
]);
