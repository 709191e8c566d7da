// The drawn parts of a knob of diameter d, around its centre: the scale of ticks, the engraved
// pointer and the size of the lit art. Angles are degrees clockwise from straight up.

/** Scallop tips' diameter over the albedo square, and the brushed cap's radius over the tips'. */
const TIP_RATIO = 0.9847;
const CAP_RATIO = 297 / 386;
const TICK_COUNT = 11;

/** The angle that shows the control position n: 270° of travel centred on straight up. */
export const knobAngle = (n) => -135 + 270 * n;

/** Side of the lit art's square, so that the scallop tips span d. */
export const litSize = (d) => d / TIP_RATIO;

/** The tick scale's square side and its lines; the two ends and the middle are longer (end). */
export function tickMarks(d) {
  const r = d / 2;
  const side = 2 * (r + 0.09 * d) + 8;
  const lines = [];
  for (let i = 0; i < TICK_COUNT; i++) {
    const end = i === 0 || i === (TICK_COUNT - 1) / 2 || i === TICK_COUNT - 1;
    const a = (knobAngle(i / (TICK_COUNT - 1)) * Math.PI) / 180;
    const r0 = r + 0.045 * d - (end ? 1.5 : 0);
    const r1 = r + 0.09 * d;
    lines.push({ x1: r0 * Math.sin(a), y1: -r0 * Math.cos(a), x2: r1 * Math.sin(a), y2: -r1 * Math.cos(a), end });
  }
  return { side, lines };
}

/** The pointer bar inside the knob's d × d box, at angle 0: from 0.94 to 0.34 of the cap's radius. */
export function pointerBar(d) {
  const r = d / 2;
  const width = Math.max(2.4, 0.05 * r);
  return { left: r - width / 2, top: r - r * CAP_RATIO * 0.94, width, height: r * CAP_RATIO * (0.94 - 0.34) };
}
