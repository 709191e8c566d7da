#pragma once

#include <optional>

namespace praxle::geometry
{
/** Narrowest and widest window the editor allows, and the width it opens at, in pixels. */
constexpr int minimumWidth = 648;
constexpr int maximumWidth = 1944;
constexpr int openingWidth = 864;
/** Tallest window handed to the host, in pixels, whatever aspect the page reports. */
constexpr int maximumHeight = 16384;

/** The editor's resize limits in pixels. */
struct Limits
{
    int minimumWidth, minimumHeight, maximumWidth, maximumHeight;
};

/** Height in pixels of a window width pixels wide showing a stage of the given aspect
    (width over height), rounded to the nearest pixel, at least 1 and at most maximumHeight. */
int heightFor (int width, double aspect);

/** Resize limits for an aspect: the width range, with heights that keep the aspect. */
Limits limitsFor (double aspect);

/** A width asked for by the page, taken as an integer (towards zero) and clamped to the
    width range; NaN reads as 0. */
int clampedWidth (double requestedWidth);

/** The width a window keeps when the aspect changes: its current width clamped to the width
    range, or the opening width for a window that has no width yet. */
int keptWidth (int currentWidth);

/** The aspect of a stage width x height (height taken as at least 1), or nothing when that
    is not a positive finite ratio, which leaves the window as it is. */
std::optional<double> stageAspect (double width, double height);
} // namespace praxle::geometry
