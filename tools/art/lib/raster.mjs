// Turning SVG text and pixel buffers into the shipped files, and the pixel edits
// that SVG cannot express exactly (mirroring to the half pixel, cropping, masking).
import sharp from "sharp";

/** An RGBA image: { data: Buffer of w*h*4 bytes, w, h }. */
export async function renderSvg (svg)
{
    const { data, info } = await sharp (Buffer.from (svg)).ensureAlpha ().raw ().toBuffer ({ resolveWithObject: true });
    return { data, w: info.width, h: info.height };
}

/**
 * Copies the left half onto the right, mirrored about the vertical line x = mirrorX
 * (a whole or half pixel). Rasterising a symmetric drawing is only symmetric to the
 * renderer's rounding; copying makes the two halves agree to the byte.
 */
export function mirrorLeftOntoRight (img, mirrorX)
{
    const twice = Math.round (2 * mirrorX);
    for (let y = 0; y < img.h; ++y)
    {
        const row = y * img.w * 4;
        for (let x = 0; 2 * x + 1 < twice; ++x)
        {
            const mx = twice - 1 - x;
            if (mx >= img.w || mx <= x)
                continue;
            img.data.copy (img.data, row + mx * 4, row + x * 4, row + x * 4 + 4);
        }
    }
    return img;
}

/** Clears the columns from x on, which have no mirror partner inside the picture. */
export function clearColumnsFrom (img, x)
{
    for (let y = 0; y < img.h; ++y)
        img.data.fill (0, (y * img.w + x) * 4, (y + 1) * img.w * 4);
    return img;
}

/** A w x h window of an image, with its top-left at (x, y). */
export function crop (img, x, y, w, h)
{
    const out = Buffer.alloc (w * h * 4);
    for (let r = 0; r < h; ++r)
        img.data.copy (out, r * w * 4, ((y + r) * img.w + x) * 4, ((y + r) * img.w + x + w) * 4);
    return { data: out, w, h };
}

/** Multiplies each pixel's alpha by the matching pixel's alpha in mask (same size). */
export function multiplyAlpha (img, mask)
{
    for (let i = 3; i < img.data.length; i += 4)
        img.data[i] = Math.round ((img.data[i] * mask.data[i]) / 255);
    return img;
}

export async function writeWebp (img, path, quality = 85)
{
    await sharp (img.data, { raw: { width: img.w, height: img.h, channels: 4 } })
        .webp ({ quality, alphaQuality: 90, effort: 6, smartSubsample: true })
        .toFile (path);
}

export async function writePng (img, path)
{
    await sharp (img.data, { raw: { width: img.w, height: img.h, channels: 4 } }).png ({ compressionLevel: 9 }).toFile (path);
}

/** Writes one byte per pixel as an 8-bit greyscale PNG. */
export async function writeGreyPng (bytes, w, h, path)
{
    await sharp (bytes, { raw: { width: w, height: h, channels: 1 } })
        .toColourspace ("b-w")
        .png ({ compressionLevel: 9 })
        .toFile (path);
}
