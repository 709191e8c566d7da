// The shared page keeps a list of its own that must agree with the frame: the frame's native
// function names, read here as the plug-in embeds them; an effect's own functions it binds as the
// processor offers them. (Its parameter table, params.js, is written by the build from the plug-in's
// own table, and a test holds the committed copy to that text.)
#include "EmbeddedFiles.h"
#include "editor/NativeFunctions.h"

#include <gtest/gtest.h>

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
} // namespace

TEST (PageTables, TheSharedPageListsExactlyTheFramesNativeFunctionsAndTheEffectsComeAfter)
{
    const auto text = embeddedText ("praxle-native-names.js");
    const auto list = text.substr (text.find ('['));
    const std::regex quotedName (R"x("(\w+)")x");
    std::vector<std::string> pageNames;
    for (std::sregex_iterator it (list.begin(), list.end(), quotedName), end; it != end; ++it)
        pageNames.push_back ((*it)[1].str());

    std::unique_ptr<praxle::FxProcessor> plugin (dynamic_cast<praxle::FxProcessor*> (createPluginFilter()));
    const praxle::NativeFunctions functions{*plugin, {}, praxle::PageLog (juce::File())};
    std::vector<std::string> frameNames;
    for (const auto& entry : praxle::NativeFunctions::table)
        frameNames.emplace_back (entry.name);
    EXPECT_EQ (pageNames, frameNames);

    // The editor registers the frame's functions first, then the effect's own, which the shared
    // page binds because the processor offers them.
    const auto registered = functions.names();
    ASSERT_GT (registered.size(), (int)frameNames.size());
    for (int i = 0; i < (int)frameNames.size(); ++i)
        EXPECT_EQ (registered[i].toStdString(), frameNames[(size_t)i]);
}
