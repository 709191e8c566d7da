#include "EmbeddedFiles.h"

#include <PraxleUI.h>

namespace tollivar
{
namespace
{
const char* findEmbeddedFile (const juce::String& fileName, int& sizeInBytes)
{
    for (int i = 0; i < PraxleUI::namedResourceListSize; ++i)
        if (fileName == PraxleUI::originalFilenames[i])
            return PraxleUI::getNamedResource (PraxleUI::namedResourceList[i], sizeInBytes);
    return nullptr;
}
} // namespace

praxle::PluginResources embeddedResources()
{
    return {findEmbeddedFile, JucePlugin_VersionString};
}
} // namespace tollivar
