// Remote control pages: eight knobs a page, which a host maps onto its hardware and its panel.
#include "HostOptions.h"
#include "Instance.h"

#include <gtest/gtest.h>

#include <set>

namespace praxle::clapHost
{
namespace
{
// Walks the pages by index and keeps those for which get() returns true. An instance that does not
// offer the extension id gives an empty vector, the same answer as one with no pages, so callers
// can compare sizes without a null check.
std::vector<clap::RemoteControlsPage> pagesOf (const Instance& instance, const char* id)
{
    std::vector<clap::RemoteControlsPage> pages;
    if (const auto* controls = instance.extension<clap::PluginRemoteControls> (id))
        for (std::uint32_t i = 0; i < controls->count (&instance.clap()); ++i)
            if (clap::RemoteControlsPage page{}; controls->get (&instance.clap(), i, &page))
                pages.push_back (page);
    return pages;
}
} // namespace

TEST (RemoteControls, PagesFollowThePageAndNameExistingParametersOnly)
{
    PRAXLE_ONLY_OURS();
    const Instance instance (library());
    const auto pages = pagesOf (instance, clap::remoteControlsExtensionIds[0]);
    EXPECT_EQ (pagesOf (instance, clap::remoteControlsExtensionIds[1]).size(), pages.size())
        << "the draft id serves the same pages";

    std::vector<std::string> names;
    // reached gathers ids across the pages, while onPage below starts empty for each page: a
    // parameter may sit on two pages, but only once on either.
    std::set<clap_id> pageIds, reached;
    std::set<clap_id> parameters;
    clap_id bypass = CLAP_INVALID_ID;
    for (const auto& info : instance.parameters())
    {
        parameters.insert (info.id);
        if ((info.flags & CLAP_PARAM_IS_BYPASS) != 0)
            bypass = info.id;
    }
    for (const auto& page : pages)
    {
        names.emplace_back (page.pageName);
        EXPECT_TRUE (pageIds.insert (page.pageId).second) << page.pageName << ": page id taken twice";
        EXPECT_FALSE (page.isForPreset);
        std::set<clap_id> onPage;
        for (const auto id : page.paramIds)
        {
            // Empty knob slots hold CLAP_INVALID_ID. They are skipped before the insert into
            // onPage, where a second empty slot would count as a knob taken twice.
            if (id == CLAP_INVALID_ID)
                continue;
            EXPECT_TRUE (parameters.contains (id))
                << page.pageName << " names parameter id " << id << ", which is none";
            EXPECT_TRUE (onPage.insert (id).second) << page.pageName << ": a knob taken twice";
            reached.insert (id);
        }
    }
    // Comparing whole vectors checks the number of pages and their order along with the names.
    EXPECT_EQ (names,
               (std::vector<std::string>{"Main", "Room", "Hall", "Tone", "Motion and Ducking", "Output"}));
    // Every control but the host's own bypass is on a page.
    for (const auto& info : instance.parameters())
        EXPECT_TRUE (info.id == bypass || reached.contains (info.id)) << info.name << " is on no page";
    EXPECT_EQ (pagesOf (instance, "clap.remote-controls.draft/1").size(), 0u);
}
} // namespace praxle::clapHost
