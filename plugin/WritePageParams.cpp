// Writes the page's parameter table, params.js, from the plug-in's parameter table and its version.
// The page reads it when it runs in an ordinary browser, through the development back end, and for
// what the relays do not carry: which sliders are tapered logarithmically, which move the decay
// chart's curves, and the decimals of each value's text. The build writes it beside itself; a test
// checks that the committed plugin/ui/params.js is the same text.
//   tollivar_page_params OUTPUT.js
#include "EmbeddedFiles.h"
#include "PageFileMain.h"
#include "ParameterTable.h"
#include "PreDelaySync.h"

#include "frame/Parameters.h"

#include <charconv>
#include <cmath>
#include <sstream>

namespace
{
using tollivar::ParameterRow;
using tollivar::Taper;

/** The shortest text that reads back as the same number. */
template<typename Number>
std::string number (Number value)
{
    char text[32];
    const auto end = std::to_chars (std::begin (text), std::end (text), value).ptr;
    return {text, end};
}

std::string quoted (std::string_view text)
{
    std::string out;
    out.reserve (text.size() + 2);
    out += '"';
    out += text;
    out += '"';
    return out;
}

/** The skew of the row's range, as the processor's parameter has it; 1 for a logarithmic range,
    which the page tapers by the `log` flag instead. */
float skewOf (const ParameterRow& row)
{
    switch (row.taper)
    {
        case Taper::skewed:
            return row.shape;
        case Taper::centred:
            return praxle::param::skewForCentre (row.min, row.max, row.shape);
        case Taper::percent:
        case Taper::linear:
        case Taper::logarithmic:
        case Taper::choice:
        case Taper::toggle:
        case Taper::trigger:
            break;
    }
    return 1.0f;
}

std::string sliderEntry (const ParameterRow& row)
{
    const auto pageDefault = std::isnan (row.pageDefault) ? row.defaultValue : row.pageDefault;
    std::ostringstream entry;
    entry << "    " << row.id << ": { start: " << number (row.min) << ", end: " << number (row.max)
          << ", skew: " << number (skewOf (row)) << ", label: " << quoted (row.unit)
          << ", decimals: " << row.decimals << ", name: " << quoted (row.name)
          << ", def: " << number (pageDefault);
    if (row.taper == Taper::logarithmic)
        entry << ", log: true";
    if (tollivar::movesDecay (row))
        entry << ", decay: true";
    if (row.destination.engineValue == &tollivar::EngineParams::preDelay)
        entry << ", notes: true";
    entry << " },\n";
    return entry.str();
}

std::string toggleEntry (std::string_view id, std::string_view name, bool on, bool momentary = false)
{
    return "    " + std::string (id) + ": { name: " + quoted (name) + ", def: " + (on ? "true" : "false") +
           (momentary ? ", momentary: true" : "") + " },\n";
}

/** The note values a synced pre-delay control picks, in order along its travel. */
std::string noteList()
{
    std::string notes;
    for (const auto& note : tollivar::preDelayNotes)
        notes += "    { name: " + quoted (note.name) + ", beats: " + number (note.beats) + " },\n";
    return notes;
}

std::string comboEntry (const ParameterRow& row)
{
    std::string choices;
    for (const auto choice : row.choices)
        choices += (choices.empty() ? "" : ", ") + quoted (choice);
    return "    " + std::string (row.id) + ": { name: " + quoted (row.name) + ", choices: [" + choices +
           "], def: " + number (row.defaultValue) + " },\n";
}

std::string script()
{
    std::string sliders, toggles, combos;
    for (std::size_t i = 0; i < tollivar::parameterTable.size(); ++i)
    {
        const auto& row = tollivar::parameterTable[i];
        if (i == tollivar::rowsBeforeBypass)
            toggles += toggleEntry (praxle::param::bypassId, praxle::param::bypassName, false);
        if (row.taper == Taper::toggle || row.taper == Taper::trigger)
            toggles += toggleEntry (row.id, row.name, row.defaultValue > 0.5f, row.taper == Taper::trigger);
        else if (row.taper == Taper::choice)
            combos += comboEntry (row);
        else
            sliders += sliderEntry (row);
    }
    const auto versionText = tollivar::embeddedResources().version.toStdString();
    const std::string_view version = versionText;
    return "// Tollivar's parameter table for the page, written by the build from plugin/ParameterTable.h:\n"
           "// change the table, not this file. The development back end serves it when the page runs in an\n"
           "// ordinary browser; inside the plug-in the processor's parameters are the truth, and the page\n"
           "// reads only what the relays do not carry: `log` sliders are tapered logarithmically, `decay`\n"
           "// ones move the decay chart's curves, `decimals` are those of the value's text (0: up to six\n"
           "// significant digits), `notes` ones pick a note value of `preDelayNotes` (in beats) while\n"
           "// predelay_sync is on (at most `longestPreDelayMs`, at `tempoWithoutHost` when the host gives\n"
           "// no tempo), a `momentary` switch acts once and turns itself off, and `version` is\n"
           "// the plug-in's (VERSION). Defaults may differ where the table gives the page a round number.\n"
           "window.PRAXLE_PARAMS = {\n  version: " +
           quoted (version) + ",\n  sliders: {\n" + sliders + "  },\n  toggles: {\n" + toggles +
           "  },\n  combos: {\n" + combos + "  },\n  preDelayNotes: [\n" + noteList() +
           "  ],\n  longestPreDelayMs: " + number (praxle::dsp::longestPreDelaySeconds * 1000.0f) +
           ",\n  tempoWithoutHost: " + number (tollivar::tempoWithoutHost) + ",\n};\n";
}
} // namespace

int main (int argc, char** argv)
{
    return tollivar::writePageFile (argc, argv, "tollivar_page_params", script());
}
