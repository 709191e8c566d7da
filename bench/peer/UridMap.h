// The host's URID map and unmap: every URI a plug-in or the host asks about gets one stable number.
#pragma once

#include <lv2/urid/urid.h>

#include <map>
#include <string>
#include <vector>

namespace praxle::bench
{
class UridMap
{
public:
    UridMap();
    UridMap (const UridMap&) = delete;
    UridMap& operator= (const UridMap&) = delete;

    LV2_URID map (const char* uri);
    const char* unmap (LV2_URID urid) const;

    /** The features handed to plug-ins; they point into this object, which must outlive them. */
    LV2_URID_Map mapFeature;
    LV2_URID_Unmap unmapFeature;

private:
    std::map<std::string, LV2_URID> ids;
    // URID n is uris[n - 1]; 0 is reserved by LV2 for "no URID".
    std::vector<const std::string*> uris;
};
} // namespace praxle::bench
