// Shared materials and shapes for the pictures: carved wood, gilt, ivory, brass.
// Each material is a set of SVG defs with fixed ids, so any picture can use them by name.

const round = (v) => Math.round (v * 100) / 100;

/** A whole SVG document of w x h px. */
export function svgDoc (w, h, defs, content)
{
    return `<svg xmlns="http://www.w3.org/2000/svg" width="${w}" height="${h}" viewBox="0 0 ${w} ${h}">`
        + `<defs>${defs}</defs>${content}</svg>`;
}

/** A path string from [x, y] points, closed. */
export function polygon (points)
{
    return "M" + points.map (([x, y]) => `${round (x)} ${round (y)}`).join (" L") + " Z";
}

/** A rectangle whose top is a round (or elliptical, with rise) arch. */
export function archPath (x0, x1, yTop, yBottom, rise = (x1 - x0) / 2)
{
    const r = (x1 - x0) / 2;
    const spring = yTop + rise;
    return `M${round (x0)} ${round (yBottom)} L${round (x0)} ${round (spring)} `
        + `A${round (r)} ${round (rise)} 0 0 1 ${round (x1)} ${round (spring)} L${round (x1)} ${round (yBottom)} Z`;
}

/** A rectangle with rounded corners as a path. */
export function roundRect (x0, y0, x1, y1, r)
{
    return `M${round (x0 + r)} ${round (y0)} H${round (x1 - r)} A${r} ${r} 0 0 1 ${round (x1)} ${round (y0 + r)} `
        + `V${round (y1 - r)} A${r} ${r} 0 0 1 ${round (x1 - r)} ${round (y1)} H${round (x0 + r)} `
        + `A${r} ${r} 0 0 1 ${round (x0)} ${round (y1 - r)} V${round (y0 + r)} A${r} ${r} 0 0 1 ${round (x0 + r)} ${round (y0)} Z`;
}

/** Gradient stops from [offset, colour, opacity?] triples. */
function stops (list)
{
    return list.map (([o, c, a = 1]) => `<stop offset="${o}" stop-color="${c}" stop-opacity="${a}"/>`).join ("");
}

/** Gilt lit from above: bright top edge, dark underside, as a vertical or horizontal gradient. */
export function giltDefs ()
{
    const gilt = [
        [0, "#5e4312"],
        [0.18, "#f6de92"],
        [0.35, "#d4ab52"],
        [0.6, "#a87a2a"],
        [0.85, "#6e4e17"],
        [1, "#3e2a0a"],
    ];
    const column = [
        [0, "#4a340d"],
        [0.2, "#9c7226"],
        [0.42, "#f3d98c"],
        [0.5, "#fff0bf"],
        [0.58, "#f3d98c"],
        [0.8, "#9c7226"],
        [1, "#4a340d"],
    ];
    return `<linearGradient id="gilt" x1="0" y1="0" x2="0" y2="1">${stops (gilt)}</linearGradient>`
        + `<linearGradient id="giltColumn" x1="0" y1="0" x2="1" y2="0">${stops (column)}</linearGradient>`
        + `<linearGradient id="giltFlat" x1="0" y1="0" x2="0" y2="1">${stops ([[0, "#e9c874"], [0.5, "#c39642"], [1, "#8d6424"]])}</linearGradient>`;
}

/**
 * Wood grain as a filter that paints a region's shape with figured walnut.
 * Noise stretched along y gives long vertical grain; a colour matrix maps it to browns.
 */
export function woodDefs (id = "wood", seed = 7, tone = 1)
{
    const r = 0.36 * tone;
    const g = 0.21 * tone;
    const b = 0.12 * tone;
    return `<filter id="${id}" x="0" y="0" width="100%" height="100%" color-interpolation-filters="sRGB">`
        + `<feTurbulence type="fractalNoise" baseFrequency="0.11 0.006" numOctaves="4" seed="${seed}" result="n"/>`
        + `<feColorMatrix in="n" type="matrix" values="`
        + `${round (r)} 0 0 0 ${round (0.1 * tone)}  ${round (g)} 0 0 0 ${round (0.05 * tone)}  ${round (b)} 0 0 0 ${round (0.025 * tone)}  0 0 0 0 1" result="c"/>`
        + `<feComposite in="c" in2="SourceGraphic" operator="in"/></filter>`;
}

/** Fine mottling laid over ivory and cream so they read as a material, not flat paint. */
export function ivoryDefs ()
{
    return `<filter id="mottle" x="0" y="0" width="100%" height="100%" color-interpolation-filters="sRGB">`
        + `<feTurbulence type="fractalNoise" baseFrequency="0.07" numOctaves="3" seed="3" result="n"/>`
        + `<feColorMatrix in="n" type="matrix" values="0 0 0 0 0.45  0 0 0 0 0.36  0 0 0 0 0.2  0.2 0 0 0 -0.07" result="c"/>`
        + `<feComposite in="c" in2="SourceGraphic" operator="in"/></filter>`
        + `<linearGradient id="ivory" x1="0" y1="0" x2="0" y2="1">${stops ([[0, "#e9dcb8"], [0.12, "#f3e8cb"], [0.85, "#f1e5c6"], [1, "#ddcda6"]])}</linearGradient>`;
}

/** Soft drop shadow for raised parts, falling straight down. */
export function shadowDefs (id = "drop", dy = 4, blur = 4, opacity = 0.55)
{
    return `<filter id="${id}" x="-20%" y="-20%" width="140%" height="160%">`
        + `<feGaussianBlur in="SourceAlpha" stdDeviation="${blur}"/><feOffset dy="${dy}" result="b"/>`
        + `<feComponentTransfer><feFuncA type="linear" slope="${opacity}"/></feComponentTransfer>`
        + `<feMerge><feMergeNode/><feMergeNode in="SourceGraphic"/></feMerge></filter>`;
}

/** A blur to soften shading shapes. */
export function blurDefs (id, sd)
{
    return `<filter id="${id}" x="-50%" y="-50%" width="200%" height="200%"><feGaussianBlur stdDeviation="${sd}"/></filter>`;
}

export { stops, round };
