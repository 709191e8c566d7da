// A composite of the pictures placed as the page places them (drawer open, knobs lit,
// rail above), for checking the geometry by eye. Writes /tmp/tollivar-preview.png.
import sharp from "sharp";
import { axis, brand, crest, cutouts, drawer, drawerToBody, mainKnobs, rail, button, knob } from "./geometry.mjs";
import { assetsDir } from "./paths.mjs";

const stageTop = 148;
const W = 1536;
const H = stageTop + drawer.top + drawer.h * drawer.scale + 20;
const asset = (f) => `${assetsDir}/${f}`;

async function litKnob (d)
{
    const size = Math.round (d / knob.tipRatio);
    const a = await sharp (asset ("knob-albedo.webp")).resize (size, size).ensureAlpha ().raw ().toBuffer ();
    const g = await sharp (asset ("knob-light.png")).resize (size, size).extractChannel (0).raw ().toBuffer ();
    for (let i = 0; i < size * size; ++i)
        for (let c = 0; c < 3; ++c)
            a[i * 4 + c] = Math.min (255, Math.round ((a[i * 4 + c] * g[i]) / 100));
    return { input: await sharp (a, { raw: { width: size, height: size, channels: 4 } }).png ().toBuffer (), size };
}

async function placed (file, cx, cy, scale, anchor = { ax: 0, ay: 0 })
{
    const meta = await sharp (asset (file)).metadata ();
    const w = Math.max (1, Math.round (meta.width * scale));
    const h = Math.max (1, Math.round (meta.height * scale));
    const input = await sharp (asset (file), { density: 72 * Math.max (scale, 0.05) * 4 }).resize (w, h).png ().toBuffer ();
    return { input, left: Math.round (cx - anchor.ax * scale), top: Math.round (cy - anchor.ay * scale) };
}

const layers = [];
const tray = drawerToBody (0, 0);
layers.push (await placed ("drawer.webp", tray.x, tray.y + stageTop, drawer.scale));
layers.push ({ input: asset ("chassis.webp"), left: 0, top: stageTop });

const big = await litKnob (mainKnobs.d);
for (const x of [320.5, 497, 684.5, 860.5, 1046, 1217.5])
    layers.push ({ input: big.input, left: Math.round (x - big.size / 2), top: Math.round (stageTop + mainKnobs.y - big.size / 2) });

const small = await litKnob (56);
for (const [ri, row] of drawer.rows.entries ())
{
    const y = drawerToBody (0, row.fieldTop).y + (ri === 0 ? 63 : 66);
    const xs = ri === 0 ? [186, 380, 595, 784, 991, 1170, 1349, 1608] : [180.5, 357.5, 534.5, 711.5, 888.5, 1093, 1278.5, 1464, 1640, 1772];
    for (const x of xs)
    {
        const p = drawerToBody (x, 0);
        layers.push ({ input: small.input, left: Math.round (p.x - small.size / 2), top: Math.round (stageTop + y - small.size / 2) });
    }
    if (ri === 0)
    {
        const { slideFrame, slideThumb } = cutouts;
        const fx = drawerToBody (1835, 0).x;
        const s = 126 / slideFrame.body;
        layers.push (await placed ("slide-frame.webp", fx, stageTop + y - 5, s, slideFrame));
        const slot = slideFrame.slot * s;
        layers.push (await placed ("slide-thumb.webp", fx - (slot / 2 - slot / 4 - 1), stageTop + y - 5, slot / 2 / slideThumb.body, slideThumb));
    }
    else
    {
        const x = drawerToBody (1905, 0).x;
        layers.push (await placed ("drawstop.webp", x - 14, stageTop + y, 50 / cutouts.drawstop.body, cutouts.drawstop));
        layers.push (await placed ("lamp-on.webp", x + 32, stageTop + y, 27 / cutouts.lampOn.body, cutouts.lampOn));
    }
}

const wm = brand.wordmark;
const s = crest.capHeight / (wm.h / wm.capDivisor);
layers.push (await placed ("brand-wordmark.svg", axis - (wm.w * s) / 2, stageTop + crest.capTop - 0.6 * crest.capHeight, s));
const mh = 28;
const mw = (mh * brand.mark.w) / brand.mark.h;
layers.push (await placed ("brand-mark.svg", axis - mw / 2 - 0.75 * (0.599 - 0.5) * mw, stageTop + (38 + 77 - 6) / 2 - 0.455 * mh, mh / brand.mark.h));

layers.push (await placed ("rail.webp", axis, 4, rail.scale, { ax: rail.ax, ay: 0 }));
const faceY = 4 + rail.face * rail.scale;
for (const x of [365, 423, 481, 1057, 1115, 1173])
    layers.push (await placed ("button.webp", x, faceY, 44 / button.body, button));

const out = process.argv[2] ?? "/tmp/tollivar-preview.png";
await sharp ({ create: { width: W, height: Math.round (H), channels: 4, background: "rgb(22,22,24)" } }).composite (layers).png ().toFile (out);
console.log (out);
