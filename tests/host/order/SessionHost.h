#pragma once

// A VST3 host of a few hundred lines, written against the SDK's own hosting classes rather
// than the framework, so that a test chooses the exact order and thread of every call a
// digital audio workstation makes when it saves a session and opens it again.

#include "pluginterfaces/vst/ivstaudioprocessor.h"
#include "pluginterfaces/vst/ivsteditcontroller.h"
#include "public.sdk/source/vst/hosting/module.h"
#include "public.sdk/source/vst/hosting/parameterchanges.h"
#include "public.sdk/source/vst/hosting/plugprovider.h"
#include "public.sdk/source/vst/hosting/processdata.h"

#include <map>
#include <memory>
#include <string>
#include <vector>

namespace praxle::host
{
/** What a host writes into a session for one plug-in: the component's and the controller's
    state, the values its own controls showed, and the program it remembers selecting. */
struct SavedSession
{
    std::vector<char> componentState;
    std::vector<char> controllerState;
    std::map<Steinberg::Vst::ParamID, double> shownValues;
    int program = -1;
};

/** The two orders in which hosts bring a saved plug-in back. */
enum class RestoreOrder
{
    /** The remembered program is selected on the controller first, then the controls' values
        are queued and the state is restored (a host that re-applies its preset record). */
    programThenState,
    /** The state is restored first and the remembered program is selected afterwards. */
    stateThenProgram,
};

/** One VST3 plug-in instance driven as a host drives it. Like a host, it keeps its own copy
    of every parameter's normalised value (what its controls show): values it sets, values
    the plug-in reports through performEdit or as output parameter changes, and values it
    re-reads from the controller when the plug-in asks for a restart. Values the plug-in
    reported while processing reach the controller the next time the host's interface
    refreshes (refreshControls), as they do in a host whose controls read the controller
    from their own thread. All calls are made on the calling thread, which is never the
    plug-in's own message thread. */
class SessionHost
{
public:
    /** Loads the bundle and prepares one instance for 48 kHz stereo blocks of blockSize. */
    SessionHost (const std::string& bundlePath, int blockSize);
    ~SessionHost();

    SessionHost (const SessionHost&) = delete;
    SessionHost& operator= (const SessionHost&) = delete;

    /** The ID of the parameter whose title is title; fails the calling test if there is none. */
    Steinberg::Vst::ParamID parameterId (const std::string& title) const;
    /** The automatable parameters, in the controller's order. */
    const std::vector<Steinberg::Vst::ParamID>& parameterIds() const { return automatable; }
    /** Index of the program called name in the program parameter's list, or -1. */
    int programIndex (const std::string& name) const;

    /** Selects a program through the controller's program-change parameter, as a host's
        program menu does. */
    void selectProgram (int index);
    /** Sets a parameter to a normalised value, as a host's control or automation does. */
    void setParameter (Steinberg::Vst::ParamID id, double normalised);
    /** Processes blocks of quiet noise, handing over queued parameter changes and taking
        in the plug-in's output parameter changes. */
    void process (int blocks);
    /** Hands the values the plug-in reported while processing to the controller. */
    void refreshControls();

    /** What the host's control for id shows, normalised. */
    double shownValue (Steinberg::Vst::ParamID id) const { return shown.at (id); }
    /** The controller's value for id, normalised. */
    double controllerValue (Steinberg::Vst::ParamID id) const;
    /** The plug-in's own values as its component's state records them, normalised. */
    std::map<Steinberg::Vst::ParamID, double> processorValues() const;
    /** The program the controller's program parameter shows. */
    int shownProgram() const;

    SavedSession save() const;
    void restore (const SavedSession& session, RestoreOrder order);

    /** Every restartComponent flag the plug-in raised, or-ed together. */
    Steinberg::int32 restartFlags() const;

private:
    class Handler;

    void loadState (const SavedSession& session);
    void rereadControllerValues();
    std::vector<char> componentState() const;

    VST3::Hosting::Module::Ptr module;
    Steinberg::IPtr<Steinberg::Vst::PlugProvider> provider;
    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controller;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processor;
    Steinberg::IPtr<Handler> handler;
    Steinberg::Vst::HostProcessData data;
    Steinberg::Vst::ParameterChanges inputChanges, outputChanges;

    std::vector<Steinberg::Vst::ParamID> automatable;
    std::map<Steinberg::Vst::ParamID, std::string> titles;
    std::map<Steinberg::Vst::ParamID, double> shown;
    std::map<Steinberg::Vst::ParamID, bool> controllerBehind;
    Steinberg::Vst::ParamID programId = Steinberg::Vst::kNoParamId;
    int programCount = 0;
    int selectedProgram = -1;
    int blockSize;
    std::vector<float> noise;
    unsigned noiseSeed = 1;
};
} // namespace praxle::host
