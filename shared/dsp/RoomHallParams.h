#pragma once

#include "dsp/EngineParams.h"

#include <cstdint>

namespace praxle::dsp
{

/** The complete controls of a room/hall pair; also the plug-in's per-block control snapshot. Its
    defaults are the product's (the plug-in's parameter table, which a plug-in test holds to them),
    but for the engines' neutral ones (EngineParams). */
struct RoomHallParams
{
    EngineParams room;
    EngineParams hall;
    float blend = 0.5f;             // 0 room only ... 1 hall only
    bool series = false;            // true: the hall takes the room's output
    float width = 1.0f;             // stereo width; 1 keeps the image, 0 is mono
    float mix = 0.3f;               // wet amount 0..1
    float outputDb = 0.0f;          // output level, dB
    float duck = 0.0f;              // ducking amount 0..1
    float duckThresholdDb = -30.0f; // dB
    float duckReleaseMs = 300.0f;   // ms
    std::int32_t generation = 0;    // control generation stamp
};

} // namespace praxle::dsp
