// The page keeps a list of its own that must agree with the processor: the native-function
// names, read here as the plug-in embeds them. (Its parameter table, params.js, is written by
// the build from the plug-in's own table, and a test holds the committed copy to that text.)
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

TEST (PageTables, ThePageBindsExactlyTheNativeFunctionsTheEditorRegisters)
{
    const auto text = embeddedText ("praxle-native-names.js");
    const auto list = text.substr (text.find ('['));
    const std::regex quotedName (R"x("(\w+)")x");
    std::vector<std::string> pageNames;
    for (std::sregex_iterator it (list.begin(), list.end(), quotedName), end; it != end; ++it)
        pageNames.push_back ((*it)[1].str());

    std::unique_ptr<praxle::FxProcessor> plugin (dynamic_cast<praxle::FxProcessor*> (createPluginFilter()));
    const praxle::NativeFunctions functions{*plugin, {}, praxle::PageLog (juce::File())};
    std::vector<std::string> registered;
    for (const auto& name : functions.names())
        registered.push_back (name.toStdString());
    EXPECT_EQ (pageNames, registered);
}
