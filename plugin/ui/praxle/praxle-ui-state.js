// The page's own state (drawer, window size, A/B slots), kept by the editor with the project as
// JSON text. One object is shared by the page's modules, so every save writes all of its keys.
import { native, log } from "./praxle-bridge.js";

/** Promise of the page's UI state object; anything unreadable gives an empty object. */
export async function loadUiState() {
  try {
    const o = JSON.parse((await native.getUiState()) || "{}");
    return o && typeof o === "object" && !Array.isArray(o) ? o : {};
  } catch (e) {
    return {};
  }
}

/** Stores the UI state object o with the project; waits for nothing. */
export function saveUiState(o) {
  try {
    native.setUiState(JSON.stringify(o));
  } catch (e) {
    log(`saveUiState: ${e.message}`);
  }
}
