#!/usr/bin/env python3
"""Judges one format's Ardour round trip.

    check.py FORMAT SESSION_DIR CREATE_LOG REOPEN_LOG PRESETS_JSON

Reads what the two ardour7-lua runs printed (the values Ardour's controls held at each
step), the plug-in's own state as Ardour saved it in three snapshots of the session, and
the two bounces. Prints a report and exits 1 when a check fails:

- the plug-in's own values after the program change and the two edits are the program's
  values with Mix 1 and Motion 0, and they are the same after reopening;
- at every snapshot, each control Ardour shows spans the parameter's range and holds the
  plug-in's own value, in the format's units (for LV2 the control ports');
- each control shows the same value after reopening as before;
- switches and choices are drawn as such, not as sliders;
- the reopened bounce equals the first one within -100 dB of the first one's RMS, and the
  first one carries a reverb tail.
"""
import base64
import json
import math
import re
import struct
import sys
import xml.etree.ElementTree as ET
from pathlib import Path

PRESET = "Small Chapel"
EDITS = {"mix": 1.0, "motion": 0.0}
LIMIT_DB = -100.0


def centre_skew(start, end, centre):
    return math.log(0.5) / math.log((centre - start) / (end - start))


# The plug-in's parameters: ID, name, mapping, mapping arguments, default. The mapping turns
# a value in the parameter's own units (the saved state's unit, and an LV2 host's) into the
# 0..1 value a VST3 host holds.
PARAMS = [
    ("room_size", "Room Size", "lin", (0, 1), 0.3),
    ("room_decay", "Room Decay", "skew", (0.2, 20, 0.4), 1.12704945),
    ("room_damp", "Room Damping", "lin", (0, 1), 0.5),
    ("room_predelay", "Room Pre-Delay", "skew", (0, 250, 0.5), 5),
    ("hall_size", "Hall Size", "lin", (0, 1), 0.75),
    ("hall_decay", "Hall Decay", "skew", (0.2, 20, 0.4), 4.22687626),
    ("hall_damp", "Hall Damping", "lin", (0, 1), 0.5),
    ("hall_predelay", "Hall Pre-Delay", "skew", (0, 250, 0.5), 30),
    ("blend", "Room/Hall Blend", "lin", (0, 1), 0.5),
    ("routing", "Routing", "choice", ("Parallel", "Series"), 0),
    ("diffusion", "Diffusion", "lin", (0, 1), 0.7),
    ("motion", "Motion", "lin", (0, 1), 0.3),
    ("lowcut", "Tail Low Cut", "lin", (0, 1), 0.1),
    ("bassmult", "Bass Multiply", "lin", (0.25, 4), 1.3),
    ("treblemult", "Treble Multiply", "lin", (0.1, 2), 0.5),
    ("bassxover", "Bass Crossover", "log", (80, 1200), 400),
    ("treblexover", "Treble Crossover", "log", (1000, 12000), 3500),
    ("width", "Width", "lin", (0, 1), 1.0),
    ("mix", "Mix", "lin", (0, 1), 0.3),
    ("output", "Output", "lin", (-24, 12), 0),
    ("motion_rate", "Motion Rate", "skew", (0.25, 4, centre_skew(0.25, 4, 1)), 1),
    ("drift", "Pitch Drift", "skew", (0.5, 20, centre_skew(0.5, 20, 4)), 4),
    ("duck", "Duck", "lin", (0, 1), 0),
    ("duck_threshold", "Duck Threshold", "lin", (-60, 0), -30),
    ("duck_release", "Duck Release", "skew", (20, 2000, centre_skew(20, 2000, 300)), 300),
    ("freeze", "Freeze", "bool", (), 0),
    ("bypass", "Bypass", "bool", (), 0),
]


def normalised(param, value):
    _, _, kind, args, _ = param
    if kind == "lin":
        return (value - args[0]) / (args[1] - args[0])
    if kind == "skew":
        return ((value - args[0]) / (args[1] - args[0])) ** args[2]
    if kind == "log":
        return math.log(value / args[0]) / math.log(args[1] / args[0])
    if kind == "choice":
        return value / (len(args) - 1)
    return 1.0 if value >= 0.5 else 0.0


def span(param):
    """The width of a parameter's range in its own units, for tolerances."""
    _, _, kind, args, _ = param
    return args[1] - args[0] if kind in ("lin", "skew", "log") else 1.0


# 1e-4 of a range: far below any step a user could set, far above float rounding and the 4
# decimals of the preset file.
TOLERANCE = 1e-4


def same(param, a, b):
    """Two values of a parameter in its own units."""
    return abs(a - b) <= TOLERANCE * span(param)


# ---- how each format's controls show a parameter ----
# VST3: normalised 0..1. LV2: control ports in the parameter's own units, except that a 0..1
# parameter is a percentage and the bypass is the designated "Enabled" port, its inverse.

def is_percent(param):
    return param[2] == "lin" and param[3] == (0, 1)


def host_label(fmt, param):
    return "Enabled" if fmt == "LV2" and param[0] == "bypass" else param[1]


def host_value(fmt, param, value):
    """A value in the parameter's own units as the format's control holds it."""
    if fmt == "VST3":
        return normalised(param, value)
    if param[0] == "bypass":
        return 1.0 - value
    return 100.0 * value if is_percent(param) else value


def host_range(fmt, param):
    _, _, kind, args, _ = param
    if fmt == "VST3" or kind == "bool":
        return 0.0, 1.0
    if kind == "choice":
        return 0.0, len(args) - 1.0
    return (0.0, 100.0) if is_percent(param) else (float(args[0]), float(args[1]))


def host_style(fmt, param):
    """How the generic editor should draw the parameter: the LV2's choices are enumerations;
    a VST3 parameter of two steps is a switch to a host."""
    _, _, kind, args, _ = param
    if kind == "bool" or (fmt == "VST3" and kind == "choice" and len(args) == 2):
        return "switch"
    return "choice" if kind == "choice" else "slider"


def same_on_control(a, b, lower, upper):
    return abs(a - b) <= TOLERANCE * (upper - lower)


# ---- the plug-in's own values, from the state Ardour saved ----

def state_xml(blob):
    """The framework's binary container: magic "VC2!", 32-bit little-endian size, XML text."""
    at = blob.find(b"VC2!")
    if at < 0:
        return None
    size = struct.unpack_from("<I", blob, at + 4)[0]
    return ET.fromstring(blob[at + 8:at + 8 + size].rstrip(b"\0").decode("utf-8"))


def vst3_state(processor):
    chunk = processor.find(".//chunk")
    if chunk is None or not (chunk.text or "").strip():
        return None
    # Ardour's chunk is a VST3 preset stream; the component's state inside it holds the blob
    return state_xml(base64.b64decode(chunk.text.strip()))


JUCE_BASE64 = ".ABCDEFGHIJKLMNOPQRSTUVWXYZabcdefghijklmnopqrstuvwxyz0123456789+"


def juce_base64(text):
    """The framework's own base-64 text ("SIZE." then 6-bit groups, least significant bits
    first, in its own alphabet), which its LV2 client uses for the saved state string."""
    size, _, digits = text.partition(".")
    bits = 0
    for i, c in enumerate(digits):
        bits |= JUCE_BASE64.index(c) << (6 * i)
    return bits.to_bytes((6 * len(digits) + 7) // 8 + 1, "little")[:int(size)]


def lv2_state(processor, session):
    node = processor.find("lv2")
    if node is None or not node.get("state-dir"):
        return None
    ttl = session / "plugins" / processor.get("id") / node.get("state-dir") / "state.ttl"
    if not ttl.exists():
        return None
    for literal in re.findall(r'"([^"]{16,})"', ttl.read_text()):
        text = literal.strip()
        try:
            if re.fullmatch(r"\d+\.[.A-Za-z0-9+]*", text):
                blob = juce_base64(text)
            elif re.fullmatch(r"[A-Za-z0-9+/=\s]+", text):
                blob = base64.b64decode(text)
            else:
                continue
            found = state_xml(blob)
        except (ValueError, ET.ParseError):
            continue
        if found is not None:
            return found
    return None


def plugin_values(fmt, session, snapshot):
    """(PARAM values by ID, root attributes) of Tollivar's saved state in a snapshot."""
    path = session / f"{snapshot}.ardour"
    if not path.exists():
        return None, f"snapshot {path.name} is missing"
    root = ET.parse(path).getroot()
    for processor in root.iter("Processor"):
        if processor.get("name") != "Tollivar":
            continue
        state = vst3_state(processor) if fmt == "VST3" else lv2_state(processor, session)
        if state is None:
            return None, f"no plug-in state for Tollivar in {path.name}"
        values = {p.get("id"): float(p.get("value")) for p in state.iter("PARAM")}
        return (values, dict(state.attrib)), None
    return None, f"no Tollivar processor in {path.name}"


# ---- what Ardour showed ----

def shown_values(log):
    """tag -> name -> (kind, value, lower, upper) from the VALUE lines of a run."""
    shown = {}
    for line in log.read_text(errors="replace").splitlines():
        f = line.split("\t")
        if f[0] == "VALUE" and len(f) == 7:
            shown.setdefault(f[1], {})[f[3]] = (f[2], float(f[4]), float(f[5]), float(f[6]))
    return shown


def lines(log, keyword):
    return [l.split("\t")[1:] for l in log.read_text(errors="replace").splitlines() if l.startswith(keyword + "\t")]


# ---- the bounces ----

def read_wav(path):
    data = path.read_bytes()
    if data[:4] != b"RIFF" or data[8:12] != b"WAVE":
        raise ValueError(f"{path.name} is not a WAV file")
    at, fmt, samples = 12, None, None
    while at + 8 <= len(data):
        cid, size = data[at:at + 4], struct.unpack_from("<I", data, at + 4)[0]
        body = data[at + 8:at + 8 + size]
        if cid == b"fmt ":
            fmt = struct.unpack_from("<HHIIHH", body)
        elif cid == b"data":
            samples = body
        at += 8 + size + (size & 1)
    code, channels, _, _, _, bits = fmt
    if channels != 1 or bits != 32 or code not in (3, 0xFFFE):
        raise ValueError(f"{path.name}: expected mono 32-bit float, got {fmt}")
    return struct.unpack(f"<{len(samples) // 4}f", samples)


def bounce(session, name):
    folder = session / "interchange" / session.name / "audiofiles"
    return [read_wav(folder / f"{name}%{side}.wav") for side in "LR"]


def rms(samples):
    return math.sqrt(sum(x * x for x in samples) / max(len(samples), 1))


def db(ratio):
    return -math.inf if ratio == 0 else 20 * math.log10(ratio)


def main():
    fmt, session, create_log, reopen_log, presets_json = sys.argv[1:6]
    session, create_log, reopen_log = Path(session), Path(create_log), Path(reopen_log)
    failures = []
    say = lambda text: print(f"{fmt}: {text}")
    labels = {host_label(fmt, p): p for p in PARAMS}

    # how Ardour lists the plug-in
    for _, uid, category, creator in lines(create_log, "LISTED"):
        say(f"Ardour lists Tollivar ({uid}) by {creator!r} in category {category!r}: "
            f"{'a reverb' if 'reverb' in category.lower() else 'NOT a reverb'}")
        if "reverb" not in category.lower():
            failures.append(f"Ardour does not list Tollivar as a reverb (category {category!r})")
    factory_list = lines(create_log, "FACTORY")
    unlisted = [name for name, uri in factory_list if uri == "-"]
    say(f"Ardour offers {len(factory_list) - len(unlisted)} of the {len(factory_list)} factory presets by name"
        + (f"; not: {', '.join(unlisted)}" if unlisted else ""))
    if unlisted or not factory_list:
        failures.append(f"Ardour does not offer {len(unlisted) or 'any'} factory presets by name")

    # what the plug-in should hold after the program change and the two edits
    factory = {p["name"]: p["values"] for p in json.loads(Path(presets_json).read_text())["presets"]}
    expected = {}
    for pid, _, kind, args, default in PARAMS:
        value = factory[PRESET].get(pid, default)
        expected[pid] = float(args.index(value) if kind == "choice" and isinstance(value, str) else value)
    expected.update(EDITS)

    shown = {**shown_values(create_log), **shown_values(reopen_log)}
    snapshots = {"preset": ("preset", "after loading the program"),
                 "roundtrip": ("bounced", "after the edits and the first bounce"),
                 "reopened": ("rebounced", "after reopening and the second bounce")}
    own = {}
    for snapshot, (tag, when) in snapshots.items():
        state, problem = plugin_values(fmt, session, snapshot)
        if problem:
            failures.append(problem)
            continue
        own[snapshot] = state[0]
        say(f"plug-in state {when}: presetKind={state[1].get('presetKind')!r} presetName={state[1].get('presetName')!r}")
        # every control Ardour shows against the plug-in's own value at the same moment
        wrong, unknown = [], []
        for name, (kind, value, lower, upper) in sorted(shown.get(tag, {}).items()):
            param = labels.get(name)
            if param is None or param[0] not in state[0]:
                unknown.append(f"{name}={value:g}")
                continue
            truth = state[0][param[0]]
            want = host_value(fmt, param, truth)
            low, high = host_range(fmt, param)
            if not (math.isclose(lower, low, abs_tol=1e-6) and math.isclose(upper, high, rel_tol=1e-6)):
                wrong.append(f"{name}'s control runs {lower:g}..{upper:g}, not {low:g}..{high:g}")
            elif not same_on_control(value, want, lower, upper):
                where = "" if lower <= value <= upper else f", outside the control's range {lower:g}..{upper:g}"
                wrong.append(f"{name} shows {value:.6g}, plug-in has {want:.6g}"
                             f"{f' ({truth:.6g} in its units)' if want != truth else ''}{where}")
        # Ardour does not show a VST3's bypass parameter as a control of its own
        missing = [host_label(fmt, p) for p in PARAMS if host_label(fmt, p) not in shown.get(tag, {})
                   and not (fmt == "VST3" and p[0] == "bypass")]
        say(f"  Ardour shows {len(shown.get(tag, {}))} controls {when}; "
            f"{len(wrong)} differ from the plug-in's own values")
        for line in wrong:
            say(f"    {line}")
        if unknown:
            say(f"    (controls that are no parameter of the plug-in: {', '.join(unknown)})")
        if missing:
            say(f"    parameters Ardour shows no control for: {', '.join(missing)}")
            failures.append(f"Ardour shows no control for {len(missing)} parameters {when}")
        if wrong:
            failures.append(f"{len(wrong)} controls show a value other than the plug-in's {when}")

    # switches and choices drawn as such, not as sliders
    styles = {name: style for name, style in lines(create_log, "STYLE")}
    drawn_wrong = [f"{name} is drawn as a {styles[name]}, not a {host_style(fmt, param)}"
                   for name, param in labels.items() if name in styles and styles[name] != host_style(fmt, param)]
    say(f"Ardour draws {len(styles)} controls; {len(drawn_wrong)} not as their parameter's kind asks")
    for line in drawn_wrong:
        say(f"    {line}")
    if not styles:
        failures.append("the session script reported no control's style")
    elif drawn_wrong:
        failures.append(f"{len(drawn_wrong)} controls are drawn as another kind of control")

    # every control side by side: what Ardour showed at each step, and the plug-in's own
    # value in the units Ardour uses for this format
    def cell(value):
        return "-" if value is None else f"{value:.4g}"

    say(f"  {'control':<17}{'shown: program':>15}{'edited':>9}{'reopened':>10}"
        f"{'plug-in: edited':>17}{'reopened':>10}")
    for param in PARAMS:
        label = host_label(fmt, param)
        row = [shown.get(tag, {}).get(label, (None, None))[1] for tag in ("preset", "bounced", "reopened")]
        for snapshot in ("roundtrip", "reopened"):
            truth = own.get(snapshot, {}).get(param[0])
            row.append(None if truth is None else host_value(fmt, param, truth))
        say(f"  {label:<17}{cell(row[0]):>15}{cell(row[1]):>9}{cell(row[2]):>10}"
            f"{cell(row[3]):>17}{cell(row[4]):>10}")

    # the plug-in's own values against what was set, before and after reopening
    for snapshot in ("roundtrip", "reopened"):
        if snapshot not in own:
            continue
        off = [f"{pid} is {own[snapshot].get(pid, math.nan):.6g}, expected {want:.6g}"
               for pid, want in expected.items()
               if not (pid in own[snapshot] and same(next(p for p in PARAMS if p[0] == pid),
                                                     own[snapshot][pid], want))]
        say(f"plug-in's own values in snapshot {snapshot!r}: "
            f"{'the program with Mix 1 and Motion 0' if not off else f'{len(off)} differ from the program with Mix 1 and Motion 0'}")
        for line in off:
            say(f"    {line}")
        if off:
            failures.append(f"the plug-in's own values in {snapshot!r} are not {PRESET} with Mix 1 and Motion 0")

    # what Ardour shows before and after reopening
    before, after = shown.get("bounced", {}), shown.get("reopened", {})
    changed = [f"{name}: {before[name][1]:.6g} -> {after[name][1]:.6g}" for name in sorted(before)
               if name in after and name in labels
               and not same_on_control(before[name][1], after[name][1], before[name][2], before[name][3])]
    say(f"controls Ardour shows that changed across save and reopen: {len(changed)}")
    for line in changed:
        say(f"    {line}")
    if changed:
        failures.append(f"{len(changed)} controls show another value after reopening")

    # the two bounces
    try:
        first, second = bounce(session, "first"), bounce(session, "reopened")
        level = rms(first[0] + first[1])
        diff = [a - b for side in range(2) for a, b in zip(first[side], second[side])]
        lengths = [len(x) for x in first + second]
        rel = db(rms(diff) / level) if level > 0 else math.inf
        identical = all(a == b for side in range(2) for a, b in zip(first[side], second[side]))
        # the burst is 50 ms; from 0.3 s on only the reverb's tail can sound
        tail = rms(first[0][int(0.3 * 48000):] + first[1][int(0.3 * 48000):])
        say(f"first bounce RMS {db(level):.1f} dBFS, tail after 0.3 s {db(tail):.1f} dBFS")
        say(f"bounce difference after reopening: {rel:.1f} dB relative to the first bounce's RMS"
            f"{' (bit-identical)' if identical and len(set(lengths)) == 1 else ''}")
        if len(set(lengths)) != 1:
            failures.append(f"bounce lengths differ: {lengths}")
        if level == 0 or db(tail) < -100:
            failures.append("the first bounce carries no reverb tail")
        if rel > LIMIT_DB:
            failures.append(f"the bounces differ by {rel:.1f} dB (limit {LIMIT_DB:.0f} dB)")
    except (OSError, ValueError, TypeError) as e:
        failures.append(f"cannot compare the bounces: {e}")

    for lp in lines(reopen_log, "LASTPRESET"):
        say(f"Ardour's last preset after reopening: {' '.join(lp)}")
    for failure in failures:
        say(f"FAIL: {failure}")
    say("PASS" if not failures else f"{len(failures)} checks failed")
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
