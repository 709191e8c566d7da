// Lit rotary knobs in a real browser, on the page's own knob art: canvas size, one drawing per
// frame, transparency outside the turned square, a light that stays put, and failed art.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFile } from "node:fs/promises";
import { startBrowser } from "./support/browser.mjs";
import { openOrgan } from "./support/organ-page.mjs";

let browser;
let page;
before(async () => {
  browser = await startBrowser();
  page = await openOrgan(browser);
  // Test helpers in the page: a rotor of a given size, frames to wait, and the rotor's pixels.
  await page.evaluate(() => {
    window.draws = new Map();
    const put = CanvasRenderingContext2D.prototype.putImageData;
    CanvasRenderingContext2D.prototype.putImageData = function (...args) {
      draws.set(this.canvas, (draws.get(this.canvas) || 0) + 1);
      return put.apply(this, args);
    };
    window.probe = async (size, base = "assets/knob") => {
      const { litRotor } = await import("/ui/praxle/praxle-lit.js");
      return litRotor(document.body, base, { cx: 300, cy: 300, size, cls: "probe" });
    };
    window.frames = (n) => new Promise((resolve) => {
      const step = () => (n-- <= 0 ? resolve() : requestAnimationFrame(step));
      step();
    });
    window.pixels = (el) => el.getContext("2d").getImageData(0, 0, el.width, el.height).data;
  });
});
after(() => browser && browser.close());

test("canvas: twice the size in pixels up to 512, placed by its centre, on the page's knobs too", async () => {
  const sizes = await page.evaluate(async () => {
    const big = await probe(300);
    return [big.el.width, big.el.height, big.el.style.width, big.el.style.left, big.el.dataset.cx,
            (await probe(40)).el.width];
  });
  assert.deepEqual(sizes, [512, 512, "300px", "150px", "300", 80]);
  const onPage = await page.$$eval("canvas.knob-img", (els) => [...new Set(els.map((e) => e.width))].sort());
  assert.deepEqual(onPage, [114, 277]); // ceil(2 × 56 / 0.9847) and ceil(2 × 136 / 0.9847)
});

test("set() several times in one frame draws once, with the last angle; the same angle draws nothing", async () => {
  const result = await page.evaluate(async () => {
    const r = await probe(100);
    const twin = await probe(100);
    await frames(2);
    const before = draws.get(r.el);
    r.set(10);
    r.set(20);
    r.set(30);
    twin.set(30);
    await frames(3);
    const once = draws.get(r.el) - before;
    const same = pixels(r.el).every((v, i) => v === pixels(twin.el)[i]);
    r.set(30);
    await frames(3);
    return { once, same, again: draws.get(r.el) - before - once };
  });
  assert.deepEqual(result, { once: 1, same: true, again: 0 });
});

test("pixels whose source falls outside the square, or on its last row or column, are transparent", async () => {
  const alpha = await page.evaluate(async () => {
    const r = await probe(100);
    const n = r.el.width;
    const at = (d, x, y) => d[(y * n + x) * 4 + 3];
    const upright = pixels(r.el);
    const edges = [];
    for (let i = 0; i < n; i++) edges.push(at(upright, n - 1, i), at(upright, i, n - 1));
    r.set(45);
    await frames(3);
    const turned = pixels(r.el);
    return { edges: Math.max(...edges), corners: [at(turned, 0, 0), at(turned, n - 1, 0), at(turned, 0, n - 1)],
             middle: at(turned, n >> 1, n >> 1) };
  });
  assert.deepEqual(alpha, { edges: 0, corners: [0, 0, 0], middle: 255 });
});

test("at both ends of the travel the light stays upper left while the knurls turn", async () => {
  const r = await page.evaluate(async () => {
    const rotor = await probe(200);
    const look = async (deg) => {
      rotor.set(deg);
      await frames(3);
      const d = pixels(rotor.el);
      const n = rotor.el.width;
      // Brightness of the opaque knob in the upper-left and lower-right quadrants.
      const sum = { ul: 0, ulN: 0, lr: 0, lrN: 0 };
      for (let y = 0; y < n; y++)
        for (let x = 0; x < n; x++) {
          const i = (y * n + x) * 4;
          if (d[i + 3] < 250) continue;
          const lum = 0.3 * d[i] + 0.59 * d[i + 1] + 0.11 * d[i + 2];
          if (x < n / 2 && y < n / 2) (sum.ul += lum), sum.ulN++;
          if (x >= n / 2 && y >= n / 2) (sum.lr += lum), sum.lrN++;
        }
      return { ratio: sum.ul / sum.ulN / (sum.lr / sum.lrN), data: Array.from(d) };
    };
    const a = await look(-135);
    const b = await look(135);
    // The scallops repeat every quarter turn, so the material is compared a few degrees on.
    const c = await look(-125);
    let changed = 0;
    for (let i = 0; i < a.data.length; i += 4) if (Math.abs(a.data[i] - c.data[i]) > 24) changed++;
    return { a: a.ratio, b: b.ratio, changed: changed / (a.data.length / 4) };
  });
  assert.ok(r.a > 1.3 && r.b > 1.3, `upper left / lower right brightness ${r.a}, ${r.b}`);
  assert.ok(Math.abs(r.a - r.b) < 0.15 * r.a, `the light moved: ${r.a} vs ${r.b}`);
  assert.ok(r.changed > 0.01, `only ${r.changed} of the pixels changed`);
});

test("a missing light map rejects with its path, leaves the blank canvas, and is not asked for again", async () => {
  const albedo = await readFile(new URL("../../plugin/ui/assets/knob-albedo.webp", import.meta.url));
  await page.route("**/assets/lost-albedo.webp", (route) => route.fulfill({ body: albedo, contentType: "image/webp" }));
  let requests = 0;
  page.on("request", (req) => req.url().endsWith("/assets/lost-light.png") && requests++);
  const errors = await page.evaluate(async () => {
    const before = document.querySelectorAll("canvas.probe").length;
    const messages = [];
    for (const size of [60, 90]) await probe(size, "assets/lost").catch((e) => messages.push(e.message));
    return { messages, added: document.querySelectorAll("canvas.probe").length - before };
  });
  assert.deepEqual(errors, { messages: Array(2).fill("praxle-lit: cannot load assets/lost-light.png"), added: 2 });
  assert.equal(requests, 1);
});
