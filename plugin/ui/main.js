// Tollivar's editor page: the front of a church organ. Six brass knobs on the cream panels, the
// stained-glass power window, and the ADVANCED drawer with the remaining controls. This module
// starts the page: it frames the stage, builds every control, restores the drawer, builds the top
// rail and fades the page in once fonts, images and lit knobs have settled.
import { stage, ready, loadUiState, log } from "./praxle/praxle.js";
import { buildCrest } from "./crest.js";
import { buildDecayChart } from "./decay-chart.js";
import { buildDoor } from "./drawer.js";
import { litKnobs } from "./knobs.js";
import { refitLabels } from "./labels.js";
import { STAGE_W, STAGE_CLOSED_H, CONTENT_BOX, BODY_TOP, CX, DRAWER_ART, drawerX, drawerY } from "./layout.js";
import { buildMainPanel, buildDrawerKnobs } from "./panels.js";
import { buildPower, buildRouting, buildSync, buildFreeze } from "./switches.js";
import { buildTopbar } from "./topbar.js";

// The rail is art of its own above the organ, so it brings its own mirror axis (on the same x).
globalThis.PRAXLE_ALIGN = { art: [{ sel: ".chassis", bands: [[520, 780], [780, 930]] }, { sel: ".rail", bands: [[20, 180]] }] };

function settledImages() {
  const images = [...document.images];
  return Promise.all(images.map((img) => img.decode().catch(() => {}))).then(() => ({
    loaded: images.filter((img) => img.naturalWidth > 0).length,
    total: images.length,
  }));
}

function placeDrawer() {
  const root = document.documentElement;
  root.style.setProperty("--off", `${BODY_TOP}px`);
  root.style.setProperty("--drawer-hide", `${-(DRAWER_ART.h * DRAWER_ART.scale + 24)}px`);
  const tray = document.querySelector("#drawer .tray");
  Object.assign(tray.style, { left: `${drawerX(0)}px`, top: `${drawerY(0)}px`,
                              width: `${DRAWER_ART.w * DRAWER_ART.scale}px`, height: `${DRAWER_ART.h * DRAWER_ART.scale}px` });
}

async function start() {
  stage(document.getElementById("stage"), STAGE_W, STAGE_CLOSED_H, CONTENT_BOX);
  placeDrawer();

  await ready;
  const controls = document.getElementById("controls");
  const trayControls = document.getElementById("tray-controls");
  buildCrest(controls);
  buildPower(controls);
  buildMainPanel(controls);
  buildDrawerKnobs(trayControls);
  buildRouting(trayControls);
  buildSync(trayControls);
  buildFreeze(trayControls);

  const ui = await loadUiState();
  const setDrawer = buildDoor(controls, ui);
  setDrawer(!!ui.drawer, false);

  const chart = buildDecayChart(controls, ui);
  const presets = await buildTopbar(document.getElementById("topbar"), { cx: CX, ui, chart });

  document.fonts.addEventListener("loadingdone", refitLabels);
  await document.fonts.ready;
  refitLabels();
  const [images, lit] = await Promise.all([settledImages(), litKnobs()]);
  const working = lit.filter(Boolean).length;
  const font = document.fonts.check("700 20px Cinzel");
  const m = presets.model;
  log(`ready ${innerWidth}x${innerHeight} dpr=${devicePixelRatio} images=${images.loaded}/${images.total} ` +
      `lit=${working}/${lit.length} font=${font} presets=${m.factory.length}+${m.user.length}`);
  document.body.classList.add("loaded");
}

start();
