// Where everything sits on Tollivar's organ: the stage's sizes, the body and drawer coordinate
// mappings, which control goes where, and the anchors of the art cut-outs. Lengths are body px
// (the chassis art's own pixels) unless named otherwise. The numbers belong to the art; the
// builders only read them.

export const STAGE_W = 1536;
export const STAGE_CLOSED_H = 1130;
export const STAGE_OPEN_H = 1502;
/** The unit plus the top rail, in stage px: what the window frames. */
export const CONTENT_BOX = { left: 131, right: 1404, top: 8 };
/** The organ body's top in stage px. */
export const BODY_TOP = 148;
/** The unit's mirror axis. */
export const CX = 769;

// ---- drawer art px to body px -------------------------------------------------------------------

export const DRAWER_ART = { w: 2094, h: 628, scale: 0.6, top: 980 };
export const drawerX = (x) => CX + (x - DRAWER_ART.w / 2) * DRAWER_ART.scale;
export const drawerY = (y) => DRAWER_ART.top + y * DRAWER_ART.scale;

// ---- main panel --------------------------------------------------------------------------------

// The cream panels as drawn: their edges sit mirror-balanced about the axis, so each knob is the
// middle of its panel (320.5, 494.5, 681, 857, 1043.5, 1217.5).
const PANELS = [[234.5, 406.5], [410.5, 578.5], [594.5, 767.5], [770.5, 943.5], [959.5, 1127.5], [1131.5, 1303.5]];
const panelX = (k) => (PANELS[k][0] + PANELS[k][1]) / 2;

export const MAIN = { y: 684, d: 136, labelY: 574, font: 25, width: 150, spacing: 0.08, field: [160, 64], legendR: 98 };
export const MAIN_KNOBS = [
  { id: "room_size", label: "Room\nSize" },
  { id: "room_decay", label: "Room\nDecay" },
  { id: "hall_size", label: "Hall\nSize" },
  { id: "hall_decay", label: "Hall\nDecay" },
  { id: "blend", label: "Blend", legends: ["Room", "Hall"] },
  { id: "mix", label: "Mix", legends: ["Dry", "Wet"] },
].map((k, i) => ({ ...k, x: panelX(i) }));

/** The centres of a main knob's two end legends, at its left and right end. */
export const legendCentres = (x) => {
  const y = MAIN.y + 0.86 * MAIN.legendR;
  return [[x - 0.5 * MAIN.legendR, y], [x + 0.5 * MAIN.legendR, y]];
};

// ---- drawer ------------------------------------------------------------------------------------

export const SMALL = { d: 56, font: 15, width: 98, spacing: 0.06, fieldH: 24 };
const ROWS = [
  { fieldTop: 102, knobDrop: 63, bandY: 67 },
  { fieldTop: 369, knobDrop: 66, bandY: 335.5 },
];
export const rowLabelY = (r) => drawerY(ROWS[r].fieldTop) + 15;
export const rowKnobY = (r) => drawerY(ROWS[r].fieldTop) + ROWS[r].knobDrop;
export const bandY = (r) => drawerY(ROWS[r].bandY);

/** The navy bands: [row, lettering, drawer art x]. */
export const BANDS = [
  [0, "Room", 283], [0, "Hall", 689.5], [0, "Motion", 1170], [0, "Space", 1732],
  [1, "Tone", 534.5], [1, "Duck", 1278.5], [1, "Output", 1791.5],
];
/** The drawer's knobs: [row, ID, label, drawer art x, label width when not the usual]. */
export const SMALL_KNOBS = [
  [0, "room_damp", "Damping", 186], [0, "room_predelay", "Pre-Delay", 380],
  [0, "hall_damp", "Damping", 595], [0, "hall_predelay", "Pre-Delay", 784],
  [0, "motion", "Depth", 991], [0, "motion_rate", "Rate", 1170], [0, "drift", "Drift", 1349],
  [0, "diffusion", "Diffusion", 1608],
  ...["lowcut", "bassmult", "bassxover", "treblemult", "treblexover"].map((id, i) =>
    [1, id, ["Low Cut", "Bass", "Bass Freq", "Treble", "Treble Freq"][i], 180.5 + 177 * i]),
  [1, "duck", "Amount", 1093], [1, "duck_threshold", "Threshold", 1278.5], [1, "duck_release", "Release", 1464],
  [1, "width", "Width", 1640, 80], [1, "output", "Gain", 1772, 80],
];

/** The Routing slide's frame: its centre (the frame sits a little above the row's knobs) and width. */
export const ROUTING = { x: drawerX(1835), y: rowKnobY(0) - 5, frameW: 126 };
/** The Pre-Delay Sync lamp, set in the gap between the Room's and the Hall's panels, for both
    networks' pre-delays: low on the row's knobs, with its legend set upright in the gap above it,
    where a level one would run into the panels' labels. */
export const SYNC = { x: drawerX(491), y: rowKnobY(0) + 14, lamp: 22, legendY: rowLabelY(0) + 20 };
/** The Freeze drawstop group's point, on the row's knobs. */
export const FREEZE = { x: drawerX(1905), y: rowKnobY(1) };

// ---- art cut-outs ------------------------------------------------------------------------------

// Cut-out px: (ax, ay) is the anchor, body the visible width that a placement scales to.
export const SLIDE_FRAME = { w: 1352, h: 458, ax: 703.5, ay: 228, body: 1293, slot: 889 };
export const SLIDE_THUMB = { w: 430, h: 328, ax: 213.5, ay: 163.5, body: 371 };
export const DRAWSTOP = { w: 684, h: 706, ax: 341, ay: 352.5, body: 624 };
export const LAMP_OFF = { w: 499, h: 511, ax: 250, ay: 256.5, body: 442 };
export const LAMP_ON = { w: 502, h: 510, ax: 250.5, ay: 254.5, body: 443 };

/** The box of a cut-out drawn b wide with its anchor at (cx, cy); originX/Y is the anchor inside it. */
export function anchoredBox(art, cx, cy, b) {
  const s = b / art.body;
  return { left: cx - art.ax * s, top: cy - art.ay * s, width: art.w * s, height: art.h * s, originX: art.ax * s,
           originY: art.ay * s };
}

/** The slide's thumb (half its slot wide) and how far it travels either side of the centre. */
export function slideThumb(frameW) {
  const slot = (SLIDE_FRAME.slot * frameW) / SLIDE_FRAME.body;
  const width = slot / 2;
  // One pixel short of the slot's ends, so the thumb never touches the frame.
  return { width, travel: (slot - width) / 2 - 1 };
}

// ---- power window, door and crest ---------------------------------------------------------------

/** The glass opening, drawn centred on the axis. */
export const POWER = { cy: 252, w: 384, h: 240 };
export const DOOR = { cy: 859, w: 300, h: 128, shadeW: 272, shadeH: 122 };

const WORDMARK = { w: 1042.6, h: 154, capDivisor: 2.2, capTop: 77, capHeight: 11 };
const MARK = { w: 2048, h: 1913, height: 28, centroid: 0.599, shift: 0.75, bandTop: 38 };

/** Centre and size of the wordmark and of the mark on the crest band. */
export function crestBoxes() {
  const s = WORDMARK.capHeight / (WORDMARK.h / WORDMARK.capDivisor);
  const wordmark = { cx: CX, cy: WORDMARK.capTop - 0.6 * WORDMARK.capHeight + (WORDMARK.h * s) / 2, w: WORDMARK.w * s,
                     h: WORDMARK.h * s };
  // The mark's ink centroid, not its box, meets the axis (its head faces right).
  const h = MARK.height;
  const w = (h * MARK.w) / MARK.h;
  const top = (MARK.bandTop + WORDMARK.capTop - 6) / 2 - 0.455 * h;
  const mark = { cx: CX - MARK.shift * (MARK.centroid - 0.5) * w, cy: top + h / 2, w, h };
  return { wordmark, mark };
}
