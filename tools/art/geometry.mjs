// The layout numbers that the page places its controls by. Every picture is drawn
// from these, so a control and the art it sits on cannot drift apart.
// Units: body px for the organ (chassis space), each cut-out's own px elsewhere.

export const ink = {
    bg: "rgb(22,22,24)",
    navy: "#1d2a63",
    gold: "#e8c877",
    cream: "#f4ead2",
    crimson: "#a3182f",
};

// The organ body, drawn 1:1 in the page's body space.
export const body = { w: 1536, h: 1024 };

// The unit's mirror axis (CX); the page, the rail and the drawer are centred on it.
export const axis = 769;

// Where the organ's feet end; below it the chassis is see-through so the drawer shows.
export const feetBottom = 971;

// The stained glass: the dark twin is drawn at (x, y) with size w x h over the chassis.
export const stainedGlass = { x: 566, y: 120, w: 404, h: 260 };

// The power switch's hit area, which the glass opening fills.
export const windowHit = { cx: 767.5, cy: 252, w: 384, h: 240 };

// The ADVANCED door: the page prints its lettering at (cx, cy).
export const door = { cx: 772, cy: 859, w: 272, h: 122 };

// Cream panel edges [left, right] between the gilt colonnettes, left to right.
export const colonnettes = [
    [234, 407],
    [411, 583],
    [598, 771],
    [774, 947],
    [964, 1128],
    [1132, 1303],
];

// The six large knobs and their labels.
export const mainKnobs = { y: 684, d: 136, labelY: 574, legendR: 98 };

// The crest: the wordmark's cap top and height, and the cream band's top edge.
export const crest = { bandTop: 38, capTop: 77, capHeight: 11 };

// The ADVANCED drawer tray, in drawer art px, mapped to body px by scale about the axis.
export const drawer = {
    w: 2094,
    h: 628,
    scale: 0.6,
    top: 980,
    rows: [
        {
            fieldTop: 102,
            fieldBottom: 278,
            bandY: 67,
            fields: [
                { band: "Room", x0: 89, x1: 477 },
                { band: "Hall", x0: 501, x1: 878 },
                { band: "Motion", x0: 902, x1: 1438 },
                { band: "Space", x0: 1463, x1: 2001 },
            ],
        },
        {
            fieldTop: 369,
            fieldBottom: 561,
            bandY: 335.5,
            fields: [
                { band: "Tone", x0: 92, x1: 977 },
                { band: "Duck", x0: 1001, x1: 1556 },
                { band: "Output", x0: 1580, x1: 2003 },
            ],
        },
    ],
    // Height of a navy band, centred on its row's bandY.
    bandHeight: 52,
};

// The top rail, in rail art px. Stage x = axis + (x - ax) * scale.
export const rail = {
    w: 1476,
    h: 194,
    ax: 736.5,
    scale: 0.8,
    face: 123.5,
    glass: { x0: 442, y0: 91, x1: 1031, y1: 156 },
    buttonFields: [
        [186, 426],
        [1049, 1290],
    ],
};

// A rail button: its cap centre and the bezel's visible diameter.
export const button = { w: 552, h: 570, ax: 276.5, ay: 284, body: 493 };

// The lit knob: albedo and light map share one square framing.
export const knob = {
    size: 400,
    // Scallop tips' diameter over the square, and the brushed cap's radius over the tips'.
    tipRatio: 0.9847,
    capRatio: 297 / 386,
    // Light map gains the page's lit rotor expects; the byte is gain x 100.
    gainMin: 0.44,
    gainMax: 1.72,
    unity: 100,
};

// Cut-outs placed by an anchor (ax, ay) and scaled by their visible width.
export const cutouts = {
    slideFrame: { file: "slide-frame.webp", w: 1352, h: 458, ax: 703.5, ay: 228, body: 1293, slot: 889 },
    slideThumb: { file: "slide-thumb.webp", w: 430, h: 328, ax: 213.5, ay: 163.5, body: 371 },
    drawstop: { file: "drawstop.webp", w: 684, h: 706, ax: 341, ay: 352.5, body: 624 },
    lampOff: { file: "lamp-off.webp", w: 499, h: 511, ax: 250, ay: 256.5, body: 442 },
    lampOn: { file: "lamp-on.webp", w: 502, h: 510, ax: 250.5, ay: 254.5, body: 443 },
};

// The maker's marks. The page sizes the wordmark by cap height = view box height / capDivisor,
// and shifts the mark left so that its ink centroid (a fraction of its width) meets the axis.
export const brand = {
    wordmark: { w: 1042.6, h: 154, capDivisor: 2.2, capTopRatio: 0.6 },
    mark: { w: 2048, h: 1913, centroid: 0.599, pageShift: 0.75 },
};

/**
 * Edges made mirror images about an axis. Each edge pairs with the edge at the mirrored index
 * and both move half of their disagreement, so no edge moves further than it must.
 * @param {number[][]} spans [left, right] spans ordered left to right
 * @param {number} mirrorX the axis
 * @returns {number[][]} spans whose edges mirror exactly about mirrorX
 */
export function mirrorBalanced (spans, mirrorX)
{
    const edges = spans.flat ();
    const balanced = edges.map ((e, i) => (e + 2 * mirrorX - edges[edges.length - 1 - i]) / 2);
    return spans.map ((_, k) => [balanced[2 * k], balanced[2 * k + 1]]);
}

// The panels as drawn: the tabled edges balanced about the axis.
export const panels = mirrorBalanced (colonnettes, axis);

// The rail's cream button fields as drawn, balanced about the rail's own axis.
export const railFields = mirrorBalanced (rail.buttonFields, rail.ax);

/** Body px of a drawer art point. */
export function drawerToBody (x, y)
{
    return { x: axis + (x - drawer.w / 2) * drawer.scale, y: drawer.top + y * drawer.scale };
}
