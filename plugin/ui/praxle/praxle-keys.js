// The page's global undo and redo keys: Command or Control with Z undoes, with Shift as well it
// redoes. Text fields stop their own key presses before they reach the window.
import { native } from "./praxle-bridge.js";

window.addEventListener("keydown", (e) => {
  if (!(e.metaKey || e.ctrlKey) || String(e.key).toLowerCase() !== "z") return;
  e.preventDefault();
  if (e.shiftKey) native.redo();
  else native.undo();
});
