// The top rail in a real browser: preset list and stepping, saving, the menu, the edited lamp,
// A/B compare and copy, undo availability and the UI state it keeps.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { startBrowser, centre, until } from "./support/browser.mjs";

let browser;
before(async () => {
  browser = await startBrowser();
});
after(() => browser && browser.close());

const projectVersion = readFileSync(new URL("../../VERSION", import.meta.url), "utf8").trim();
const title = (page) => page.textContent(".display .title");
const titleIs = (page, name) => until(page, (n) => document.querySelector(".display .title").textContent === n, name);
const calls = (page, name) => page.evaluate((n) => nativeCalls.filter((c) => c.name === n).map((c) => c.params), name);
const UI_KEY = "praxle-ui-/fixture/index.html";

test("preset list: uncategorised row, category columns, empty user section; choosing loads and closes", async () => {
  const page = await browser.open();
  assert.equal(await page.getAttribute(".display .name", "aria-expanded"), "false");
  await page.click(".display .name");
  await until(page, () => document.querySelector(".preset-list.open"));
  assert.equal(await page.getAttribute(".display .name", "aria-expanded"), "true");
  assert.deepEqual(await page.$$eval(".preset-list .row .item", (els) => els.map((e) => e.textContent)), ["Default"]);
  assert.deepEqual(await page.$$eval(".preset-list .grid .col h3", (els) => els.map((e) => e.textContent)),
                   ["Drums", "Vocals", "Instruments", "Spaces", "Mix", "Wild"]);
  assert.equal(await page.textContent(".preset-list .empty"), "Nothing saved yet. Press Save to keep a sound.");
  assert.deepEqual(await page.$$eval(".preset-list .item.on", (els) => els.map((e) => [e.textContent, e.getAttribute("aria-selected")])),
                   [["Default", "true"]]);
  await page.click(".preset-list .item >> text=Cathedral");
  await titleIs(page, "Cathedral");
  assert.equal(await page.isHidden(".preset-list"), true);
  assert.equal(await page.textContent(".display .cat"), "Spaces");

  await page.click(".display .name");
  await page.keyboard.press("Escape");
  assert.equal(await page.isHidden(".preset-list"), true);
  await page.click(".display .name");
  await page.mouse.click(5, 700);
  assert.equal(await page.isHidden(".preset-list"), true);
});

test("stepping: arrows wrap around the list; three wheel events of 15 over the name step once", async () => {
  const page = await browser.open();
  await page.click(".display .next");
  await titleIs(page, "Tight Room");
  await page.click(".display .prev");
  await titleIs(page, "Default");
  await page.click(".display .prev");
  await titleIs(page, "Seasick Choir");
  const c = await centre(page, ".display .name");
  await page.mouse.move(c.x, c.y);
  for (let i = 0; i < 3; i++) await page.mouse.wheel(0, 15);
  await titleIs(page, "Default");
  await page.mouse.wheel(0, 15);
  await page.mouse.wheel(0, -120);
  await titleIs(page, "Seasick Choir");
  assert.equal((await calls(page, "loadPreset")).length, 5);
});

test("saving: name field, clean-up of the name, overwrite prompt text, Escape, blanks and blur", async () => {
  const page = await browser.open();
  await page.click(".tb-btn[aria-label='Save preset']");
  assert.equal(await page.getAttribute(".display", "class"), "display saving");
  assert.equal(await page.inputValue(".save-name"), "");
  assert.equal(await page.evaluate(() => document.activeElement.className), "save-name");
  await page.keyboard.type("   ");
  await page.keyboard.press("Enter");
  assert.equal(await page.isVisible(".save-name"), true);
  await page.fill(".save-name", "  a/b:c ");
  await page.keyboard.press("Enter");
  await titleIs(page, "abc");
  assert.equal(await page.textContent(".display .cat"), "User");
  assert.deepEqual(await calls(page, "savePreset"), [["a/b:c"]]);
  await until(page, () => document.querySelector(".tb-btn[aria-label='Save preset'] .ink.flash"));

  await page.click(".tb-btn[aria-label='Save preset']");
  assert.equal(await page.inputValue(".save-name"), "abc");
  await page.keyboard.press("Escape");
  assert.equal(await page.isHidden(".save-name"), true);
  await page.click(".tb-btn[aria-label='Save preset']");
  await page.keyboard.press("Control+z");
  await page.mouse.click(5, 700);
  await until(page, () => document.querySelector(".save-name").hidden);
  assert.equal((await calls(page, "savePreset")).length, 1);
  assert.equal((await calls(page, "undo")).length, 0, "keys in the field stay in the field");

  await page.click(".tb-btn[aria-label='Save preset']");
  await page.fill(".save-name", "???");
  await page.keyboard.press("Enter");
  await until(page, () => !document.querySelector(".save-name").matches(":focus"));
  assert.equal(await title(page), "abc");
});

test("menu: window sizes stay open and persist; delete only for user presets; reset and about", async () => {
  const page = await browser.open();
  await page.click(".tb-btn[aria-label='Menu']");
  await until(page, () => document.querySelector(".pop.menu.open"));
  assert.deepEqual(await page.$$eval(".menu .chip", (els) => els.map((e) => e.textContent + (e.classList.contains("on") ? "*" : ""))),
                   ["75%", "100%*", "125%", "150%"]);
  assert.equal(await page.$$eval(".menu .item", (els) => els.some((e) => e.textContent.startsWith("Delete"))), false);
  assert.equal(await page.textContent(".menu .about"), `Tollivar v${projectVersion}`);
  await page.click(".menu .chip >> text=125%");
  assert.equal(await page.textContent(".menu .chip.on"), "125%");
  assert.equal(await page.isVisible(".pop.menu"), true);
  assert.deepEqual(await calls(page, "setWindowWidth"), [[1080]]);
  assert.equal(JSON.parse(await page.evaluate((k) => localStorage.getItem(k), UI_KEY)).size, 1.25);

  const again = await browser.open({ context: page.context() });
  assert.deepEqual(await calls(again, "setWindowWidth"), [[1080]]);

  await again.evaluate(() => fixture.presets.save("Mine"));
  await titleIs(again, "Mine");
  await again.click(".tb-btn[aria-label='Menu']");
  await again.click(".menu .item >> text=Delete “Mine”");
  await titleIs(again, "Default");
  assert.equal(await again.isHidden(".pop.menu"), true);
  assert.deepEqual(await again.evaluate(() => fixture.presets.model.user), []);
  await again.click(".display .next");
  await titleIs(again, "Tight Room");
  await again.click(".tb-btn[aria-label='Menu']");
  await again.click(".menu .item >> text=Reset to Default");
  await titleIs(again, "Default");
});

test("edited lamp: lights after a change from the preset, not for bypass, goes out on reload", async () => {
  const page = await browser.open();
  await page.evaluate(() => fixture.presets.load("factory", "Cathedral"));
  await titleIs(page, "Cathedral");
  assert.equal(await page.getAttribute(".display .lamp", "class"), "lamp");
  await page.click("#power");
  await until(page, () => document.getElementById("power").getAttribute("aria-checked") === "false");
  await page.evaluate(() => new Promise((r) => requestAnimationFrame(() => requestAnimationFrame(r))));
  assert.equal(await page.getAttribute(".display .lamp", "class"), "lamp");
  await page.focus("#knob-mix");
  await page.keyboard.press("ArrowUp");
  await until(page, () => document.querySelector(".display .lamp.on"));
  assert.equal(await page.getAttribute(".display .name", "aria-label"), "Preset: Cathedral (edited)");
  await page.click(".display .next");
  await titleIs(page, "Crypt");
  await until(page, () => !document.querySelector(".display .lamp.on"));
});

test("A/B and copy: inks, tips, restoring each side, slots saved with the UI state and restored", async () => {
  const page = await browser.open();
  const ab = ".tb-btn[aria-label='A/B compare']";
  const copy = ".tb-btn[aria-label='Copy to the other slot']";
  assert.equal(await page.textContent(`${copy} .ink`), "A›B");
  await page.click(ab);
  assert.equal(await page.textContent(`${ab} .ink`), "B");
  assert.equal(await page.getAttribute(ab, "class"), "tb-btn b");
  assert.equal(await page.textContent(`${copy} .ink`), "B›A");
  await page.focus("#knob-mix");
  await page.keyboard.press("ArrowUp");
  await page.click(ab);
  await until(page, () => document.getElementById("knob-mix").dataset.norm === "0.300000");
  await page.click(ab);
  await until(page, () => document.getElementById("knob-mix").dataset.norm === "0.320000");
  await page.click(copy);
  await until(page, () => document.querySelector(".tb-btn[aria-label='Copy to the other slot'] .ink.flash"));

  const c = await centre(page, ab);
  await page.mouse.move(c.x, c.y);
  await until(page, () => document.querySelector(".praxle-tip.show"));
  assert.equal(await page.textContent(".praxle-tip"), "Compare: now on B. Click to switch to A");

  const saved = await until(page, (k) => {
    const ui = JSON.parse(localStorage.getItem(k) || "{}");
    return ui.ab && ui.ab.side === "B" && ui.ab.A && ui.ab.A.mix === 0.32 && ui.ab;
  }, UI_KEY);
  assert.equal(saved.B.mix, 0.32);
  const again = await browser.open({ context: page.context() });
  assert.equal(await again.textContent(`${ab} .ink`), "B");
  assert.deepEqual(await again.evaluate(() => fixture.presets.model.ab), saved);
});

test("undo and redo buttons follow availability from the levels events", async () => {
  const page = await browser.open();
  const undoBtn = ".tb-btn[aria-label='Undo']";
  const redoBtn = ".tb-btn[aria-label='Redo']";
  assert.deepEqual([await page.isDisabled(undoBtn), await page.isDisabled(redoBtn)], [true, true]);
  await page.focus("#knob-mix");
  await page.keyboard.press("ArrowUp");
  await until(page, () => !document.querySelector(".tb-btn[aria-label='Undo']").disabled);
  await page.click(undoBtn);
  await until(page, () => !document.querySelector(".tb-btn[aria-label='Redo']").disabled);
  assert.equal(await page.isDisabled(undoBtn), true);
  await page.click(redoBtn);
  await until(page, () => document.getElementById("knob-mix").dataset.norm === "0.320000");
});

test("the first levels event only records the preset serial; a later change refetches the list", async () => {
  const page = await browser.open();
  await until(page, () => fixture.levels.length > 2);
  assert.equal((await calls(page, "presets")).length, 1);
  await page.evaluate(() => window.__JUCE__.backend.emitEvent("__juce__invoke", { name: "loadPreset", params: ["factory", "Crypt"], resultId: 999 }));
  await titleIs(page, "Crypt");
  assert.equal((await calls(page, "presets")).length, 2);
});
