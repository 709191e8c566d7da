// The organ body (chassis.webp) and the unlit copy of its window (window-off.webp).
// Only the left half is designed; the right half is its mirror image, which keeps every
// pair of parts the page checks exactly symmetric about the axis. The light falls from the
// window in the middle, so mirrored highlights on the pipes read as natural.
import { axis, body, crest, door, feetBottom, ink, panels, stainedGlass } from "../geometry.mjs";
import { glass, glassDefs, opening, openingPath } from "../lib/glass.mjs";
import { crop, mirrorLeftOntoRight, multiplyAlpha, renderSvg, writeWebp } from "../lib/raster.mjs";
import { archPath, blurDefs, giltDefs, ivoryDefs, roundRect, shadowDefs, stops, svgDoc, woodDefs } from "../lib/svg.mjs";

const mirror = (x) => 2 * axis - x;
const both = (x0, x1) => [[x0, x1], [mirror (x1), mirror (x0)]];

// Heights (body px) of the case's horizontal divisions, top to bottom.
const rows = {
    cornice: 126,
    shelfTop: 480,
    shelfBottom: 492,
    archApex: 500,
    panelBottom: 780,
    railBottom: 800,
    plinthTop: 930,
    baseTop: 944,
    feetTop: 958,
};

const tower = { x0: 150, x1: panels[0][0] - 16 };
const flat = { x0: 244, x1: 548 };
const gable = { x0: 548, rx: axis - 548, ry: 122 };
const crestBand = { x0: axis - 109, x1: axis + 109, y0: crest.bandTop, y1: 100 };
const doorPanel = { x0: axis - door.w / 2, x1: axis + door.w / 2, y0: door.cy - 53, y1: door.cy + 53 };

const rect = (x0, y0, x1, y1, attrs) => `<rect x="${x0}" y="${y0}" width="${x1 - x0}" height="${y1 - y0}" ${attrs}/>`;

function caseSilhouette ()
{
    const spire = (x0, x1) => `M${x0} 100 L${(x0 + x1) / 2} 34 L${x1} 100 Z`;
    const gableTop = `M${gable.x0} ${rows.cornice + 4} A${gable.rx} ${gable.ry} 0 0 1 ${mirror (gable.x0)} ${rows.cornice + 4} Z`;
    return `<path d="${spire (tower.x0, tower.x1)} ${spire (mirror (tower.x1), mirror (tower.x0))} ${gableTop}"/>`
        + rect (tower.x0, 96, mirror (tower.x0), rows.feetTop, "")
        + rect (tower.x0, rows.cornice, mirror (tower.x0), rows.feetTop, "");
}

function woodBody ()
{
    return `<g filter="url(#wood)" fill="#fff">${caseSilhouette ()}</g>`
        + `<g fill="url(#woodShade)">${caseSilhouette ()}</g>`;
}

// Dark recesses behind the pipes, shaded deeper at the top where the cornice overhangs.
function recesses ()
{
    const niche = (x0, x1, y0) => rect (x0, y0, x1, rows.shelfTop, `fill="url(#recess)"`);
    return [...both (tower.x0 + 6, tower.x1 - 6).map (([a, b]) => niche (a, b, 108)), ...both (flat.x0, flat.x1).map (([a, b]) => niche (a, b, 140))].join ("");
}

function pipe (x, w, top, foot)
{
    const mouth = foot - 56;
    const tip = w * 0.18;
    const cx = x + w / 2;
    return `<path d="M${x} ${top} H${x + w} V${mouth + 12} L${cx + tip} ${foot} H${cx - tip} L${x} ${mouth + 12} Z" fill="url(#tin)"/>`
        + `<ellipse cx="${cx}" cy="${top}" rx="${w / 2}" ry="${w * 0.12}" fill="#2a2622"/>`
        + `<path d="M${x + w * 0.22} ${mouth + 10} V${mouth - 2} A${w * 0.28} ${w * 0.34} 0 0 1 ${x + w * 0.78} ${mouth - 2} V${mouth + 10} Z" fill="#1b1713" opacity="0.85"/>`
        + `<path d="M${x + w * 0.22} ${mouth + 10} H${x + w * 0.78}" stroke="#d9d4c8" stroke-width="1.5"/>`;
}

function pipes ()
{
    const out = [];
    const count = 9;
    const pitch = (flat.x1 - flat.x0 - 6) / count;
    for (let i = 0; i < count; ++i)
    {
        const x = flat.x0 + 4 + i * pitch;
        out.push (pipe (x, pitch - 4, 152 + i * 11, rows.shelfTop));
        out.push (pipe (mirror (x + pitch - 4), pitch - 4, 152 + i * 11, rows.shelfTop));
    }
    const tw = (tower.x1 - tower.x0 - 16) / 2;
    [0, 1].forEach ((k) =>
    {
        const x = tower.x0 + 8 + k * (tw + 0.5);
        out.push (pipe (x, tw - 1, 116 + k * 10, rows.shelfTop));
        out.push (pipe (mirror (x + tw - 1), tw - 1, 116 + k * 10, rows.shelfTop));
    });
    // A small row under the window sill, tallest in the middle.
    const small = 11;
    const sw = 30;
    for (let i = 0; i < small; ++i)
    {
        const x = axis - (small * sw) / 2 + i * sw + 2;
        const lift = 22 - Math.abs (i - (small - 1) / 2) * 4;
        out.push (pipe (x, sw - 4, 410 - lift, rows.shelfTop));
    }
    return `<g filter="url(#pipeShadow)">${out.join ("")}</g>`;
}

function moulding (x0, x1, y0, y1)
{
    return rect (x0, y0, x1, y1, `fill="url(#gilt)"`) + rect (x0, y1, x1, y1 + 7, `fill="url(#under)"`);
}

function mouldings ()
{
    const full = [tower.x0 - 4, mirror (tower.x0 - 4)];
    return moulding (tower.x0, flat.x1, rows.cornice, rows.cornice + 12)
        + moulding (mirror (flat.x1), mirror (tower.x0), rows.cornice, rows.cornice + 12)
        + moulding (full[0], full[1], rows.shelfTop, rows.shelfBottom)
        + moulding (full[0], full[1], rows.panelBottom, rows.railBottom)
        + moulding (full[0], full[1], rows.plinthTop, rows.baseTop)
        + `<path d="M${gable.x0} ${rows.cornice + 4} A${gable.rx} ${gable.ry} 0 0 1 ${mirror (gable.x0)} ${rows.cornice + 4}" fill="none" stroke="url(#gilt)" stroke-width="9"/>`;
}

function windowFrame ()
{
    const sill = rect (opening.x0 - 26, opening.bottom + 10, opening.x1 + 26, opening.bottom + 24, `fill="url(#gilt)"`);
    return `<path d="${openingPath (16)}" fill="url(#giltFlat)"/>`
        + `<path d="${openingPath (9)}" fill="none" stroke="#5a3e10" stroke-width="2.5"/>`
        + `<path d="${openingPath (3)}" fill="#2a1a0c"/>`
        + sill
        + rect (opening.x0 - 22, opening.bottom + 24, opening.x1 + 22, opening.bottom + 30, `fill="url(#under)"`);
}

function crestCartouche ()
{
    const { x0, x1, y0, y1 } = crestBand;
    return `<g filter="url(#drop)"><path d="${roundRect (x0 - 6, y0 - 6, x1 + 6, y1 + 6, 14)}" fill="url(#giltFlat)"/></g>`
        + `<path d="${roundRect (x0, y0, x1, y1, 9)}" fill="url(#ivory)"/>`
        + `<path d="${roundRect (x0, y0, x1, y1, 9)}" fill="#fff" filter="url(#mottle)"/>`
        + `<path d="${roundRect (x0 + 4, y0 + 4, x1 - 4, y1 - 4, 6)}" fill="none" stroke="#b48a3a" stroke-width="1.2" opacity="0.7"/>`;
}

function archedPanel ([x0, x1])
{
    const spring = rows.archApex + (x1 - x0) / 2;
    return `<path d="${archPath (x0 - 3, x1 + 3, rows.archApex - 3, rows.panelBottom, (x1 - x0) / 2 + 3)}" fill="url(#giltFlat)"/>`
        + `<path d="${archPath (x0, x1, rows.archApex, rows.panelBottom)}" fill="url(#ivory)"/>`
        + `<path d="${archPath (x0, x1, rows.archApex, rows.panelBottom)}" fill="#fff" filter="url(#mottle)"/>`
        + `<path d="${archPath (x0, x1, rows.archApex, spring + 40)}" fill="url(#archShade)" opacity="0.5"/>`;
}

// Gilt colonnettes fill the gaps between panels; a gap of a few px becomes a slim bead.
function colonnette (x0, x1)
{
    const w = x1 - x0;
    if (w < 8)
        return rect (x0 - 0.5, rows.archApex + 40, x1 + 0.5, rows.panelBottom, `fill="url(#giltColumn)"`);
    const cap = rows.archApex + 78;
    return rect (x0, rows.shelfBottom, x1, rows.panelBottom, `fill="url(#giltColumn)"`)
        + rect (x0 - 4, cap, x1 + 4, cap + 10, `fill="url(#gilt)"`)
        + rect (x0 - 4, rows.panelBottom - 14, x1 + 4, rows.panelBottom, `fill="url(#gilt)"`)
        + `<circle cx="${(x0 + x1) / 2}" cy="${cap - 8}" r="${w * 0.45}" fill="url(#giltColumn)"/>`;
}

function panelZone ()
{
    const gaps = [[panels[0][0] - 16, panels[0][0]]];
    for (let i = 0; i + 1 < panels.length; ++i)
        gaps.push ([panels[i][1], panels[i + 1][0]]);
    gaps.push ([panels[panels.length - 1][1], panels[panels.length - 1][1] + 16]);
    const rosettes = gaps.map (([a, b]) => `<circle cx="${(a + b) / 2}" cy="${rows.shelfBottom + 14}" r="5" fill="url(#giltFlat)" stroke="#4a330d" stroke-width="1"/>`);
    return panels.map (archedPanel).join ("") + gaps.map (([a, b]) => colonnette (a, b)).join ("") + rosettes.join ("");
}

function raisedPanel (x0, y0, x1, y1)
{
    return rect (x0, y0, x1, y1, `fill="url(#bevel)"`)
        + rect (x0 + 7, y0 + 7, x1 - 7, y1 - 7, `fill="#000" opacity="0.16"`)
        + rect (x0 + 10, y0 + 10, x1 - 10, y1 - 10, `fill="none" stroke="url(#giltFlat)" stroke-width="2"`);
}

function lowerCase ()
{
    const { x0, x1, y0, y1 } = doorPanel;
    const sides = both (tower.x1 + 18, x0 - 28).map (([a, b]) =>
    {
        const mid = (a + b) / 2;
        return raisedPanel (a, y0, mid - 6, y1) + raisedPanel (mid + 6, y0, b, y1);
    });
    const doorArt = `<g filter="url(#drop)"><path d="${roundRect (x0 - 7, y0 - 7, x1 + 7, y1 + 7, 10)}" fill="url(#giltFlat)"/></g>`
        + `<path d="${roundRect (x0, y0, x1, y1, 6)}" fill="url(#ivory)"/>`
        + `<path d="${roundRect (x0, y0, x1, y1, 6)}" fill="#fff" filter="url(#mottle)"/>`
        + `<path d="${roundRect (x0 + 8, y0 + 8, x1 - 8, y1 - 8, 4)}" fill="none" stroke="#b48a3a" stroke-width="1.5" opacity="0.8"/>`;
    return sides.join ("") + doorArt;
}

function feet ()
{
    const foot = (x0, x1) =>
        `<path d="M${x0} ${rows.feetTop} H${x1} V${feetBottom - 7} Q${x1} ${feetBottom} ${x1 - 8} ${feetBottom} H${x0 + 8} Q${x0} ${feetBottom} ${x0} ${feetBottom - 7} Z" fill="url(#footWood)"/>`
        + rect (x0, rows.feetTop, x1, rows.feetTop + 3, `fill="url(#giltFlat)"`);
    const spots = [[tower.x0, tower.x0 + 96], [axis - 236, axis - 156]];
    const shadows = spots.flatMap (([a, b]) => both (a, b)).map (([a, b]) => `<ellipse cx="${(a + b) / 2}" cy="${feetBottom + 2}" rx="${(b - a) / 2 + 8}" ry="7" fill="#000" opacity="0.6" filter="url(#soft)"/>`);
    return shadows.join ("") + spots.flatMap (([a, b]) => both (a, b)).map (([a, b]) => foot (a, b)).join ("")
        + rect (tower.x0, rows.baseTop, mirror (tower.x0), rows.feetTop, `fill="url(#baseShade)"`);
}

function defs (lit)
{
    return giltDefs () + woodDefs ("wood", 7) + ivoryDefs () + shadowDefs ("drop", 3, 3, 0.6) + shadowDefs ("pipeShadow", 3, 2.5, 0.7)
        + blurDefs ("soft", 3) + glassDefs (lit)
        + `<linearGradient id="woodShade" gradientUnits="userSpaceOnUse" x1="0" y1="0" x2="0" y2="${rows.feetTop}">${stops ([[0, "#000", 0.05], [0.45, "#000", 0], [1, "#000", 0.35]])}</linearGradient>`
        + `<linearGradient id="recess" x1="0" y1="0" x2="0" y2="1">${stops ([[0, "#050302"], [0.3, "#140c07"], [1, "#24170d"]])}</linearGradient>`
        + `<linearGradient id="tin" x1="0" y1="0" x2="1" y2="0">${stops ([[0, "#4b4843"], [0.25, "#8f8a80"], [0.62, "#f1ede2"], [0.75, "#c9c3b5"], [1, "#575249"]])}</linearGradient>`
        + `<linearGradient id="under" x1="0" y1="0" x2="0" y2="1">${stops ([[0, "#000", 0.5], [1, "#000", 0]])}</linearGradient>`
        + `<linearGradient id="archShade" x1="0" y1="0" x2="0" y2="1">${stops ([[0, "#6b4a1a", 0.45], [0.5, "#6b4a1a", 0.08], [1, "#6b4a1a", 0]])}</linearGradient>`
        + `<linearGradient id="bevel" x1="0" y1="0" x2="0" y2="1">${stops ([[0, "#d8a870", 0.28], [0.15, "#000", 0], [0.85, "#000", 0], [1, "#000", 0.35]])}</linearGradient>`
        + `<linearGradient id="footWood" x1="0" y1="0" x2="0" y2="1">${stops ([[0, "#4a2c16"], [1, "#1f120a"]])}</linearGradient>`
        + `<linearGradient id="baseShade" x1="0" y1="0" x2="0" y2="1">${stops ([[0, "#000", 0.2], [1, "#000", 0.45]])}</linearGradient>`;
}

/** The whole body as SVG, with the glass lit or dark. */
export function chassisSvg (lit)
{
    const backdrop = rect (0, 0, body.w, feetBottom - 12, `fill="${ink.bg}"`);
    const content = backdrop + woodBody () + recesses () + pipes () + mouldings () + windowFrame () + glass (lit)
        + crestCartouche () + panelZone () + lowerCase () + feet ();
    return svgDoc (body.w, body.h, defs (lit), content);
}

// The dark twin covers the glass and a few px of frame, where both pictures agree,
// so its edge blends without a seam.
function glassMaskSvg ()
{
    return svgDoc (body.w, body.h, "", `<path d="${openingPath (6)}" fill="#fff"/>`);
}

async function symmetric (svg)
{
    return mirrorLeftOntoRight (await renderSvg (svg), axis);
}

/** The organ body lit, as an RGBA image of the body's size. */
export function drawOrganBody ()
{
    return symmetric (chassisSvg (true));
}

export async function buildChassis (dir)
{
    const lit = await drawOrganBody ();
    await writeWebp (lit, `${dir}/chassis.webp`, 86);

    const { x, y, w, h } = stainedGlass;
    const dark = crop (await symmetric (chassisSvg (false)), x, y, w, h);
    const mask = crop (await symmetric (glassMaskSvg ()), x, y, w, h);
    await writeWebp (multiplyAlpha (dark, mask), `${dir}/window-off.webp`, 85);
    return { lit };
}
