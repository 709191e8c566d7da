#include "EmbeddedFiles.h"

#include "core/EffectCore.h"

#include <PraxleUI.h>

namespace tollivar
{
namespace
{
/** What the window frames of the page with its drawer closed (the organ and its rail, layout.js's
    content box and padding), in CSS pixels; the page reports its own shape once it runs. */
constexpr double framedWidth = 1363.0;
constexpr double framedClosedHeight = 1212.0;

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
    return {findEmbeddedFile, praxle::effectIdentity().version, framedWidth / framedClosedHeight};
}
} // namespace tollivar
