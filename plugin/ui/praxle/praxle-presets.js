// The page's model of presets, A/B compare slots and undo availability. The processor owns the
// presets; this mirrors its list, works out whether the sound has drifted from the current
// preset, keeps the two compare slots and follows undo/redo through the "levels" event.
import { native, hasNative, param, levels } from "./praxle.js";

/** True when two preset-form values count as equal: numbers within 0.1 % (0.001 below 1). */
export function sameValue(a, b) {
  if (typeof a === "number" && typeof b === "number")
    return Math.abs(a - b) <= 0.001 * Math.max(1, Math.abs(a), Math.abs(b));
  return a === b;
}

/** Index in list of the preset d places after current, wrapping; the first entry when current is absent. */
export function stepIndex(list, current, d) {
  if (!list.length) return -1;
  const i = list.findIndex((p) => p.kind === current.kind && p.name === current.name);
  if (i < 0) return 0;
  return (((i + d) % list.length) + list.length) % list.length;
}

const otherSide = (side) => (side === "A" ? "B" : "A");
const round4 = (v) => Math.round(v * 1e4) / 1e4;

function presetForm(p) {
  if (p.kind === "slider") return round4(p.value());
  if (p.kind === "toggle") return !!p.value();
  return (p.props.choices && p.props.choices[p.value()]) ?? "";
}

function allIds() {
  const data = window.__JUCE__.initialisationData;
  return [...(data.__juce__sliders || []), ...(data.__juce__toggles || []), ...(data.__juce__comboBoxes || [])];
}

/** The preset model; onChange(model) runs on every change, ab is a saved slot object. */
export function presetModel({ onChange = () => {}, ab } = {}) {
  const savedAb = ab && ab.side ? ab : null;
  const model = {
    factory: [],
    user: [],
    current: { kind: "factory", name: "Default" },
    keep: ["bypass"],
    version: "",
    edited: false,
    canUndo: false,
    canRedo: false,
    lock: { on: false, ids: [] },
    ab: savedAb
      ? { side: savedAb.side === "B" ? "B" : "A", A: savedAb.A || null, B: savedAb.B || null }
      : { side: "A", A: null, B: null },
  };
  let compared = [];

  const values = () => Object.fromEntries(compared.map((id) => [id, presetForm(param(id))]));
  const list = () => [
    ...model.factory.map((p) => ({ ...p, kind: "factory" })),
    ...model.user.map((p) => ({ ...p, kind: "user" })),
  ];
  const currentPreset = () => {
    const { kind, name } = model.current;
    return (kind === "user" ? model.user : model.factory).find((p) => p.name === name) || null;
  };

  // Parameters arrive one by one; a preset load that moves twenty of them costs one check.
  let checkQueued = false;
  function check() {
    checkQueued = false;
    const preset = currentPreset();
    const stored = (preset && preset.values) || {};
    // Locked parameters were not set by the preset, so they are not edits of it.
    const locked = model.lock.on ? model.lock.ids : [];
    model.edited = !!preset && compared.some((id) => id in stored && !locked.includes(id) &&
                                             !sameValue(stored[id], presetForm(param(id))));
    onChange(model);
  }
  function queueCheck() {
    if (checkQueued) return;
    checkQueued = true;
    requestAnimationFrame(check);
  }

  function take(r) {
    if (!r || typeof r !== "object") return r;
    model.factory = Array.isArray(r.factory) ? r.factory : [];
    model.user = Array.isArray(r.user) ? r.user : [];
    if (r.current && typeof r.current === "object") model.current = { kind: r.current.kind, name: r.current.name };
    model.version = r.version || "";
    if (Array.isArray(r.keep)) model.keep = r.keep;
    compared = allIds().filter((id) => !model.keep.includes(id));
    queueCheck();
    return r;
  }

  function takeLock(r) {
    if (!r || typeof r !== "object") return;
    model.lock = { on: r.on === true, ids: Array.isArray(r.ids) ? r.ids : [] };
    queueCheck();
  }
  // A restored state brings its own lock, and it changes the preset serial like a load.
  const refreshLock = () => (hasNative("presetLock") ? native.presetLock().then(takeLock) : Promise.resolve());
  const refresh = () => Promise.all([native.presets().then(take), refreshLock()]).then(([r]) => r);
  const load = (kind, name) => native.loadPreset(kind, name).then(take);

  const ready = refresh().then(() => {
    for (const id of allIds()) param(id).onChange(queueCheck);
  });

  let lastSerial;
  levels((e) => {
    if (!e) return;
    if (!!e.canUndo !== model.canUndo || !!e.canRedo !== model.canRedo) {
      model.canUndo = !!e.canUndo;
      model.canRedo = !!e.canRedo;
      onChange(model);
    }
    if (e.preset === undefined) return;
    if (lastSerial !== undefined && e.preset !== lastSerial) refresh();
    lastSerial = e.preset;
  });

  return {
    model,
    values,
    list,
    ready,
    refresh,
    load,
    step(d) {
      const all = list();
      const i = stepIndex(all, model.current, d);
      return i < 0 ? Promise.resolve() : load(all[i].kind, all[i].name);
    },
    save: (name) => native.savePreset(name).then((r) => (take(r) && r.saved) || ""),
    remove: (name) => native.deletePreset(name).then(take),
    reveal: () => native.revealPresets(),
    reset: () => load("factory", model.factory.length ? model.factory[0].name : "Default"),
    /** Turns the lock on or off: while on, preset loads leave model.lock.ids alone. */
    setLock: (on) => native.setPresetLock(!!on).then(takeLock),
    toggleAB() {
      const sound = values();
      const side = model.ab.side;
      const other = otherSide(side);
      model.ab[side] = sound;
      // The first visit to a slot starts as a copy, so switching alone changes nothing audible.
      if (model.ab[other]) native.applyValues(model.ab[other]);
      else model.ab[other] = { ...sound };
      model.ab.side = other;
      onChange(model);
    },
    copyAB() {
      model.ab[otherSide(model.ab.side)] = values();
      onChange(model);
    },
    undo: () => native.undo(),
    redo: () => native.redo(),
  };
}
