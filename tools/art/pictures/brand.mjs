// The maker's marks: the wordmark "PRAXLE AUDIO" set in Cinzel capitals and turned into
// paths (an SVG shown as an image cannot reach the page's fonts), and the mark, a songbird
// facing right. Both navy, both fitted so the page's placing rules land them on the axis.
import { readFile, writeFile } from "node:fs/promises";
import { createRequire } from "node:module";
import opentype from "opentype.js";
import sharp from "sharp";
import { brand, ink } from "../geometry.mjs";

const require = createRequire (import.meta.url);
const title = "Praxle Audio";

function svgFile (w, h, content)
{
    return `<svg xmlns="http://www.w3.org/2000/svg" viewBox="0 0 ${w} ${h}" role="img" aria-label="${title}">`
        + `<title>${title}</title>${content}</svg>\n`;
}

async function loadCinzel ()
{
    const file = require.resolve ("@expo-google-fonts/cinzel/700Bold/Cinzel_700Bold.ttf");
    const bytes = await readFile (file);
    return opentype.parse (bytes.buffer.slice (bytes.byteOffset, bytes.byteOffset + bytes.byteLength));
}

/** The glyphs laid out with extra tracking, as one path; its ink spans exactly the view box less a margin. */
function wordmarkPath (font)
{
    const { w, h, capDivisor, capTopRatio } = brand.wordmark;
    const capHeight = h / capDivisor;
    const capUnits = font.charToGlyph ("H").getBoundingBox ().y2;
    const size = (capHeight * font.unitsPerEm) / capUnits;
    const baseline = capHeight * capTopRatio + capHeight;
    const text = "PRAXLE AUDIO";
    const margin = 1.5;

    const layout = (tracking) =>
    {
        let x = 0;
        const glyphs = font.stringToGlyphs (text).map ((g) =>
        {
            const at = x;
            x += (g.advanceWidth * size) / font.unitsPerEm + tracking;
            return { g, at };
        });
        const boxes = glyphs.filter (({ g }) => g.path.commands.length > 0).map (({ g, at }) => g.getPath (at, baseline, size).getBoundingBox ());
        return { glyphs, x0: Math.min (...boxes.map ((b) => b.x1)), x1: Math.max (...boxes.map ((b) => b.x2)) };
    };
    // Ink width grows by one tracking step per gap between letters.
    const plain = layout (0);
    const tracking = (w - 2 * margin - (plain.x1 - plain.x0)) / (text.length - 1);
    const spaced = layout (tracking);
    const shift = (w - (spaced.x1 - spaced.x0)) / 2 - spaced.x0;
    return spaced.glyphs.map (({ g, at }) => g.getPath (at + shift, baseline, size).toPathData (2)).join ("");
}

// The songbird, drawn in its own units and fitted to the box afterwards: back, crown and beak,
// breast, and a wedge tail; the eye and a wing line are cut out of the ink.
const bird = `M300 1600 C700 1330 880 760 1330 560 C1530 470 1750 470 1840 600 L2040 650 L1850 700 `
    + `C1900 960 1790 1260 1480 1410 C1180 1550 860 1520 620 1620 L380 1760 Z `
    + `M1640 610 m-46 0 a46 46 0 1 0 92 0 a46 46 0 1 0 -92 0 Z `
    + `M930 1150 C1130 920 1390 830 1580 890 C1400 930 1190 1030 990 1200 Z`;

async function inkStats (svg, w, h)
{
    const { data, info } = await sharp (Buffer.from (svg)).resize (Math.round (w / 4), Math.round (h / 4)).ensureAlpha ().raw ().toBuffer ({ resolveWithObject: true });
    let sum = 0;
    let sx = 0;
    let x0 = Infinity;
    let x1 = -Infinity;
    let y0 = Infinity;
    let y1 = -Infinity;
    for (let y = 0; y < info.height; ++y)
        for (let x = 0; x < info.width; ++x)
        {
            const a = data[(y * info.width + x) * 4 + 3] / 255;
            sum += a;
            sx += a * (x + 0.5);
            if (a > 0.5)
            {
                x0 = Math.min (x0, x);
                x1 = Math.max (x1, x + 1);
                y0 = Math.min (y0, y);
                y1 = Math.max (y1, y + 1);
            }
        }
    const k = w / info.width;
    return { centroid: (sx / sum) * k, x0: x0 * k, x1: x1 * k, y0: y0 * k, y1: y1 * k };
}

/**
 * The page moves the mark left by pageShift x (centroid - 0.5) of its width so that its ink
 * centroid meets the axis; the alignment check meets the ink's box centre with the axis.
 * Both hold when the box centre sits at 0.5 + that shift.
 */
async function markSvg ()
{
    const { w, h, centroid, pageShift } = brand.mark;
    const raw = (transform) => svgFile (w, h, `<path fill="${ink.navy}" fill-rule="evenodd" transform="${transform}" d="${bird}"/>`);
    const probe = await inkStats (raw (""), w, h);
    const boxCentre = (0.5 + pageShift * (centroid - 0.5)) * w;
    const margin = 70;
    const scale = Math.min ((h - 2 * margin) / (probe.y1 - probe.y0), (2 * Math.min (boxCentre, w - boxCentre)) / (probe.x1 - probe.x0));
    const tx = boxCentre - (scale * (probe.x0 + probe.x1)) / 2;
    const ty = h / 2 - (scale * (probe.y0 + probe.y1)) / 2;
    const svg = raw (`matrix(${scale.toFixed (5)} 0 0 ${scale.toFixed (5)} ${tx.toFixed (2)} ${ty.toFixed (2)})`);
    return { svg, stats: await inkStats (svg, w, h) };
}

export async function buildBrand (dir)
{
    const font = await loadCinzel ();
    const { w, h } = brand.wordmark;
    await writeFile (`${dir}/brand-wordmark.svg`, svgFile (w, h, `<path fill="${ink.navy}" d="${wordmarkPath (font)}"/>`));
    const mark = await markSvg ();
    await writeFile (`${dir}/brand-mark.svg`, mark.svg);
    return { markCentroid: mark.stats.centroid / brand.mark.w, markBoxCentre: (mark.stats.x0 + mark.stats.x1) / 2 / brand.mark.w };
}
