// The Freeze lamp: a faceted sapphire in a brass bezel, dark (lamp-off.webp) and
// glowing ice blue (lamp-on.webp). Facets are lit from the upper left.
import { cutouts } from "../geometry.mjs";
import { renderSvg, writeWebp } from "../lib/raster.mjs";
import { blurDefs, polygon, stops, svgDoc } from "../lib/svg.mjs";

const facets = 12;

function jewel (ax, ay, r, lit)
{
    const table = r * 0.45;
    const pt = (rad, k) => [ax + rad * Math.cos ((2 * Math.PI * k) / facets - Math.PI / 2), ay + rad * Math.sin ((2 * Math.PI * k) / facets - Math.PI / 2)];
    const base = lit ? [120, 200, 255] : [22, 42, 92];
    const shade = (k) =>
    {
        // Facets facing the upper left catch the light.
        const a = (2 * Math.PI * (k + 0.5)) / facets - Math.PI / 2;
        const f = 0.65 + 0.45 * Math.max (-0.6, -Math.cos (a + Math.PI / 4));
        return `rgb(${base.map ((c) => Math.min (255, Math.round (c * f))).join (",")})`;
    };
    const crown = Array.from ({ length: facets }, (_, k) => `<path d="${polygon ([pt (table, k), pt (r, k), pt (r, k + 1), pt (table, k + 1)])}" fill="${shade (k)}"/>`);
    const lines = Array.from ({ length: facets }, (_, k) => `<path d="M${pt (table, k).join (" ")} L${pt (r, k).join (" ")}"/>`);
    const top = polygon (Array.from ({ length: facets }, (_, k) => pt (table, k)));
    return crown.join ("")
        + `<path d="${top}" fill="url(#table)"/>`
        + `<g stroke="#fff" stroke-opacity="${lit ? 0.45 : 0.18}" stroke-width="3" fill="none">${lines.join ("")}<path d="${top}"/></g>`
        + `<ellipse cx="${ax - r * 0.28}" cy="${ay - r * 0.32}" rx="${r * 0.2}" ry="${r * 0.12}" fill="#fff" opacity="${lit ? 0.8 : 0.35}" transform="rotate(-35 ${ax - r * 0.28} ${ay - r * 0.32})"/>`;
}

function lampSvg (lamp, lit)
{
    const { ax, ay, body } = lamp;
    const r = body / 2;
    const tableStops = lit ? [[0, "#eaf8ff"], [0.5, "#8fd3ff"], [1, "#3f8fe0"]] : [[0, "#3a5aa0"], [1, "#0c1838"]];
    const defs = blurDefs ("glow", 14)
        + `<radialGradient id="table" cx="0.4" cy="0.35" r="0.7">${stops (tableStops)}</radialGradient>`
        + `<linearGradient id="bezel" x1="0" y1="0" x2="0.6" y2="1">${stops ([[0, "#fbe7a6"], [0.35, "#c99a3e"], [0.75, "#7a5418"], [1, "#3e2a0a"]])}</linearGradient>`;
    const glow = lit ? `<circle cx="${ax}" cy="${ay}" r="${r + 4}" fill="#7cc8ff" opacity="0.75" filter="url(#glow)"/>` : "";
    const content = glow
        + `<circle cx="${ax}" cy="${ay + 6}" r="${r}" fill="#000" opacity="${lit ? 0.2 : 0.5}" filter="url(#glow)"/>`
        + `<circle cx="${ax}" cy="${ay}" r="${r}" fill="url(#bezel)"/>`
        + `<circle cx="${ax}" cy="${ay}" r="${r * 0.84}" fill="#2a1c08"/>`
        + jewel (ax, ay, r * 0.8, lit);
    return svgDoc (lamp.w, lamp.h, defs, content);
}

export async function buildLamps (dir)
{
    await writeWebp (await renderSvg (lampSvg (cutouts.lampOff, false)), `${dir}/${cutouts.lampOff.file}`, 85);
    await writeWebp (await renderSvg (lampSvg (cutouts.lampOn, true)), `${dir}/${cutouts.lampOn.file}`, 85);
}
