// Control positions: where a parameter's real value sits on its control's 0..1 travel. The relay
// reports only start, end and skew, so the parameter table (params.js) marks the logarithmic ones.

/** v limited to lo..hi; without bounds, to a control position's 0..1. */
export const clamp = (v, lo = 0, hi = 1) => Math.min(hi, Math.max(lo, v));

/** True when a slider is tapered logarithmically: its table entry is marked `log`. */
export function isLogTaper(id, props) {
  const table = globalThis.PRAXLE_PARAMS;
  const entry = table && table.sliders && table.sliders[id];
  return props.start > 0 && !!(entry && entry.log);
}

/** Control position 0..1 of the real value v for a slider's { start, end, skew }. */
export function toPosition(props, v, logTaper) {
  const { start, end, skew } = props;
  if (end === start) return 0;
  if (logTaper) return clamp(Math.log(v / start) / Math.log(end / start));
  return Math.pow(clamp((v - start) / (end - start)), skew);
}

/** Real value of the control position n for a slider's { start, end, skew }. */
export function fromPosition(props, n, logTaper) {
  const { start, end, skew } = props;
  if (logTaper) return start * Math.pow(end / start, n);
  return start + (end - start) * Math.pow(n, 1 / skew);
}
