// The organ page's pure modules, imported straight into Node with no window: its value texts and
// how they read back, the framing of the organ, the placing of cut-outs and the knobs' tick scale.
import { test } from "node:test";
import assert from "node:assert/strict";
import { valueText, parseTyped } from "../../plugin/ui/readouts.js";
import { anchoredBox, CONTENT_BOX, CX, DRAWER_ART, MAIN_KNOBS, STAGE_CLOSED_H, STAGE_OPEN_H, STAGE_W, drawerX, SLIDE_THUMB,
         DRAWSTOP } from "../../plugin/ui/layout.js";
import { tickMarks } from "../../plugin/ui/knob-geometry.js";
import { frameView } from "../../plugin/ui/praxle/praxle-frame.js";
import { formatValue } from "../../plugin/ui/praxle/praxle-value-text.js";
import { paramsTable } from "./support/node-page.mjs";

const near = (a, b, tol = 1e-9) => assert.ok(Math.abs(a - b) <= tol, `${a} vs ${b}`);

/** A handle of a slider with the given id, label and range, at value v. */
const slider = (id, label, start, end) => (v) => ({ id, kind: "slider", props: { start, end, skew: 1, label, name: id },
                                                     value: () => v });
const blend = slider("blend", "%", 0, 1);
const output = slider("output", "dB", -24, 12);
const decay = slider("room_decay", "s", 0.2, 20);
const preDelay = slider("room_predelay", "ms", 0, 250);
const release = slider("duck_release", "ms", 20, 2000);
const mult = slider("bassmult", "x", 0.25, 4);
const drift = slider("drift", "cents", 0.5, 20);
const mix = slider("mix", "%", 0, 1);
const xover = slider("treblexover", "Hz", 1000, 12000);

// The table's decimals, which the value texts read by ID.
globalThis.PRAXLE_PARAMS = paramsTable();

test("value texts: the blend as its ratio, every other control as the host shows it", () => {
  const cases = [
    [blend(0), "All Room"], [blend(0.004), "All Room"], [blend(0.3), "70 : 30"], [blend(0.5), "50 : 50"],
    [blend(0.996), "All Hall"], [blend(1), "All Hall"],
  ];
  for (const [p, text] of cases) assert.equal(valueText(p), text, `${p.id} at ${p.value()}`);
  const others = [output(-3), decay(12.34), preDelay(2.4), mult(2), drift(12.25), mix(0.3), xover(3500),
                  { id: "freeze", kind: "toggle", props: { name: "Freeze" }, value: () => true }];
  for (const p of others) assert.equal(valueText(p), formatValue(p), p.id);
  assert.equal(valueText(preDelay(2.4)), "2.4 ms", "the table's one decimal");
});

test("a value's text, committed unchanged, leaves the value as it was", () => {
  const shown = [blend(0), blend(0.3), blend(0.47), blend(1), output(-3), output(0), output(1.5), decay(2.5), decay(12.3),
                 preDelay(30), mult(1.3), drift(4), mix(0.75), xover(400 * 10)];
  for (const p of shown) near(parseTyped(p, valueText(p)), p.value(), 1e-9);
});

test("typed text: the blend as a ratio or its end names, units elsewhere, null for the unreadable", () => {
  const cases = [
    [blend(0.5), " all room ", 0], [blend(0.5), "ALL HALL", 1], [blend(0.5), "70:30", 0.3], [blend(0.5), "1 : 3", 0.75],
    [blend(0.5), "25%", 0.25], [blend(0.5), "70 : x", null], [blend(0.5), "room", null],
    [output(0), "−3.0 dB", -3], [output(0), "-3.0 dB", -3], [preDelay(5), "2", 2], [release(300), "0.5 s", 500], [preDelay(5), "soon", null],
  ];
  for (const [p, text, v] of cases) {
    const got = parseTyped(p, text);
    if (v === null) assert.equal(got, null, text);
    else near(got, v, 1e-12);
  }
});

test("the window frames the organ with the rail: 1363 × 1212 closed, 1363 × 1584 open", () => {
  const closed = frameView(STAGE_W, STAGE_CLOSED_H, CONTENT_BOX);
  const open = frameView(STAGE_W, STAGE_OPEN_H, CONTENT_BOX);
  assert.deepEqual([closed.w, closed.h, open.w, open.h], [1363, 1212, 1363, 1584]);
});

test("placement is mirror-balanced about the axis, and cut-outs land on their anchors", () => {
  for (let k = 0; k < 3; k++) near(MAIN_KNOBS[k].x + MAIN_KNOBS[MAIN_KNOBS.length - 1 - k].x, 2 * CX);
  near(drawerX(DRAWER_ART.w / 2), CX);
  for (const [art, b] of [[SLIDE_THUMB, 31.5], [DRAWSTOP, 50]]) {
    const box = anchoredBox(art, 400, 300, b);
    near(box.left + box.originX, 400);
    near(box.top + box.originY, 300);
    near(box.width * (art.body / art.w), b);
  }
});

test("tick scale: first lower left, middle straight up, last lower right; those three reach further in", () => {
  const d = 136;
  const { lines } = tickMarks(d);
  const [first, middle, last] = [lines[0], lines[5], lines[10]];
  assert.equal(lines.length, 11);
  assert.ok(first.x2 < 0 && first.y2 > 0, "first lower left");
  near(middle.x2, 0);
  assert.ok(middle.y2 < 0, "middle up");
  assert.ok(last.x2 > 0 && last.y2 > 0, "last lower right");
  const inner = (l) => Math.hypot(l.x1, l.y1);
  for (const l of lines) {
    near(Math.hypot(l.x2, l.y2), d / 2 + 0.09 * d);
    near(inner(l), d / 2 + 0.045 * d - (l.end ? 1.5 : 0));
  }
  assert.deepEqual(lines.map((l) => l.end).filter(Boolean).length, 3);
});
