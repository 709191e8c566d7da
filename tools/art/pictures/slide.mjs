// The Routing slide: a brass frame with a dark slot (slide-frame.webp) and an ivory
// thumb with grip grooves (slide-thumb.webp), both centred on their anchors.
import { cutouts } from "../geometry.mjs";
import { renderSvg, writeWebp } from "../lib/raster.mjs";
import { giltDefs, ivoryDefs, roundRect, shadowDefs, stops, svgDoc } from "../lib/svg.mjs";

const frame = cutouts.slideFrame;
const thumb = cutouts.slideThumb;

// Visible heights, in each picture's own px; the thumb must fit the slot once scaled.
const frameHeight = 420;
const slotHeight = 300;
const thumbHeight = 262;

function frameSvg ()
{
    const { ax, ay, body, slot } = frame;
    const x0 = ax - body / 2;
    const y0 = ay - frameHeight / 2;
    const s0 = ax - slot / 2;
    const t0 = ay - slotHeight / 2;
    const defs = giltDefs () + shadowDefs ("drop", 10, 8, 0.55)
        + `<linearGradient id="slot" x1="0" y1="0" x2="0" y2="1">${stops ([[0, "#050303"], [0.35, "#1a120b"], [1, "#3a2a1a"]])}</linearGradient>`;
    const content = `<g filter="url(#drop)"><path d="${roundRect (x0, y0, x0 + body, y0 + frameHeight, frameHeight / 2)}" fill="url(#gilt)"/></g>`
        + `<path d="${roundRect (x0 + 24, y0 + 24, x0 + body - 24, y0 + frameHeight - 24, frameHeight / 2 - 24)}" fill="url(#giltFlat)"/>`
        + `<path d="${roundRect (s0 - 8, t0 - 8, s0 + slot + 8, t0 + slotHeight + 8, slotHeight / 2 + 8)}" fill="#5a3e10"/>`
        + `<path d="${roundRect (s0, t0, s0 + slot, t0 + slotHeight, slotHeight / 2)}" fill="url(#slot)"/>`;
    return svgDoc (frame.w, frame.h, defs, content);
}

function thumbSvg ()
{
    const { ax, ay, body } = thumb;
    const x0 = ax - body / 2;
    const y0 = ay - thumbHeight / 2;
    const grooves = [-1, 0, 1].map ((k) =>
    {
        const x = ax + k * 46;
        return `<rect x="${x - 7}" y="${y0 + 58}" width="14" height="${thumbHeight - 116}" rx="7" fill="url(#groove)"/>`;
    });
    const defs = ivoryDefs () + giltDefs () + shadowDefs ("drop", 12, 8, 0.6)
        + `<linearGradient id="groove" x1="0" y1="0" x2="1" y2="0">${stops ([[0, "#7a6440"], [0.5, "#b7a277"], [1, "#fff8e4"]])}</linearGradient>`
        + `<linearGradient id="thumbLight" x1="0" y1="0" x2="0" y2="1">${stops ([[0, "#fff", 0.5], [0.2, "#fff", 0], [0.8, "#000", 0], [1, "#000", 0.25]])}</linearGradient>`;
    const content = `<g filter="url(#drop)"><path d="${roundRect (x0, y0, x0 + body, y0 + thumbHeight, 60)}" fill="url(#giltFlat)"/></g>`
        + `<path d="${roundRect (x0 + 12, y0 + 12, x0 + body - 12, y0 + thumbHeight - 12, 50)}" fill="url(#ivory)"/>`
        + `<path d="${roundRect (x0 + 12, y0 + 12, x0 + body - 12, y0 + thumbHeight - 12, 50)}" fill="url(#thumbLight)"/>`
        + grooves.join ("");
    return svgDoc (thumb.w, thumb.h, defs, content);
}

export async function buildSlide (dir)
{
    await writeWebp (await renderSvg (frameSvg ()), `${dir}/${frame.file}`, 85);
    await writeWebp (await renderSvg (thumbSvg ()), `${dir}/${thumb.file}`, 85);
}
