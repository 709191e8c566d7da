/*
 * Turns window sizes and aspects that may be NaN, infinite or out of range into bounded pixel
 * sizes, with no state kept between calls.
 */
#include "editor/EditorGeometry.h"

#include <algorithm>
#include <cmath>

namespace praxle::geometry
{
int heightFor (int width, double aspect)
{
    // Clamped in double first, so that a tiny aspect cannot overflow the integer.
    return (int)std::lround (std::clamp ((double)width / aspect, 1.0, (double)maximumHeight));
}

Limits limitsFor (double aspect)
{
    // An aspect of 1.5 gives heights 432 to 1296.
    return {minimumWidth, heightFor (minimumWidth, aspect), maximumWidth, heightFor (maximumWidth, aspect)};
}

int clampedWidth (double requestedWidth)
{
    // std::clamp passes NaN through, and casting it to int is undefined.
    if (std::isnan (requestedWidth))
        requestedWidth = 0.0;
    return (int)std::clamp (std::trunc (requestedWidth), (double)minimumWidth, (double)maximumWidth);
}

int keptWidth (int currentWidth)
{
    return currentWidth < 1 ? openingWidth : std::clamp (currentWidth, minimumWidth, maximumWidth);
}

std::optional<double> stageAspect (double width, double height)
{
    // A height of 0 counts as 1.
    const auto aspect = width / std::max (height, 1.0);
    if (! std::isfinite (aspect) || aspect <= 0.0)
        return std::nullopt;
    return aspect;
}
} // namespace praxle::geometry
