/*
 * Drives one loaded plug-in through the VST3 interfaces while keeping apart what the processor is
 * sent, what the host shows and what the controller holds. The constructor connects and activates
 * the instance and fills the parameter tables. Changes from the test, from Handler and from
 * controller re-reads meet in setParameter, which queues them for the next processed block;
 * process also takes in what the plug-in reports. refreshControls later passes the shown values on
 * to the controller. save and restore carry both states, the shown values and the selected program
 * from one session to another.
 */
#include "SessionHost.h"

#include "pluginterfaces/base/funknownimpl.h"
#include "public.sdk/source/common/memorystream.h"
#include "public.sdk/source/vst/hosting/hostclasses.h"
#include "public.sdk/source/vst/utility/stringconvert.h"

#include <gtest/gtest.h>

#include <mutex>
#include <random>

namespace praxle::host
{
using namespace Steinberg;
using namespace Steinberg::Vst;

namespace
{
constexpr double sampleRate = 48000.0;
/** Quiet enough that no setting drives the output near full scale. */
constexpr float noiseLevel = 0.05f;

// Created once on first use and not deleted, so the context installed in the factory outlives the
// plug-in instances that refer to it.
HostApplication& hostApplication()
{
    static auto* application = []
    {
        auto* created = new HostApplication();
        PluginContextFactory::instance().setPluginContext (created);
        return created;
    }();
    return *application;
}

std::vector<char> bytesOf (const MemoryStream& stream)
{
    return {stream.getData(), stream.getData() + stream.getSize()};
}

IPtr<MemoryStream> streamOf (const std::vector<char>& bytes)
{
    auto stream = owned (new MemoryStream());
    int32 written = 0;
    stream->write (const_cast<char*> (bytes.data()), (int32)bytes.size(), &written);
    // Writing leaves the position at the end; without the rewind a reader would find no bytes
    // left.
    stream->seek (0, IBStream::kIBSeekSet, nullptr);
    return stream;
}

// Wraps the first audio effect class of the module, or returns null if it has none. The caller
// still has to call initialize() before asking for the component or controller.
IPtr<PlugProvider> createInstance (const VST3::Hosting::Module& module)
{
    hostApplication();
    for (const auto& info : module.getFactory().classInfos())
        if (info.category() == kVstAudioEffectClass)
            return owned (new PlugProvider (module.getFactory(), info, true));
    return {};
}
} // namespace

/** The host's side of the controller's calls. Edits and restarts may arrive from the
    plug-in's own message thread, so the host's records are guarded. */
class SessionHost::Handler : public U::Implements<U::Directly<IComponentHandler>>
{
public:
    explicit Handler (SessionHost& h)
        : host (h)
    {
    }

    tresult PLUGIN_API beginEdit (ParamID) override { return kResultOk; }
    tresult PLUGIN_API endEdit (ParamID) override { return kResultOk; }

    tresult PLUGIN_API performEdit (ParamID id, ParamValue value) override
    {
        // The constructor leaves the program-change and non-automatable parameters out of shown,
        // so edits of those are acknowledged but not recorded.
        if (host.shown.count (id) != 0)
            host.setParameter (id, value);
        return kResultOk;
    }

    tresult PLUGIN_API restartComponent (int32 flags) override
    {
        {
            // Released before the re-read below, which calls into the controller: a nested
            // restartComponent on the same thread would otherwise deadlock on this non-recursive
            // mutex.
            const std::lock_guard lock (mutex);
            raised |= flags;
        }
        if ((flags & kParamValuesChanged) != 0)
            host.rereadControllerValues();
        return kResultOk;
    }

    int32 flagsRaised() const
    {
        const std::lock_guard lock (mutex);
        return raised;
    }

    /** Serialises the host's records between the test's thread and the plug-in's. */
    std::recursive_mutex hostRecords;

private:
    SessionHost& host;
    // Guards raised alone; mutable so that the const flagsRaised can lock it.
    mutable std::mutex mutex;
    int32 raised = 0;
};

SessionHost::SessionHost (const std::string& bundlePath, int blockSizeToUse)
    : blockSize (blockSizeToUse)
{
    std::string error;
    module = VST3::Hosting::Module::create (bundlePath, error);
    if (module == nullptr)
        throw std::runtime_error ("cannot load " + bundlePath + ": " + error);
    provider = createInstance (*module);
    if (provider == nullptr || ! provider->initialize())
        throw std::runtime_error ("cannot create the plug-in in " + bundlePath);
    component = provider->getComponentPtr();
    controller = provider->getControllerPtr();
    processor = U::cast<IAudioProcessor> (component);

    // setParameter locks a mutex inside the handler, so the handler must exist before the
    // controller can report an edit.
    handler = owned (new Handler (*this));
    controller->setComponentHandler (handler);

    for (int32 index = 0; index < controller->getParameterCount(); ++index)
    {
        ParameterInfo info{};
        controller->getParameterInfo (index, info);
        if ((info.flags & ParameterInfo::kIsProgramChange) != 0)
        {
            programId = info.id;
            // stepCount counts the steps between entries: a list of 5 programs has stepCount 4.
            programCount = info.stepCount + 1;
            continue;
        }
        if ((info.flags & ParameterInfo::kCanAutomate) == 0)
            continue;
        automatable.push_back (info.id);
        titles[info.id] = VST3::StringConvert::convert (info.title);
        shown[info.id] = controller->getParamNormalized (info.id);
        controllerBehind[info.id] = false;
    }
    inputChanges.setMaxParameters ((int32)automatable.size() + 1);
    outputChanges.setMaxParameters ((int32)automatable.size() + 1);

    // VST3 expects this order: setup while inactive, then buses, then activation, and
    // setProcessing last.
    ProcessSetup setup{kRealtime, kSample32, blockSize, sampleRate};
    processor->setupProcessing (setup);
    component->activateBus (kAudio, kInput, 0, true);
    component->activateBus (kAudio, kOutput, 0, true);
    component->setActive (true);
    processor->setProcessing (true);
    data.prepare (*component, blockSize, kSample32);
    data.numSamples = blockSize;
    data.inputParameterChanges = &inputChanges;
    data.outputParameterChanges = &outputChanges;
    noise.resize ((size_t)blockSize);
}

// Stops in the reverse order of the constructor. The handler is detached because it holds a plain
// reference to this host. The module is declared first in the class and so is released last, after
// the interfaces whose code it contains.
SessionHost::~SessionHost()
{
    processor->setProcessing (false);
    component->setActive (false);
    controller->setComponentHandler (nullptr);
    data.unprepare();
}

// Searches only the automatable parameters, since titles holds no others. A miss records a
// non-fatal failure, so the test carries on with kNoParamId.
ParamID SessionHost::parameterId (const std::string& title) const
{
    for (const auto& [id, name] : titles)
        if (name == title)
            return id;
    ADD_FAILURE() << "no parameter titled " << title;
    return kNoParamId;
}

int SessionHost::programIndex (const std::string& name) const
{
    for (int index = 0; index < programCount; ++index)
    {
        String128 text{};
        // Spreads the indices evenly over 0 to 1: with 5 programs, index 2 becomes 2 / 4 = 0.5. A
        // single program maps to 0, which avoids dividing by zero.
        const auto normalised = programCount > 1 ? (double)index / (programCount - 1) : 0.0;
        if (controller->getParamStringByValue (programId, normalised, text) == kResultOk &&
            VST3::StringConvert::convert (text) == name)
            return index;
    }
    return -1;
}

// Tells the controller alone; nothing is queued for the processor and shown stays as it is until
// the plug-in reports new values. The index is remembered for save().
void SessionHost::selectProgram (int index)
{
    selectedProgram = index;
    controller->setParamNormalized (programId, programCount > 1 ? (double)index / (programCount - 1) : 0.0);
}

void SessionHost::setParameter (ParamID id, double normalised)
{
    // rereadControllerValues calls this with the mutex already held on the same thread, which is
    // why the mutex is recursive.
    const std::lock_guard lock (handler->hostRecords);
    int32 queueIndex = 0, pointIndex = 0;
    if (auto* queue = inputChanges.addParameterData (id, queueIndex))
        queue->addPoint (0, normalised, pointIndex);
    shown[id] = normalised;
    controllerBehind[id] = true;
}

void SessionHost::process (int blocks)
{
    // A new seed per call varies the noise between calls, while a fresh host repeats the same
    // sequence, so runs are reproducible.
    std::minstd_rand random (noiseSeed++);
    std::uniform_real_distribution<float> uniform (-noiseLevel, noiseLevel);
    for (int block = 0; block < blocks; ++block)
    {
        for (auto& sample : noise)
            sample = uniform (random);
        for (int32 channel = 0; channel < data.inputs[0].numChannels; ++channel)
            std::copy (noise.begin(), noise.end(), data.inputs[0].channelBuffers32[channel]);

        // Taken block by block, so that edits from the plug-in's own thread can get in between
        // blocks.
        const std::lock_guard lock (handler->hostRecords);
        processor->process (data);
        for (int32 index = 0; index < outputChanges.getParameterCount(); ++index)
        {
            auto* queue = outputChanges.getParameterData (index);
            int32 offset = 0;
            ParamValue value = 0.0;
            const auto id = queue->getParameterId();
            // The last point is the value at the end of the block; earlier points of a ramp are
            // skipped.
            if (shown.count (id) != 0 && queue->getPointCount() > 0 &&
                queue->getPoint (queue->getPointCount() - 1, offset, value) == kResultOk)
            {
                shown[id] = value;
                controllerBehind[id] = true;
            }
        }
        // Cleared after each block, or the next one would deliver the same changes again.
        inputChanges.clearQueue();
        outputChanges.clearQueue();
    }
}

void SessionHost::refreshControls()
{
    const std::lock_guard lock (handler->hostRecords);
    // The mark is cleared before the controller is called, so an edit reported from inside
    // setParamNormalized sets it again and is kept for the next refresh.
    for (auto& [id, behind] : controllerBehind)
        if (std::exchange (behind, false))
            controller->setParamNormalized (id, shown[id]);
}

double SessionHost::controllerValue (ParamID id) const
{
    return controller->getParamNormalized (id);
}

std::map<ParamID, double> SessionHost::processorValues() const
{
    // A second instance given this one's component state: the framework's controller then
    // reads every value from its processor, so it shows the processor's own values.
    auto probe = createInstance (*module);
    if (probe == nullptr || ! probe->initialize())
        throw std::runtime_error ("cannot create a probe instance");
    const auto state = componentState();
    // Each call gets its own stream, because reading one moves its position.
    probe->getComponentPtr()->setState (streamOf (state));
    probe->getControllerPtr()->setComponentState (streamOf (state));
    std::map<ParamID, double> values;
    for (auto id : automatable)
        values[id] = probe->getControllerPtr()->getParamNormalized (id);
    return values;
}

int SessionHost::shownProgram() const
{
    const auto normalised = controller->getParamNormalized (programId);
    // Inverts selectProgram: with 5 programs, 0.5 * 4 gives 2. Rounding absorbs small errors in
    // the normalised value.
    return (int)std::lround (normalised * (programCount - 1));
}

std::vector<char> SessionHost::componentState() const
{
    auto stream = owned (new MemoryStream());
    component->getState (stream);
    return bytesOf (*stream);
}

SavedSession SessionHost::save() const
{
    auto controllerStream = owned (new MemoryStream());
    controller->getState (controllerStream);
    // Keeps reported edits from changing shown between reading the component's state and copying
    // the map.
    const std::lock_guard lock (handler->hostRecords);
    return {componentState(), bytesOf (*controllerStream), shown, selectedProgram};
}

// The controller gets the component's state before its own, as VST3 prescribes. The re-read then
// brings shown into line with the result.
void SessionHost::loadState (const SavedSession& session)
{
    component->setState (streamOf (session.componentState));
    controller->setComponentState (streamOf (session.componentState));
    controller->setState (streamOf (session.controllerState));
    rereadControllerValues();
}

void SessionHost::restore (const SavedSession& session, RestoreOrder order)
{
    const auto selectSavedProgram = [&]
    {
        if (session.program >= 0)
            selectProgram (session.program);
    };

    if (order == RestoreOrder::programThenState)
        selectSavedProgram();
    // These values stay queued until the next process call, so they reach the processor after the
    // restored state. Where the controller then differs, the re-read in loadState queues its value
    // instead: a saved 0.3 gives way to a restored 0.5.
    for (const auto& [id, value] : session.shownValues)
        setParameter (id, value);
    loadState (session);
    if (order == RestoreOrder::stateThenProgram)
        selectSavedProgram();
}

// Takes over only values that differ from what is shown, so unchanged parameters are not queued
// for the processor again.
void SessionHost::rereadControllerValues()
{
    const std::lock_guard lock (handler->hostRecords);
    for (auto id : automatable)
        if (const auto value = controller->getParamNormalized (id); value != shown[id])
            setParameter (id, value);
}

int32 SessionHost::restartFlags() const
{
    return handler->flagsRaised();
}
} // namespace praxle::host
