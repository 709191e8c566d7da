// Draws every picture of the editor page into plugin/ui/assets. Run: npm run build
// (or node tools/art/build.mjs from the repository). The output is committed, so building
// the plug-in never needs this tool.
import { mkdir } from "node:fs/promises";
import { buildBrand } from "./pictures/brand.mjs";
import { buildChassis } from "./pictures/chassis.mjs";
import { buildDrawer } from "./pictures/drawer.mjs";
import { buildDrawstop } from "./pictures/drawstop.mjs";
import { buildIcons } from "./pictures/icon.mjs";
import { buildKnob } from "./pictures/knob.mjs";
import { buildLamps } from "./pictures/lamp.mjs";
import { buildRail } from "./pictures/rail.mjs";
import { buildSlide } from "./pictures/slide.mjs";
import { assetsDir, iconsDir } from "./paths.mjs";

const steps = [
    ["chassis and window-off", buildChassis],
    ["drawer", buildDrawer],
    ["knob", buildKnob],
    ["rail and button", buildRail],
    ["slide", buildSlide],
    ["drawstop", buildDrawstop],
    ["lamps", buildLamps],
    ["brand", buildBrand],
];
const iconSteps = [["icons", buildIcons]];

async function run (list, dir)
{
    await mkdir (dir, { recursive: true });
    for (const [name, build] of list)
    {
        const started = Date.now ();
        const info = await build (dir);
        const extra = info && !info.lit ? " " + JSON.stringify (info) : "";
        console.log (`${name}: ${Date.now () - started} ms${extra}`);
    }
}

await run (steps, assetsDir);
await run (iconSteps, iconsDir);
