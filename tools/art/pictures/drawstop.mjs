// The Freeze drawstop (drawstop.webp): an ivory stop face in a turned rosewood collar,
// seen end on, centred on its anchor.
import { cutouts, ink } from "../geometry.mjs";
import { renderSvg, writeWebp } from "../lib/raster.mjs";
import { shadowDefs, stops, svgDoc } from "../lib/svg.mjs";

const stop = cutouts.drawstop;

function drawstopSvg ()
{
    const { ax, ay, body } = stop;
    const r = body / 2;
    const defs = shadowDefs ("drop", 16, 10, 0.6)
        + `<radialGradient id="collar" cx="0.4" cy="0.32" r="0.75">${stops ([[0, "#8a4a2a"], [0.6, "#4e2414"], [1, "#1e0c06"]])}</radialGradient>`
        + `<radialGradient id="face" cx="0.38" cy="0.3" r="0.8">${stops ([[0, "#fffaf0"], [0.55, "#f1e4c4"], [1, "#cbb68a"]])}</radialGradient>`
        + `<linearGradient id="rim" x1="0" y1="0" x2="0" y2="1">${stops ([[0, "#f3d98c"], [0.5, "#b88a34"], [1, "#5e4312"]])}</linearGradient>`;
    const content = `<g filter="url(#drop)"><circle cx="${ax}" cy="${ay}" r="${r}" fill="url(#collar)"/></g>`
        + `<circle cx="${ax}" cy="${ay}" r="${r - 14}" fill="none" stroke="#000" stroke-opacity="0.35" stroke-width="6"/>`
        + `<circle cx="${ax}" cy="${ay}" r="${r * 0.7}" fill="url(#rim)"/>`
        + `<circle cx="${ax}" cy="${ay}" r="${r * 0.64}" fill="url(#face)"/>`
        + `<circle cx="${ax}" cy="${ay}" r="${r * 0.52}" fill="none" stroke="${ink.navy}" stroke-width="7" opacity="0.8"/>`
        + `<circle cx="${ax}" cy="${ay}" r="${r * 0.1}" fill="${ink.crimson}" opacity="0.85"/>`;
    return svgDoc (stop.w, stop.h, defs, content);
}

export async function buildDrawstop (dir)
{
    await writeWebp (await renderSvg (drawstopSvg ()), `${dir}/${stop.file}`, 85);
}
