#pragma once

#include <juce_core/juce_core.h>

#include <functional>

namespace praxle
{
/** A native function that an effect adds to the ones every page has: the page calls it by name
    with its arguments (missing, null or of any type) and receives the answer. It runs on the
    message thread; the editor answers undefined when it throws. */
struct PageFunction
{
    using Arguments = juce::Array<juce::var>;

    juce::String name;
    std::function<juce::var (const Arguments&)> answer;

    /** A command for the page's menu: takes no arguments, runs action and answers undefined. */
    static PageFunction command (const juce::String& name, std::function<void()> action)
    {
        return {name, [run = std::move (action)] (const Arguments&)
                {
                    run();
                    return juce::var();
                }};
    }
};
} // namespace praxle
