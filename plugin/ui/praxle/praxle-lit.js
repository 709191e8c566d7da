// Lit rotary knobs: the knob's material (albedo with its outline in alpha) turns with the value,
// while its lighting (a fixed greyscale gain map) stays where the room's light puts it. Each frame
// is rotate(albedo, angle) × light, drawn into a canvas on the script thread.

/** Largest canvas side in pixels: bounds the per-pixel work of one drawing. */
const MAX_SIDE = 512;
/** Light map bytes are gain × 100. */
const GAIN_PER_BYTE = 0.01;

const sources = new Map(); // base path → promise of { albedo, light } images
const scaled = new Map(); // `${base}@${N}` → promise of { A: RGBA bytes, G: gains }

function loadImage(path) {
  return new Promise((resolve, reject) => {
    const img = new Image();
    img.onload = () => resolve(img);
    img.onerror = () => reject(new Error(`praxle-lit: cannot load ${path}`));
    img.src = path;
  });
}

// A failed load stays cached, so later knobs on the same art fail without a new request.
function source(base) {
  if (!sources.has(base)) sources.set(base, Promise.all([loadImage(`${base}-albedo.webp`), loadImage(`${base}-light.png`)]));
  return sources.get(base);
}

function pixelsAt(img, n) {
  const c = document.createElement("canvas");
  c.width = c.height = n;
  const ctx = c.getContext("2d", { willReadFrequently: true });
  ctx.imageSmoothingEnabled = true;
  ctx.imageSmoothingQuality = "high";
  ctx.drawImage(img, 0, 0, n, n);
  return ctx.getImageData(0, 0, n, n).data;
}

function scaledData(base, n) {
  const key = `${base}@${n}`;
  if (!scaled.has(key))
    scaled.set(key, source(base).then(([albedo, light]) => {
      const L = pixelsAt(light, n);
      const G = new Float32Array(n * n);
      for (let i = 0; i < G.length; i++) G[i] = L[i * 4] * GAIN_PER_BYTE;
      return { A: pixelsAt(albedo, n), G };
    }));
  return scaled.get(key);
}

// One frame: every output pixel samples the albedo bilinearly at its point turned back by the
// angle, and takes the unturned gain of its own place.
function render(out, { A, G }, n, deg) {
  const c = (n - 1) / 2;
  const t = (-deg * Math.PI) / 180;
  const cos = Math.cos(t);
  const sin = Math.sin(t);
  const O = out.data;
  for (let y = 0; y < n; y++) {
    let sx = c + (0 - c) * cos - (y - c) * sin;
    let sy = c + (0 - c) * sin + (y - c) * cos;
    for (let x = 0; x < n; x++, sx += cos, sy += sin) {
      const o = (y * n + x) * 4;
      const x0 = Math.floor(sx);
      const y0 = Math.floor(sy);
      if (x0 < 0 || y0 < 0 || x0 >= n - 1 || y0 >= n - 1) {
        O[o + 3] = 0;
        continue;
      }
      const fx = sx - x0;
      const fy = sy - y0;
      const w00 = (1 - fx) * (1 - fy);
      const w10 = fx * (1 - fy);
      const w01 = (1 - fx) * fy;
      const w11 = fx * fy;
      const i00 = (y0 * n + x0) * 4;
      const i10 = i00 + 4;
      const i01 = i00 + n * 4;
      const i11 = i01 + 4;
      const g = G[y * n + x];
      // Uint8ClampedArray rounds and clamps, so gains above 1 brighten up to white.
      O[o] = (A[i00] * w00 + A[i10] * w10 + A[i01] * w01 + A[i11] * w11) * g;
      O[o + 1] = (A[i00 + 1] * w00 + A[i10 + 1] * w10 + A[i01 + 1] * w01 + A[i11 + 1] * w11) * g;
      O[o + 2] = (A[i00 + 2] * w00 + A[i10 + 2] * w10 + A[i01 + 2] * w01 + A[i11 + 2] * w11) * g;
      O[o + 3] = A[i00 + 3] * w00 + A[i10 + 3] * w10 + A[i01 + 3] * w01 + A[i11 + 3] * w11;
    }
  }
}

/**
 * A knob drawn from the art at base ("-albedo.webp" and "-light.png"), centred at (cx, cy) in
 * the parent's px with side size; settles with { el, set(deg) } once the first image is drawn.
 */
export async function litRotor(parent, base, { cx, cy, size, cls = "", density = 2 }) {
  const n = Math.min(MAX_SIDE, Math.ceil(size * density));
  const el = document.createElement("canvas");
  el.width = el.height = n;
  el.className = `lit ${cls}`.trim();
  Object.assign(el.style, { position: "absolute", left: `${cx - size / 2}px`, top: `${cy - size / 2}px`,
                            width: `${size}px`, height: `${size}px`, pointerEvents: "none" });
  el.dataset.cx = cx;
  el.dataset.cy = cy;
  parent.appendChild(el);

  const data = await scaledData(base, n);
  const ctx = el.getContext("2d");
  const out = ctx.createImageData(n, n);
  let wanted = 0;
  let drawnAt = null;
  let queued = false;
  const draw = () => {
    render(out, data, n, wanted);
    ctx.putImageData(out, 0, 0);
    drawnAt = wanted;
  };
  draw();
  return {
    el,
    set(deg) {
      wanted = deg;
      if (queued) return;
      queued = true;
      requestAnimationFrame(() => {
        queued = false;
        if (wanted !== drawnAt) draw();
      });
    },
  };
}
