// Runs the page modules under Node: a minimal window, the development back end (the same script
// the browser runs) and the parameter table, then the modules themselves.
import { readFileSync } from "node:fs";
import { fileURLToPath } from "node:url";
import vm from "node:vm";

export const uiDir = new URL("../../../plugin/ui/", import.meta.url);

function installWindow() {
  const store = new Map();
  const realSetInterval = globalThis.setInterval;
  Object.assign(globalThis, {
    window: globalThis,
    location: new URL("http://127.0.0.1/ui/index.html"),
    localStorage: {
      getItem: (k) => (store.has(k) ? store.get(k) : null),
      setItem: (k, v) => store.set(k, String(v)),
    },
    addEventListener() {},
    requestAnimationFrame: (fn) => setTimeout(fn, 0),
    // The back end's meter timer must not keep the test process alive.
    setInterval: (fn, ms) => realSetInterval(fn, ms).unref(),
    fetch: async (url) => {
      const name = new URL(url).pathname.split("/").pop();
      return { ok: true, json: async () => JSON.parse(readFileSync(new URL(name, uiDir), "utf8")) };
    },
  });
}

// A classic script as the browser runs it: document.currentScript names its own address, so the
// modules it imports dynamically resolve beside it.
function runScript(name) {
  const url = new URL(name, uiDir);
  const file = fileURLToPath(url);
  globalThis.document = { currentScript: { src: url.href } };
  try {
    vm.runInThisContext(readFileSync(file, "utf8"), {
      filename: file,
      importModuleDynamically: vm.constants.USE_MAIN_CONTEXT_DEFAULT_LOADER,
    });
  } finally {
    delete globalThis.document;
  }
}

/** Installs the back end and imports the named modules of the page's praxle folder. */
export async function loadPage(...modules) {
  installWindow();
  runScript("params.js");
  runScript("praxle/praxle-dev.js");
  // Under Node the modules below load from disk at once, so wait for the back end's function
  // names as the browser's module loading would.
  await until(() => window.__JUCE__.initialisationData.__juce__functions.length > 0, 3000, "native function names");
  const loaded = {};
  for (const m of modules) Object.assign(loaded, await import(new URL(`praxle/${m}`, uiDir)));
  return loaded;
}

/** Resolves once pred() holds, polling; rejects after ms. */
export async function until(pred, ms = 3000, what = "condition") {
  const deadline = Date.now() + ms;
  while (!pred()) {
    if (Date.now() > deadline) throw new Error(`timed out waiting for ${what}`);
    await new Promise((r) => setTimeout(r, 5));
  }
}

/** The page's parameter table, params.js, read in a context of its own. */
export function paramsTable() {
  const context = { window: {} };
  vm.runInNewContext(readFileSync(new URL("params.js", uiDir), "utf8"), context);
  return context.window.PRAXLE_PARAMS;
}
