// The alignment overlay on the organ page: every mirror pair and on-axis part of the main panel,
// the rail and the drawer within tolerance, and a misplaced knob caught.
import { test, before, after } from "node:test";
import assert from "node:assert/strict";
import { startBrowser, until } from "./support/browser.mjs";
import { openOrgan } from "./support/organ-page.mjs";

let browser;
before(async () => {
  browser = await startBrowser();
});
after(() => browser && browser.close());

async function overlaid(ui) {
  const page = await openOrgan(browser, { query: "?align", ui });
  await until(page, () => window.praxleAlign && document.querySelector("#stage > svg.praxle-align"));
  return page;
}

const section = (report, title) => {
  const lines = report.split("\n");
  const start = lines.findIndex((l) => l.startsWith(title));
  const end = lines.findIndex((l, i) => i > start && l === "");
  return lines.slice(start + 1, end < 0 ? undefined : end);
};

for (const [state, ui] of [["closed", undefined], ["open", { drawer: true }]])
  test(`drawer ${state}: one axis at 769, every mirror pair and on-axis part within tolerance`, async () => {
    const page = await overlaid(ui);
    const report = await page.evaluate(() => praxleAlign.report());
    for (const title of ["AXES", "ON-AXIS PARTS OFF CENTRE", "MIRROR PAIRS", "MIRRORED COLUMNS", "NEAR MISSES", "UNEVEN RHYTHM"])
      assert.ok(report.includes(`\n${title}`) || report.startsWith(title), `missing ${title}`);
    assert.ok(!report.includes("✗"), report);

    const { axes } = await page.evaluate(() => praxleAlign.data());
    assert.equal(axes.length, 1);
    assert.ok(Math.abs(axes[0].x - 769) <= 0.5, `axis at ${axes[0].x}`);
    const centred = section(report, "ON-AXIS").map((l) => l.trim().split(" (")[0]);
    assert.deepEqual(centred.sort(), ["✓ brand-mark", "✓ brand-wordmark", `✓ door-label "${ui ? "Close" : "Advanced"}"`, "✓ rail",
                                      '✓ title "Default"'].sort());
    const pairs = section(report, "MIRROR PAIRS").map((l) => l.trim().split(" (")[0]);
    assert.deepEqual(pairs.filter((p) => p === "✓ lit").length, 3, "the three knob pairs");
    assert.deepEqual(pairs.filter((p) => p === "✓ ticks").length, 3);
    assert.deepEqual(pairs.filter((p) => p === "✓ button").length, 3, "the rail's three button pairs");
    assert.equal(section(report, "MIRRORED COLUMNS").length, 3);
  });

test("a knob moved to the old panel position shows as a failing pair; G hides the layer", async () => {
  const page = await overlaid();
  const report = await page.evaluate(() => {
    const canvas = [...document.querySelectorAll("#controls canvas.lit")].find((c) => c.dataset.cx === "681");
    canvas.dataset.cx = "684.5";
    canvas.style.left = `${parseFloat(canvas.style.left) + 3.5}px`;
    return praxleAlign.report();
  });
  assert.match(report, /✗ lit \(684\.5, 832\.0\) \| lit \(857\.0, 832\.0\) {2}x \+3\.5 {2}y \+0\.0/);
  await page.keyboard.press("g");
  assert.equal(await page.$eval("svg.praxle-align", (el) => el.style.display), "none");
});
