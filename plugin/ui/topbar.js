// Tollivar's top rail: the maker's shared rail with this plug-in's art and measurements.
import { native } from "./praxle/praxle.js";
import { buildTopbar as buildSharedTopbar } from "./praxle/praxle-topbar.js";

/** Tollivar's own menu items, above the shared ones; chart is the decay chart's handle (none: no item). */
function menuItems(chart) {
  const items = [
    { text: "Keep Mix and Output", needs: "presetLock", checked: (p) => p.model.lock.on, action: (p) => p.setLock(!p.model.lock.on) },
    { text: "Clear Tail", needs: "clearTail", action: () => native.clearTail() },
  ];
  if (chart)
    items.push({ text: "Decay Curves", needs: "decayCurves", checked: () => chart.shown(), action: () => chart.show(!chart.shown()) });
  return items;
}

/** Builds the rail in root around the unit's axis cx (stage px); ui is the page's UI state and
    chart the decay chart that the menu shows and hides. */
export function buildTopbar(root, { cx, ui, chart }) {
  return buildSharedTopbar(root, {
    cx,
    ui,
    name: "Tollivar",
    items: menuItems(chart),
    rail: { src: "assets/rail.webp", w: 1476, h: 194, ax: 736.5, top: 4, scale: 0.8, face: 123.5, glass: [442, 91, 1031, 156] },
    button: { src: "assets/button.webp", w: 552, h: 570, ax: 276.5, ay: 284, body: 493, size: 44 },
    groups: { inner: 346, pitch: 58 },
    baseWidth: 864,
  });
}
