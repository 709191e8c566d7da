// The application icon of the Standalone: the heart of the organ's front, the rose window
// over its row of pipes, cut square from the drawn body and given rounded corners, so it
// reads as the same instrument at a desktop's small sizes.
import sharp from "sharp";
import { axis, stainedGlass } from "../geometry.mjs";
import { crop, multiplyAlpha, renderSvg } from "../lib/raster.mjs";
import { drawOrganBody } from "./chassis.mjs";

// The square's side in body pixels: the window with a margin of pipes on either side.
const side = 640;
// Corner radius as a fraction of the side, as desktop icon themes round their squares.
const cornerFraction = 0.16;
/** The sizes of the hicolor theme that the desktop entry's icon is installed at. */
export const iconSizes = [48, 128, 256];

function roundedSquareMask ()
{
    const r = side * cornerFraction;
    return renderSvg (`<svg xmlns="http://www.w3.org/2000/svg" width="${side}" height="${side}">`
        + `<rect width="${side}" height="${side}" rx="${r}" ry="${r}" fill="#fff"/></svg>`);
}

/** Writes tollivar-SIZE.png into dir for each icon size. */
export async function buildIcons (dir)
{
    const body = await drawOrganBody ();
    const top = stainedGlass.y - 100;
    const square = multiplyAlpha (crop (body, Math.round (axis - side / 2), top, side, side), await roundedSquareMask ());
    const raw = { raw: { width: side, height: side, channels: 4 } };
    for (const size of iconSizes)
        await sharp (square.data, raw).resize (size, size, { kernel: "lanczos3" }).png ({ compressionLevel: 9 })
            .toFile (`${dir}/tollivar-${size}.png`);
}
