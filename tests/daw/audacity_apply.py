#!/usr/bin/env python3
"""Watches or drives an Audacity that runs beside it on the same display.

    audacity_apply.py scan AUDACITY_PID WORK_DIR CONFIG_DIR
    audacity_apply.py preset - WORK_DIR CONFIG_DIR
    audacity_apply.py apply AUDACITY_PID WORK_DIR CONFIG_DIR WAV_DECAY_TOOL RENDER_TOOL

"scan" waits for Audacity's first start to finish its plug-in scan and checks that the
plug-in registry it wrote holds Tollivar as valid and enabled. The scan runs in child
processes (audacity --host) that load the scripting module too and make the scripting pipe
anew, which leaves the main process's pipe unreachable, so the scripting needs a second
start, with the registry in place: "apply".

Audacity 3.2 leaves an LV2 effect's settings as they were when the scripting command names
them itself (Debian's Dragonfly reverbs the same); it takes them from a preset. So between the
two starts, with Audacity closed, "preset" saves a user preset as Audacity's preset dialog
would: every control port at its default but Hall Decay, keyed by the port's name.

"apply" drives Audacity (started with mod-script-pipe enabled) through its scripting pipe.
For each case below it makes a stereo track of a 50 ms white-noise burst followed by silence,
exports that dry signal, applies Tollivar through the scripting command (its current
settings, the user preset, or one of the plug-in's factory presets, which Audacity lists
from the LV2's presets), and exports the result. The same dry file goes through the render
tool (the plug-in's processor run offline) with the same settings. A case passes when the
mid-band T30 (Schroeder integration) of Audacity's export from the end of the burst matches
the render tool's within 5 % and is the case's Hall Decay within 10 %: where the hall is
most of the blend its decay is the late decay, the room's being gone by then. Every command
and reply goes to WORK_DIR/transcript-MODE.txt and stdout.
"""
import base64
import configparser
import os
import select
import subprocess
import sys
import time
from pathlib import Path

URI = "urn:praxle-audio:tollivar"
RATE = 48000
BURST_SECONDS = 0.05
LENGTH_SECONDS = 12.0
DEFAULT_HALL_DECAY = 4.22687626
USER_PRESET = ("Hall Decay 8 s", {"hall_decay": 8.0})
# (name, the Tollivar command's parameters, the render tool's options for the same, Hall Decay)
CASES = [
    ("defaults", "", [], DEFAULT_HALL_DECAY),
    ("user-preset", f'Use_Preset="User Preset:{USER_PRESET[0]}"', ["--set", "hall_decay=8"], 8.0),
    ("factory-preset", 'Use_Preset="Factory Preset:Cathedral"', ["--preset", "Cathedral"], 9.4692824),
]
COMMAND_SECONDS = 120
T30_MATCH = 0.05
T30_OF_SETTING = 0.10


class Pipe:
    """Audacity's scripting pipe: one command a line; the reply ends with a
    "BatchCommand finished:" line and an empty one."""

    def __init__(self, transcript, seconds):
        uid = os.getuid()
        deadline = time.monotonic() + seconds
        to_path = Path(f"/tmp/audacity_script_pipe.to.{uid}")
        from_path = Path(f"/tmp/audacity_script_pipe.from.{uid}")
        while not (to_path.exists() and from_path.exists()):
            if time.monotonic() > deadline:
                raise TimeoutError(f"Audacity made no scripting pipe within {seconds} s "
                                   "(is mod-script-pipe enabled?)")
            time.sleep(0.5)
        # Opening a pipe blocks until the other side opens it too: open without blocking and
        # wait for Audacity's pipe server within the deadline.
        self.to = self._open_writer(to_path, deadline)
        self.reply = os.open(from_path, os.O_RDONLY | os.O_NONBLOCK)
        self.buffer = b""
        self.transcript = transcript

    @staticmethod
    def _open_writer(path, deadline):
        while True:
            try:
                return os.open(path, os.O_WRONLY | os.O_NONBLOCK)
            except OSError:
                if time.monotonic() > deadline:
                    raise TimeoutError("Audacity never opened its scripting pipe for reading")
                time.sleep(0.5)

    def send(self, command):
        self.transcript.write(f">>> {command}\n")
        os.write(self.to, (command + "\n").encode())
        deadline = time.monotonic() + COMMAND_SECONDS
        lines = []
        while True:
            while b"\n" in self.buffer:
                line, self.buffer = self.buffer.split(b"\n", 1)
                text = line.decode(errors="replace")
                if text.startswith("BatchCommand finished:"):
                    reply = "\n".join(l for l in lines if l.strip())
                    self.transcript.write((reply + "\n" if reply else "") + text + "\n")
                    if not text.endswith("OK"):
                        raise RuntimeError(f"Audacity answered {command!r} with {text!r}")
                    return reply
                lines.append(text)
            left = deadline - time.monotonic()
            if left <= 0:
                raise TimeoutError(f"no reply to {command!r} within {COMMAND_SECONDS} s "
                                   "(a dialog may be open in Audacity)")
            ready, _, _ = select.select([self.reply], [], [], left)
            if ready:
                chunk = os.read(self.reply, 65536)
                if not chunk:
                    time.sleep(0.05)  # Audacity has not opened its end yet
                self.buffer += chunk


class Transcript:
    def __init__(self, path):
        self.file = open(path, "w")

    def write(self, text):
        self.file.write(text)
        self.file.flush()
        sys.stdout.write(text)
        sys.stdout.flush()


def scanning_children(pid):
    """The plug-in scan processes Audacity (process pid) has running."""
    found = []
    for stat in Path("/proc").glob("[0-9]*/stat"):
        try:
            parent = int(stat.read_text().rsplit(")", 1)[1].split()[1])
            if parent == pid and "--host" in (stat.parent / "cmdline").read_bytes().decode(errors="replace"):
                found.append(int(stat.parent.name))
        except (OSError, IndexError, ValueError):
            continue
    return found


def wait_until_started(pid, seconds):
    """Until Audacity shows its project window and no plug-in scan runs: a scripting command
    that arrives before the window exists is dropped and never answered."""
    deadline = time.monotonic() + seconds
    while time.monotonic() < deadline:
        if not Path(f"/proc/{pid}").exists():
            raise RuntimeError("Audacity ended while starting")
        tree = subprocess.run(["xwininfo", "-root", "-tree"], capture_output=True, text=True).stdout
        if '"Audacity": ("audacity" "Audacity")' in tree and not scanning_children(pid):
            return
        time.sleep(0.5)
    raise TimeoutError(f"Audacity did not show its project window, its scan done, within {seconds} s")


def registry_entry(config_dir):
    """(plug-in ID, Tollivar's section) of the plug-in registry Audacity wrote at its scan, or None."""
    registry = configparser.RawConfigParser(strict=False, interpolation=None)
    registry.read_string("[top]\n" + (config_dir / "pluginregistry.cfg").read_text(errors="replace"))
    for section in registry.sections():
        if registry.get(section, "Path", fallback="") == URI:
            # the section is pluginregistry/Effect/base64:ID, escaped as the config file escapes
            encoded = section.rsplit("base64", 1)[1].replace("\\", "").lstrip(":")
            return base64.b64decode(encoded).decode(), dict(registry.items(section))
    return None


def t30(tool, wav):
    out = subprocess.run([tool, "t30", str(wav), str(BURST_SECONDS)], capture_output=True, text=True, timeout=120)
    if out.returncode != 0:
        raise RuntimeError(f"cannot measure {wav.name}: {out.stderr.strip()}")
    return float(out.stdout)


def input_control_ports():
    """(symbol, name, default) of each input control port, as lilv reads the bundle."""
    info = subprocess.run(["lv2info", URI], capture_output=True, text=True, timeout=60, check=True).stdout
    ports = []
    for block in info.split("\n\tPort ")[1:]:
        fields = dict(line.strip().split(":", 1) for line in block.splitlines()[1:] if ":" in line)
        if "ControlPort" in block and "#InputPort" in block:
            ports.append((fields["Symbol"].strip(), fields["Name"].strip(), float(fields["Default"])))
    return ports


def save_user_preset(config_dir, transcript):
    """Adds USER_PRESET to Audacity's plug-in settings. Audacity reads an LV2 effect's settings only
    when every input control port is given, each keyed by its name with spaces, slashes and colons
    as underscores, under the plug-in's registry ID less its path."""
    found = registry_entry(config_dir)
    if found is None:
        raise RuntimeError(f"Audacity's plug-in registry has no entry for {URI}")
    settings_id = found[0].removesuffix("_" + URI)
    name, values = USER_PRESET
    keys = {" ": "_", "/": "_", "\\": "_", ":": "_"}
    parameters = " ".join(f'{port.translate(str.maketrans(keys))}="{values.get(symbol, default):g}"'
                          for symbol, port, default in input_control_ports())
    group = base64.b64encode(settings_id.encode()).decode().replace("=", "\\=")
    text = f"[pluginsettings/base64\\:{group}/private/UserPresets/{name}]\nParameters={parameters}\n"
    with open(config_dir / "pluginsettings.cfg", "a") as settings:
        settings.write(text)
    transcript.write(f"pluginsettings.cfg += {text}")


def run_case(pipe, work, tools, case):
    name, parameters, render_options, hall_decay = case
    dry, wet, reference = (work / f"{name}-{kind}.wav" for kind in ("dry", "audacity", "render"))
    for command in ("SelectAll:", "RemoveTracks:", "NewStereoTrack:",
                    f"Select: Start=0 End={BURST_SECONDS} Track=0 TrackCount=1",
                    "Noise: Type=White Amplitude=0.5",
                    f"Select: Start={BURST_SECONDS} End={LENGTH_SECONDS} Track=0 TrackCount=1",
                    "Silence:", "SelectAll:",
                    f'Export2: Filename="{dry}" NumChannels=2',
                    f"Tollivar: {parameters}".rstrip(),
                    f'Export2: Filename="{wet}" NumChannels=2'):
        pipe.send(command)
    subprocess.run([tools["render"], *render_options, "--max-tail", "0", str(dry), str(reference)],
                   check=True, capture_output=True, timeout=300)
    measured, expected = t30(tools["t30"], wet), t30(tools["t30"], reference)
    pipe.transcript.write(
        f"{name}: T30 of Audacity's export {measured:.3f} s, of the render tool's {expected:.3f} s, "
        f"Hall Decay set {hall_decay:.3f} s\n")
    failures = []
    if abs(measured / expected - 1) > T30_MATCH:
        failures.append(f"{name}: Audacity's T30 {measured:.3f} s is not the render tool's {expected:.3f} s "
                        f"within {T30_MATCH:.0%}")
    if abs(measured / hall_decay - 1) > T30_OF_SETTING:
        failures.append(f"{name}: Audacity's T30 {measured:.3f} s is not the Hall Decay {hall_decay:.3f} s "
                        f"within {T30_OF_SETTING:.0%}")
    return failures


def check_registry(config_dir, transcript):
    found = registry_entry(config_dir)
    if found is None:
        raise RuntimeError(f"Audacity's plug-in registry has no entry for {URI}")
    entry = found[1]
    transcript.write(f"registry: {URI} Valid={entry.get('valid')} Enabled={entry.get('enabled')} "
                     f"EffectFamily={entry.get('effectfamily')} EffectRealtime={entry.get('effectrealtime')}\n")
    if entry.get("valid") != "1" or entry.get("enabled") != "1":
        raise RuntimeError("Audacity's scan does not register Tollivar as a valid, enabled effect")


def apply_cases(work, tools, transcript):
    pipe = Pipe(transcript, COMMAND_SECONDS)
    pipe.send("Message: Text=ready")
    pipe.send(f"SetProject: Rate={RATE}")
    # 32-bit float exports, so that the tail is measured far below the 16-bit floor.
    pipe.send('SetPreference: Name="/FileFormats/ExportFormat_SF1" Value=65542')
    pipe.send('SetPreference: Name="/FileFormats/ExportFormat_SF1_Type/WAV_10000" Value=6')
    failures = []
    for case in CASES:
        failures += run_case(pipe, work, tools, case)
    return failures


def main():
    mode, pid, work, config_dir = sys.argv[1], sys.argv[2], Path(sys.argv[3]), Path(sys.argv[4])
    transcript = Transcript(work / f"transcript-{mode}.txt")
    failures = []
    try:
        if mode == "preset":
            save_user_preset(config_dir, transcript)
        else:
            wait_until_started(int(pid), COMMAND_SECONDS)
        if mode == "scan":
            check_registry(config_dir, transcript)
        elif mode == "apply":
            failures = apply_cases(work, {"t30": sys.argv[5], "render": sys.argv[6]}, transcript)
    except (OSError, RuntimeError, TimeoutError, subprocess.SubprocessError) as e:
        failures.append(str(e))
    for failure in failures:
        transcript.write(f"FAIL: {failure}\n")
    transcript.write(f"audacity-apply {mode}: " + ("PASS\n" if not failures else f"{len(failures)} checks failed\n"))
    return 1 if failures else 0


if __name__ == "__main__":
    sys.exit(main())
