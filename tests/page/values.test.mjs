// The runtime's pure modules, imported straight into Node with no window: tapers, value texts
// and framing.
import { test } from "node:test";
import assert from "node:assert/strict";
import { toPosition, fromPosition, isLogTaper } from "../../plugin/ui/praxle/praxle-taper.js";
import { formatValue, parseValue, fixedText, generalText } from "../../plugin/ui/praxle/praxle-value-text.js";
import { frameView, fitTransform } from "../../plugin/ui/praxle/praxle-frame.js";
import { readFileSync } from "node:fs";
import { paramsTable } from "./support/node-page.mjs";
import { valueText, parseTyped } from "../../plugin/ui/readouts.js";
import { isNoteKnob, syncedTip, valueOfNote } from "../../plugin/ui/predelay-sync.js";

const near = (actual, expected, tol = 1e-9) =>
  assert.ok(Math.abs(actual - expected) <= tol, `${actual} is not within ${tol} of ${expected}`);

const hz = { start: 80, end: 1200, skew: 1, label: "Hz" };
const preDelay = { start: 0, end: 250, skew: 0.5, label: "ms" };

test("positions: frequencies are logarithmic, skewed ranges follow their skew, both clamp", () => {
  near(fromPosition(hz, 0.5, true), Math.sqrt(80 * 1200));
  near(toPosition(hz, 400, true), Math.log(5) / Math.log(15));
  near(toPosition(preDelay, 62.5, false), 0.5);
  near(fromPosition(preDelay, 0.5, false), 62.5);
  const cases = [
    [hz, 20, true, 0],
    [hz, 50000, true, 1],
    [preDelay, -3, false, 0],
    [preDelay, 999, false, 1],
    [{ start: 5, end: 5, skew: 1 }, 5, false, 0],
  ];
  for (const [props, v, log, n] of cases) assert.equal(toPosition(props, v, log), n, `${v} on ${JSON.stringify(props)}`);
  for (const [props, log] of [[hz, true], [preDelay, false], [{ start: -24, end: 12, skew: 1 }, false]])
    for (const n of [0, 0.1, 0.37, 0.5, 0.9, 1]) near(toPosition(props, fromPosition(props, n, log), log), n, 1e-12);
});

test("taper choice: the table's log flag, only with a positive start", () => {
  globalThis.PRAXLE_PARAMS = { sliders: { bassxover: { ...hz, log: true }, rate: { start: 0.1, end: 10, skew: 1, label: "", log: true } } };
  assert.equal(isLogTaper("bassxover", hz), true);
  assert.equal(isLogTaper("rate", { start: 0.1, end: 10, skew: 1, label: "" }), true);
  assert.equal(isLogTaper("bassxover", { ...hz, start: 0 }), false);
  assert.equal(isLogTaper("room_predelay", preDelay), false);
  assert.equal(isLogTaper("unlisted", hz), false, "a unit alone does not make a taper");
  delete globalThis.PRAXLE_PARAMS;
});

const handle = (kind, props, v) => ({ kind, props, value: () => v });
const slider = (label, v, start = 0, end = 1) => handle("slider", { start, end, skew: 1, label }, v);

test("formatValue: toggles and choices by name", () => {
  const cases = [
    [handle("toggle", { name: "Freeze" }, true), "On"],
    [handle("toggle", { name: "Freeze" }, false), "Off"],
    [handle("choice", { choices: ["Parallel", "Series"] }, 1), "Series"],
    [handle("choice", { choices: [] }, 0), ""],
  ];
  for (const [p, text] of cases) assert.equal(formatValue(p), text, `${p.kind} ${p.value()}`);
});

test("numbers print as the framework prints them: exact ties to even, six significant digits", () => {
  const fixed = [[0.125, 2, "0.12"], [0.375, 2, "0.38"], [2.5, 0, "2"], [3.5, 0, "4"], [-0.25, 1, "-0.2"], [12.25, 1, "12.2"],
                 [1.005, 2, "1.00"], [-0.04, 1, "-0.0"], [0, 1, "0.0"]];
  for (const [x, n, text] of fixed) assert.equal(fixedText(x, n), text, `${x} with ${n} decimals`);
  const general = [[309.839, "309.839"], [Math.fround(309.83868), "309.839"], [3500, "3500"], [0.5, "0.5"], [2000.5, "2000.5"],
                   [100000.5, "100000"], [1234567, "1.23457e+06"], [0.00001234, "1.234e-05"]];
  for (const [x, text] of general) assert.equal(generalText(x), text, `${x}`);
});

// The host's texts, pinned by the plug-in's tests (PageTables) in one file: for each continuous
// parameter, values across its range and its default, as a host shows them.
const hostTexts = JSON.parse(readFileSync(new URL("host-value-texts.json", import.meta.url), "utf8"));

test("every slider's value text is the host's, from the table's decimals and units", () => {
  globalThis.PRAXLE_PARAMS = paramsTable();
  const sliders = globalThis.PRAXLE_PARAMS.sliders;
  const { synced, ...plain } = hostTexts;
  assert.deepEqual(Object.keys(plain), Object.keys(sliders), "the host's sliders are the table's");
  for (const [id, cases] of Object.entries(plain))
    for (const [value, text] of cases) assert.equal(formatValue({ id, kind: "slider", props: sliders[id], value: () => value }), text, id);
  delete globalThis.PRAXLE_PARAMS;
});

test("a synced pre-delay reads as the host's note value and takes its name back; the tip shows the ms", () => {
  globalThis.PRAXLE_PARAMS = paramsTable();
  const sliders = globalThis.PRAXLE_PARAMS.sliders;
  assert.deepEqual(Object.keys(hostTexts.synced), Object.keys(sliders).filter(isNoteKnob), "both pre-delays, no other");
  for (const [id, cases] of Object.entries(hostTexts.synced))
    for (const [value, text] of cases) {
      const p = { id, kind: "slider", props: sliders[id], value: () => value };
      assert.equal(valueText(p, true), text, `${id} at ${value}`);
      const typed = parseTyped(p, text.toLowerCase(), true);
      assert.equal(valueText({ ...p, value: () => typed }, true), text, `typing ${text}`);
    }
  const hall = { id: "hall_predelay", kind: "slider", props: sliders.hall_predelay, value: () => 30 };
  assert.equal(valueText(hall), "30.0 ms", "milliseconds while not synced");
  assert.equal(parseTyped(hall, "1/16", false), null, "a note's name means nothing while not synced");
  const tips = [
    [valueOfNote(sliders.hall_predelay, "1/16"), 120, "1/16 at 120 BPM = 125.0 ms"],
    [valueOfNote(sliders.hall_predelay, "1/8T"), 90, "1/8T at 90 BPM = 222.2 ms"],
    [valueOfNote(sliders.hall_predelay, "1/4"), undefined, "1/4 at 120 BPM = 500.0 ms"],
    [valueOfNote(sliders.hall_predelay, "1/4"), 100, "1/4 at 100 BPM would be 600.0 ms: held to 500.0 ms, the longest pre-delay"],
  ];
  for (const [v, bpm, text] of tips) assert.equal(syncedTip(sliders.hall_predelay, v, bpm), text);
  delete globalThis.PRAXLE_PARAMS;
});

test("parseValue", () => {
  const treble = slider("Hz", 0, 1000, 12000);
  const release = slider("ms", 0, 20, 2000);
  const decay = slider("s", 0, 0.2, 20);
  const output = slider("dB", 0, -24, 12);
  const mult = slider("x", 0, 0.25, 4);
  const pct = slider("%", 0);
  const preDelayMs = slider("ms", 0, 0, 250);
  const cases = [
    [treble, "3.5k", 3500],
    [treble, "2 kHz", 2000],
    [treble, "5000hz", 5000],
    [release, "1.2 s", 1200],
    [decay, "300 ms", 0.3],
    [output, "−2", -2],
    [output, "+3 dB", 3],
    [mult, "1,5", 1.5],
    [mult, ".5", 0.5],
    [mult, "2×", 2],
    [pct, "40", 0.4],
    [pct, " 40% ", 0.4],
    [preDelayMs, "999", 250],
    [preDelayMs, "2", 2],
    [preDelayMs, "0.5 s", 250],
    [mult, "5.", null],
    [mult, "abc", null],
    [mult, "", null],
    [mult, "3 apples", null],
    [mult, "1 2", null],
  ];
  for (const [p, text, expected] of cases) {
    const got = parseValue(p, text);
    if (expected === null) assert.equal(got, null, `"${text}"`);
    else near(got, expected, 1e-12);
  }
});

test("framing: content box gets an even margin and the view is centred and letterboxed", () => {
  const box = { left: 131, right: 1404, top: 8 };
  assert.deepEqual(frameView(1536, 1130, box), { x: 86, y: -37, w: 1363, h: 1212, pad: 45 });
  assert.deepEqual(frameView(1536, 1502, box), { x: 86, y: -37, w: 1363, h: 1584, pad: 45 });
  assert.deepEqual(frameView(1536, 1024, null), { x: 0, y: 0, w: 1536, h: 1024, pad: 0 });
  for (const [innerW, innerH] of [[864, 768], [1200, 768], [864, 1400]]) {
    const view = frameView(1536, 1130, box);
    const { scale, tx, ty } = fitTransform(view, innerW, innerH);
    const left = view.x * scale + tx;
    const top = view.y * scale + ty;
    const right = innerW - (left + view.w * scale);
    const bottom = innerH - (top + view.h * scale);
    near(left, right, 1e-9);
    near(top, bottom, 1e-9);
    assert.ok(Math.min(left, top) >= -1e-9 && Math.abs(Math.min(left, top)) < 1e-9, "one pair of edges touches");
  }
});
