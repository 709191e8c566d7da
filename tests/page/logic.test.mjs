// Pure logic of the preset model and the rail, loaded with the runtime they import: edit
// tolerance, preset stepping and the rail's wheel accumulator.
import { test } from "node:test";
import assert from "node:assert/strict";
import { loadPage } from "./support/node-page.mjs";

const { sameValue, stepIndex, wheelStepper } = await loadPage("praxle-presets.js", "praxle-topbar.js");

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
