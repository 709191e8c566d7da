// Alignment and symmetry overlay for the maker's pages: finds the mirror axes of the art, measures
// every visible picture and piece of print on the stage, and reports (in stage px) which parts
// sit on an axis, which mirror each other across it, and which nearly but not quite line up.
// Loaded by the development back end when the page address holds the word "align".

const SVG_NS = "http://www.w3.org/2000/svg";
/** Differences up to this many stage px count as aligned. */
const TOLERANCE = 0.75;
/** Differences above the tolerance and up to this are near misses. */
const NEAR_MAX = 8;
/** Centres closer than this along the other direction are neighbours, not a column or row. */
const NEAR_APART = 4;
/** Parts this close to an axis are meant to sit on it. */
const AXIS_REACH = 12;
/** Mirror twins differ in width and height by at most this fraction of the larger. */
const TWIN_SIZE = 0.2;
const MIRROR_REACH = 40;
const COLUMN_AGREE = 2;
const COLUMN_MIRROR_REACH = 30;
const RHYTHM_ROUNDING = 6;
const RHYTHM_BREAK = 1.6;
const RHYTHM_SPREAD = 1.5;
const ALPHA_OPAQUE = 40;
const AXIS_SEARCH = [0.4, 0.6];
const AXIS_ROWS = 120;
const AXIS_COLUMN_STEP = 3;
const GRID = 16;
const REDRAW_MS = 300;
const START_POLL_MS = 100;

const settings = { art: [], axes: [], skip: [], ...(globalThis.PRAXLE_ALIGN || {}) };
const PART_SELECTOR = "img, canvas, svg, .label, .legend, .band, .door-label, .title, .cat";
const SKIP_SELECTOR = [".hit", ".knob", ".label-hit", ".pointer", ".rot", ".chassis", ".tray", ".praxle-align",
                       "#topbar", "#body", "#drawer", "#controls", "#tray-controls", ...settings.skip].join(", ");
const STATE_WORDS = /-(on|off|up|down|left|right|centre)$/;

const stageEl = () => document.getElementById("stage");
const round1 = (v) => Math.round(v * 10) / 10 || 0; // "|| 0" turns -0 into 0
const fmt = (v) => `${round1(v) >= 0 ? "+" : ""}${round1(v).toFixed(1)}`;
const num = (v) => v.toFixed(1);

// ---- measuring ---------------------------------------------------------------------------------

function stageFrame() {
  const el = stageEl();
  const r = el.getBoundingClientRect();
  return { el, left: r.left, top: r.top, scale: r.width / el.offsetWidth || 1 };
}

function toStage(frame, r) {
  return { x: (r.left - frame.left) / frame.scale, y: (r.top - frame.top) / frame.scale,
           w: r.width / frame.scale, h: r.height / frame.scale };
}

const imagePixels = new Map(); // src → { w, h, data } of the image at its natural size
/** Vector images are measured at this many pixels per CSS pixel of their drawn size. */
const VECTOR_DENSITY = 4;
const isVector = (img) => /\.svg(\?|$)/i.test(img.src);

function pixelsOf(img) {
  if (!imagePixels.has(img.src)) {
    const w = isVector(img) ? Math.ceil(img.offsetWidth * VECTOR_DENSITY) : img.naturalWidth;
    const h = isVector(img) ? Math.ceil(img.offsetHeight * VECTOR_DENSITY) : img.naturalHeight;
    const c = document.createElement("canvas");
    c.width = w;
    c.height = h;
    const ctx = c.getContext("2d", { willReadFrequently: true });
    ctx.drawImage(img, 0, 0, w, h);
    imagePixels.set(img.src, { w, h, data: ctx.getImageData(0, 0, w, h).data });
  }
  return imagePixels.get(img.src);
}

const opaqueBounds = new Map(); // src → opaque box as fractions of the image

function opaqueFractions(img) {
  if (!opaqueBounds.has(img.src)) {
    const { w, h, data } = pixelsOf(img);
    let x0 = w, y0 = h, x1 = -1, y1 = -1;
    for (let y = 0; y < h; y++)
      for (let x = 0; x < w; x++)
        if (data[(y * w + x) * 4 + 3] > ALPHA_OPAQUE) {
          if (x < x0) x0 = x;
          if (x > x1) x1 = x;
          if (y < y0) y0 = y;
          if (y > y1) y1 = y;
        }
    opaqueBounds.set(img.src, x1 < 0 ? null : { x0: x0 / w, y0: y0 / h, x1: (x1 + 1) / w, y1: (y1 + 1) / h });
  }
  return opaqueBounds.get(img.src);
}

function isShown(el, stage) {
  if (!el.getClientRects().length) return false;
  for (let e = el; e && e !== stage.parentElement; e = e.parentElement) {
    const cs = getComputedStyle(e);
    if (cs.visibility === "hidden" || cs.display === "none" || Number(cs.opacity) === 0) return false;
  }
  return true;
}

// The part of the box that its clipping containers and the stage let through; null if none.
function visibleBox(el, box, frame) {
  let clip = { x0: 0, y0: 0, x1: frame.el.offsetWidth, y1: frame.el.offsetHeight };
  for (let e = el.parentElement; e && e !== frame.el; e = e.parentElement) {
    const cs = getComputedStyle(e);
    if (cs.overflow === "visible") continue;
    const r = toStage(frame, e.getBoundingClientRect());
    clip = { x0: Math.max(clip.x0, r.x), y0: Math.max(clip.y0, r.y), x1: Math.min(clip.x1, r.x + r.w), y1: Math.min(clip.y1, r.y + r.h) };
  }
  return box.x < clip.x1 && box.x + box.w > clip.x0 && box.y < clip.y1 && box.y + box.h > clip.y0;
}

function drawnBox(el, frame) {
  const box = toStage(frame, el.getBoundingClientRect());
  if (el instanceof SVGSVGElement) {
    const shapes = [...el.children].map((c) => c.getBoundingClientRect()).filter((r) => r.width || r.height);
    if (!shapes.length) return box;
    const u = shapes.reduce((a, r) => ({ left: Math.min(a.left, r.left), top: Math.min(a.top, r.top),
                                         right: Math.max(a.right, r.right), bottom: Math.max(a.bottom, r.bottom) }));
    return toStage(frame, { left: u.left, top: u.top, width: u.right - u.left, height: u.bottom - u.top });
  }
  if (el instanceof HTMLImageElement && getComputedStyle(el).transform === "none") {
    const f = opaqueFractions(el);
    if (!f) return null;
    return { x: box.x + f.x0 * box.w, y: box.y + f.y0 * box.h, w: (f.x1 - f.x0) * box.w, h: (f.y1 - f.y0) * box.h };
  }
  return box;
}

function kindOf(el) {
  if (el instanceof HTMLImageElement) {
    const file = decodeURIComponent(new URL(el.src).pathname.split("/").pop()).replace(/\.[^.]*$/, "");
    return file.replace(STATE_WORDS, "");
  }
  const cls = (el.getAttribute("class") || "").trim().split(/\s+/)[0];
  return cls || el.tagName.toLowerCase();
}

// The anchor that placed the element, from its positioned container's origin, in stage px.
function anchorOf(el, frame, box) {
  const { cx, cy } = el.dataset || {};
  const host = el.offsetParent || el.parentElement;
  const origin = host ? toStage(frame, host.getBoundingClientRect()) : null;
  return {
    cx: cx !== undefined && origin ? origin.x + Number(cx) : box.x + box.w / 2,
    cy: cy !== undefined && origin ? origin.y + Number(cy) : box.y + box.h / 2,
  };
}

function collectParts(frame) {
  const parts = [];
  for (const el of frame.el.querySelectorAll(PART_SELECTOR)) {
    if (el.matches(SKIP_SELECTOR) || el.closest(".praxle-align")) continue;
    if (el instanceof HTMLImageElement && !(el.complete && el.naturalWidth)) continue;
    if (!isShown(el, frame.el)) continue;
    const box = drawnBox(el, frame);
    if (!box || !visibleBox(el, box, frame)) continue;
    const kind = kindOf(el);
    const text = el.matches(".label, .legend, .band, .door-label, .title, .cat") ? el.textContent.trim() : "";
    parts.push({ el, name: text ? `${kind} "${text}"` : kind, kind, ...box, ...anchorOf(el, frame, box) });
  }
  return parts;
}

// ---- axes --------------------------------------------------------------------------------------

const grey = (d, i) => 0.3 * d[i] + 0.59 * d[i + 1] + 0.11 * d[i + 2];

const bandAxes = new Map(); // `${src}|${rows}` → axis; art does not change while the page runs

/** The x (natural px, half-pixel steps) about which the band's rows mirror best. Pixel i covers i..i + 1. */
function bandAxis(img, band) {
  const key = `${img.src}|${band}`;
  if (!bandAxes.has(key)) bandAxes.set(key, searchBandAxis(img, band));
  return bandAxes.get(key);
}

function searchBandAxis(img, [row0, row1]) {
  const { w, h, data } = pixelsOf(img);
  const rows = [];
  const r0 = Math.max(0, row0);
  const r1 = Math.min(h - 1, row1);
  const step = Math.max(1, (r1 - r0) / AXIS_ROWS);
  for (let y = r0; y <= r1; y += step) rows.push(Math.round(y) * w * 4);
  let best = null;
  for (let twice = Math.ceil(2 * AXIS_SEARCH[0] * w); twice <= Math.floor(2 * AXIS_SEARCH[1] * w); twice++) {
    let diff = 0;
    let n = 0;
    for (const row of rows)
      for (let x = 0; x < twice / 2 - 1; x += AXIS_COLUMN_STEP) {
        const mx = twice - 1 - x;
        if (mx >= w) continue;
        diff += Math.abs(grey(data, row + x * 4) - grey(data, row + mx * 4));
        n++;
      }
    const score = n ? diff / n : Infinity;
    if (!best || score < best.score) best = { score, x: twice / 2 };
  }
  return best && best.x;
}

// An axis found in a picture holds for the parts drawn over that picture (its opaque box); other
// pictures that happen to sit below or above it need not mirror about it.
function findAxes(frame) {
  const axes = [];
  const add = (x, name, scope = null) => {
    const same = axes.find((a) => Math.abs(a.x - x) < 1);
    if (!same) return axes.push({ x, name, scopes: scope ? [scope] : null });
    same.name += `, ${name}`;
    if (same.scopes && scope) same.scopes.push(scope);
    else same.scopes = null;
  };
  if (!settings.art.length) add(frame.el.offsetWidth / 2, "stage centre");
  for (const { sel, bands } of settings.art) {
    const img = frame.el.querySelector(sel);
    if (!img || !(img.complete && img.naturalWidth) || !isShown(img, frame.el)) continue;
    const box = toStage(frame, img.getBoundingClientRect());
    const scope = drawnBox(img, frame) || box;
    for (const band of bands) {
      const ax = bandAxis(img, band);
      if (ax !== null) add(box.x + (ax * box.w) / img.naturalWidth, `${sel} rows ${band[0]}-${band[1]}`, scope);
    }
  }
  for (const x of settings.axes) add(x, "configured");
  return axes;
}

// ---- checks ------------------------------------------------------------------------------------

const contains = (a, b) => a.x <= b.x && a.y <= b.y && a.x + a.w >= b.x + b.w && a.y + a.h >= b.y + b.h;
const twins = (a, b) => Math.abs(a.w - b.w) <= TWIN_SIZE * Math.max(a.w, b.w) && Math.abs(a.h - b.h) <= TWIN_SIZE * Math.max(a.h, b.h);

function nearMisses(parts) {
  const found = [];
  for (let i = 0; i < parts.length; i++)
    for (let j = i + 1; j < parts.length; j++) {
      const a = parts[i];
      const b = parts[j];
      if (contains(a, b) || contains(b, a)) continue;
      const dx = b.cx - a.cx;
      const dy = b.cy - a.cy;
      if (Math.abs(dx) > TOLERANCE && Math.abs(dx) <= NEAR_MAX && Math.abs(dy) > NEAR_APART) found.push({ a, b, axis: "x", d: dx });
      if (Math.abs(dy) > TOLERANCE && Math.abs(dy) <= NEAR_MAX && Math.abs(dx) > NEAR_APART) found.push({ a, b, axis: "y", d: dy });
    }
  return found;
}

const inScope = (axis, p) =>
  !axis.scopes || axis.scopes.some((b) => p.cx >= b.x && p.cx <= b.x + b.w && p.cy >= b.y && p.cy <= b.y + b.h);
const partsFor = (axis, parts) => parts.filter((p) => inScope(axis, p));

function onAxis(parts, axes) {
  return axes.flatMap((axis) => partsFor(axis, parts).filter((p) => Math.abs(p.cx - axis.x) <= AXIS_REACH)
    .map((p) => ({ axis, p, d: p.cx - axis.x, ok: Math.abs(p.cx - axis.x) <= TOLERANCE })));
}

// Every left part takes the closest unused twin on the right, closest pairs first.
function mirrorPairs(parts, axes) {
  return axes.flatMap((axis) => {
    const mine = partsFor(axis, parts);
    const left = mine.filter((p) => p.cx < axis.x - AXIS_REACH);
    const right = mine.filter((p) => p.cx > axis.x + AXIS_REACH);
    const options = [];
    for (const l of left)
      for (const r of right) {
        if (!twins(l, r)) continue;
        const ex = (r.cx - axis.x) - (axis.x - l.cx);
        const ey = r.cy - l.cy;
        if (Math.hypot(ex, ey) < MIRROR_REACH) options.push({ axis, l, r, ex, ey, len: Math.hypot(ex, ey) });
      }
    options.sort((a, b) => a.len - b.len);
    const used = new Set();
    const pairs = [];
    for (const o of options) {
      if (used.has(o.l) || used.has(o.r)) continue;
      used.add(o.l);
      used.add(o.r);
      pairs.push({ ...o, ok: Math.abs(o.ex) <= TOLERANCE && Math.abs(o.ey) <= TOLERANCE });
    }
    return pairs;
  });
}

function unevenRhythm(parts) {
  const groups = new Map();
  for (const p of parts) {
    for (const [dir, key] of [["column", Math.round(p.cx / RHYTHM_ROUNDING)], ["row", Math.round(p.cy / RHYTHM_ROUNDING)]]) {
      const k = `${p.kind}|${dir}|${key}`;
      if (!groups.has(k)) groups.set(k, { kind: p.kind, dir, parts: [] });
      groups.get(k).parts.push(p);
    }
  }
  const runs = [];
  for (const g of groups.values()) {
    if (g.parts.length < 3) continue;
    const along = g.dir === "column" ? "cy" : "cx";
    const sorted = [...g.parts].sort((a, b) => a[along] - b[along]);
    const gaps = sorted.slice(1).map((p, i) => p[along] - sorted[i][along]);
    const smallest = Math.min(...gaps);
    let run = [sorted[0]];
    const close = () => {
      if (run.length >= 3) {
        const g2 = run.slice(1).map((p, i) => p[along] - run[i][along]);
        const spread = Math.max(...g2) - Math.min(...g2);
        if (spread > RHYTHM_SPREAD) runs.push({ kind: g.kind, dir: g.dir, run, gaps: g2, spread });
      }
    };
    gaps.forEach((gap, i) => {
      if (gap > RHYTHM_BREAK * smallest) {
        close();
        run = [];
      }
      run.push(sorted[i + 1]);
    });
    close();
  }
  return runs;
}

function columnsOf(parts) {
  const sorted = [...parts].sort((a, b) => a.cx - b.cx);
  const columns = [];
  for (const p of sorted) {
    const last = columns.at(-1);
    if (last && p.cx - last.parts[0].cx <= COLUMN_AGREE) last.parts.push(p);
    else columns.push({ parts: [p] });
  }
  return columns.filter((c) => c.parts.length >= 3).map((c) => ({ ...c, x: c.parts.reduce((s, p) => s + p.cx, 0) / c.parts.length }));
}

function mirroredColumns(parts, axes) {
  return axes.flatMap((axis) => {
    const clusters = columnsOf(partsFor(axis, parts));
    const found = [];
    const used = new Set();
    for (const l of clusters.filter((c) => c.x < axis.x - AXIS_REACH)) {
      let best = null;
      for (const r of clusters.filter((c) => c.x > axis.x + AXIS_REACH && !used.has(c))) {
        const e = (r.x - axis.x) - (axis.x - l.x);
        if (Math.abs(e) < COLUMN_MIRROR_REACH && (!best || Math.abs(e) < Math.abs(best.e))) best = { r, e };
      }
      if (!best) continue;
      used.add(best.r);
      found.push({ axis, l, r: best.r, e: best.e, ok: Math.abs(best.e) <= TOLERANCE });
    }
    return found;
  });
}

function analyse() {
  const frame = stageFrame();
  const parts = collectParts(frame);
  const axes = findAxes(frame);
  return { frame, parts, axes, onAxis: onAxis(parts, axes), pairs: mirrorPairs(parts, axes),
           columns: mirroredColumns(parts, axes), near: nearMisses(parts), rhythm: unevenRhythm(parts) };
}

// ---- report ------------------------------------------------------------------------------------

const mark = (ok) => (ok ? "✓" : "✗");
const at = (p) => `(${num(p.cx)}, ${num(p.cy)})`;

function reportText(a) {
  const lines = ["AXES"];
  for (const axis of a.axes) lines.push(`  x ${num(axis.x)}  ${axis.name}`);
  lines.push("", "ON-AXIS PARTS OFF CENTRE");
  for (const o of a.onAxis) lines.push(`  ${mark(o.ok)} ${o.p.name} ${at(o.p)}  ${fmt(o.d)} from x ${num(o.axis.x)}`);
  lines.push("", "MIRROR PAIRS (x error = right distance - left distance, y error = right.cy - left.cy)");
  for (const m of a.pairs)
    lines.push(`  ${mark(m.ok)} ${m.l.name} ${at(m.l)} | ${m.r.name} ${at(m.r)}  x ${fmt(m.ex)}  y ${fmt(m.ey)}  about x ${num(m.axis.x)}`);
  lines.push("", "MIRRORED COLUMNS (3+ parts sharing a centre x)");
  for (const c of a.columns)
    lines.push(`  ${mark(c.ok)} x ${num(c.l.x)} (${c.l.parts.length}) | x ${num(c.r.x)} (${c.r.parts.length})  ${fmt(c.e)}  about x ${num(c.axis.x)}`);
  lines.push("", "NEAR MISSES (1-8 px apart)");
  for (const n of a.near) lines.push(`  ${n.a.name} ${at(n.a)} ~ ${n.b.name} ${at(n.b)}  ${n.axis} ${fmt(n.d)}`);
  lines.push("", "UNEVEN RHYTHM");
  for (const r of a.rhythm)
    lines.push(`  ${r.kind} ${r.dir} of ${r.run.length}: gaps ${r.gaps.map(num).join(", ")}  spread ${num(r.spread)}`);
  return lines.join("\n");
}

// ---- drawing -----------------------------------------------------------------------------------

let layer = null;
let shown = true;

function svg(tag, attrs, parent) {
  const el = document.createElementNS(SVG_NS, tag);
  for (const [k, v] of Object.entries(attrs)) el.setAttribute(k, v);
  if (parent) parent.appendChild(el);
  return el;
}

function drawLayer(a) {
  const stage = a.frame.el;
  const w = stage.offsetWidth;
  const h = stage.offsetHeight;
  if (!layer) {
    layer = svg("svg", { class: "praxle-align", "aria-hidden": "true" });
    Object.assign(layer.style, { position: "absolute", left: "0", top: "0", zIndex: "1000", pointerEvents: "none", overflow: "visible" });
  }
  if (layer.parentElement !== stage) stage.appendChild(layer);
  layer.setAttribute("width", w);
  layer.setAttribute("height", h);
  layer.replaceChildren();
  layer.style.display = shown ? "" : "none";
  const line = (x1, y1, x2, y2, stroke, width = 1) => svg("line", { x1, y1, x2, y2, stroke, "stroke-width": width }, layer);
  const text = (x, y, t, fill) => (svg("text", { x, y, fill, "font-size": 11, "font-family": "monospace" }, layer).textContent = t);
  for (let x = 0, i = 0; x <= w; x += GRID, i++) line(x, 0, x, h, i % 4 ? "rgba(0,255,255,.08)" : "rgba(0,255,255,.2)");
  for (let y = 0, i = 0; y <= h; y += GRID, i++) line(0, y, w, y, i % 4 ? "rgba(0,255,255,.08)" : "rgba(0,255,255,.2)");
  for (const axis of a.axes) {
    line(axis.x, 0, axis.x, h, "magenta", 1.5);
    text(axis.x + 4, 14, `x ${num(axis.x)}`, "magenta");
  }
  for (const p of a.parts) {
    svg("rect", { x: p.x, y: p.y, width: p.w, height: p.h, fill: "none", stroke: "rgba(255,210,0,.7)", "stroke-width": 0.75 }, layer);
    line(p.cx - 4, p.cy, p.cx + 4, p.cy, "yellow");
    line(p.cx, p.cy - 4, p.cx, p.cy + 4, "yellow");
  }
  for (const m of a.pairs) {
    const colour = m.ok ? "lime" : "red";
    line(m.l.cx, m.l.cy, m.r.cx, m.r.cy, colour, m.ok ? 0.75 : 1.5);
    if (!m.ok) text((m.l.cx + m.r.cx) / 2, m.l.cy - 4, `${fmt(m.ex)}, ${fmt(m.ey)}`, "red");
  }
  for (const n of a.near) {
    line(n.a.cx, n.a.cy, n.b.cx, n.b.cy, "red", 0.75).setAttribute("stroke-dasharray", "3 3");
    text((n.a.cx + n.b.cx) / 2 + 3, (n.a.cy + n.b.cy) / 2, `${n.axis} ${fmt(n.d)}`, "red");
  }
}

let last = null;

/** The overlay: draws, reports and hides the alignment findings. */
export const praxleAlign = {
  draw() {
    last = analyse();
    drawLayer(last);
    return last;
  },
  report() {
    return reportText(analyse());
  },
  data() {
    const a = analyse();
    const plain = (p) => ({ name: p.name, kind: p.kind, x: p.x, y: p.y, w: p.w, h: p.h, cx: p.cx, cy: p.cy });
    return { axes: a.axes.map((x) => ({ ...x })), parts: a.parts.map(plain) };
  },
  toggle() {
    shown = !shown;
    if (layer) layer.style.display = shown ? "" : "none";
  },
};
globalThis.praxleAlign = praxleAlign;

// ---- lifecycle ---------------------------------------------------------------------------------

let redrawTimer = 0;
const redrawSoon = () => {
  clearTimeout(redrawTimer);
  redrawTimer = setTimeout(() => praxleAlign.draw(), REDRAW_MS);
};

function watch() {
  const outsideOverlay = (records) => records.some((r) => !(r.target.closest && r.target.closest(".praxle-align")));
  new MutationObserver((records) => outsideOverlay(records) && redrawSoon())
    .observe(stageEl(), { subtree: true, attributes: true, attributeFilter: ["src", "class"] });
  new MutationObserver(redrawSoon).observe(document.body, { attributes: true, attributeFilter: ["class"] });
  window.addEventListener("resize", redrawSoon);
  window.addEventListener("keydown", (e) => {
    if (e.target.closest && e.target.closest("input, textarea, [contenteditable]")) return;
    if (e.key === "g" || e.key === "G") praxleAlign.toggle();
    else if (e.key === "r" || e.key === "R") console.log(praxleAlign.report());
  });
}

const startWhenLoaded = setInterval(() => {
  if (!document.body.classList.contains("loaded")) return;
  clearInterval(startWhenLoaded);
  praxleAlign.draw();
  watch();
}, START_POLL_MS);
