// The five most recently used Unicode fonts, and the fonts the engine is done with but may not delete yet.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <vector>

namespace ovkey::font {

using FontHandle = uintptr_t;  // the system's font handle; 0 for none

// A logical font as the engine asks for it, with the technology of the device it is made for, so that screen
// and printer fonts are kept apart.
struct FontRequest {
    int32_t technology = 0;
    int32_t height = 0;
    int32_t weight = 0;
    bool italic = false;
    bool underline = false;
    bool strikeOut = false;
    char face[32] = {};  // terminated; compared without regard to ASCII case
};

bool SameRequest(const FontRequest& a, const FontRequest& b);

// What the cache needs of the system.
class FontSystem {
public:
    virtual ~FontSystem() = default;
    // True while some device context still has the font selected.
    virtual bool IsSelected(FontHandle font) = 0;
    virtual void Delete(FontHandle font) = 0;
};

// Fonts the engine no longer uses. One still selected into a device context is kept until a later sweep finds
// it free (deleting it then would fail or pull it from under the context's owner).
class RetiredFonts {
public:
    void Retire(FontHandle font, FontSystem& system);  // deletes it now when nothing holds it
    void Sweep(FontSystem& system);                     // deletes those that nothing holds any more
    void DeleteAll(FontSystem& system);                 // at the end of the process, held or not
    size_t Count() const { return held_.size(); }

private:
    std::vector<FontHandle> held_;
};

class FontCache {
public:
    static constexpr size_t kEntries = 5;

    struct Entry {
        FontRequest request;
        FontHandle font = 0;
    };

    // The font made for an equal request; a hit moves its entry to the front. 0 on a miss.
    FontHandle Find(const FontRequest& request);
    // Puts a new font in front. Returns the font pushed out of the last entry (0 when there was none); the
    // caller retires it.
    FontHandle Insert(const FontRequest& request, FontHandle font);
    // Empties the cache and returns its fonts, most recently used first.
    std::vector<FontHandle> Clear();
    bool Holds(FontHandle font) const;

    // Entries, most recently used first.
    size_t Size() const { return size_; }
    const Entry& At(size_t i) const { return entries_[i]; }

private:
    std::array<Entry, kEntries> entries_{};
    size_t size_ = 0;
};

}  // namespace ovkey::font
