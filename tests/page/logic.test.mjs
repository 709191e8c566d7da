// Pure logic of the page modules: tapers, value texts, framing, edit tolerance, preset stepping
// and the rail's wheel accumulator.
import { test } from "node:test";
import assert from "node:assert/strict";
import { loadPage } from "./support/node-page.mjs";

const page = await loadPage("praxle.js", "praxle-presets.js", "praxle-topbar.js");
const { toPosition, fromPosition, isLogTaper, formatValue, parseValue, frameView, fitTransform } = page;
const { sameValue, stepIndex, wheelStepper } = page;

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

test("taper choice: label Hz or a table log flag, only with a positive start", () => {
  assert.equal(isLogTaper("bassxover", hz), true);
  assert.equal(isLogTaper("x", { ...hz, start: 0 }), false);
  assert.equal(isLogTaper("room_predelay", preDelay), false);
  window.PRAXLE_PARAMS.sliders.rate_hz_free = { start: 0.1, end: 10, skew: 1, label: "", log: true };
  assert.equal(isLogTaper("rate_hz_free", { start: 0.1, end: 10, skew: 1, label: "" }), true);
  delete window.PRAXLE_PARAMS.sliders.rate_hz_free;
});

const handle = (kind, props, v) => ({ kind, props, value: () => v });
const slider = (label, v, start = 0, end = 1) => handle("slider", { start, end, skew: 1, label }, v);

test("formatValue", () => {
  const cases = [
    [handle("toggle", { name: "Freeze" }, true), "On"],
    [handle("toggle", { name: "Freeze" }, false), "Off"],
    [handle("choice", { choices: ["Parallel", "Series"] }, 1), "Series"],
    [handle("choice", { choices: [] }, 0), ""],
    [slider("%", 0.3), "30%"],
    [slider("%", 45.4, 0, 100), "45%"],
    [slider("Hz", 10000, 1000, 12000), "10.0 kHz"],
    [slider("Hz", 3500, 1000, 12000), "3.50 kHz"],
    [slider("Hz", 400, 80, 1200), "400 Hz"],
    [slider("dB", 1, -24, 12), "+1.0 dB"],
    [slider("dB", 0, -24, 12), "0.0 dB"],
    [slider("dB", -0.04, -24, 12), "0.0 dB"],
    [slider("dB", -3, -24, 12), "-3.0 dB"],
    [slider("x", 4, 0.25, 4), "4.0"],
  ];
  for (const [p, text] of cases) assert.equal(formatValue(p), text, `${p.props.label ?? p.kind} ${p.value()}`);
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

test("edit tolerance: 0.1 % of the larger magnitude, absolute 0.001 below 1, exact otherwise", () => {
  const cases = [
    [30, 30.01, true],
    [30, 30.05, false],
    [0, 0.0004, true],
    [0, 0.002, false],
    [-24, -24.02, true],
    ["Series", "Series", true],
    ["Series", "series", false],
    [true, true, true],
    [1, true, false],
  ];
  for (const [a, b, same] of cases) assert.equal(sameValue(a, b), same, `${a} vs ${b}`);
});

test("stepping wraps at both ends and falls back to the first entry", () => {
  const f = (name) => ({ kind: "factory", name });
  const u = (name) => ({ kind: "user", name });
  const all = [f("Default"), f("Cathedral"), u("Mine"), u("Yours")];
  const factoryOnly = all.slice(0, 2);
  const cases = [
    [all, u("Yours"), 1, 0],
    [all, f("Default"), -1, 3],
    [factoryOnly, f("Default"), -1, 1],
    [all, f("Cathedral"), 1, 2],
    [all, u("Gone"), -1, 0],
    [all, u("Gone"), 1, 0],
    [all, f("Mine"), 1, 0],
    [[], f("Default"), 1, -1],
  ];
  for (const [list, current, d, expected] of cases)
    assert.equal(stepIndex(list, current, d), expected, `${current.kind}/${current.name} ${d}`);
});

test("rail wheel: deltas add up to 40 for one step, then start again from 0", () => {
  const cases = [
    [[15, 15, 15], [0, 0, 1]],
    [[15, 15, 15, 15, 15], [0, 0, 1, 0, 0]],
    [[120], [1]],
    [[-40], [-1]],
    [[30, -30, 30], [0, 0, 0]],
    [[-25, -25, 10, 35], [0, -1, 0, 1]],
  ];
  for (const [deltas, steps] of cases) {
    const wheel = wheelStepper();
    assert.deepEqual(deltas.map(wheel), steps, deltas.join(","));
  }
});
