// Praxle page runtime: sits between a plug-in page's drawing code and JUCE's front-end library.
// It frames the design stage in the window, hands out one handle per parameter, gives page-drawn
// elements knob, switch and radio behaviour with undo gestures, formats and reads value texts,
// shows help bubbles and keeps the page's own state with the project. It draws nothing itself.
//
// This is the runtime's entry: pages import from here, and importing it starts the runtime. The
// order below is the start-up order: bind the native functions and hook errors, ask for the
// defaults, then listen for the undo keys.
export { native, hasNative, log, levels } from "./praxle-bridge.js";
export { ready, param } from "./praxle-param.js";
import "./praxle-keys.js";
export { clamp, isLogTaper, toPosition, fromPosition } from "./praxle-taper.js";
export { formatValue, parseValue } from "./praxle-value-text.js";
export { FRAME_MARGIN, frameView, fitTransform } from "./praxle-frame.js";
export { stage, stageScale, setStageHeight } from "./praxle-stage.js";
export { knob, toggle, choice } from "./praxle-controls.js";
export { loadUiState, saveUiState } from "./praxle-ui-state.js";
export { tip } from "./praxle-tip.js";
export { make } from "./praxle-dom.js";
