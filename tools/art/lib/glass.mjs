// The stained-glass lunette above the knobs: a half rose over a row of panes.
// Drawn once in body px and used twice: lit in the chassis, unlit in the dark twin.
import { axis, windowHit } from "../geometry.mjs";
import { archPath, polygon, stops } from "./svg.mjs";

const half = windowHit.w / 2;
export const opening = {
    x0: axis - half,
    x1: axis + half,
    top: windowHit.cy - windowHit.h / 2,
    bottom: windowHit.cy + windowHit.h / 2,
};
// The rose's centre sits on the arch's springing line.
const hub = { x: axis, y: opening.top + half };

const jewels = {
    ruby: "#c8203a",
    sapphire: "#2350c4",
    emerald: "#1c9455",
    amber: "#eea126",
    violet: "#7636b0",
    gold: "#ffd36a",
    pale: "#bfe0ea",
};

/** The glass opening's outline. */
export function openingPath (grow = 0)
{
    return archPath (opening.x0 - grow, opening.x1 + grow, opening.top - grow, opening.bottom + grow, half + grow);
}

function sector (r0, r1, a0, a1)
{
    const pt = (r, a) => [hub.x + r * Math.cos (a), hub.y - r * Math.sin (a)];
    const steps = 8;
    const outer = Array.from ({ length: steps + 1 }, (_, i) => pt (r1, a0 + ((a1 - a0) * i) / steps));
    const inner = Array.from ({ length: steps + 1 }, (_, i) => pt (r0, a1 - ((a1 - a0) * i) / steps));
    return polygon ([...outer, ...inner]);
}

// Colour sequences read the same from both ends, so the rose is its own mirror image.
function ring (r0, r1, colours)
{
    const n = colours.length;
    return colours.map ((c, i) => ({ d: sector (r0, r1, (Math.PI * i) / n, (Math.PI * (i + 1)) / n), c }));
}

function panes ()
{
    const list = [
        ...ring (0, 30, ["gold"]),
        ...ring (30, 66, ["ruby", "amber", "ruby", "amber", "ruby", "amber", "ruby"]),
        ...ring (66, 126, ["sapphire", "emerald", "violet", "ruby", "violet", "emerald", "sapphire"]),
        ...ring (126, 160, ["amber", "sapphire", "gold", "emerald", "ruby", "emerald", "gold", "sapphire", "amber"]),
        ...ring (160, half + 2, ["ruby", "pale", "sapphire", "pale", "violet", "pale", "emerald", "pale", "violet", "pale", "sapphire", "pale", "ruby"]),
    ];
    const row = ["sapphire", "ruby", "emerald", "amber", "amber", "emerald", "ruby", "sapphire"];
    const w = (2 * half + 4) / row.length;
    row.forEach ((c, i) =>
    {
        const x0 = opening.x0 - 2 + i * w;
        list.push ({ d: polygon ([[x0, hub.y], [x0 + w, hub.y], [x0 + w, opening.bottom + 2], [x0, opening.bottom + 2]]), c });
    });
    return list;
}

/** Defs the glass needs; lit glass glows from its hub, unlit glass only hints at its colours. */
export function glassDefs (lit)
{
    const glow = lit
        ? stops ([[0, "#fff6d8", 0.55], [0.45, "#fff0c0", 0.18], [1, "#fff0c0", 0]])
        : stops ([[0, "#000", 0.3], [1, "#000", 0.6]]);
    return `<radialGradient id="glassGlow" cx="${hub.x}" cy="${hub.y}" r="${half + 40}" gradientUnits="userSpaceOnUse">${glow}</radialGradient>`
        + `<filter id="glassGrain" x="0" y="0" width="100%" height="100%" color-interpolation-filters="sRGB">`
        + `<feTurbulence type="fractalNoise" baseFrequency="0.09" numOctaves="2" seed="11" result="n"/>`
        + `<feColorMatrix in="n" type="matrix" values="0 0 0 0 0  0 0 0 0 0  0 0 0 0 0  0 0 0 -0.9 0.5" result="c"/>`
        + `<feComposite in="c" in2="SourceGraphic" operator="in"/></filter>`
        + `<clipPath id="glassClip"><path d="${openingPath ()}"/></clipPath>`;
}

/** The glass itself, clipped to the opening; lit or as it looks with the light gone. */
export function glass (lit)
{
    const colour = (name) => (lit ? jewels[name] : darken (jewels[name]));
    const fills = panes ().map (({ d, c }) => `<path d="${d}" fill="${colour (c)}"/>`).join ("");
    const leads = panes ().map (({ d }) => `<path d="${d}"/>`).join ("");
    return `<g clip-path="url(#glassClip)">${fills}`
        + `<rect x="${opening.x0}" y="${opening.top}" width="${2 * half}" height="${opening.bottom - opening.top}" fill="#000" filter="url(#glassGrain)" opacity="${lit ? 0.35 : 0.5}"/>`
        + `<rect x="${opening.x0 - 10}" y="${opening.top - 10}" width="${2 * half + 20}" height="${opening.bottom - opening.top + 20}" fill="url(#glassGlow)"/>`
        + `<g fill="none" stroke="#1b140e" stroke-width="4.5" stroke-linejoin="round">${leads}</g></g>`;
}

// Unlit glass: the colour mostly gone, a cold night tint left.
function darken (hex)
{
    const v = parseInt (hex.slice (1), 16);
    const mix = (c, night) => Math.round (c * 0.22 + night * 0.78);
    const r = mix ((v >> 16) & 255, 18);
    const g = mix ((v >> 8) & 255, 20);
    const b = mix (v & 255, 34);
    return `rgb(${r},${g},${b})`;
}
