// The names of the editor's native functions, in the order the editor registers them. The runtime
// binds exactly these and the development back end stands in for exactly these, so both read them
// from here.

/** Native function names, in registration order. */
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
  "clearTail",
  "decayCurves",
]);
