// Value text: how a parameter handle's value is printed, and how text typed for it is read back.
// Works on anything shaped like a handle ({ kind, props, value() }), so it needs no page.
import { clamp } from "./praxle-taper.js";

function formatHz(v) {
  if (v >= 10000) return `${(v / 1000).toFixed(1)} kHz`;
  if (v >= 1000) return `${(v / 1000).toFixed(2)} kHz`;
  return `${Math.round(v)} Hz`;
}

/** The value text of a handle: "On", a choice's name, "30%", "3.50 kHz", "+1.0 dB", "1.2". */
export function formatValue(p) {
  if (p.kind === "toggle") return p.value() ? "On" : "Off";
  if (p.kind === "choice") return (p.props.choices && p.props.choices[p.value()]) ?? "";
  const v = p.value();
  const { label, end } = p.props;
  if (label === "%") return `${Math.round(end <= 1 ? v * 100 : v)}%`;
  if (label === "Hz") return formatHz(v);
  // Values that round to zero print without a sign, never as "-0.0".
  if (label === "dB") return `${v > 0.05 ? "+" : ""}${(Math.abs(v) < 0.05 ? 0 : v).toFixed(1)} dB`;
  return v.toFixed(1);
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
