#include "frame/ParameterSession.h"

#include "frame/Parameters.h"

#include <algorithm>
#include <iterator>
#include <utility>

namespace praxle
{
namespace
{
juce::AudioProcessorValueTreeState::ParameterLayout
withBypass (juce::AudioProcessorValueTreeState::ParameterLayout layout,
            ParameterSession::LaterParameters afterBypass)
{
    layout.add (std::make_unique<param::BooleanParameter> (param::bypassId, param::bypassName));
    layout.add (afterBypass.begin(), afterBypass.end());
    return layout;
}

/** The tree's parameters in parameter order; the tree holds nothing but ranged ones. */
std::vector<juce::RangedAudioParameter*> rangedIn (const juce::AudioProcessor& processor)
{
    std::vector<juce::RangedAudioParameter*> found;
    for (auto* parameter : processor.getParameters())
        if (auto* ranged = dynamic_cast<juce::RangedAudioParameter*> (parameter))
            found.push_back (ranged);
    return found;
}

std::vector<juce::RangedAudioParameter*> triggersAmong (const std::vector<juce::RangedAudioParameter*>& all)
{
    std::vector<juce::RangedAudioParameter*> found;
    std::copy_if (all.begin(), all.end(), std::back_inserter (found),
                  [] (auto* parameter)
                  { return dynamic_cast<param::TriggerParameter*> (parameter) != nullptr; });
    return found;
}
} // namespace

/** Rides in every undo step of a preset load or an applied set of values: undoing or redoing
    the step is a jump of the sound, which the audio path crossfades rather than glides. The
    parameter changes are recorded after it, so they are undone first and the jump is marked
    once the values are back. */
class ParameterSession::PresetJumpMark : public juce::UndoableAction
{
public:
    explicit PresetJumpMark (ParameterSession& s)
        : session (s)
    {
    }

    bool perform() override
    {
        // The first perform is the load itself, which marks its own jump.
        if (std::exchange (performedOnce, true))
            session.markPresetJump();
        return true;
    }

    bool undo() override
    {
        session.markPresetJump();
        return true;
    }

private:
    ParameterSession& session;
    bool performedOnce = false;
};

ParameterSession::ParameterSession (juce::AudioProcessor& processor,
                                    juce::AudioProcessorValueTreeState::ParameterLayout layout,
                                    LaterParameters afterBypass)
    : parameters (processor, &undoManager, "STATE", withBypass (std::move (layout), std::move (afterBypass)))
    , ranged (rangedIn (processor))
    , momentary (triggersAmong (ranged))
    , bypass (parameters.getParameter (param::bypassId))
    , bypassRaw (parameters.getRawParameterValue (param::bypassId))
{
}

ParameterSession::~ParameterSession() = default;

ParameterSession::ChangeCounters ParameterSession::changeCounters() const noexcept
{
    return {bulkWriteSeq.load(), presetGeneration.load(), valuesGeneration.load()};
}

std::int32_t ParameterSession::jumpGeneration() const noexcept
{
    // A wrapping sum: only its changes matter, and a change of either counter is a jump.
    return static_cast<std::int32_t> (static_cast<std::uint32_t> (presetGeneration.load()) +
                                      static_cast<std::uint32_t> (valuesGeneration.load()));
}

void ParameterSession::beginPresetStep()
{
    recordPendingEdits(); // so the undo step starts from them
    undoManager.beginNewTransaction ("Preset");
}

void ParameterSession::endPresetStep (bool changed)
{
    if (changed)
        undoManager.perform (new PresetJumpMark (*this));
    recordPendingEdits(); // records the changes in the "Preset" transaction now
}

void ParameterSession::recordPendingEdits()
{
    parameters.copyState();
}

void ParameterSession::step (bool forward)
{
    recordPendingEdits(); // so the step ends with the values still pending

    // A preset's step marks its own jump while it is undone or redone, inside this bracket.
    BulkWrite write (*this);
    if (forward)
        undoManager.redo();
    else
        undoManager.undo();
    // A trigger's press and release may sit in different steps; stepping never presses it.
    turnTriggersOff();
}

void ParameterSession::turnTriggersOff()
{
    for (auto* trigger : momentary)
        if (trigger->getValue() > 0.5f)
            trigger->setValueNotifyingHost (0.0f);
}
} // namespace praxle
