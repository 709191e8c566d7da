// Parameter handles and the preset/A-B/undo model, driven through the development back end.
import { test } from "node:test";
import assert from "node:assert/strict";
import { readFileSync } from "node:fs";
import { loadPage, until } from "./support/node-page.mjs";

const { param, native, ready, presetModel } = await loadPage("praxle.js", "praxle-presets.js");
await ready;

const known = (...ids) => until(() => ids.every((id) => param(id).known), 3000, ids.join(","));
const presets = presetModel();
await presets.ready;
await known("mix", "bassxover", "bypass", "routing");

// The project's one version number; the plug-in takes it from here at build time.
const projectVersion = readFileSync(new URL("../../VERSION", import.meta.url), "utf8").trim();
const near = (a, b, tol) => assert.ok(Math.abs(a - b) <= tol, `${a} vs ${b}`);
// Under Node an animation frame is the next timer turn, so a timer queued after a change runs
// after the edit check that the change queued.
const settled = () => new Promise((r) => setTimeout(r, 0));

test("a slider position travels as the page's own real value; defaults are control positions", async () => {
  const x = param("bassxover");
  near(x.defaultNorm(), Math.log(5) / Math.log(15), 1e-12);
  x.setNorm(0.5);
  near(x.value(), Math.sqrt(80 * 1200), 1e-9);
  near(x.norm(), 0.5, 1e-12);
  assert.equal(param("routing").defaultNorm(), 0);
  assert.equal(param("room_predelay").defaultNorm(), Math.sqrt(5 / 250));
});

test("the first list arrives with every factory preset and the kept bypass", () => {
  assert.equal(presets.model.factory.length, 25);
  assert.deepEqual(presets.model.current, { kind: "factory", name: "Default" });
  assert.deepEqual(presets.model.keep, ["bypass"]);
  assert.equal(presets.model.version, projectVersion);
  assert.ok(!("bypass" in presets.values()) && "routing" in presets.values());
});

test("the page's packages carry the project's version", () => {
  for (const file of ["../../package.json", "../../tools/art/package.json"])
    assert.equal(JSON.parse(readFileSync(new URL(file, import.meta.url), "utf8")).version, projectVersion, file);
});

test("edit detection: tolerance around the preset's value, bypass never counts", async () => {
  await presets.load("factory", "Cathedral");
  await settled();
  assert.equal(presets.model.edited, false);
  const mix = param("mix");
  const target = presets.model.factory.find((p) => p.name === "Cathedral").values.mix;
  const cases = [
    [target + 0.0004, false],
    [target + 0.005, true],
    [target, false],
  ];
  for (const [v, edited] of cases) {
    mix.set(v);
    await settled();
    assert.equal(presets.model.edited, edited, `mix ${v}`);
  }
  param("bypass").set(true);
  await settled();
  assert.equal(presets.model.edited, false);
  param("bypass").set(false);
  param("routing").set(1);
  await settled();
  assert.equal(presets.model.edited, true, "a choice by name");
  await presets.load("factory", "Cathedral");
});

test("A/B: the first switch copies, later switches restore each side; copy keeps the side", async () => {
  await presets.load("factory", "Default");
  const mix = param("mix");
  await until(() => Math.abs(mix.value() - 0.3) < 1e-9, 3000, "Default's mix");
  presets.toggleAB();
  assert.equal(presets.model.ab.side, "B");
  assert.deepEqual(presets.model.ab.B, presets.model.ab.A);
  assert.equal(mix.value(), 0.3);
  mix.set(0.9);
  presets.toggleAB();
  await until(() => Math.abs(mix.value() - 0.3) < 1e-9, 3000, "A's mix back");
  assert.equal(presets.model.ab.B.mix, 0.9);
  presets.toggleAB();
  await until(() => Math.abs(mix.value() - 0.9) < 1e-9, 3000, "B's edit back");
  presets.toggleAB();
  await until(() => Math.abs(mix.value() - 0.3) < 1e-9, 3000, "A again");
  mix.set(0.55);
  presets.copyAB();
  assert.equal(presets.model.ab.side, "A");
  assert.deepEqual(presets.model.ab.B, presets.values());
  assert.equal(presets.model.ab.B.mix, 0.55);
});

test("stepping wraps across factory and user presets", async () => {
  const saved = await presets.save("  My: Hall/2 ");
  assert.equal(saved, "My Hall2");
  assert.deepEqual(presets.model.current, { kind: "user", name: "My Hall2" });
  await presets.step(1);
  assert.deepEqual(presets.model.current, { kind: "factory", name: "Default" });
  await presets.step(-1);
  assert.deepEqual(presets.model.current, { kind: "user", name: "My Hall2" });
  await presets.remove("My Hall2");
  assert.deepEqual(presets.model.current, { kind: "factory", name: "Default" });
  assert.equal(await presets.save("???"), "");
  await presets.step(-1);
  assert.deepEqual(presets.model.current, { kind: "factory", name: "Seasick Choir" });
});

test("levels: undo availability follows; a preset serial change elsewhere refetches the list", async () => {
  await until(() => presets.model.canUndo, 3000, "canUndo");
  await native.loadPreset("factory", "Crypt");
  await until(() => presets.model.current.name === "Crypt", 3000, "refetch after a load made elsewhere");
});
