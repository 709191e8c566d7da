// Knobs, switches, typed values, help bubbles, levels and failure handling in a real browser,
// against the fixture page and the development back end.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startBrowser, centre, drawn, until } from "./support/browser.mjs";

let browser;
before(async () => {
  browser = await startBrowser();
});
after(() => browser && browser.close());

const near = (a, b, tol = 1e-4) => assert.ok(Math.abs(a - b) <= tol, `${a} vs ${b}`);
const scaleOf = (page) => page.evaluate(() => document.getElementById("stage").getBoundingClientRect().width / 1536);
/** Waits until the knob shows position n (within 1e-4), as relay events arrive asynchronously. */
const drawnAt = (page, id, n) =>
  until(page, ([id, n]) => Math.abs(Number(document.getElementById(`knob-${id}`).dataset.norm) - n) < 1e-4, [id, n]);
const undo = (page) => page.keyboard.press("Control+z");
const redo = (page) => page.keyboard.press("Control+Shift+z");
const noUndoLeft = (page) => until(page, () => !fixture.presets.model.canUndo);

test("drag: 320 stage px span the range, 1600 with Shift, one undo step per drag", async () => {
  const page = await browser.open();
  const scale = await scaleOf(page);
  const c = await centre(page, "#knob-room_size");
  await page.mouse.move(c.x, c.y);
  await page.mouse.down();
  await page.mouse.move(c.x + 20, c.y, { steps: 4 });
  await page.mouse.move(c.x + 40, c.y - 10, { steps: 4 });
  await page.mouse.up();
  const afterDrag = 0.3 + 50 / scale / 320;
  near(await drawn(page, "room_size"), afterDrag);

  await page.mouse.move(c.x, c.y);
  await page.keyboard.down("Shift");
  await page.mouse.down();
  await page.mouse.move(c.x + 40, c.y - 10, { steps: 5 });
  await page.mouse.up();
  await page.keyboard.up("Shift");
  near(await drawn(page, "room_size"), afterDrag + 50 / scale / 1600);

  await undo(page);
  await drawnAt(page, "room_size", afterDrag);
  await undo(page);
  await drawnAt(page, "room_size", 0.3);
  await noUndoLeft(page);
  await redo(page);
  await drawnAt(page, "room_size", afterDrag);
});

test("drag past the end re-anchors, so turning back moves the value at once", async () => {
  const page = await browser.open();
  const scale = await scaleOf(page);
  const c = await centre(page, "#knob-room_size");
  await page.mouse.move(c.x, c.y);
  await page.mouse.down();
  await page.mouse.move(c.x + 300, c.y, { steps: 6 });
  await page.mouse.move(c.x + 400, c.y, { steps: 2 });
  assert.equal(await drawn(page, "room_size"), 1);
  await page.mouse.move(c.x + 380, c.y);
  await page.mouse.up();
  near(await drawn(page, "room_size"), 1 - 20 / scale / 320);
});

test("a wheel burst is one gesture; a roll after 350 ms of rest opens another", async () => {
  const page = await browser.open();
  const c = await centre(page, "#knob-mix");
  await page.mouse.move(c.x, c.y);
  for (let i = 0; i < 3; i++) await page.mouse.wheel(0, -100);
  await drawnAt(page, "mix", 0.336);
  await until(page, () => !document.getElementById("knob-mix").classList.contains("active"));
  await page.mouse.wheel(0, 100);
  await drawnAt(page, "mix", 0.324);
  await until(page, () => !document.getElementById("knob-mix").classList.contains("active"));
  await undo(page);
  await drawnAt(page, "mix", 0.336);
  await undo(page);
  await drawnAt(page, "mix", 0.3);
  await noUndoLeft(page);
});

test("arrow keys step 0.02 (0.002 with Shift), each press its own undo step; double-click resets", async () => {
  const page = await browser.open();
  const start = 24 / 36;
  await page.focus("#knob-output");
  await page.keyboard.press("ArrowUp");
  await page.keyboard.press("Shift+ArrowDown");
  await page.keyboard.press("ArrowRight");
  near(await drawn(page, "output"), start + 0.038);
  await undo(page);
  await drawnAt(page, "output", start + 0.018);
  assert.equal(await page.getAttribute("#knob-output", "aria-valuetext"), "0.6 dB");

  await page.dblclick("#knob-output");
  await drawnAt(page, "output", start);
  await undo(page);
  await drawnAt(page, "output", start + 0.018);
  await page.focus("#knob-bassxover");
  await page.keyboard.press("ArrowLeft");
  near(await drawn(page, "bassxover"), Math.log(5) / Math.log(15) - 0.02);
});

test("switches flip on click and keys, each flip an undo step; choices select by element", async () => {
  const page = await browser.open();
  assert.equal(await page.getAttribute("#power", "aria-checked"), "true");
  assert.equal(await page.getAttribute("#power", "aria-label"), "Power");
  await page.click("#power");
  await until(page, () => document.getElementById("power").getAttribute("aria-checked") === "false");
  await page.click("#freeze");
  await page.focus("#freeze");
  await page.keyboard.press("Space");
  await page.keyboard.press("Enter");
  assert.equal(await page.getAttribute("#freeze", "aria-checked"), "true");
  await undo(page);
  await until(page, () => document.getElementById("freeze").getAttribute("aria-checked") === "false");

  await page.click("#series");
  assert.deepEqual(await page.$$eval(".radio", (els) => els.map((e) => e.getAttribute("aria-checked"))), ["false", "true"]);
  await page.focus("#parallel");
  await page.keyboard.press("Space");
  assert.equal(await page.evaluate(() => document.body.dataset.routing), "0");
});

test("typed values go through parseValue in one gesture; unreadable text changes nothing", async () => {
  const page = await browser.open();
  const type = async (text) => {
    await page.fill("#entry", text);
    await page.press("#entry", "Enter");
  };
  await type("1,5");
  near(await drawn(page, "room_predelay"), Math.sqrt(1.5 / 250));
  await type("0.1 s");
  near(await drawn(page, "room_predelay"), Math.sqrt(100 / 250));
  await type("abc");
  await type("5.");
  near(await drawn(page, "room_predelay"), Math.sqrt(100 / 250));
  await page.evaluate(() => fixture.presets.undo());
  await drawnAt(page, "room_predelay", Math.sqrt(1.5 / 250));
});

test("help bubbles: after the delay, text taken when shown, above low elements and below the rail", async () => {
  const page = await browser.open();
  const c = await centre(page, "#knob-mix");
  await page.mouse.move(c.x, c.y);
  await until(page, () => document.querySelector(".praxle-tip.show"));
  const bubble = await page.$eval(".praxle-tip", (b) => ({
    text: b.textContent, left: b.style.left, top: b.style.top, below: b.classList.contains("below"), role: b.getAttribute("role"),
    inStage: b.parentElement.id,
  }));
  assert.deepEqual(bubble, { text: "mix is 30.0 %", left: "1100px", top: "350px", below: false, role: "tooltip", inStage: "stage" });
  await page.mouse.move(5, 760);
  await until(page, () => !document.querySelector(".praxle-tip.show"));

  const u = await centre(page, ".tb-btn[aria-label='Redo']");
  await page.mouse.move(u.x, u.y);
  await until(page, () => document.querySelector(".praxle-tip.show"));
  assert.deepEqual(await page.$eval(".praxle-tip", (b) => [b.textContent, b.classList.contains("below")]), ["Redo  (⇧⌘Z)", true]);
  await page.mouse.down();
  await until(page, () => !document.querySelector(".praxle-tip.show"));
  await page.mouse.up();
});

test("levels events arrive about 30 times a second with the editor's fields", async () => {
  const page = await browser.open({ query: "?still" });
  const n0 = await page.evaluate(() => fixture.levels.length);
  await until(page, (n) => fixture.levels.length >= n + 6, n0);
  const last = await page.evaluate(() => fixture.levels.at(-1));
  assert.deepEqual(Object.keys(last), ["in", "out", "canUndo", "canRedo", "preset"]);
  assert.equal(last.in, 0.11);
  near(last.out, 0.11 * (0.9 + 0.8 * 0.3), 1e-12);
  assert.equal(last.preset, 0);
});

test("a broken UI state starts clean", async () => {
  for (const text of ["{not json", "[1,2]", "null", "\"text\""]) {
    const page = await browser.open({
      init: (p) => p.addInitScript((t) => localStorage.setItem("praxle-ui-/fixture/index.html", t), text),
    });
    const state = await page.evaluate(() => ({ ui: Object.keys(fixture.ui), side: fixture.presets.model.ab.side }));
    assert.deepEqual(state, { ui: ["ab"], side: "A" }, text);
    await page.close();
  }
});

test("failed native calls are logged through praxleLog and leave the page usable", async () => {
  const page = await browser.open({ init: (p) => p.addInitScript(() => (window.failNative = ["presets", "getUiState"])) });
  const logged = await page.evaluate(() => nativeCalls.filter((c) => c.name === "praxleLog").map((c) => c.params[0]));
  assert.ok(logged.some((l) => l.startsWith("native presets failed: simulated failure")), logged.join("\n"));
  assert.ok(logged.some((l) => l.startsWith("native getUiState failed")), logged.join("\n"));
  assert.equal(await page.textContent(".title"), "Default");
  await page.focus("#knob-mix");
  await page.keyboard.press("ArrowUp");
  await drawnAt(page, "mix", 0.32);
  await page.evaluate(() => {
    failNative = [];
    return fixture.presets.refresh();
  });
  await page.click(".display .next");
  await until(page, () => document.querySelector(".title").textContent === "Tight Room");
});

test("uncaught script errors are logged with file and line", async () => {
  const page = await browser.open();
  await page.addScriptTag({ content: "setTimeout(() => { throw new Error('boom'); }, 0);" });
  const line = await until(page, () => nativeCalls.find((c) => c.name === "praxleLog" && c.params[0].startsWith("error: "))?.params[0]);
  assert.match(line, /^error: Uncaught Error: boom at .*:1$/);
});

test("the development back end offers the frame's native names and the page's own before the runtime binds them", async () => {
  const warnings = [];
  const page = await browser.open({ init: (p) => p.on("console", (m) => m.type() === "warning" && warnings.push(m.text())) });
  const names = await page.evaluate(async () => ({
    offered: window.__JUCE__.initialisationData.__juce__functions,
    bound: Object.keys((await import("/ui/praxle/praxle.js")).native),
    frame: [...(await import("/ui/praxle/praxle-native-names.js")).NATIVE_FUNCTION_NAMES],
    effect: Object.keys(window.PRAXLE_DEV?.functions ?? {}),
  }));
  assert.deepEqual(names.offered, [...names.frame, ...names.effect]);
  assert.deepEqual(names.bound, names.offered);
  assert.deepEqual(warnings.filter((w) => w.includes("unknown to the backend")), []);
});
