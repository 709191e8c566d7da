/*
 * Numbers URIs from 1 in the order they are first asked for, and serves both directions through C
 * callbacks whose handle is this object.
 */
#include "UridMap.h"

namespace praxle::bench
{
UridMap::UridMap()
{
    mapFeature.handle = this;
    mapFeature.map = [] (LV2_URID_Map_Handle self, const char* uri)
    { return static_cast<UridMap*> (self)->map (uri); };
    unmapFeature.handle = this;
    unmapFeature.unmap = [] (LV2_URID_Unmap_Handle self, LV2_URID urid)
    { return static_cast<const UridMap*> (self)->unmap (urid); };
}

LV2_URID UridMap::map (const char* uri)
{
    // A known URI keeps its number; the pointers stored below stay valid because map nodes never
    // move.
    const auto [it, added] = ids.try_emplace (uri, (LV2_URID)(uris.size() + 1));
    if (added)
        uris.push_back (&it->first);
    return it->second;
}

const char* UridMap::unmap (LV2_URID urid) const
{
    return urid >= 1 && urid <= uris.size() ? uris[urid - 1]->c_str() : nullptr;
}
} // namespace praxle::bench
