// Writes pictures of the organ page at 100 % (an 864 px wide window), closed and open, into
// build/page-screenshots/ so that anyone can look at the page without the plug-in.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdir, stat } from "node:fs/promises";
import { fileURLToPath } from "node:url";
import { startBrowser } from "./support/browser.mjs";
import { openOrgan } from "./support/organ-page.mjs";

const OUT = fileURLToPath(new URL("../../build/page-screenshots/", import.meta.url));
const WIDTH = 864;

let browser;
before(async () => {
  browser = await startBrowser();
  await mkdir(OUT, { recursive: true });
});
after(() => browser && browser.close());

// The window keeps the page's aspect: 1363 × 1212 stage px closed, 1363 × 1584 open.
for (const [name, ui, viewH] of [["closed", undefined, 1212], ["open", { drawer: true }, 1584]])
  test(`screenshot of the ${name} page`, async () => {
    const viewport = { width: WIDTH, height: Math.round((WIDTH * viewH) / 1363) };
    const page = await openOrgan(browser, { ui, query: "?still", viewport });
    await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
    const file = `${OUT}${name}.png`;
    await page.screenshot({ path: file });
    assert.ok((await stat(file)).size > 100000);
  });
