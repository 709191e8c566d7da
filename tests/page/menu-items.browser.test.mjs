// Tollivar's own menu items with the development back end: Keep Mix and Output across preset
// loads and undo, Clear Tail reaching the back end, the Decay Curves chart over the glass, and a
// processor that lacks their native functions. Writes a picture of the chart into
// build/page-screenshots/.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { mkdir } from "node:fs/promises";
import { fileURLToPath } from "node:url";
import { startBrowser, until } from "./support/browser.mjs";
import { openOrgan, setParam, paramValue, callsOf } from "./support/organ-page.mjs";

const OUT = fileURLToPath(new URL("../../build/page-screenshots/", import.meta.url));

let browser;
before(async () => {
  browser = await startBrowser();
  await mkdir(OUT, { recursive: true });
});
after(() => browser && browser.close());

const near = (a, b, tol = 1e-3) => assert.ok(Math.abs(a - b) <= tol, `${a} vs ${b}`);
const titleIs = (page, name) => until(page, (n) => document.querySelector(".display .title").textContent === n, name);

async function openMenu(page) {
  await page.click(".tb-btn[aria-label='Menu']");
  await until(page, () => document.querySelector(".pop.menu.open"));
}

/** The menu's entries in order: [text, role, aria-checked] for items, the tag for the rest. */
const menuEntries = (page) =>
  page.$$eval(".pop.menu > *", (els) =>
    els.map((e) => (e.tagName === "BUTTON" ? [e.textContent, e.getAttribute("role"), e.getAttribute("aria-checked")] : e.tagName)));

async function choose(page, text) {
  await openMenu(page);
  await page.click(`.pop.menu .item >> text=${text}`);
  await until(page, () => document.querySelector(".pop.menu").hidden);
}

test("the menu starts with Keep Mix and Output, Clear Tail and Decay Curves, with their roles", async () => {
  const page = await openOrgan(browser);
  await openMenu(page);
  const entries = await menuEntries(page);
  assert.deepEqual(entries.slice(0, 5), [
    ["Keep Mix and Output", "menuitemcheckbox", "false"],
    ["Clear Tail", "menuitem", null],
    ["Decay Curves", "menuitemcheckbox", "false"],
    "HR",
    "H3",
  ]);
  assert.equal(await page.textContent(".pop.menu h3"), "Window size");
});

test("a checked item is named by its label alone and still reads as checked", async () => {
  const page = await openOrgan(browser);
  await choose(page, "Keep Mix and Output");
  await openMenu(page);
  // The browser's own accessibility tree, as a screen reader gets it: the tick drawn beside a
  // checked item must not join its name.
  const cdp = await page.context().newCDPSession(page);
  const { nodes } = await cdp.send("Accessibility.getFullAXTree");
  const checkboxes = nodes
    .filter((n) => n.role?.value === "menuitemcheckbox")
    .map((n) => [n.name.value, n.properties.find((p) => p.name === "checked")?.value.value]);
  assert.deepEqual(checkboxes, [
    ["Keep Mix and Output", "true"],
    ["Decay Curves", "false"],
  ]);
});

test("Keep Mix and Output: locked loads from the list and the arrows keep the levels, undo too; unlocked ones set them", async () => {
  const page = await openOrgan(browser);
  await setParam(page, "mix", 0.77);
  await setParam(page, "output", -7);
  await choose(page, "Keep Mix and Output");
  assert.deepEqual(await callsOf(page, "setPresetLock"), [[true]]);
  await openMenu(page);
  assert.equal(await page.getAttribute(".pop.menu .item >> text=Keep Mix and Output", "aria-checked"), "true");
  await page.keyboard.press("Escape");

  await page.click(".display .name");
  await page.click(".preset-list .item >> text=Cathedral");
  await titleIs(page, "Cathedral");
  near(await paramValue(page, "hall_decay"), 9.4693);
  near(await paramValue(page, "mix"), 0.77);
  near(await paramValue(page, "output"), -7);
  // The levels were not the preset's to set, so they are no edit of it.
  await until(page, () => document.querySelector(".display .name").getAttribute("aria-label") === "Preset: Cathedral");

  await page.click(".display .next");
  await titleIs(page, "Crypt");
  near(await paramValue(page, "mix"), 0.77);
  await page.click(".tb-btn[aria-label='Undo']");
  await page.waitForFunction(async () => Math.abs((await import("/ui/praxle/praxle.js")).param("hall_decay").value() - 9.4693) < 1e-3);
  near(await paramValue(page, "mix"), 0.77);
  near(await paramValue(page, "output"), -7);

  // The choice outlives the page, as the settings file outlives an instance.
  const again = await browser.open({ context: page.context() });
  await again.goto(page.url());
  await again.waitForFunction(() => document.body.classList.contains("loaded"));
  await openMenu(again);
  assert.equal(await again.getAttribute(".pop.menu .item >> text=Keep Mix and Output", "aria-checked"), "true");

  await choose(page, "Keep Mix and Output");
  await page.click(".display .name");
  await page.click(".preset-list .item >> text=Cathedral");
  await until(page, async () => Math.abs((await import("/ui/praxle/praxle.js")).param("mix").value() - 0.4) < 1e-3);
  near(await paramValue(page, "output"), -2.4);
});

test("Clear Tail asks the processor once per choice", async () => {
  const page = await openOrgan(browser);
  await choose(page, "Clear Tail");
  await choose(page, "Clear Tail");
  assert.deepEqual(await callsOf(page, "clearTail"), [[], []]);
});

test("Decay Curves: a chart named with its times dims the glass and follows the controls", async () => {
  const page = await openOrgan(browser, { query: "?still" });
  assert.equal(await page.isHidden(".decay-chart"), true);
  await choose(page, "Decay Curves");
  const chart = ".decay-chart[role='img']";
  await page.waitForSelector(chart, { state: "visible" });
  const named = () => page.getAttribute(chart, "aria-label");
  await until(page, () => /Room:/.test(document.querySelector(".decay-chart").getAttribute("aria-label")));
  const name = await named();
  assert.match(name, /^Decay/);
  for (const hz of ["125 Hz", "500 Hz", "2 kHz", "8 kHz"]) assert.equal(name.split(hz).length, 3, `${hz} for both networks in ${name}`);
  assert.equal(await page.evaluate(() => document.body.classList.contains("curves")), true);
  await until(page, () => Number(getComputedStyle(document.querySelector(".window-off")).opacity) > 0.7);
  const paths = await page.$$eval(".decay-chart path.chart-curve", (els) => els.map((e) => e.getAttribute("d").split("L").length));
  assert.deepEqual(paths, [49, 49]);
  await page.screenshot({ path: `${OUT}decay-curves.png` });

  await setParam(page, "hall_decay", 12);
  await until(page, (before) => document.querySelector(".decay-chart").getAttribute("aria-label") !== before, name);
  const hallAt500 = (label) => Number(/Hall: 125 Hz [\d.]+ s, 500 Hz ([\d.]+) s/.exec(label)[1]);
  assert.ok(hallAt500(await named()) > hallAt500(name));

  await openMenu(page);
  assert.equal(await page.getAttribute(".pop.menu .item >> text=Decay Curves", "aria-checked"), "true");
  await page.click(".pop.menu .item >> text=Decay Curves");
  assert.equal(await page.isHidden(".decay-chart"), true);
  assert.equal(await page.evaluate(() => document.body.classList.contains("curves")), false);
});

test("a processor without the new native functions shows none of the new items", async () => {
  function withoutNewFunctions() {
    const hidden = ["presetLock", "setPresetLock", "clearTail", "decayCurves"];
    const recorded = Object.getOwnPropertyDescriptor(window, "__JUCE__");
    Object.defineProperty(window, "__JUCE__", {
      configurable: true,
      get: recorded.get,
      set(v) {
        recorded.set.call(window, v);
        const offered = v.initialisationData.__juce__functions;
        const push = offered.push.bind(offered);
        offered.push = (...names) => push(...names.filter((n) => !hidden.includes(n)));
      },
    });
  }
  const page = await openOrgan(browser, { init: withoutNewFunctions, ui: { curves: true } });
  await openMenu(page);
  assert.equal((await menuEntries(page))[0], "H3");
  assert.equal(await page.isHidden(".decay-chart"), true);
  assert.deepEqual(await callsOf(page, "presetLock"), []);
});
