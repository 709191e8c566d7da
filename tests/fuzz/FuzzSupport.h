#pragma once

#include "frame/FxProcessor.h"

#include <cstddef>
#include <cstdint>

// The entry points libFuzzer calls: each target defines the first, the support the second.
extern "C" int LLVMFuzzerTestOneInput (const uint8_t* data, size_t size);
extern "C" int LLVMFuzzerInitialize (int* argc, char*** argv);

/** What the fuzz targets share: the framework started once per process, one plug-in that
    every input reuses, a scratch folder, and checks that abort, so that the fuzzer
    records the input that broke an invariant. */
namespace praxle::fuzz
{
/** Prints what broke and aborts when condition is false. */
void require (bool condition, const char* what);

/** The plug-in all inputs of this process share, created on first use. */
FxProcessor& plugin();

/** The plug-in's state as first created, for putting it back before each input so that an
    input's outcome never depends on the inputs before it. */
const juce::MemoryBlock& initialState();

/** Requires every parameter to hold a finite value inside its range and no multi-parameter
    write to be left open (bulkWriteSeq even). */
void requireLegalParameters (const FxProcessor& processor);

/** Every parameter's normalised value, in parameter order. */
std::vector<float> normalisedValues (const FxProcessor& processor);

/** An empty folder of this process below the temporary folder, deleted when the process
    ends normally. */
juce::File scratchFolder();

/** Empties folder (created when missing). */
void emptyFolder (const juce::File& folder);
} // namespace praxle::fuzz
