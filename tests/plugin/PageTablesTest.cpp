// The page keeps two lists of its own that must agree with the processor: the development
// copy of the parameter table (params.js) and the native-function names. Both are read here
// as the plug-in embeds them.
#include "EmbeddedFiles.h"
#include "editor/NativeFunctions.h"
#include "frame/FxProcessor.h"

#include <gtest/gtest.h>

#include <map>
#include <regex>

namespace
{
/** The embedded page file whose original name is fileName, as text. */
std::string embeddedText (const char* fileName)
{
    int size = 0;
    if (const auto* data = tollivar::embeddedResources().file (fileName, size))
        return std::string (data, (size_t)size);
    ADD_FAILURE() << fileName << " is not embedded";
    return {};
}

/** One entry of the page's table: its ID and its fields as text ("start" -> "0.2"). */
using PageEntry = std::map<std::string, std::string>;

/** The entries of params.js, in file order, from lines like
    `room_size: { start: 0, end: 1, skew: 1, label: "%", name: "Room Size", def: 0.3 },`. */
std::vector<std::pair<std::string, PageEntry>> pageTable()
{
    const auto text = embeddedText ("params.js");
    const std::regex entry (R"(^\s*(\w+): \{ (.*) \},?$)");
    const std::regex field (R"((\w+): ("[^"]*"|\[[^\]]*\]|[^,]+))");
    std::vector<std::pair<std::string, PageEntry>> table;
    std::istringstream lines (text);
    for (std::string line; std::getline (lines, line);)
        if (std::smatch match; std::regex_match (line, match, entry))
        {
            PageEntry fields;
            const auto body = match[2].str();
            for (std::sregex_iterator it (body.begin(), body.end(), field), end; it != end; ++it)
                fields[(*it)[1].str()] = (*it)[2].str();
            table.emplace_back (match[1].str(), fields);
        }
    return table;
}

double number (const PageEntry& entry, const char* key)
{
    return std::stod (entry.at (key));
}

std::string quoted (const juce::String& text)
{
    return text.quoted().toStdString();
}

// The differences the development copy is meant to have: the page tapers every "Hz" slider
// logarithmically by itself, the centre-derived skews are rounded to four decimals, and the
// two decay defaults are round numbers.
const std::map<std::string, double> pageSkews = {{"bassxover", 1.0}, {"treblexover", 1.0}};
const std::map<std::string, double> pageDefaults = {{"room_decay", 1.2}, {"hall_decay", 4.5}};
constexpr double roundedSkewTolerance = 5.0e-4;
} // namespace

TEST (PageTables, TheDevelopmentParameterTableMirrorsTheProcessorsWithItsStatedDifferences)
{
    std::unique_ptr<juce::AudioProcessor> plugin (createPluginFilter());
    const auto table = pageTable();
    ASSERT_EQ (table.size(), (size_t)plugin->getParameters().size());

    std::map<std::string, PageEntry> byId (table.begin(), table.end());
    for (auto* parameter : plugin->getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        ASSERT_NE (ranged, nullptr);
        const auto id = ranged->getParameterID().toStdString();
        ASSERT_EQ (byId.count (id), 1u) << id << " is missing from the page's table";
        const auto& page = byId[id];
        EXPECT_EQ (page.at ("name"), quoted (ranged->getName (100))) << id;

        if (auto* choice = dynamic_cast<juce::AudioParameterChoice*> (ranged))
        {
            EXPECT_EQ (page.at ("choices"),
                       ("[" + choice->choices.joinIntoString ("\", \"").quoted() + "]").toStdString());
            EXPECT_EQ (number (page, "def"), ranged->convertFrom0to1 (ranged->getDefaultValue())) << id;
        }
        else if (dynamic_cast<juce::AudioParameterBool*> (ranged) != nullptr)
        {
            EXPECT_EQ (page.at ("def"), ranged->getDefaultValue() > 0.5f ? "true" : "false") << id;
        }
        else
        {
            const auto& range = ranged->getNormalisableRange();
            EXPECT_EQ (page.at ("label"), quoted (ranged->getLabel())) << id;
            EXPECT_EQ ((float)number (page, "start"), range.start) << id;
            EXPECT_EQ ((float)number (page, "end"), range.end) << id;
            const auto skew = pageSkews.count (id) != 0 ? pageSkews.at (id) : range.skew;
            EXPECT_NEAR (number (page, "skew"), skew, roundedSkewTolerance) << id;
            const auto defaultValue = pageDefaults.count (id) != 0
                                          ? pageDefaults.at (id)
                                          : ranged->convertFrom0to1 (ranged->getDefaultValue());
            // the processor's default comes back through its skew, so only to a float's precision
            EXPECT_NEAR (number (page, "def"), defaultValue, 1.0e-6 * (range.end - range.start)) << id;
        }
    }
}

TEST (PageTables, ThePageBindsExactlyTheNativeFunctionsTheEditorRegisters)
{
    const auto text = embeddedText ("praxle-native-names.js");
    const auto list = text.substr (text.find ('['));
    const std::regex name (R"x("(\w+)")x");
    std::vector<std::string> pageNames;
    for (std::sregex_iterator it (list.begin(), list.end(), name), end; it != end; ++it)
        pageNames.push_back ((*it)[1].str());

    std::vector<std::string> registered;
    for (const auto& entry : praxle::NativeFunctions::table)
        registered.emplace_back (entry.name);
    EXPECT_EQ (pageNames, registered);
}
