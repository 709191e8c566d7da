// Checks the shipped pictures against the numbers the page places them by: sizes,
// the light map's encoding, and the symmetry that the page's alignment overlay measures.
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { test } from "node:test";
import sharp from "sharp";
import { axis, body, button, cutouts, drawer, feetBottom, knob, rail, stainedGlass } from "../geometry.mjs";
import { iconSizes } from "../pictures/icon.mjs";
import { assetsDir, iconsDir } from "../paths.mjs";

const file = (name) => `${assetsDir}/${name}`;

async function rgba (name)
{
    const { data, info } = await sharp (file (name)).ensureAlpha ().raw ().toBuffer ({ resolveWithObject: true });
    return { data, w: info.width, h: info.height };
}

// The box of pixels with alpha above 40, as the overlay measures an image part.
function opaqueBox (img)
{
    let x0 = Infinity;
    let x1 = -Infinity;
    for (let y = 0; y < img.h; ++y)
        for (let x = 0; x < img.w; ++x)
            if (img.data[(y * img.w + x) * 4 + 3] > 40)
            {
                x0 = Math.min (x0, x);
                x1 = Math.max (x1, x + 1);
            }
    return { x0, x1, cx: (x0 + x1) / 2 };
}

// The overlay's axis finder: the half-pixel x between 0.4 and 0.6 of the width where
// the band's left and right halves differ least in grey level.
function mirrorAxis (img, [y0, y1])
{
    const grey = (x, y) =>
    {
        const i = (y * img.w + x) * 4;
        return 0.3 * img.data[i] + 0.59 * img.data[i + 1] + 0.11 * img.data[i + 2];
    };
    const rowStep = Math.max (1, Math.round ((y1 - y0) / 120));
    let best = { x: 0, diff: Infinity };
    for (let c = Math.ceil (0.8 * img.w) / 2; c <= 0.6 * img.w; c += 0.5)
    {
        let sum = 0;
        let n = 0;
        for (let y = y0; y < y1; y += rowStep)
            for (let x = Math.ceil (2 * c - img.w); x + 0.5 < c; x += 3)
            {
                sum += Math.abs (grey (x, y) - grey (Math.round (2 * c - 1 - x), y));
                ++n;
            }
        if (sum / n < best.diff)
            best = { x: c, diff: sum / n };
    }
    return best;
}

test ("every picture has the size the page places it by", async () =>
{
    const sizes = {
        "chassis.webp": [body.w, body.h],
        "window-off.webp": [stainedGlass.w, stainedGlass.h],
        "drawer.webp": [drawer.w, drawer.h],
        "knob-albedo.webp": [knob.size, knob.size],
        "knob-light.png": [knob.size, knob.size],
        "rail.webp": [rail.w, rail.h],
        "button.webp": [button.w, button.h],
        ...Object.fromEntries (Object.values (cutouts).map ((c) => [c.file, [c.w, c.h]])),
    };
    for (const [name, [w, h]] of Object.entries (sizes))
    {
        const meta = await sharp (file (name)).metadata ();
        assert.deepEqual ([meta.width, meta.height], [w, h], name);
    }
});

test ("the light map is 8-bit grey, unity outside the knob, lit from the upper left", async () =>
{
    const meta = await sharp (file ("knob-light.png")).metadata ();
    assert.equal (meta.channels, 1);
    assert.equal (meta.depth, "uchar");
    const g = await sharp (file ("knob-light.png")).extractChannel (0).raw ().toBuffer ();
    const at = (x, y) => g[y * knob.size + x];
    for (const [x, y] of [[0, 0], [399, 0], [0, 399], [399, 399], [1, 200]])
        assert.equal (at (x, y), knob.unity);
    const [lo, hi] = g.reduce (([a, b], v) => [Math.min (a, v), Math.max (b, v)], [255, 0]);
    assert.ok (lo >= knob.gainMin * 100 && hi <= knob.gainMax * 100, `${lo}..${hi}`);
    // Mirror points on the skirt, across the centre: the upper left one is clearly brighter.
    const d = Math.round (175 / Math.SQRT2);
    assert.ok (at (200 - d, 200 - d) > 1.5 * at (199 + d, 199 + d));
});

test ("the knob's outline sits in the albedo's alpha at the scallop tips' diameter", async () =>
{
    const img = await rgba ("knob-albedo.webp");
    const box = opaqueBox (img);
    assert.ok (Math.abs (box.x1 - box.x0 - knob.tipRatio * knob.size) < 3, `${box.x1 - box.x0}`);
    assert.equal (img.data[(200 * img.w + 200) * 4 + 3], 255);
    assert.equal (img.data[3], 0);
});

test ("the chassis mirrors about the unit's axis in the bands the overlay measures", async () =>
{
    const img = await rgba ("chassis.webp");
    for (const band of [[520, 780], [780, 930]])
        assert.equal (mirrorAxis (img, band).x, axis, `band ${band}`);
});

test ("the chassis is see-through under the feet so the drawer shows", async () =>
{
    const img = await rgba ("chassis.webp");
    const alpha = (x, y) => img.data[(y * img.w + x) * 4 + 3];
    assert.equal (alpha (axis, feetBottom - 20), 255);
    for (const x of [100, axis, 1400])
        assert.equal (alpha (x, feetBottom + 20), 0);
});

test ("parts measured by their opaque box are centred on their anchors", async () =>
{
    const cases = [
        ["window-off.webp", axis - stainedGlass.x],
        ["rail.webp", rail.ax],
        ["button.webp", button.ax],
    ];
    for (const [name, centre] of cases)
    {
        const box = opaqueBox (await rgba (name));
        assert.ok (Math.abs (box.cx - centre) <= 0.5, `${name}: ${box.cx} vs ${centre}`);
    }
});

test ("the brand marks have their view boxes and title", async () =>
{
    for (const [name, box] of [["brand-wordmark.svg", "0 0 1042.6 154"], ["brand-mark.svg", "0 0 2048 1913"]])
    {
        const text = await readFile (file (name), "utf8");
        assert.match (text, new RegExp (`viewBox="${box}"`));
        assert.match (text, /<title>Praxle Audio<\/title>/);
    }
});

test ("the desktop icons are square at their theme sizes, with see-through corners", async () =>
{
    for (const size of iconSizes)
    {
        const { data, info } = await sharp (`${iconsDir}/tollivar-${size}.png`).ensureAlpha ().raw ().toBuffer ({ resolveWithObject: true });
        assert.deepEqual ([info.width, info.height], [size, size]);
        const alpha = (x, y) => data[(y * size + x) * 4 + 3];
        assert.equal (alpha (0, 0), 0);
        assert.equal (alpha (size / 2, size / 2), 255);
    }
});
