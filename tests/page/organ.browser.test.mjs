// Tollivar's organ page in a real browser with the development back end: every control, the
// knobs' gestures and readouts, typed values, the drawer, power, routing and freeze, label fitting.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startBrowser, centre, until } from "./support/browser.mjs";
import { openOrgan, setParam, paramValue, callsOf } from "./support/organ-page.mjs";

let browser;
before(async () => {
  browser = await startBrowser();
});
after(() => browser && browser.close());

const near = (a, b, tol = 1e-4) => assert.ok(Math.abs(a - b) <= tol, `${a} vs ${b}`);
const knobSel = (name) => `.knob[aria-label='${name}']`;
const valueText = (page, name) => page.getAttribute(knobSel(name), "aria-valuetext");
const valueNow = (page, name) => page.getAttribute(knobSel(name), "aria-valuenow").then(Number);
const undo = (page) => page.keyboard.press("Control+z");
const scaleOf = (page) => page.evaluate(() => document.getElementById("stage").getBoundingClientRect().width / 1536);
const angleOf = (page, name) =>
  page.$eval(knobSel(name), (hit) => {
    const rot = hit.previousElementSibling;
    const m = new DOMMatrix(getComputedStyle(rot).transform);
    return (Math.atan2(m.b, m.a) * 180) / Math.PI;
  });

// Name, role and value text of every parameter's control at its default.
const CONTROLS = [
  ["Room Size", "slider", "30.0 %"], ["Room Decay", "slider", "1.20 s"], ["Hall Size", "slider", "75.0 %"],
  ["Hall Decay", "slider", "4.50 s"], ["Room/Hall Blend", "slider", "50 : 50"], ["Mix", "slider", "30.0 %"],
  ["Room Damping", "slider", "50.0 %"], ["Room Pre-Delay", "slider", "5.0 ms"], ["Hall Damping", "slider", "50.0 %"],
  ["Hall Pre-Delay", "slider", "30.0 ms"], ["Motion", "slider", "30.0 %"], ["Motion Rate", "slider", "1.00 x"],
  ["Pitch Drift", "slider", "4.0 cents"], ["Diffusion", "slider", "70.0 %"], ["Tail Low Cut", "slider", "10.0 %"],
  ["Bass Multiply", "slider", "1.30 x"], ["Bass Crossover", "slider", "400 Hz"], ["Treble Multiply", "slider", "0.50 x"],
  ["Treble Crossover", "slider", "3500 Hz"], ["Duck", "slider", "0.0 %"], ["Duck Threshold", "slider", "-30.0 dB"],
  ["Duck Release", "slider", "300 ms"], ["Width", "slider", "100.0 %"], ["Output", "slider", "0.0 dB"],
  ["Routing", "switch", "Parallel"], ["Pre-Delay Sync", "switch", null], ["Freeze", "switch", null],
  ["Power", "switch", null],
];

test("every parameter has one control with its role, name and value text", async () => {
  const page = await openOrgan(browser);
  const found = await page.$$eval("#body [role]:not(.decay-chart)", (els) =>
    els.map((e) => [e.getAttribute("aria-label"), e.getAttribute("role"), e.getAttribute("aria-valuetext")]));
  assert.deepEqual(found.sort(), CONTROLS.map((c) => [...c]).sort());
  assert.equal(await page.getAttribute("[aria-label='Power']", "aria-checked"), "true");
  assert.equal(await page.getAttribute("[aria-label='Freeze']", "aria-checked"), "false");
  const ready = (await callsOf(page, "praxleLog")).map(([m]) => m).find((m) => m.startsWith("ready "));
  assert.match(ready, /^ready 864x768 dpr=1 images=19\/19 lit=24\/24 font=true presets=\d+\+0$/);
});

test("large knob: drag, wheel, keys and double-click move value, pointer and live readout", async () => {
  const page = await openOrgan(browser);
  const scale = await scaleOf(page);
  const c = await centre(page, knobSel("Mix"));
  await page.mouse.move(c.x, c.y);
  assert.equal(await page.textContent("#controls .label.live"), "30.0 %");
  await page.mouse.down();
  await page.mouse.move(c.x + 64 * scale, c.y, { steps: 4 });
  assert.equal(await page.textContent("#controls .label.live"), "50.0 %");
  // Leaving along the diagonal (no change of value) while dragging keeps the readout.
  await page.mouse.move(c.x + 64 * scale + 150, c.y + 150, { steps: 2 });
  assert.equal(await page.textContent("#controls .label.live"), "50.0 %");
  await page.mouse.up();
  await until(page, () => !document.querySelector("#controls .label.live"));
  near(await paramValue(page, "mix"), 0.5, 1e-3);
  near(await angleOf(page, "Mix"), -135 + 270 * 0.5, 0.5);

  await page.mouse.move(c.x, c.y);
  await page.mouse.wheel(0, -100);
  await until(page, () => document.querySelector(".knob[aria-label='Mix']").getAttribute("aria-valuetext") === "51.2 %");
  await page.focus(knobSel("Mix"));
  await page.keyboard.press("ArrowDown");
  near(await paramValue(page, "mix"), 0.5 + 0.012 - 0.02, 1e-3);
  await page.dblclick(knobSel("Mix"));
  assert.equal(await valueText(page, "Mix"), "30.0 %");
  await undo(page);
  await until(page, () => document.querySelector(".knob[aria-label='Mix']").getAttribute("aria-valuetext") === "49.2 %");
});

test("small knob: keys, drag, double-click; the label reads live while focused", async () => {
  const page = await openOrgan(browser, { ui: { drawer: true } });
  const name = "Room Pre-Delay";
  await page.focus(knobSel(name));
  const label = page.locator("#tray-controls .label.live");
  assert.equal(await label.textContent(), "5.0 ms");
  const n0 = await valueNow(page, name);
  await page.keyboard.press("ArrowUp");
  await page.keyboard.press("ArrowUp");
  assert.equal(await valueNow(page, name), n0 + 4);
  assert.equal(await label.textContent(), await valueText(page, name));
  const scale = await scaleOf(page);
  const c = await centre(page, knobSel(name));
  await page.mouse.move(c.x, c.y);
  await page.mouse.down();
  await page.mouse.move(c.x, c.y + 400 * scale, { steps: 3 }); // past the bottom: re-anchors at 0
  await page.mouse.move(c.x, c.y + 368 * scale, { steps: 2 });
  await page.mouse.up();
  assert.equal(await valueNow(page, name), 10);
  await page.dblclick(knobSel(name));
  assert.equal(await valueText(page, name), "5.0 ms");
  await page.click("body", { position: { x: 2, y: 2 } });
  await until(page, () => !document.querySelector("#tray-controls .label.live"));
});

/** Double-clicks the label of the knob named name, types text and ends with key; answers the field's first text. */
async function typeValue(page, name, text, key = "Enter") {
  await page.dblclick(`${knobSel(name)} + .label + .label-hit`);
  const entry = page.locator(".value-entry");
  const shown = await entry.inputValue();
  assert.equal(await entry.getAttribute("aria-label"), `${(await page.getAttribute(knobSel(name), "aria-label"))} value`);
  await entry.fill(text);
  await page.keyboard.press(key);
  assert.equal(await entry.count(), 0);
  return shown;
}

test("typed values: units, the blend ratio, a minus sign, Escape and unreadable text", async () => {
  const page = await openOrgan(browser, { ui: { drawer: true } });
  await typeValue(page, "Room Pre-Delay", "2");
  near(await paramValue(page, "room_predelay"), 2);
  await typeValue(page, "Room Pre-Delay", "0.5 s");
  near(await paramValue(page, "room_predelay"), 250); // 500 ms, clamped to the range
  await typeValue(page, "Room Pre-Delay", "12", "Escape");
  await typeValue(page, "Room Pre-Delay", "soon");
  near(await paramValue(page, "room_predelay"), 250);

  await setParam(page, "output", -3);
  assert.equal(await valueText(page, "Output"), "-3.0 dB");
  await setParam(page, "output", 0);
  assert.equal(await typeValue(page, "Output", "−3.0 dB"), "0.0 dB");
  near(await paramValue(page, "output"), -3, 1e-3);

  await setParam(page, "blend", 0.3);
  assert.equal(await typeValue(page, "Room/Hall Blend", "70 : 30"), "70 : 30");
  near(await paramValue(page, "blend"), 0.3, 1e-6);
  await typeValue(page, "Room/Hall Blend", "All Hall");
  near(await paramValue(page, "blend"), 1);
  const labelShown = await page.$$eval("#controls .label", (els) => els.every((e) => !e.hidden));
  assert.ok(labelShown);
});

const stageHeight = (page) => page.$eval("#stage", (el) => parseFloat(el.style.height) - 45);
const lastStageSize = async (page) => (await callsOf(page, "setStageSize")).at(-1);

test("drawer: opens and closes with the window, survives a quick double-click, restores without animation", async () => {
  const page = await openOrgan(browser);
  assert.equal(await stageHeight(page), 1130);
  assert.deepEqual(await lastStageSize(page), [1363, 1212]);
  assert.equal(await page.getAttribute(".door-hit", "aria-expanded"), "false");
  await page.click(".door-hit");
  assert.equal(await page.textContent(".door-label"), "Close");
  assert.equal(await page.getAttribute(".door-hit", "aria-expanded"), "true");
  assert.equal(await stageHeight(page), 1502);
  assert.deepEqual(await lastStageSize(page), [1363, 1584]);
  await until(page, () => document.body.classList.contains("drawer-open"));
  await until(page, () => getComputedStyle(document.getElementById("drawer")).transform === "none");
  assert.equal(await page.isVisible(knobSel("Room Damping")), true);
  assert.equal(await page.evaluate(() => JSON.parse(localStorage.getItem("praxle-ui-/ui/index.html")).drawer), true);

  // Clicked from inside the page, so that no delay of a busy machine lets the slide finish first.
  const heightOnClose = await page.evaluate(() => {
    document.querySelector(".door-hit").click();
    return parseFloat(document.getElementById("stage").style.height) - 45;
  });
  assert.equal(heightOnClose, 1502, "the window shrinks only after the drawer is in");
  assert.equal(await page.textContent(".door-label"), "Advanced");
  await until(page, () => !document.body.classList.contains("drawer-out"));
  assert.equal(await stageHeight(page), 1130);
  assert.deepEqual(await lastStageSize(page), [1363, 1212]);
  assert.equal(await page.isVisible(knobSel("Room Damping")), false);

  await page.click(".door-hit");
  await until(page, () => document.body.classList.contains("drawer-open"));
  await page.dblclick(".door-hit");
  await until(page, () => document.body.classList.contains("drawer-open"));
  await page.waitForTimeout(400); // longer than a close takes to complete
  assert.equal(await page.evaluate(() => document.body.className.split(" ").filter((c) => c.startsWith("drawer")).join(" ")),
               "drawer-out drawer-open");
  assert.equal(await stageHeight(page), 1502);

  const again = await openOrgan(browser, { ui: { drawer: true } });
  assert.equal(await again.evaluate(() => document.body.classList.contains("no-anim")), true);
  assert.equal(await again.evaluate(() => getComputedStyle(document.getElementById("drawer")).transform), "none");
  assert.equal(await again.textContent(".door-label"), "Close");
  assert.deepEqual((await callsOf(again, "setStageSize")).at(-1), [1363, 1584]);
});

test("power: the window darkens and the print dims, whoever switches bypass", async () => {
  const page = await openOrgan(browser);
  const look = () => page.evaluate(() => [
    document.body.classList.contains("bypassed"),
    getComputedStyle(document.querySelector(".window-off")).opacity,
    getComputedStyle(document.querySelector("#controls .label")).opacity,
  ]);
  const settled = (want) => until(page, (w) => getComputedStyle(document.querySelector(".window-off")).opacity === w, want);
  assert.deepEqual(await look(), [false, "0", "1"]);
  await page.click(".window-hit");
  await settled("1");
  await until(page, () => getComputedStyle(document.querySelector("#controls .label")).opacity === "0.62");
  assert.deepEqual(await look(), [true, "1", "0.62"]);
  assert.equal(await page.getAttribute(".window-hit", "aria-checked"), "false");
  await setParam(page, "bypass", false);
  await settled("0");
  await until(page, () => getComputedStyle(document.querySelector("#controls .label")).opacity === "1");
  assert.deepEqual(await look(), [false, "0", "1"]);
  await setParam(page, "bypass", true);
  assert.equal(await page.getAttribute(".window-hit", "aria-checked"), "false");
});

test("routing slide and freeze drawstop by click and keys", async () => {
  const page = await openOrgan(browser, { ui: { drawer: true } });
  const slide = page.locator(".slide-hit");
  const routing = async () => [await slide.getAttribute("aria-checked"), await slide.getAttribute("aria-valuetext"),
                               await page.textContent("#tray-controls .legend.on")];
  assert.deepEqual(await routing(), ["false", "Parallel", "Parallel"]);
  await slide.click();
  assert.deepEqual(await routing(), ["true", "Series", "Series"]);
  assert.equal(await paramValue(page, "routing"), 1);
  await slide.focus();
  await page.keyboard.press("ArrowLeft");
  assert.deepEqual(await routing(), ["false", "Parallel", "Parallel"]);
  await page.keyboard.press("ArrowLeft");
  assert.deepEqual(await routing(), ["false", "Parallel", "Parallel"]);
  await page.keyboard.press("ArrowRight");
  await page.keyboard.press("Space");
  await page.keyboard.press("Enter");
  assert.deepEqual(await routing(), ["true", "Series", "Series"]);
  const thumbShift = await page.$eval(".thumb", (t) => new DOMMatrix(getComputedStyle(t).transform).e);
  assert.ok(thumbShift > 15, `thumb at ${thumbShift}`);

  const freeze = page.locator(".freeze-hit");
  await freeze.click();
  assert.equal(await freeze.getAttribute("aria-checked"), "true");
  assert.equal(await paramValue(page, "freeze"), true);
  await until(page, () => getComputedStyle(document.querySelector(".freeze .lamp-on")).opacity === "1");
  assert.equal(await page.$eval(".freeze .label", (e) => getComputedStyle(e).color), "rgb(163, 24, 47)");
  await freeze.focus();
  await page.keyboard.press("Enter");
  assert.equal(await freeze.getAttribute("aria-checked"), "false");
});

test("the Sync lamp turns both pre-delays into note values, whose tip tells the ms at the host's tempo", async () => {
  const page = await openOrgan(browser, { ui: { drawer: true } });
  const sync = page.locator(".sync-hit");
  assert.equal(await sync.getAttribute("aria-checked"), "false");
  await sync.click();
  assert.equal(await paramValue(page, "predelay_sync"), true);
  await until(page, () => getComputedStyle(document.querySelector(".sync .lamp-on")).opacity === "1");
  // 5 and 30 ms sit in the second and fourth of the ten shares of the travel.
  assert.equal(await valueText(page, "Room Pre-Delay"), "1/32T");
  assert.equal(await valueText(page, "Hall Pre-Delay"), "1/16T");
  const c = await centre(page, knobSel("Hall Pre-Delay"));
  await page.mouse.move(c.x, c.y);
  assert.equal(await page.textContent("#tray-controls .label.live"), "1/16T");
  await until(page, () => document.querySelector(".praxle-tip.show"));
  assert.match(await page.textContent(".praxle-tip"), /1\/16T at 120 BPM = 83\.3 ms$/);
  await page.mouse.move(0, 0);
  await sync.focus();
  await page.keyboard.press("Enter");
  assert.equal(await valueText(page, "Hall Pre-Delay"), "30.0 ms");
});

test("labels fit their width, closing the letter spacing in 0.01 em steps before the font shrinks", async () => {
  const page = await openOrgan(browser, { ui: { drawer: true } });
  const fits = await page.$$eval(".label", (els) => Object.fromEntries(els.map((e) => [e.textContent, {
    w: e.offsetWidth, spacing: e.style.letterSpacing, font: e.style.fontSize,
  }])));
  // At 15 px with 0.06 em, "Treble Freq" is wider than its 98 px; "Threshold" just fits.
  assert.deepEqual(fits["Treble Freq"], { w: 98, spacing: "0.01em", font: "15px" });
  assert.deepEqual(fits.Threshold.spacing, "0.06em");
  assert.deepEqual(fits.RoomDecay, { w: fits.RoomDecay.w, spacing: "0.08em", font: "25px" });
  for (const [text, f] of Object.entries(fits)) assert.ok(f.w <= (f.font === "25px" ? 150 : 120), `${text} is ${f.w} wide`);

  // The live readout refits with its text and the name comes back refitted the same way.
  await setParam(page, "treblexover", 12000);
  await page.focus(knobSel("Treble Crossover"));
  assert.deepEqual(await page.$eval("#tray-controls .label.live", (e) => [e.textContent, e.style.letterSpacing]),
                   ["12000 Hz", "0.06em"]);
  await page.focus(knobSel("Bass Crossover"));
  assert.deepEqual(await page.$$eval("#tray-controls .label", (els) => els.filter((e) => e.textContent === "Treble Freq")
    .map((e) => e.style.letterSpacing)), ["0.01em"]);
});
