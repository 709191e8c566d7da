// Development back end: stands in for the editor when a page is opened in an ordinary browser,
// so pages can be built, tried and tested without the plug-in. Loaded as a classic script after
// params.js and before any module, so JUCE's front-end library finds this back end in place. A
// page may set PRAXLE_DEV before it: { lockIds: the parameters its preset lock keeps, functions:
// { name: (values, ...args) => answer } for its own native functions, given the current values }.
// Inside the plug-in the editor has installed its own back end first and this script only loads
// the alignment overlay when the address asks for it.
(function () {
  "use strict";

  const scriptUrl = (typeof document !== "undefined" && document.currentScript && document.currentScript.src) || location.href;

  if (/\balign\b/.test(location.search))
    window.addEventListener("load", () => {
      import(new URL("praxle-align.js", scriptUrl).href).catch((e) => console.warn("[praxle-dev] overlay:", e.message));
    });

  if (window.__JUCE__) return;

  const LEVELS_HZ = 30;

  const table = window.PRAXLE_PARAMS || {};
  // The plug-in's version, which the build writes into params.js from VERSION.
  const version = table.version || "";
  const effect = window.PRAXLE_DEV || {};
  const sliders = table.sliders || {};
  const toggles = table.toggles || {};
  const combos = table.combos || {};
  const kindOf = (id) => (id in sliders ? "slider" : id in toggles ? "toggle" : id in combos ? "comboBox" : null);
  const allIds = [...Object.keys(sliders), ...Object.keys(toggles), ...Object.keys(combos)];

  const storage = {
    get(key) {
      try { return window.localStorage.getItem(key); } catch (e) { return null; }
    },
    set(key, text) {
      try { window.localStorage.setItem(key, text); } catch (e) { /* the value then lives only as long as the page */ }
    },
  };
  const uiKey = "praxle-ui-" + location.pathname;
  const userKey = "praxle-user-presets-" + location.pathname;
  const settingsKey = "praxle-settings-" + location.pathname;

  // A choice's relay value is its index spread over 0..1, the form the front-end library expects.
  const choiceSteps = (c) => Math.max(1, c.choices.length - 1);
  const isLog = (s) => s.start > 0 && !!s.log;
  const sliderPosition = (s, v) => {
    if (s.end === s.start) return 0;
    if (isLog(s)) return Math.log(v / s.start) / Math.log(s.end / s.start);
    return Math.pow((v - s.start) / (s.end - s.start), s.skew);
  };
  const defaultRelayValue = (id) => {
    const kind = kindOf(id);
    if (kind === "slider") return sliders[id].def;
    if (kind === "toggle") return !!toggles[id].def;
    return combos[id].def / choiceSteps(combos[id]);
  };

  let state = Object.fromEntries(allIds.map((id) => [id, defaultRelayValue(id)]));
  const history = []; // { snap, open }
  const future = [];
  let gestureOpen = false;
  let gestureRecorded = false;

  let factory = [];
  let keep = ["bypass"];
  let current = { kind: "factory", name: "Default" };
  let serial = 0;
  let user = readUserPresets();
  // The preset lock keeps the page's level controls through preset loads; like the processor's
  // settings file, the stored choice is what a new page starts with.
  const lockIds = (effect.lockIds || []).filter((id) => id in sliders);
  let locked = readLock();

  // ---- delivery to the page ----------------------------------------------------------------

  const listeners = new Map(); // event id -> Map(handle number -> fn)
  let nextHandle = 0;

  function emitByBackend(eventId, payload) {
    // Real back ends hand JSON text across; cloning keeps the page from sharing our objects.
    const text = typeof payload === "string" ? payload : JSON.stringify(payload === undefined ? null : payload);
    setTimeout(() => {
      const fns = listeners.get(eventId);
      if (fns) for (const fn of [...fns.values()]) fn(JSON.parse(text));
    }, 0);
  }

  const relayId = (id) => "__juce__" + kindOf(id) + id;
  const sendValue = (id) => emitByBackend(relayId(id), { eventType: "valueChanged", value: state[id] });
  const sendAllValues = () => allIds.forEach(sendValue);

  function properties(id) {
    const kind = kindOf(id);
    if (kind === "slider") {
      const { def, ...fields } = sliders[id];
      return { ...fields, numSteps: 2147483647, interval: 0, parameterIndex: -1 };
    }
    if (kind === "toggle") return { name: toggles[id].name, parameterIndex: -1 };
    return { name: combos[id].name, choices: combos[id].choices, parameterIndex: -1 };
  }

  // ---- undo ----------------------------------------------------------------------------------

  function record(open) {
    const last = history[history.length - 1];
    if (gestureOpen && last && last.open) return;
    history.push({ snap: { ...state }, open });
    future.length = 0;
  }

  function restore(snap) {
    state = { ...snap };
    sendAllValues();
  }

  function onRelayEvent(id, e) {
    switch (e && e.eventType) {
      case "requestInitialUpdate":
        emitByBackend(relayId(id), { eventType: "propertiesChanged", ...properties(id) });
        sendValue(id);
        break;
      case "sliderDragStarted":
        gestureOpen = true;
        gestureRecorded = false;
        break;
      case "sliderDragEnded":
        gestureOpen = false;
        if (history.length) history[history.length - 1].open = false;
        break;
      case "valueChanged":
        // A gesture's entry is taken at its first change, so a click that moves nothing
        // leaves no empty undo step behind.
        if (!gestureOpen) record(false);
        else if (!gestureRecorded) {
          gestureRecorded = true;
          record(true);
        }
        state[id] = e.value;
        break;
    }
  }

  // ---- presets -------------------------------------------------------------------------------

  const compared = () => allIds.filter((id) => !keep.includes(id));
  const round4 = (v) => Math.round(v * 1e4) / 1e4;

  function presetForm(id, relayValue) {
    const kind = kindOf(id);
    if (kind === "slider") return round4(relayValue);
    if (kind === "toggle") return !!relayValue;
    const c = combos[id];
    return c.choices[Math.round(relayValue * choiceSteps(c))] ?? c.choices[0];
  }

  function relayForm(id, value) {
    const kind = kindOf(id);
    if (kind === "slider") {
      const s = sliders[id];
      const v = typeof value === "boolean" ? (value ? s.end : s.start) : Number(value);
      return Number.isFinite(v) ? Math.min(s.end, Math.max(s.start, v)) : s.def;
    }
    if (kind === "toggle") return !!value;
    const c = combos[id];
    let index = 0;
    if (typeof value === "number") index = Math.min(c.choices.length - 1, Math.max(0, Math.round(value)));
    else {
      const found = c.choices.findIndex((n) => n.toLowerCase() === String(value).toLowerCase());
      index = Math.max(0, found);
    }
    return index / choiceSteps(c);
  }

  const completeValues = (values) =>
    Object.fromEntries(compared().map((id) => [id, presetForm(id, id in values ? relayForm(id, values[id]) : defaultRelayValue(id))]));

  const pageForm = (p) => ({ name: p.name, category: p.category, values: completeValues(p.values || {}) });

  const presetList = () => ({
    factory: factory.map(pageForm),
    user: user.map(pageForm),
    current: { ...current },
    keep: [...keep],
    version,
  });

  function applyValues(values, fillMissing, alsoKept = []) {
    history.push({ snap: { ...state }, open: false });
    future.length = 0;
    for (const id of compared().filter((i) => !alsoKept.includes(i))) {
      if (values && id in values) state[id] = relayForm(id, values[id]);
      else if (fillMissing) state[id] = defaultRelayValue(id);
    }
    sendAllValues();
  }

  function readUserPresets() {
    try {
      const list = JSON.parse(storage.get(userKey) || "[]");
      return Array.isArray(list) ? list.filter((p) => p && typeof p.name === "string") : [];
    } catch (e) {
      return [];
    }
  }

  function readLock() {
    try {
      return JSON.parse(storage.get(settingsKey) || "{}").presetLock === true;
    } catch (e) {
      return false;
    }
  }

  const lockRecord = () => ({ on: locked, ids: [...lockIds] });

  function setLock(on) {
    locked = on === true;
    storage.set(settingsKey, JSON.stringify({ presetLock: locked }));
    return lockRecord();
  }

  const byName = (a, b) => a.name.localeCompare(b.name, undefined, { numeric: true, sensitivity: "base" });
  const cleanName = (text) => String(text ?? "").trim().replace(/[\\/:*?"<>|]/g, "").slice(0, 64).trim();

  const factoryLoaded = fetch(new URL("../presets.json", scriptUrl).href)
    .then((r) => (r.ok ? r.json() : {}))
    .catch(() => ({}))
    .then((file) => {
      factory = Array.isArray(file && file.presets) ? file.presets : [];
      for (const id of Array.isArray(file && file.keep) ? file.keep : []) if (!keep.includes(id)) keep.push(id);
      current = { kind: "factory", name: factory.length ? factory[0].name : "Default" };
    });

  async function loadPreset(kind, name) {
    await factoryLoaded;
    const list = kind === "factory" ? factory : user;
    const found = list.find((p) => p.name === name);
    if (found) {
      applyValues(found.values || {}, true, locked ? lockIds : []);
      current = { kind: kind === "factory" ? "factory" : "user", name: found.name };
      serial++;
    }
    return presetList();
  }

  function savePreset(text) {
    const name = cleanName(text);
    if (!name) return { ...presetList(), saved: "" };
    const sound = Object.fromEntries(compared().map((id) => [id, presetForm(id, state[id])]));
    user = user.filter((p) => p.name !== name).concat({ name, category: "User", values: sound }).sort(byName);
    storage.set(userKey, JSON.stringify(user));
    current = { kind: "user", name };
    serial++;
    return { ...presetList(), saved: name };
  }

  function deletePreset(text) {
    const name = String(text ?? "");
    user = user.filter((p) => p.name !== name);
    storage.set(userKey, JSON.stringify(user));
    if (current.kind === "user" && current.name === name) {
      current = { kind: "factory", name: factory.length ? factory[0].name : "Default" };
      serial++;
    }
    return presetList();
  }

  // ---- native functions ----------------------------------------------------------------------

  const functions = {
    defaults: () =>
      Object.fromEntries(allIds.map((id) => {
        const kind = kindOf(id);
        if (kind === "slider") return [id, sliderPosition(sliders[id], sliders[id].def)];
        return [id, kind === "toggle" ? (toggles[id].def ? 1 : 0) : defaultRelayValue(id)];
      })),
    undo: () => {
      const entry = history.pop();
      if (entry) {
        future.push({ ...state });
        restore(entry.snap);
      }
    },
    redo: () => {
      const snap = future.pop();
      if (snap) {
        history.push({ snap: { ...state }, open: false });
        restore(snap);
      }
    },
    getUiState: () => storage.get(uiKey) || "",
    setUiState: (text) => storage.set(uiKey, String(text)),
    setStageSize: () => undefined,
    setWindowWidth: () => undefined,
    praxleLog: (text) => console.log("[praxleLog]", String(text)),
    presets: () => presetList(),
    loadPreset: (kind, name) => loadPreset(kind, name),
    savePreset: (name) => savePreset(name),
    deletePreset: (name) => deletePreset(name),
    revealPresets: () => console.log("[praxle-dev] reveal presets folder"),
    applyValues: (values) => {
      if (values && typeof values === "object") applyValues(values, false);
    },
    presetLock: () => lockRecord(),
    setPresetLock: (on) => setLock(on),
    ...Object.fromEntries(Object.entries(effect.functions || {}).map(([name, fn]) => [name, (...args) => fn({ ...state }, ...args)])),
  };

  async function invoke({ name, params, resultId }) {
    const fn = functions[name];
    let result;
    try {
      result = fn ? await fn(...(Array.isArray(params) ? params : [])) : undefined;
    } catch (e) {
      console.warn("[praxle-dev]", name, e);
    }
    emitByBackend("__juce__complete", { promiseId: resultId, result });
  }

  // ---- the back end object -------------------------------------------------------------------

  // The names come from the one list that the runtime binds. A classic script can import it only
  // asynchronously, so the list is filled in place when it arrives. That is before the front-end
  // library or the runtime read it: they import the same file, and this request for it comes first.
  const functionNames = [];
  import(new URL("praxle-native-names.js", scriptUrl).href)
    .then(({ NATIVE_FUNCTION_NAMES }) => functionNames.push(...NATIVE_FUNCTION_NAMES, ...Object.keys(effect.functions || {})))
    .catch((e) => console.warn("[praxle-dev] native function names:", e.message));

  function emitEvent(eventId, payload) {
    if (eventId === "__juce__invoke") return void invoke(payload || {});
    const match = /^__juce__(slider|toggle|comboBox)(.*)$/.exec(eventId);
    if (match && kindOf(match[2]) === match[1]) onRelayEvent(match[2], payload);
  }

  window.__JUCE__ = {
    initialisationData: {
      __juce__platform: [],
      __juce__functions: functionNames,
      __juce__registeredGlobalEventIds: [],
      __juce__sliders: Object.keys(sliders),
      __juce__toggles: Object.keys(toggles),
      __juce__comboBoxes: Object.keys(combos),
    },
    postMessage() {},
    backend: {
      addEventListener(eventId, fn) {
        if (!listeners.has(eventId)) listeners.set(eventId, new Map());
        const handle = nextHandle++;
        listeners.get(eventId).set(handle, fn);
        return [eventId, handle];
      },
      removeEventListener([eventId, handle]) {
        const fns = listeners.get(eventId);
        if (fns) fns.delete(handle);
      },
      emitEvent,
      emitByBackend,
    },
  };

  // ---- meters --------------------------------------------------------------------------------

  const still = /\bstill\b/.test(location.search);
  const started = Date.now();
  setInterval(() => {
    const t = (Date.now() - started) / 1000;
    const swell = 0.1 + 0.05 * Math.sin(0.8 * t) + 0.03 * Math.sin(7.3 * t) * Math.random();
    const input = still ? 0.11 : Math.max(0, swell);
    const drive = "drive" in sliders ? state.drive / 10 : 0.3;
    emitByBackend("levels", {
      in: input,
      out: Math.min(1.2, input * (0.9 + 0.8 * drive)),
      canUndo: history.length > 0,
      canRedo: future.length > 0,
      preset: serial,
    });
  }, 1000 / LEVELS_HZ);
})();
