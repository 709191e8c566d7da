// The ADVANCED drawer tray (drawer.webp): a walnut tray with two rows of cream fields,
// each under a navy band that the page letters in gold.
import { drawer, ink } from "../geometry.mjs";
import { renderSvg, writeWebp } from "../lib/raster.mjs";
import { giltDefs, ivoryDefs, roundRect, shadowDefs, stops, svgDoc, woodDefs } from "../lib/svg.mjs";

const { w, h } = drawer;
const mid = w / 2;

function tray ()
{
    const outline = `M0 0 H${w} V${h - 40} Q${w} ${h} ${w - 40} ${h} H40 Q0 ${h} 0 ${h - 40} Z`;
    return `<path d="${outline}" fill="#fff" filter="url(#wood)"/>`
        + `<path d="${outline}" fill="url(#trayShade)"/>`
        + `<path d="M10 0 V${h - 44} Q10 ${h - 10} 44 ${h - 10} H${w - 44} Q${w - 10} ${h - 10} ${w - 10} ${h - 44} V0" fill="none" stroke="url(#giltFlat)" stroke-width="5"/>`
        + `<rect x="0" y="0" width="${w}" height="26" fill="url(#underOrgan)"/>`;
}

function field ({ x0, x1 }, row)
{
    const { fieldTop, fieldBottom, bandY } = row;
    const b0 = bandY - drawer.bandHeight / 2;
    const b1 = bandY + drawer.bandHeight / 2;
    const r = 12;
    return `<g filter="url(#drop)"><path d="${roundRect (x0 - 5, b0 - 5, x1 + 5, fieldBottom + 5, r + 4)}" fill="url(#giltFlat)"/></g>`
        + `<path d="${roundRect (x0, b0, x1, b1, 8)}" fill="url(#navyBand)"/>`
        + `<path d="${roundRect (x0 + 5, b0 + 5, x1 - 5, b1 - 5, 5)}" fill="none" stroke="${ink.gold}" stroke-width="1.4" opacity="0.55"/>`
        + `<path d="${roundRect (x0, fieldTop, x1, fieldBottom, 8)}" fill="url(#ivory)"/>`
        + `<path d="${roundRect (x0, fieldTop, x1, fieldBottom, 8)}" fill="#fff" filter="url(#mottle)"/>`
        + `<rect x="${x0}" y="${fieldTop}" width="${x1 - x0}" height="12" fill="url(#fieldLip)"/>`;
}

function pull ()
{
    const y = h - 30;
    return `<g filter="url(#drop)"><path d="${roundRect (mid - 120, y - 13, mid + 120, y + 13, 13)}" fill="url(#gilt)"/>`
        + `<circle cx="${mid - 104}" cy="${y}" r="6" fill="#5a3e10"/><circle cx="${mid + 104}" cy="${y}" r="6" fill="#5a3e10"/></g>`;
}

function defs ()
{
    return giltDefs () + woodDefs ("wood", 19) + ivoryDefs () + shadowDefs ("drop", 3, 3, 0.6)
        + `<linearGradient id="trayShade" x1="0" y1="0" x2="0" y2="1">${stops ([[0, "#000", 0.25], [0.2, "#000", 0.05], [1, "#000", 0.3]])}</linearGradient>`
        + `<linearGradient id="underOrgan" x1="0" y1="0" x2="0" y2="1">${stops ([[0, "#000", 0.55], [1, "#000", 0]])}</linearGradient>`
        + `<linearGradient id="navyBand" x1="0" y1="0" x2="0" y2="1">${stops ([[0, "#2b3a7c"], [0.5, ink.navy], [1, "#121a44"]])}</linearGradient>`
        + `<linearGradient id="fieldLip" x1="0" y1="0" x2="0" y2="1">${stops ([[0, "#6b4a1a", 0.35], [1, "#6b4a1a", 0]])}</linearGradient>`;
}

export function drawerSvg ()
{
    const fields = drawer.rows.flatMap ((row) => row.fields.map ((f) => field (f, row)));
    return svgDoc (w, h, defs (), tray () + fields.join ("") + pull ());
}

export async function buildDrawer (dir)
{
    await writeWebp (await renderSvg (drawerSvg ()), `${dir}/drawer.webp`, 84);
}
