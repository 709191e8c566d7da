# gdb script: logs, in order and with the calling thread, the calls Ardour makes into a
# plug-in while it loads a session, and the plug-in's own state and program functions when
# its binary carries their symbols. Breakpoints never stop the program; per-block calls are
# folded into a count so the log stays readable. Loaded by ardour-roundtrip.sh.
import os

import gdb

LOG = open(os.environ["TRACE_LOG"], "w", buffering=1)
# per-block calls between two logged lines, name -> count, in order of their first call
folded = {}
# gdb also stops in the PLT stub of a function called from another library; only the
# function itself counts
plt = {}


def in_plt():
    pc = int(gdb.parse_and_eval("$pc"))
    if pc not in plt:
        plt[pc] = "@plt" in gdb.execute("info symbol $pc", to_string=True)
    return plt[pc]

# the x86-64 argument registers of a member function: this, then the first integer argument
# in rsi and the second in edx; float and double arguments in xmm0
ARGS = {
    "int": lambda: f"{int(gdb.parse_and_eval('(int)$rsi'))}",
    "id,float": lambda: f"id={int(gdb.parse_and_eval('(unsigned int)$rsi'))} value={float(gdb.parse_and_eval('$xmm0.v4_float[0]')):.6g}",
    "index,float": lambda: f"index={int(gdb.parse_and_eval('(unsigned int)$rsi'))} value={float(gdb.parse_and_eval('$xmm0.v4_float[0]')):.6g}",
    "id,double": lambda: f"id={int(gdb.parse_and_eval('(unsigned int)$rsi'))} value={float(gdb.parse_and_eval('$xmm0.v2_double[0]')):.6g}",
    "flags": lambda: f"flags=0x{int(gdb.parse_and_eval('(unsigned int)$rsi')):x}",
    "second,float": lambda: f"index={int(gdb.parse_and_eval('(int)$rdx'))} value={float(gdb.parse_and_eval('$xmm0.v4_float[0]')):.6g}",
    "bytes": lambda: f"{int(gdb.parse_and_eval('(int)$rdx'))} bytes",
}


# a call the host or the plug-in repeats on every block is shown a few times, then counted
seen = {}
SHOWN = 3


def flush():
    if folded:
        LOG.write("    ... " + ", ".join(f"{name} x{count}" for name, count in folded.items()) + "\n")
    folded.clear()


class Trace(gdb.Breakpoint):
    def __init__(self, location, label, args=None, per_block=False):
        super().__init__(location, internal=True)
        self.label, self.args, self.per_block = label, args, per_block

    def stop(self):
        if in_plt():
            return False
        thread = gdb.selected_thread()
        where = thread.name or f"thread {thread.num}"
        if self.per_block:
            name = f"{self.label} [{where}]"
            folded[name] = folded.get(name, 0) + 1
            return False
        detail = ""
        if self.args:
            try:
                detail = " " + ARGS[self.args]()
            except gdb.error:
                pass
        line = f"{self.label}{detail} [{where}]"
        seen[line] = seen.get(line, 0) + 1
        if seen[line] <= SHOWN:
            flush()
            LOG.write(line + "\n")
        return False


HOST = [
    ("ARDOUR::PluginInsert::set_state", "host: PluginInsert::set_state", None, False),
    ("ARDOUR::VST3Plugin::set_state", "host: VST3Plugin::set_state", None, False),
    ("Steinberg::VST3PI::try_set_parameter_by_id", "host: VST3 saved Port value", "id,float", False),
    ("Steinberg::VST3PI::load_state", "host: VST3 chunk restore (component setState, controller setComponentState)", None, False),
    ("Steinberg::VST3PI::set_program", "host: VST3 set_program", "int", False),
    ("Steinberg::VST3PI::restartComponent", "plug-in -> host: VST3 restartComponent", "flags", False),
    ("Steinberg::VST3PI::performEdit", "plug-in -> host: VST3 performEdit", "id,double", False),
    ("Steinberg::VST3PI::update_shadow_data", "host: VST3 re-reads all parameter values", None, False),
    ("ARDOUR::VST3Plugin::set_parameter", "host: VST3 set_parameter", "index,float", False),
    ("Steinberg::VST3PI::process", "host: VST3 process", None, True),
    ("ARDOUR::LV2Plugin::set_state", "host: LV2Plugin::set_state", None, False),
    ("ARDOUR::LV2Plugin::set_property", "host: LV2 patch:Set to the plug-in", "int", False),
    ("ARDOUR::LV2Plugin::announce_property_values", "host: LV2 patch:Get to the plug-in", None, False),
    ("ARDOUR::LV2Plugin::activate", "host: LV2 activate", None, False),
    ("ARDOUR::LV2Plugin::run", "host: LV2 run", None, True),
    # Ardour reads the plug-in's atom output (its patch:Set notifications) with this
    ("lv2_evbuf_get", "host: LV2 reads an event from the plug-in's atom output", None, True),
]
# The plug-in's functions, when its binary keeps a symbol table.
PLUGIN = [
    ("praxle::FxProcessor::setStateInformation", "plug-in: setStateInformation", "bytes", False),
    ("praxle::FxProcessor::setCurrentProgram", "plug-in: setCurrentProgram", "int", False),
    ("praxle::FxProcessor::loadPreset", "plug-in: loadPreset", None, False),
    ("juce::JuceVST3Component::setState", "plug-in: VST3 component setState", None, False),
    ("juce::JuceVST3EditController::setComponentState", "plug-in: VST3 controller setComponentState", None, False),
    ("juce::JuceVST3EditController::ProgramChangeParameter::setNormalized", "plug-in: VST3 controller program parameter set", None, False),
    ("juce::lv2_client::ParameterStorage::setValueFromHost", "plug-in: LV2 patch:Set from the host", "index,float", False),
    ("juce::lv2_client::ParameterStorage::audioProcessorParameterChanged", "plug-in: LV2 parameter changed, reported to the host", "second,float", False),
]

gdb.execute("set breakpoint pending on")
gdb.execute("set pagination off")
gdb.execute("set print thread-events off")
gdb.execute("set print inferior-events off")
for location, label, args, per_block in HOST + PLUGIN:
    Trace(location, label, args, per_block)


def finish(_event):
    flush()
    for line, count in seen.items():
        if count > SHOWN:
            LOG.write(f"    ({count - SHOWN} more times: {line})\n")
    LOG.close()


gdb.events.exited.connect(finish)
