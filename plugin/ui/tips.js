// The page's help texts: one per parameter, the power window's and the door's, and the hint that
// the label hit areas add to theirs.

/** Help text by parameter ID. */
export const TIPS = {
  room_size: "Room Size: how big the small, close room is",
  room_decay: "Room Decay: how long the room rings",
  hall_size: "Hall Size: how big the large hall is",
  hall_decay: "Hall Decay: how long the hall rings",
  blend: "Blend: the balance between the Room and the Hall",
  mix: "Mix: how much reverb against the dry sound",
  room_damp: "Room Damping: how fast the room's highs die away",
  room_predelay: "Room Pre-Delay: a gap before the room starts",
  hall_damp: "Hall Damping: how fast the hall's highs die away",
  hall_predelay: "Hall Pre-Delay: a gap before the hall starts, to keep the dry sound clear",
  motion: "Motion Depth: slow movement in the tail, like air in a real space. Removes metallic ringing",
  motion_rate: "Motion Rate: how fast the tail moves",
  drift: "Pitch Drift: the most the movement may bend the pitch, in cents",
  diffusion: "Diffusion: low is grainy and echoey, high is smooth and dense",
  width: "Width: from mono to the full stereo spread",
  routing: "Routing: Parallel runs the Room and Hall side by side. Series feeds the Room into the Hall",
  lowcut: "Low Cut: shortens the tail's lowest lows, so it doesn't boom",
  bassmult: "Bass: how long the lows ring compared with the mids",
  bassxover: "Bass Freq: where the lows end (the Bass crossover)",
  treblemult: "Treble: how long the highs ring compared with the mids",
  treblexover: "Treble Freq: where the highs begin (the Treble crossover)",
  duck: "Duck Amount: pushes the reverb down while you play, so it blooms in the gaps",
  duck_threshold: "Duck Threshold: how loud the input must be before the reverb ducks",
  duck_release: "Duck Release: how fast the reverb comes back",
  output: "Output Gain: level after the reverb",
  freeze: "Freeze: holds the tail forever. New sound stops entering",
  predelay_sync: "Pre-Delay Sync: both pre-delays pick note values (1/64 to 1/4) that follow the host's tempo, " +
    "120 BPM without one, up to half a second",
};
export const POWER_TIP = "Power: switch the reverb on or off (bypass). The window goes dark when it is off";
export const DOOR_TIP = "Advanced: damping, pre-delay, motion, space, tone, ducking, output and freeze";
export const TYPE_HINT = "  ·  Double-click the name to type a value";
