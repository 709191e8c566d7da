// The knobs from the layout tables: six large ones on the organ's cream panels, with the legends
// at the ends of Blend and Mix, and the drawer's small ones under their gilt-lettered bands.
import { make } from "./praxle/praxle.js";
import { buildKnob } from "./knobs.js";
import { legend } from "./labels.js";
import { MAIN, MAIN_KNOBS, SMALL, SMALL_KNOBS, BANDS, drawerX, rowKnobY, rowLabelY, bandY, legendCentres } from "./layout.js";

/** The six large knobs on the organ's front. */
export function buildMainPanel(controls) {
  for (const k of MAIN_KNOBS) {
    buildKnob(controls, { id: k.id, x: k.x, y: MAIN.y, d: MAIN.d, labelY: MAIN.labelY, labelText: k.label,
                          fit: MAIN, field: MAIN.field, ticksStyle: { stroke: 2.6, strokeEnd: 3 } });
    if (!k.legends) continue;
    const centres = legendCentres(k.x);
    k.legends.forEach((text, i) => legend(controls, text, ...centres[i]).classList.add("on"));
  }
}

/** The drawer's small knobs and the lettering of its bands. */
export function buildDrawerKnobs(tray) {
  for (const [row, id, text, ax, width = SMALL.width] of SMALL_KNOBS) {
    const fit = { ...SMALL, width };
    buildKnob(tray, { id, x: drawerX(ax), y: rowKnobY(row), d: SMALL.d, labelY: rowLabelY(row), labelText: text, fit,
                      field: [width, SMALL.fieldH], ticksStyle: { stroke: 1.8, strokeEnd: 2.2 } });
  }
  for (const [row, text, ax] of BANDS) {
    const el = make("div", "band", tray, text);
    el.style.left = `${drawerX(ax)}px`;
    el.style.top = `${bandY(row)}px`;
  }
}
