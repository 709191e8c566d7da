// Tollivar's part of the development back end (praxle/praxle-dev.js), for the page opened in an
// ordinary browser: the parameters the preset lock keeps and stand-ins for Tollivar's own native
// functions. Loaded as a classic script after params.js and before the back end, which reads
// PRAXLE_DEV when it builds itself; inside the plug-in the back end ignores it.
(function () {
  "use strict";

  const DECAY_CURVE_POINTS = 49;
  const POINTS_PER_DECADE = 24;

  // The stand-in for the decay model: each band's own decay time, joined by smooth steps at the
  // crossovers. It knows nothing of the loops, so its shape is only roughly right.
  function approximateDecayCurves(values) {
    const hz = Array.from({ length: DECAY_CURVE_POINTS }, (_, i) => 100 * Math.pow(10, i / POINTS_PER_DECADE));
    const step = (f, corner) => 1 / (1 + Math.pow(corner / f, 2));
    const curve = (decay, damp) => {
      const low = decay * values.bassmult * (1 - 0.9 * values.lowcut);
      const high = decay * values.treblemult * (1 - 0.9 * damp);
      return hz.map((f) => {
        const aboveBass = step(f, values.bassxover);
        const aboveTreble = step(f, values.treblexover);
        return Math.max(0.05, low + (decay - low) * aboveBass + (high - decay) * aboveTreble);
      });
    };
    return { hz, room: curve(values.room_decay, values.room_damp), hall: curve(values.hall_decay, values.hall_damp) };
  }

  globalThis.PRAXLE_DEV = {
    lockIds: ["mix", "output"],
    functions: {
      clearTail: () => console.log("[praxle-dev] clear tail"),
      decayCurves: (values) => approximateDecayCurves(values),
      hostTempo: () => 120,
    },
  };
})();
