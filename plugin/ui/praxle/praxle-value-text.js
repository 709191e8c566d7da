// Value text: how a parameter handle's value is printed, and how text typed for it is read back.
// Works on anything shaped like a handle ({ id, kind, props, value() }), so it needs no page.
// A slider's text is the host's: its value in single precision with the decimals of its entry in
// the parameter table (params.js), as the framework prints it, then the unit.
import { clamp } from "./praxle-taper.js";

/** Significant digits of the framework's general format, which a table's 0 decimals select. */
const GENERAL_DIGITS = 6;

/** x with n decimals as C's printf prints it: an exact tie rounds to the even digit, where
    JavaScript's toFixed rounds it away from zero. */
export function fixedText(x, n) {
  const text = x.toFixed(n);
  const exact = Math.abs(x).toFixed(Math.min(100, n + 60));
  const point = exact.indexOf(".");
  if (!/^50*$/.test(exact.slice(point + 1 + n))) return text;
  const kept = exact.slice(0, n > 0 ? point + 1 + n : point);
  if (Number(kept.at(-1)) % 2 === 1) return text;
  return (x < 0 ? "-" : "") + kept;
}

/** x in C's %g with six significant digits: no trailing zeros, an exponent outside 1e-4..1e6. */
export function generalText(x) {
  if (x === 0 || !Number.isFinite(x)) return String(x);
  const exponent = Number(x.toExponential(GENERAL_DIGITS - 1).split("e")[1]);
  if (exponent < -4 || exponent >= GENERAL_DIGITS) {
    const [mantissa, power] = x.toExponential(GENERAL_DIGITS - 1).split("e");
    const digits = mantissa.replace(/\.?0+$/, "");
    return `${digits}e${power[0]}${power.slice(1).padStart(2, "0")}`;
  }
  const text = fixedText(x, GENERAL_DIGITS - 1 - exponent);
  return text.includes(".") ? text.replace(/\.?0+$/, "") : text;
}

/** The decimals of a slider's text, from its parameter table entry; 0 (the general format) when
    the table does not list it. */
function decimalsOf(id) {
  const table = globalThis.PRAXLE_PARAMS;
  const entry = table && table.sliders && table.sliders[id];
  return (entry && entry.decimals) || 0;
}

/** The host's text of a slider's value v: a 0..1 percentage as its percent, single precision. */
function numberText(p, v) {
  const { label, end } = p.props;
  const shown = label === "%" && end <= 1 ? Math.fround(Math.fround(v) * 100) : Math.fround(v);
  const decimals = decimalsOf(p.id);
  return decimals > 0 ? fixedText(shown, decimals) : generalText(shown);
}

/** The value text of a handle: "On", a choice's name, or a slider's number and unit ("30.0 %"). */
export function formatValue(p) {
  if (p.kind === "toggle") return p.value() ? "On" : "Off";
  if (p.kind === "choice") return (p.props.choices && p.props.choices[p.value()]) ?? "";
  const label = p.props.label;
  const number = numberText(p, p.value());
  return label ? `${number} ${label}` : number;
}

const TYPED = /^([+-]?(?:\d+(?:\.\d+)?|\.\d+))\s*(khz|k|hz|db|%|ms|s|x|×|ct|cents)?$/;

/** The real value typed as text for handle p (units and decimal commas allowed), or null. */
export function parseValue(p, text) {
  const t = String(text ?? "").trim().toLowerCase().replace(/−/g, "-").replace(",", ".");
  const match = TYPED.exec(t);
  if (!match) return null;
  let v = parseFloat(match[1]);
  const unit = match[2];
  const { label, start, end } = p.props;
  if (unit === "k" || unit === "khz") v *= 1000;
  else if (unit === "s" && label === "ms") v *= 1000;
  else if (unit === "ms" && label === "s") v /= 1000;
  if (label === "%" && end <= 1) v /= 100;
  return p.kind === "slider" ? clamp(v, start, end) : v;
}
