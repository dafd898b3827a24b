// The five-entry font cache: recently-used order, eviction, what makes two requests equal, and fonts that are
// kept while a device context still holds them.
#include "langinfo/font/core/FontCache.h"

#include <gtest/gtest.h>

#include <cstring>
#include <functional>
#include <set>
#include <vector>

namespace ovkey::font {
namespace {

// Stands in for the system so that the tests decide which fonts are in use and see what gets
// deleted, and in which order. The cache tests need no system at all: they use small numbers as
// handles and compare the whole order after each step. The retirement test changes the selected
// set between calls and checks the deletions recorded so far.
class FakeFonts : public FontSystem {
public:
    std::set<FontHandle> selected;
    std::vector<FontHandle> deleted;
    bool IsSelected(FontHandle f) override { return selected.count(f) != 0; }
    void Delete(FontHandle f) override { deleted.push_back(f); }
};

// Calls with the same arguments make equal requests. The copy stops at 31 characters, and the
// zeroed field supplies the terminator.
FontRequest Request(const char* face, int32_t height = 21, int32_t technology = 1) {
    FontRequest r;
    r.technology = technology;
    r.height = height;
    r.weight = 400;
    std::strncpy(r.face, face, sizeof r.face - 1);
    return r;
}

std::vector<FontHandle> Order(const FontCache& cache) {
    std::vector<FontHandle> order;
    for (size_t i = 0; i < cache.Size(); ++i) order.push_back(cache.At(i).font);
    return order;
}

TEST(FontCache, MostRecentlyUsedFirstAndTheLeastRecentlyUsedGoes) {
    FontCache cache;
    const char* faces[] = {"A", "B", "C", "D", "E"};
    // Handles start at 1 because 0 means "no font"; each insert returns 0 while there is still a
    // free entry.
    for (FontHandle h = 1; h <= 5; ++h) EXPECT_EQ(cache.Insert(Request(faces[h - 1]), h), 0u);
    EXPECT_EQ(Order(cache), (std::vector<FontHandle>{5, 4, 3, 2, 1}));

    // Finding B and then A moves each to the front in turn, which leaves C, handle 3, as the next
    // to go.
    EXPECT_EQ(cache.Find(Request("B")), 2u);
    EXPECT_EQ(cache.Find(Request("A")), 1u);
    EXPECT_EQ(Order(cache), (std::vector<FontHandle>{1, 2, 5, 4, 3}));
    EXPECT_EQ(cache.Find(Request("F")), 0u);
    EXPECT_EQ(Order(cache), (std::vector<FontHandle>{1, 2, 5, 4, 3})) << "a miss changes no order";

    EXPECT_EQ(cache.Insert(Request("F"), 6), 3u) << "the sixth font pushes out the least recently used";
    EXPECT_EQ(Order(cache), (std::vector<FontHandle>{6, 1, 2, 5, 4}));
    EXPECT_FALSE(cache.Holds(3));
    EXPECT_EQ(cache.Find(Request("C")), 0u);

    EXPECT_EQ(cache.Clear(), (std::vector<FontHandle>{6, 1, 2, 5, 4}));
    EXPECT_EQ(cache.Size(), 0u);
}

TEST(FontCache, EveryFieldOfTheRequestAndTheDeviceTechnologyCount) {
    const FontRequest base = Request("Liberation Serif");
    const std::function<void(FontRequest&)> kChanges[] = {
        [](FontRequest& r) { r.technology = 2; },  // a printer's font is not a screen's
        [](FontRequest& r) { r.height = 22; },
        [](FontRequest& r) { r.weight = 700; },
        [](FontRequest& r) { r.italic = true; },
        [](FontRequest& r) { r.underline = true; },
        [](FontRequest& r) { r.strikeOut = true; },
        [](FontRequest& r) { std::strcpy(r.face, "Liberation Sans"); },
    };
    // Each round uses a new cache holding only the base request, so a hit could come only from the
    // changed field being ignored.
    for (size_t i = 0; i < std::size(kChanges); ++i) {
        FontCache cache;
        cache.Insert(base, 1);
        FontRequest other = base;
        kChanges[i](other);
        EXPECT_EQ(cache.Find(other), 0u) << "change " << i;
    }
    FontCache cache;
    cache.Insert(base, 1);
    EXPECT_EQ(cache.Find(Request("LIBERATION serif")), 1u) << "faces compare without regard to case";
}

TEST(RetiredFonts, AFontStillSelectedIsDeletedOnlyOnceReleased) {
    FakeFonts gdi;
    RetiredFonts retired;
    gdi.selected = {7};
    retired.Retire(8, gdi);
    retired.Retire(7, gdi);
    // Retiring the held font twice must keep it once, or a later sweep would delete the same
    // handle twice.
    retired.Retire(7, gdi);
    EXPECT_EQ(gdi.deleted, (std::vector<FontHandle>{8}));
    EXPECT_EQ(retired.Count(), 1u);

    // Font 7 is still selected, so this sweep must leave it alone; the next one, after the
    // release, deletes it.
    retired.Sweep(gdi);
    EXPECT_EQ(gdi.deleted, (std::vector<FontHandle>{8}));
    gdi.selected.clear();
    retired.Sweep(gdi);
    EXPECT_EQ(gdi.deleted, (std::vector<FontHandle>{8, 7}));
    EXPECT_EQ(retired.Count(), 0u);

    gdi.selected = {9};
    retired.Retire(9, gdi);
    // Font 9 is still selected here, unlike in the sweep that deleted 7.
    retired.DeleteAll(gdi);
    EXPECT_EQ(gdi.deleted, (std::vector<FontHandle>{8, 7, 9})) << "at the end everything goes";
}

}  // namespace
}  // namespace ovkey::font
