// The page's own value texts, which replace the runtime's for blend and for seconds,
// milliseconds, multipliers, cents and decibels, and the reading back of what they show. Works on
// anything shaped like a parameter handle, so it needs no page.
import { formatValue, parseValue } from "./praxle/praxle-value-text.js";

/** Values within this of zero print without a sign. */
const SIGN_EPS = 0.05;

function blendText(v) {
  const h = Math.round(v * 100);
  if (h === 0) return "All Room";
  if (h === 100) return "All Hall";
  return `${100 - h} : ${h}`;
}

const UNIT_TEXT = {
  s: (v) => `${v.toFixed(v < 10 ? 2 : 1)} s`,
  ms: (v) => `${Math.round(v)} ms`,
  x: (v) => `${v.toFixed(2)}×`,
  cents: (v) => `${v.toFixed(1)} ct`,
  dB: (v) => `${v > SIGN_EPS ? "+" : v < -SIGN_EPS ? "−" : ""}${Math.abs(v) < SIGN_EPS ? "0.0" : Math.abs(v).toFixed(1)} dB`,
};

/** The page's value text of a handle. */
export function valueText(p) {
  if (p.id === "blend") return blendText(p.value());
  const unit = p.kind === "slider" && UNIT_TEXT[p.props.label];
  return unit ? unit(p.value()) : formatValue(p);
}

/** The real value typed for handle p, or null; the blend is read back as the ratio it shows. */
export function parseTyped(p, text) {
  if (p.id === "blend") {
    const t = String(text).trim().toLowerCase();
    if (t === "all room") return 0;
    if (t === "all hall") return 1;
    const ratio = /^(\d+(?:\.\d+)?)\s*:\s*(\d+(?:\.\d+)?)$/.exec(t);
    if (ratio) return Number(ratio[2]) / (Number(ratio[1]) + Number(ratio[2]));
  }
  return parseValue(p, text);
}
