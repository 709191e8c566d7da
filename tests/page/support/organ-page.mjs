// Opens Tollivar's own page (not the fixture) in the shared browser, with every native call the
// page makes recorded in window.nativeCalls.
import { WAIT_MS } from "./browser.mjs";

// Runs before any page script: wraps the development back end's emitEvent as soon as it is
// installed, so calls are recorded from the first one on.
function recordNativeCalls() {
  let juce;
  window.nativeCalls = [];
  Object.defineProperty(window, "__JUCE__", {
    configurable: true,
    get: () => juce,
    set(v) {
      juce = v;
      const emit = v.backend.emitEvent;
      v.backend.emitEvent = function (id, payload) {
        if (id === "__juce__invoke") window.nativeCalls.push({ name: payload.name, params: payload.params });
        return emit.call(this, id, payload);
      };
    },
  });
}

/** The page's storage key for its UI state in the development back end. */
export const UI_KEY = "praxle-ui-/ui/index.html";

/** Opens the organ page; ui (an object) is stored as its saved UI state before it loads, and
    init (a function) runs in the page before any of its scripts. */
export async function openOrgan(browser, { query = "", ui, viewport, init } = {}) {
  const page = await browser.open();
  if (viewport) await page.setViewportSize(viewport);
  if (ui) await page.evaluate(([k, v]) => localStorage.setItem(k, v), [UI_KEY, JSON.stringify(ui)]);
  await page.addInitScript(recordNativeCalls);
  if (init) await page.addInitScript(init);
  await page.goto(`${browser.origin}/ui/index.html${query}`);
  await page.waitForFunction(() => document.body.classList.contains("loaded"), null, { timeout: WAIT_MS });
  return page;
}

/** Sets a parameter's real value through the page's own runtime, as the host would. */
export const setParam = (page, id, v) =>
  page.evaluate(async ([id, v]) => (await import("/ui/praxle/praxle.js")).param(id).set(v), [id, v]);

/** A parameter's real value. */
export const paramValue = (page, id) =>
  page.evaluate(async (id) => (await import("/ui/praxle/praxle.js")).param(id).value(), id);

/** The parameters of the native calls named name, in order. */
export const callsOf = (page, name) => page.evaluate((n) => nativeCalls.filter((c) => c.name === n).map((c) => c.params), name);
