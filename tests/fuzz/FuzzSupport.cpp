/*
 * Gives fuzz targets one lazily created plug-in, a snapshot of its state, a scratch folder and
 * checks that abort. The framework starts in the initialise hook, before the first input, and the
 * plug-in must not be created earlier. The shared objects are function-local statics, built on
 * first use and destroyed at normal exit in reverse order.
 */
#include "FuzzSupport.h"
#include "support/TempFolder.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>

namespace praxle::fuzz
{
namespace
{
/** Deletes the scratch folder when the process ends; a crash leaves it for inspection. */
struct ScratchFolder
{
    ScratchFolder()
    {
        folder = test::uniqueTempFolder ("praxle-fuzz");
        folder.createDirectory();
    }
    ~ScratchFolder() { folder.deleteRecursively(); }

    juce::File folder;
};
} // namespace

void require (bool condition, const char* what)
{
    if (condition)
        return;
    // Written to stderr ahead of the abort, which runs no static destructors.
    std::fprintf (stderr, "fuzz invariant broken: %s\n", what);
    std::abort();
}

FxProcessor& plugin()
{
    static const std::unique_ptr<FxProcessor> instance (dynamic_cast<FxProcessor*> (createPluginFilter()));
    return *instance;
}

const juce::MemoryBlock& initialState()
{
    // The snapshot is taken on the first call, so that call has to come before an input changes
    // the plug-in.
    static const juce::MemoryBlock blob = []
    {
        juce::MemoryBlock saved;
        plugin().getStateInformation (saved);
        return saved;
    }();
    return blob;
}

void requireLegalParameters (const FxProcessor& processor)
{
    for (auto* parameter : processor.getParameters())
    {
        auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter);
        require (ranged != nullptr, "every parameter is ranged");
        const auto normalised = ranged->getValue();
        require (std::isfinite (normalised) && normalised >= 0.0f && normalised <= 1.0f,
                 "normalised value finite and within 0..1");
        const auto raw = processor.rawValue (ranged->getParameterID());
        const auto& range = ranged->getNormalisableRange();
        require (std::isfinite (raw) && raw >= range.start && raw <= range.end,
                 "raw value finite and within the parameter's range");
    }
    // An odd count marks a write still in progress, so a finished one leaves the count even.
    require (processor.changeCounters().bulkWriteSeq % 2 == 0, "no multi-parameter write left open");
}

std::vector<float> normalisedValues (const FxProcessor& processor)
{
    std::vector<float> values;
    for (auto* parameter : processor.getParameters())
        values.push_back (parameter->getValue());
    return values;
}

juce::File scratchFolder()
{
    static const ScratchFolder scratch;
    return scratch.folder;
}

void emptyFolder (const juce::File& folder)
{
    // This removes the folder itself as well as its contents, hence the creation that follows.
    folder.deleteRecursively();
    folder.createDirectory();
}
} // namespace praxle::fuzz

// The targets' calls need the framework's message manager (undo transactions, parameter
// notifications); libFuzzer runs every input on this, the main, thread.
extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    // Static so that the framework outlives this function; a plug-in created later is destroyed
    // before it.
    static const juce::ScopedJuceInitialiser_GUI framework;
    return 0;
}
