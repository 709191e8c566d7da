// The brass knob in two layers for the lit rotor: the albedo (flat colour, outline in
// alpha), which turns with the value, and the light map (gain x 100), which stays put.
// Anything rotationally unsymmetric (flutes, scuffs) belongs in the albedo; anything that
// depends on where the light is (highlight, shade) belongs in the light map.
import { knob } from "../geometry.mjs";
import { writeGreyPng, writeWebp } from "../lib/raster.mjs";

const N = knob.size;
const centre = N / 2;
const tipR = (knob.tipRatio * N) / 2;
const capR = knob.capRatio * tipR;
const flutes = 28;
const fluteDepth = 9;
const grooveR = capR + 6;

// Radius of the scalloped edge at angle a: round lobes with sharp valleys between them.
const edgeR = (a) => tipR - fluteDepth * (1 - Math.sqrt (Math.abs (Math.cos ((flutes * a) / 2))));

// A repeatable hash in [0, 1), so the brushing is the same on every build.
function hash (n)
{
    const s = Math.sin (n * 127.1 + 311.7) * 43758.5453;
    return s - Math.floor (s);
}

function smooth (e0, e1, x)
{
    const t = Math.min (1, Math.max (0, (x - e0) / (e1 - e0)));
    return t * t * (3 - 2 * t);
}

// Brass tone of a point, before lighting: spun rings on the cap, flutes on the skirt.
function albedoAt (r, a)
{
    const base = [178, 136, 68];
    let k;
    if (r < capR)
    {
        const ring = 0.045 * (hash (Math.floor (r * 2.3)) - 0.5) + 0.025 * Math.sin (r * 0.9);
        const scuff = 0.05 * Math.sin (3 * a + r * 0.02) * smooth (capR * 0.3, capR * 0.9, r);
        k = 1.04 + ring + scuff - 0.12 * smooth (capR - 5, capR, r);
    }
    else if (r < grooveR)
        k = 0.5;
    else
    {
        const lobe = Math.sqrt (Math.abs (Math.cos ((flutes * a) / 2)));
        k = 0.78 + 0.22 * lobe - 0.1 * smooth (tipR - 14, tipR, r);
    }
    return base.map ((c) => Math.max (0, Math.min (255, Math.round (c * k))));
}

// Fraction of a pixel inside the scalloped outline, by 4 x 4 supersampling.
function coverage (px, py)
{
    let inside = 0;
    for (let sy = 0; sy < 4; ++sy)
        for (let sx = 0; sx < 4; ++sx)
        {
            const x = px + (sx + 0.5) / 4 - centre;
            const y = py + (sy + 0.5) / 4 - centre;
            if (Math.hypot (x, y) < edgeR (Math.atan2 (y, x)))
                ++inside;
        }
    return inside / 16;
}

export function albedo ()
{
    const data = Buffer.alloc (N * N * 4);
    for (let py = 0; py < N; ++py)
        for (let px = 0; px < N; ++px)
        {
            const x = px + 0.5 - centre;
            const y = py + 0.5 - centre;
            const rgb = albedoAt (Math.hypot (x, y), Math.atan2 (y, x));
            const i = (py * N + px) * 4;
            data[i] = rgb[0];
            data[i + 1] = rgb[1];
            data[i + 2] = rgb[2];
            data[i + 3] = Math.round (coverage (px, py) * 255);
        }
    return { data, w: N, h: N };
}

// Surface slope (rise per px outward) of the knob's turned profile at radius r:
// a gently domed cap, a bevel into the groove, and a skirt falling away outward.
function slopeAt (r)
{
    if (r < capR - 10)
        return 0.12 * (r / capR);
    if (r < capR)
        return 0.9;
    if (r < grooveR)
        return -0.7;
    return 1.0;
}

// Light from the upper left, 40 degrees above the face; the viewer looks straight on.
const light = (() =>
{
    const v = [-0.54, -0.54, 0.64];
    const n = Math.hypot (...v);
    return v.map ((c) => c / n);
}) ();
const halfway = (() =>
{
    const v = [light[0], light[1], light[2] + 1];
    const n = Math.hypot (...v);
    return v.map ((c) => c / n);
}) ();

function gainAt (x, y)
{
    const r = Math.hypot (x, y);
    const s = slopeAt (r);
    const nx = r > 0 ? (s * x) / r : 0;
    const ny = r > 0 ? (s * y) / r : 0;
    const len = Math.hypot (nx, ny, 1);
    const n = [nx / len, ny / len, 1 / len];
    const diffuse = Math.max (0, n[0] * light[0] + n[1] * light[1] + n[2] * light[2]);
    const specular = Math.pow (Math.max (0, n[0] * halfway[0] + n[1] * halfway[1] + n[2] * halfway[2]), 18);
    // A broad sheen on the cap's upper left, as brushed metal spreads a highlight.
    const sheen = 0.3 * Math.exp (-((x + 0.35 * capR) ** 2 + (y + 0.35 * capR) ** 2) / (2 * (0.38 * capR) ** 2));
    const g = 0.42 + 0.75 * diffuse + 0.8 * specular + (r < capR ? sheen : 0);
    return Math.min (knob.gainMax, Math.max (knob.gainMin, g));
}

export function lightMap ()
{
    const bytes = Buffer.alloc (N * N, knob.unity);
    for (let py = 0; py < N; ++py)
        for (let px = 0; px < N; ++px)
        {
            const x = px + 0.5 - centre;
            const y = py + 0.5 - centre;
            // Gains run a pixel past the tips so resampling never pulls unity into the rim.
            if (Math.hypot (x, y) <= tipR + 1.5)
                bytes[py * N + px] = Math.round (gainAt (x, y) * knob.unity);
        }
    return bytes;
}

export async function buildKnob (dir)
{
    await writeWebp (albedo (), `${dir}/knob-albedo.webp`, 88);
    await writeGreyPng (lightMap (), N, N, `${dir}/knob-light.png`);
}
