// Tollivar's parameter table for the page, written by the build from plugin/ParameterTable.h:
// change the table, not this file. The development back end serves it when the page runs in an
// ordinary browser; inside the plug-in the processor's parameters are the truth, and the page
// reads only what the relays do not carry: `log` sliders are tapered logarithmically, `decay`
// ones move the decay chart's curves, `decimals` are those of the value's text (0: up to six
// significant digits), `notes` ones pick a note value of `preDelayNotes` (in beats) while
// predelay_sync is on (at most `longestPreDelayMs`, at `tempoWithoutHost` when the host gives
// no tempo), a `momentary` switch acts once and turns itself off, and `version` is
// the plug-in's (VERSION). Defaults may differ where the table gives the page a round number.
window.PRAXLE_PARAMS = {
  version: "0.1.0",
  sliders: {
    room_size: { start: 0, end: 1, skew: 1, label: "%", decimals: 1, name: "Room Size", def: 0.3, decay: true },
    room_decay: { start: 0.2, end: 20, skew: 0.4, label: "s", decimals: 2, name: "Room Decay", def: 1.2, decay: true },
    room_damp: { start: 0, end: 1, skew: 1, label: "%", decimals: 1, name: "Room Damping", def: 0.5, decay: true },
    room_predelay: { start: 0, end: 250, skew: 0.5, label: "ms", decimals: 1, name: "Room Pre-Delay", def: 5, notes: true },
    hall_size: { start: 0, end: 1, skew: 1, label: "%", decimals: 1, name: "Hall Size", def: 0.75, decay: true },
    hall_decay: { start: 0.2, end: 20, skew: 0.4, label: "s", decimals: 2, name: "Hall Decay", def: 4.5, decay: true },
    hall_damp: { start: 0, end: 1, skew: 1, label: "%", decimals: 1, name: "Hall Damping", def: 0.5, decay: true },
    hall_predelay: { start: 0, end: 250, skew: 0.5, label: "ms", decimals: 1, name: "Hall Pre-Delay", def: 30, notes: true },
    blend: { start: 0, end: 1, skew: 1, label: "%", decimals: 1, name: "Room/Hall Blend", def: 0.5 },
    diffusion: { start: 0, end: 1, skew: 1, label: "%", decimals: 1, name: "Diffusion", def: 0.7 },
    motion: { start: 0, end: 1, skew: 1, label: "%", decimals: 1, name: "Motion", def: 0.3 },
    lowcut: { start: 0, end: 1, skew: 1, label: "%", decimals: 1, name: "Tail Low Cut", def: 0.1, decay: true },
    bassmult: { start: 0.25, end: 4, skew: 1, label: "x", decimals: 2, name: "Bass Multiply", def: 1.3, decay: true },
    treblemult: { start: 0.1, end: 2, skew: 1, label: "x", decimals: 2, name: "Treble Multiply", def: 0.5, decay: true },
    bassxover: { start: 80, end: 1200, skew: 1, label: "Hz", decimals: 0, name: "Bass Crossover", def: 400, log: true, decay: true },
    treblexover: { start: 1000, end: 12000, skew: 1, label: "Hz", decimals: 0, name: "Treble Crossover", def: 3500, log: true, decay: true },
    width: { start: 0, end: 1, skew: 1, label: "%", decimals: 1, name: "Width", def: 1 },
    mix: { start: 0, end: 1, skew: 1, label: "%", decimals: 1, name: "Mix", def: 0.3 },
    output: { start: -24, end: 12, skew: 1, label: "dB", decimals: 1, name: "Output", def: 0 },
    motion_rate: { start: 0.25, end: 4, skew: 0.43067655, label: "x", decimals: 2, name: "Motion Rate", def: 1 },
    drift: { start: 0.5, end: 20, skew: 0.40354356, label: "cents", decimals: 1, name: "Pitch Drift", def: 4 },
    duck: { start: 0, end: 1, skew: 1, label: "%", decimals: 1, name: "Duck", def: 0 },
    duck_threshold: { start: -60, end: 0, skew: 1, label: "dB", decimals: 1, name: "Duck Threshold", def: -30 },
    duck_release: { start: 20, end: 2000, skew: 0.3543584, label: "ms", decimals: 0, name: "Duck Release", def: 300 },
  },
  toggles: {
    freeze: { name: "Freeze", def: false },
    bypass: { name: "Bypass", def: false },
    predelay_sync: { name: "Pre-Delay Sync", def: false },
    clear: { name: "Clear", def: false, momentary: true },
  },
  combos: {
    routing: { name: "Routing", choices: ["Parallel", "Series"], def: 0 },
  },
  preDelayNotes: [
    { name: "1/64", beats: 0.0625 },
    { name: "1/32T", beats: 0.08333333333333333 },
    { name: "1/32", beats: 0.125 },
    { name: "1/16T", beats: 0.16666666666666666 },
    { name: "1/16", beats: 0.25 },
    { name: "1/16D", beats: 0.375 },
    { name: "1/8T", beats: 0.3333333333333333 },
    { name: "1/8", beats: 0.5 },
    { name: "1/8D", beats: 0.75 },
    { name: "1/4", beats: 1 },
  ],
  longestPreDelayMs: 500,
  tempoWithoutHost: 120,
};
