// The editor's parts that need no web view: the embedded files and their types, the
// navigation policy and the window geometry.
#include "editor/WebEditor.h"
#include "EmbeddedFiles.h"
#include "editor/EditorGeometry.h"

#include <PraxleUI.h>
#include <gtest/gtest.h>

#include <cmath>

using praxle::WebEditor;
namespace geometry = praxle::geometry;

namespace
{
/** Tollivar's page with its drawer closed, which the window starts with. */
const double startingAspect = tollivar::embeddedResources().stageAspect;

std::vector<std::byte> embeddedBytes (const juce::String& fileName)
{
    int size = 0;
    const auto* bytes =
        reinterpret_cast<const std::byte*> (tollivar::embeddedResources().file (fileName, size));
    return bytes != nullptr ? std::vector<std::byte> (bytes, bytes + size) : std::vector<std::byte>{};
}
} // namespace

TEST (WebEditorFiles, PathsAreServedByFileName)
{
    struct Case
    {
        const char* path;
        const char* file;
        const char* type;
    };
    const Case cases[] = {
        {"/", "index.html", "text/html"},
        {"", "index.html", "text/html"},
        {"/?fresh=1", "index.html", "text/html"},
        {"/index.html", "index.html", "text/html"},
        {"/juce/index.js", "index.js", "text/javascript"},
        {"/x/y/presets.json?v=2", "presets.json", "application/json"},
        {"presets.json", "presets.json", "application/json"},
    };
    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.path);
        const auto resource = WebEditor::resourceFor (tollivar::embeddedResources(), c.path);
        ASSERT_TRUE (resource.has_value());
        EXPECT_EQ (resource->mimeType, c.type);
        EXPECT_FALSE (resource->data.empty());
        EXPECT_EQ (resource->data, embeddedBytes (c.file));
    }
}

TEST (WebEditorFiles, UnknownFilesAreNotFound)
{
    for (const auto* path : {"/Index.html", "/INDEX.HTML", "/missing.js", "/juce/", "/presets.json/",
                             "/index_html", "/index.html.bak"})
    {
        SCOPED_TRACE (path);
        EXPECT_FALSE (WebEditor::resourceFor (tollivar::embeddedResources(), path).has_value());
    }
    // An effect that hands over no files has no page to serve.
    EXPECT_FALSE (WebEditor::resourceFor ({}, "/index.html").has_value());
}

TEST (WebEditorFiles, EveryEmbeddedFileIsServedWithItsType)
{
    // Covers the page's files as they arrive, whatever folder they sit in.
    ASSERT_GE (PraxleUI::namedResourceListSize, 3);
    for (int i = 0; i < PraxleUI::namedResourceListSize; ++i)
    {
        const juce::String file = PraxleUI::originalFilenames[i];
        SCOPED_TRACE (file);
        const auto resource =
            WebEditor::resourceFor (tollivar::embeddedResources(), "/some/folder/" + file + "?cache=0");
        ASSERT_TRUE (resource.has_value());
        EXPECT_EQ (resource->data, embeddedBytes (file));
        EXPECT_EQ (resource->mimeType, WebEditor::mimeFor (file.fromLastOccurrenceOf (".", false, false)));
    }
}

TEST (WebEditorFiles, MimeTypesByExtensionIgnoringCase)
{
    const std::pair<const char*, const char*> cases[] = {
        {"html", "text/html"},
        {"HTML", "text/html"},
        {"js", "text/javascript"},
        {"css", "text/css"},
        {"svg", "image/svg+xml"},
        {"png", "image/png"},
        {"webp", "image/webp"},
        {"jpg", "image/jpeg"},
        {"Json", "application/json"},
        {"woff2", "font/woff2"},
        {"WOFF2", "font/woff2"},
        {"txt", "application/octet-stream"},
        {"", "application/octet-stream"},
        {"jpeg", "application/octet-stream"},
    };
    for (const auto& [extension, type] : cases)
        EXPECT_EQ (WebEditor::mimeFor (extension), type) << extension;
}

TEST (WebEditorNavigation, OnlyTheResourceRootAndTheDevelopmentPageLoad)
{
    const auto root = juce::WebBrowserComponent::getResourceProviderRoot(); // ends with "/"
    const auto host = root.dropLastCharacters (1);
    struct Case
    {
        juce::String url, developmentUrl;
        bool allowed;
    };
    const Case cases[] = {
        {root, "", true},
        {root + "index.html?x=1#top", "", true},
        {root.toUpperCase() + "index.html", "", true},
        {host + "@evil.example/", "", false},
        {host + ".evil.example/", "", false},
        {host + ":8080/", "", false},
        {host, "", false},
        {root + "index.html\n", "", false},
        {"https://example.com/", "", false},
        {"about:blank", "", false},
        {"", "", false},
        {"http://localhost:5173", "http://localhost:5173", true},
        {"http://localhost:5173/", "http://localhost:5173", true},
        {"http://localhost:5173/src/main.js?t=1", "http://localhost:5173", true},
        {"http://LOCALHOST:5173/", "http://localhost:5173", true},
        {root + "index.html", "http://localhost:5173", true},
        {"http://localhost:51730/", "http://localhost:5173", false},
        {"http://localhost:5173@evil.example/", "http://localhost:5173", false},
        {"http://localhost:5173\\@evil.example/", "http://localhost:5173", false},
        {"http://localhost:5173.evil.example/", "http://localhost:5173", false},
        {"https://localhost:5173/", "http://localhost:5173", false},
        {"http://localhost:5173/app/main.js", "http://localhost:5173/app", true},
        {"http://localhost:5173/app?x", "http://localhost:5173/app", true},
        {"http://localhost:5173/apple", "http://localhost:5173/app", false},
        {"http://localhost:5173/apple", "http://localhost:5173/app/", false},
    };
    for (const auto& c : cases)
        EXPECT_EQ (WebEditor::Browser::allows (c.url, c.developmentUrl), c.allowed)
            << c.url << " with development page '" << c.developmentUrl << "'";
}

TEST (WebEditorGeometry, TheEffectsStartingAspectGivesTheOpeningWindowAndLimits)
{
    const auto limits = geometry::limitsFor (startingAspect);
    EXPECT_EQ (limits.minimumWidth, 648);
    EXPECT_EQ (limits.minimumHeight, 576);
    EXPECT_EQ (limits.maximumWidth, 1944);
    EXPECT_EQ (limits.maximumHeight, 1729);
    EXPECT_EQ (geometry::heightFor (geometry::openingWidth, startingAspect), 768);
    EXPECT_EQ (geometry::keptWidth (0), 864);
}

TEST (WebEditorGeometry, RequestedWidthsAreClampedAndTakenAsIntegers)
{
    const std::pair<double, int> cases[] = {
        {500, 648},    {5000, 1944},  {1296, 1296},         {700.9, 700},     {0, 648},
        {-1e300, 648}, {1e300, 1944}, {std::nan (""), 648}, {HUGE_VAL, 1944}, {-HUGE_VAL, 648},
    };
    for (const auto& [requested, width] : cases)
        EXPECT_EQ (geometry::clampedWidth (requested), width) << requested;
    EXPECT_EQ (geometry::heightFor (1296, startingAspect), 1152);
    EXPECT_EQ (geometry::keptWidth (2000), 1944);
    EXPECT_EQ (geometry::keptWidth (700), 700);
}

TEST (WebEditorGeometry, ATallerStageReshapesWindowAndLimits)
{
    const auto aspect = geometry::stageAspect (1363, 1584);
    ASSERT_TRUE (aspect.has_value());
    EXPECT_EQ (geometry::heightFor (864, *aspect), 1004);
    const auto limits = geometry::limitsFor (*aspect);
    EXPECT_EQ (limits.minimumHeight, 753);
    EXPECT_EQ (limits.maximumHeight, 2259);
}

TEST (WebEditorGeometry, StageSizesWithoutAUsableAspectAreRefused)
{
    EXPECT_DOUBLE_EQ (geometry::stageAspect (1363, 0).value_or (0), 1363.0); // height taken as 1
    EXPECT_DOUBLE_EQ (geometry::stageAspect (1363, -5).value_or (0), 1363.0);
    const std::pair<double, double> refused[] = {
        {0, 100}, {-1, 100}, {std::nan (""), 100}, {100, std::nan ("")}, {HUGE_VAL, 100}, {100, HUGE_VAL},
    };
    for (const auto& [width, height] : refused)
        EXPECT_FALSE (geometry::stageAspect (width, height).has_value()) << width << " x " << height;
    // A very narrow or very wide stage still gives heights a window can have.
    EXPECT_EQ (geometry::heightFor (1944, 1e-12), geometry::maximumHeight);
    EXPECT_EQ (geometry::heightFor (648, 1e12), 1);
}
