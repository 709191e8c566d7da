// Starts the static server and Debian's chromium for one test file and opens the fixture page
// in fresh browser contexts (each with its own local storage).
import { chromium } from "playwright-core";
import { startServer } from "./server.mjs";

const ARGS = ["--headless", "--no-sandbox", "--disable-gpu", "--disable-background-networking", "--disable-component-update",
              "--no-first-run", "--disable-sync", "--disable-quic"];
export const WAIT_MS = 10000;

export async function startBrowser() {
  const server = await startServer();
  const browser = await chromium.launch({ executablePath: process.env.CHROMIUM || "/usr/bin/chromium", args: ARGS });
  const contexts = [];

  /** A new context showing the fixture page; init(page) runs before the page loads. */
  async function open({ query = "", init, context } = {}) {
    const ctx = context || (await browser.newContext({ viewport: { width: 864, height: 768 } }));
    if (!context) contexts.push(ctx);
    const page = await ctx.newPage();
    page.setDefaultTimeout(WAIT_MS);
    page.on("pageerror", (e) => console.error("page error:", e.message));
    if (init) await init(page);
    await page.goto(`${server.origin}/fixture/index.html${query}`);
    await page.waitForFunction(() => document.body.classList.contains("loaded"), null, { timeout: WAIT_MS });
    return page;
  }

  async function close() {
    for (const ctx of contexts) await ctx.close().catch(() => {});
    await browser.close();
    await server.close();
  }
  return { open, close, origin: server.origin };
}

/** Centre of an element in window px. */
export async function centre(page, selector) {
  const box = await page.locator(selector).boundingBox();
  return { x: box.x + box.width / 2, y: box.y + box.height / 2 };
}

/** The position (0..1) the runtime last drew on a fixture knob. */
export const drawn = (page, id) => page.$eval(`#knob-${id}`, (el) => Number(el.dataset.norm));

/** Waits until fn() (run in the page) is truthy and returns its value. */
export async function until(page, fn, arg) {
  const handle = await page.waitForFunction(fn, arg, { timeout: WAIT_MS });
  return handle.jsonValue();
}
