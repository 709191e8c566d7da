// Opens the plug-in's editor in the real web view and proves, through the page log and the
// processor's state, that the page came from memory, reached the native functions, moved a
// parameter through a relay and received "levels". The page's script is injected into
// whatever page is embedded, so the check does not depend on the page's own content.
//
// The web view runs in a child process that the framework starts from this executable, so
// this is an application of its own rather than a case of the unit-test binary.
#include "editor/EditorGeometry.h"
#include "editor/WebEditor.h"
#include "frame/FxProcessor.h"
#include "support/HostAudioThread.h"
#include "support/PluginInstance.h"
#include "support/TempFolder.h"

#include <PraxleUI.h>
#include <juce_gui_extra/juce_gui_extra.h>

#include <cstdlib>
#include <functional>

namespace
{
constexpr int pollMilliseconds = 50;
constexpr int timeLimitMilliseconds = 60000;

/** Runs inside the page once it has loaded from the resource root. */
const char* pageScript = R"js(
import * as juce from "./juce/index.js";
const call = (name, ...args) => juce.getNativeFunction(name)(...args);
const log = (text) => call("praxleLog", "e2e " + text);

let levelsSeen = false;
window.__JUCE__.backend.addEventListener("levels", (levels) => {
  if (!levelsSeen) { levelsSeen = true; log("levels " + Object.keys(levels).join(",")); }
});
try {
  const response = await fetch("./any/folder/presets.json?v=2");
  const bytes = (await response.arrayBuffer()).byteLength;
  await log("fetched presets.json " + bytes + " " + response.headers.get("content-type"));
} catch (error) {
  await log("fetch failed " + error);
}
await log("defaults " + Object.keys(await call("defaults")).length);
await log("loaded " + (await call("loadPreset", "factory", "Cathedral")).current.name);
juce.getToggleState("freeze").setValue(true);
await call("setUiState", '{"e2e":true}');
await call("setStageSize", 1363, 1584);

// The menu's own items, driven as the user drives them, once the page has built its rail.
const settle = (ms = 300) => new Promise((resolve) => setTimeout(resolve, ms));
for (let i = 0; i < 400 && !document.body.classList.contains("loaded"); i++) await settle(50);
const menu = () => document.querySelector(".tb-btn[aria-label='Menu']").click();
const item = (text) => [...document.querySelectorAll(".pop.menu .item")].find((b) => b.textContent === text);
const value = (id) => juce.getSliderState(id).getScaledValue().toFixed(2);
menu();
await log("menu " + [...document.querySelectorAll(".pop.menu .item")].slice(0, 3)
  .map((b) => `${b.textContent}:${b.getAttribute("role")}:${b.getAttribute("aria-checked")}`).join("|"));
item("Keep Mix and Output").click();
juce.getSliderState("mix").setNormalisedValue(0.77);
await settle();
document.querySelector(".display .name").click();
[...document.querySelectorAll(".preset-list .item")].find((b) => b.textContent === "Small Chapel").click();
await settle(600);
await log(`locked load ${document.querySelector(".display .title").textContent} mix ${value("mix")}`);
document.querySelector(".tb-btn[aria-label='Undo']").click();
await settle(600);
await log(`undone hall ${value("hall_decay")} mix ${value("mix")}`);
menu();
item("Clear Tail").click();
await log("clear tail answered " + (await call("clearTail")));
menu();
item("Decay Curves").click();
const chart = document.querySelector(".decay-chart[role='img']");
for (let i = 0; i < 100 && !/Room:/.test(chart.getAttribute("aria-label")); i++) await settle(50);
const named = chart.getAttribute("aria-label");
await log(`chart ${!chart.hidden} ${named.startsWith("Decay")} ${["125 Hz", "500 Hz", "2 kHz", "8 kHz"].every((hz) => named.includes(hz))}`);

location.href = "juce://elsewhere/index.html";
await new Promise((resolve) => setTimeout(resolve, 300));
await log("still at " + location.href);
)js";

/** Injects pageScript once the embedded page has loaded; harmless before that. */
juce::String injection()
{
    return "(function () {"
           "  if (window.__praxleEndToEnd || location.protocol !== 'juce:' || document.readyState !== "
           "'complete')"
           "    return;"
           "  window.__praxleEndToEnd = true;"
           "  const script = document.createElement('script');"
           "  script.type = 'module';"
           "  script.textContent = " +
           juce::JSON::toString (juce::String (pageScript)) +
           ";"
           "  document.head.appendChild(script);"
           "})();";
}

/** A fact about the running editor, checked until it holds once. */
struct Condition
{
    juce::String description;
    std::function<bool()> holds;
    bool met = false;
};

class EditorEndToEnd : public juce::JUCEApplication, private juce::Timer
{
public:
    const juce::String getApplicationName() override { return "praxle_editor_end_to_end"; }
    const juce::String getApplicationVersion() override { return "1"; }
    bool moreThanOneInstanceAllowed() override { return true; }

    void initialise (const juce::String&) override
    {
        useThrowAwayHome();
        plugin = praxle::test::makePlugin();
        // The host's audio runs throughout, so the editor's level timer, the relays and the
        // page's preset loads all meet processing, as they do in a session.
        audio = std::make_unique<praxle::test::HostAudioThread> (*plugin, 256);
        editor.reset (dynamic_cast<praxle::WebEditor*> (plugin->createEditor()));
        window = std::make_unique<juce::DocumentWindow> ("Tollivar", juce::Colours::black, 0);
        window->setContentNonOwned (editor.get(), true);
        window->setVisible (true);

        check ("the editor opens at 864 x 768", editor->getWidth() == 864 && editor->getHeight() == 768);
        browser = findBrowser();
        check ("the editor holds a web view", browser != nullptr);
        addConditions();
        started = juce::Time::getMillisecondCounter();
        startTimer (pollMilliseconds);
    }

    void shutdown() override
    {
        window = nullptr;
        editor = nullptr;
        audio = nullptr;
        plugin = nullptr;
        home.deleteRecursively();
    }

    void systemRequestedQuit() override { quit(); }

private:
    void useThrowAwayHome()
    {
        home = praxle::test::uniqueTempFolder ("praxle-e2e");
        home.createDirectory();
        // Set before the web view's process starts, which inherits it.
        setenv ("HOME", home.getFullPathName().toRawUTF8(), 1);
        for (const auto* variable : {"XDG_CONFIG_HOME", "XDG_CACHE_HOME", "XDG_DATA_HOME", "PRAXLE_UI_URL"})
            unsetenv (variable);
        quietSanitizerInWebViewProcess();
    }

    /** The web view's process runs the toolkit and the web engine, none of it built with the
        thread sanitizer, whose own lock-free code then reads as races. That process only
        shows the page; this one, where the plug-in and its editor run, still reports. */
    static void quietSanitizerInWebViewProcess()
    {
#if defined(__SANITIZE_THREAD__)
        const auto options = juce::SystemStats::getEnvironmentVariable ("TSAN_OPTIONS", {});
        setenv ("TSAN_OPTIONS", (options + ":report_bugs=0").toRawUTF8(), 1);
#endif
    }

    juce::WebBrowserComponent* findBrowser() const
    {
        for (auto* child : editor->getChildren())
            if (auto* found = dynamic_cast<juce::WebBrowserComponent*> (child))
                return found;
        return nullptr;
    }

    juce::File logFile() const
    {
        return home.getChildFile ("Library/Logs/Tollivar/ui.log");
    }

    bool logged (const juce::String& line) const
    {
        return logFile().loadFileAsString().contains ("e2e " + line + "\r\n");
    }

    /** The page's own start-up report, e.g. "ready 864x768 dpr=1 images=19/19 lit=24/24 font=true
        presets=25+0". */
    bool pageReady() const
    {
        for (const auto& line : juce::StringArray::fromLines (logFile().loadFileAsString()))
        {
            const auto report = line.fromFirstOccurrenceOf (" ready ", false, false);
            if (report.isEmpty())
                continue;
            const auto images = report.fromFirstOccurrenceOf ("images=", false, false)
                                    .upToFirstOccurrenceOf (" ", false, false);
            const auto lit =
                report.fromFirstOccurrenceOf ("lit=", false, false).upToFirstOccurrenceOf (" ", false, false);
            const auto allOf = [] (const juce::String& fraction)
            {
                const auto done = fraction.upToFirstOccurrenceOf ("/", false, false);
                return done.getIntValue() > 0 && done == fraction.fromFirstOccurrenceOf ("/", false, false);
            };
            return allOf (images) && allOf (lit) && report.contains ("font=true") &&
                   report.contains (
                       "presets=" + juce::String ((int)plugin->presetLibrary().factoryPresets().size()) +
                       "+") &&
                   plugin->presetLibrary().factoryPresets().size() == 25;
        }
        return false;
    }

    int rangedParameterCount() const
    {
        int count = 0;
        for (auto* parameter : plugin->getParameters())
            count += dynamic_cast<juce::RangedAudioParameter*> (parameter) != nullptr ? 1 : 0;
        return count;
    }

    void addConditions()
    {
        const auto root = juce::WebBrowserComponent::getResourceProviderRoot();
        conditions = {
            {"the page fetched presets.json from memory with its type",
             [this]
             {
                 return logged ("fetched presets.json " + juce::String (PraxleUI::presets_jsonSize) +
                                " application/json");
             }},
            {"\"defaults\" answered every parameter",
             [this] { return logged ("defaults " + juce::String (rangedParameterCount())); }},
            {"\"loadPreset\" loaded Cathedral",
             [this] { return logged ("loaded Cathedral") && plugin->presetName() == "Cathedral"; }},
            {"the freeze relay moved the parameter", [this] { return plugin->rawValue ("freeze") > 0.5f; }},
            {"\"setUiState\" stored the page's text",
             [this] { return plugin->uiState() == R"({"e2e":true})"; }},
            {"\"setStageSize\" reshaped the window to 864 x 1004",
             [this] { return editor->getWidth() == 864 && editor->getHeight() == 1004; }},
            {"the page received \"levels\"",
             [this] { return logged ("levels in,out,canUndo,canRedo,preset"); }},
            {"a navigation away from the resource root was refused",
             [this, root] { return logged ("still at " + root); }},
            {"the organ page is ready: every image, every lit knob, the font and 25 factory presets",
             [this] { return pageReady(); }},
            {"the menu begins with its own items, their roles and states",
             [this]
             {
                 return logged ("menu Keep Mix and Output:menuitemcheckbox:false|Clear Tail:menuitem:null|"
                                "Decay Curves:menuitemcheckbox:false");
             }},
            {"a locked load from the list keeps Mix, and its undo leaves Mix too",
             [this]
             {
                 return plugin->presetLibrary().presetLock() &&
                        logged ("locked load Small Chapel mix 0.77") && logged ("undone hall 9.47 mix 0.77");
             }},
            {"a host program change while locked keeps Mix",
             [this] { return lockedProgramChangeKeepsMix(); }},
            {"the effect's Clear Tail is registered and answers",
             [this] { return logged ("clear tail answered null"); }},
            {"the decay chart shows, named with its times",
             [this] { return logged ("chart true true true"); }},
        };
    }

    /** Once the page's locked load has been undone, the host picks "Cathedral" as a program. */
    bool lockedProgramChangeKeepsMix()
    {
        if (! logged ("undone hall 9.47 mix 0.77"))
            return false;
        if (plugin->presetName() != "Cathedral")
            plugin->setCurrentProgram (15);
        return plugin->presetName() == "Cathedral" && std::abs (plugin->rawValue ("mix") - 0.77f) < 1e-3f;
    }

    void timerCallback() override
    {
        browser->evaluateJavascript (injection());
        auto allMet = true;
        for (auto& condition : conditions)
            allMet = (condition.met = condition.met || condition.holds()) && allMet;

        const auto elapsed = (int)(juce::Time::getMillisecondCounter() - started);
        if (allMet || elapsed > timeLimitMilliseconds)
            finish (elapsed);
    }

    void checkHostResizeKeepsAspect()
    {
        auto* constrainer = editor->getConstrainer();
        auto bounds = juce::Rectangle<int> (0, 0, 1500, 900);
        constrainer->checkBounds (bounds, editor->getBounds(), {0, 0, 10000, 10000}, false, false, true,
                                  true);
        const auto ratio = (double)bounds.getWidth() / bounds.getHeight();
        check ("host-driven resizing keeps the page's aspect",
               std::abs (ratio - editor->getAspect()) < 0.01 && bounds.getWidth() >= 648);
        editor->setWindowWidth (5000);
        check ("the widest window is 1944 wide at the page's aspect",
               editor->getWidth() == 1944 &&
                   editor->getHeight() == praxle::geometry::heightFor (1944, editor->getAspect()));
    }

    void finish (int elapsed)
    {
        stopTimer();
        for (const auto& condition : conditions)
            check (condition.description, condition.met);
        if (failures == 0)
            checkHostResizeKeepsAspect();
        audio->stop();
        check ("the audio stayed finite while the editor ran", audio->outputWasFinite());
        std::printf ("%d failure(s) after %d ms\n", failures, elapsed);
        if (failures > 0)
            std::printf ("page log:\n%s\n", logFile().loadFileAsString().toRawUTF8());
        setApplicationReturnValue (failures == 0 ? 0 : 1);
        quit();
    }

    void check (const juce::String& description, bool passed)
    {
        std::printf ("%s %s\n", passed ? "ok  " : "FAIL", description.toRawUTF8());
        std::fflush (stdout);
        failures += passed ? 0 : 1;
    }

    juce::File home;
    std::unique_ptr<praxle::FxProcessor> plugin;
    std::unique_ptr<praxle::test::HostAudioThread> audio;
    std::unique_ptr<praxle::WebEditor> editor;
    std::unique_ptr<juce::DocumentWindow> window;
    juce::WebBrowserComponent* browser = nullptr;
    std::vector<Condition> conditions;
    juce::uint32 started = 0;
    int failures = 0;
};

juce::JUCEApplicationBase* createApplication()
{
    return new EditorEndToEnd();
}
} // namespace

// The framework's usual application entry, written out: it is not offered to code built
// with a plug-in's settings. The framework starts the web view's process from this same
// executable, and main hands that process over to the web view.
int main (int argc, char* argv[])
{
    juce::JUCEApplicationBase::createInstance = &createApplication;
    return juce::JUCEApplicationBase::main (argc, (const char**)argv);
}
