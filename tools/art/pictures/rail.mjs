// The top rail (rail.webp): a walnut beam with a raised hood over the dark display glass
// and a cream field for each group of buttons; and the button (button.webp): an ivory cap
// in a brass bezel. The rail is mirrored about its own axis, like the organ.
import { button, ink, rail, railFields } from "../geometry.mjs";
import { clearColumnsFrom, mirrorLeftOntoRight, renderSvg, writeWebp } from "../lib/raster.mjs";
import { giltDefs, ivoryDefs, roundRect, shadowDefs, stops, svgDoc, woodDefs } from "../lib/svg.mjs";

// Half the beam's width about the axis; what lies beyond the axis's mirror stays empty.
const halfSpan = rail.ax - 4;
const beam = { y0: 62, y1: 186 };
const hood = { x0: rail.glass.x0 - 40, x1: rail.glass.x1 + 40, y0: 20 };
const fieldHalfHeight = 40;

function railSvg ()
{
    const x0 = rail.ax - halfSpan;
    const x1 = rail.ax + halfSpan;
    const { glass } = rail;
    const silhouette = `<path d="${roundRect (x0, beam.y0, x1, beam.y1, 26)}"/><path d="${roundRect (hood.x0, hood.y0, hood.x1, beam.y0 + 30, 30)}"/>`;
    const fields = railFields.map (([a, b]) =>
        `<g filter="url(#drop)"><path d="${roundRect (a - 5, rail.face - fieldHalfHeight - 5, b + 5, rail.face + fieldHalfHeight + 5, 16)}" fill="url(#giltFlat)"/></g>`
        + `<path d="${roundRect (a, rail.face - fieldHalfHeight, b, rail.face + fieldHalfHeight, 12)}" fill="url(#ivory)"/>`
        + `<path d="${roundRect (a, rail.face - fieldHalfHeight, b, rail.face + fieldHalfHeight, 12)}" fill="#fff" filter="url(#mottle)"/>`);
    const defs = giltDefs () + woodDefs ("wood", 23) + ivoryDefs () + shadowDefs ("drop", 2, 2, 0.6)
        + `<linearGradient id="beamShade" x1="0" y1="0" x2="0" y2="1">${stops ([[0, "#fff", 0.12], [0.3, "#000", 0], [1, "#000", 0.4]])}</linearGradient>`
        + `<linearGradient id="glassFace" x1="0" y1="0" x2="0" y2="1">${stops ([[0, "#1c2040"], [0.45, "#090b18"], [1, "#05060c"]])}</linearGradient>`
        + `<linearGradient id="sheen" x1="0" y1="0" x2="0" y2="1">${stops ([[0, "#fff", 0.14], [1, "#fff", 0]])}</linearGradient>`;
    const content = `<g filter="url(#wood)" fill="#fff">${silhouette}</g><g fill="url(#beamShade)">${silhouette}</g>`
        + `<path d="${roundRect (x0 + 6, beam.y0 + 6, x1 - 6, beam.y1 - 6, 21)}" fill="none" stroke="url(#gilt)" stroke-width="5"/>`
        + `<path d="${roundRect (hood.x0 + 8, hood.y0 + 8, hood.x1 - 8, beam.y0 + 22, 24)}" fill="none" stroke="url(#gilt)" stroke-width="5"/>`
        + fields.join ("")
        + `<path d="${roundRect (glass.x0 - 8, glass.y0 - 8, glass.x1 + 8, glass.y1 + 8, 20)}" fill="url(#gilt)"/>`
        + `<path d="${roundRect (glass.x0, glass.y0, glass.x1, glass.y1, 13)}" fill="url(#glassFace)"/>`
        + `<path d="${roundRect (glass.x0 + 6, glass.y0 + 3, glass.x1 - 6, (glass.y0 + glass.y1) / 2, 10)}" fill="url(#sheen)"/>`
        + `<circle cx="${rail.ax}" cy="${hood.y0 + 22}" r="7" fill="${ink.gold}" stroke="#5a3e10" stroke-width="2"/>`;
    return svgDoc (rail.w, rail.h, defs, content);
}

function buttonSvg ()
{
    const { ax, ay } = button;
    const r = button.body / 2;
    const defs = shadowDefs ("drop", 18, 12, 0.55)
        + `<linearGradient id="bezel" x1="0" y1="0" x2="0" y2="1">${stops ([[0, "#fbe7a6"], [0.3, "#d2a64c"], [0.7, "#8a6220"], [1, "#4a330d"]])}</linearGradient>`
        + `<linearGradient id="bezelInner" x1="0" y1="0" x2="0" y2="1">${stops ([[0, "#4a330d"], [1, "#e7c572"]])}</linearGradient>`
        + `<radialGradient id="cap" cx="0.42" cy="0.34" r="0.75">${stops ([[0, "#fffcf2"], [0.55, "#f4ead2"], [0.9, "#dccba0"], [1, "#c6b07e"]])}</radialGradient>`;
    const content = `<g filter="url(#drop)"><circle cx="${ax}" cy="${ay}" r="${r}" fill="url(#bezel)"/></g>`
        + `<circle cx="${ax}" cy="${ay}" r="${r * 0.86}" fill="url(#bezelInner)"/>`
        + `<circle cx="${ax}" cy="${ay}" r="${r * 0.8}" fill="url(#cap)"/>`;
    return svgDoc (button.w, button.h, defs, content);
}

export async function buildRail (dir)
{
    const img = mirrorLeftOntoRight (await renderSvg (railSvg ()), rail.ax);
    await writeWebp (clearColumnsFrom (img, 2 * rail.ax), `${dir}/rail.webp`, 85);
    await writeWebp (await renderSvg (buttonSvg ()), `${dir}/button.webp`, 88);
}
