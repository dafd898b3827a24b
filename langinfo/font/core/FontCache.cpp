// The most-recently-used font cache and the deferred deletion of fonts still in use.
#include "langinfo/font/core/FontCache.h"

#include "langinfo/font/core/FontInf.h"

#include <algorithm>

namespace ovkey::font {

// Face names match regardless of case; all other fields must be equal.
bool SameRequest(const FontRequest& a, const FontRequest& b) {
    return a.technology == b.technology && a.height == b.height && a.weight == b.weight && a.italic == b.italic &&
           a.underline == b.underline && a.strikeOut == b.strikeOut &&
           base::EqualNoCase(FaceField(a.face, sizeof a.face), FaceField(b.face, sizeof b.face));
}

// Holds a selected font once only, so that a later Sweep or DeleteAll doesn't delete it twice.
void RetiredFonts::Retire(FontHandle font, FontSystem& system) {
    if (!font) return;
    if (system.IsSelected(font)) {
        if (std::find(held_.begin(), held_.end(), font) == held_.end()) held_.push_back(font);
    } else {
        system.Delete(font);
    }
}

// Deletes the held fonts that are no longer selected and keeps the rest for a later call.
void RetiredFonts::Sweep(FontSystem& system) {
    std::erase_if(held_, [&](FontHandle font) {
        if (system.IsSelected(font)) return false;
        system.Delete(font);
        return true;
    });
}

// Unlike Sweep, deletes without asking whether a font is still selected.
void RetiredFonts::DeleteAll(FontSystem& system) {
    for (FontHandle font : held_) system.Delete(font);
    held_.clear();
}

FontHandle FontCache::Find(const FontRequest& request) {
    for (size_t i = 0; i < size_; ++i) {
        if (!SameRequest(entries_[i].request, request)) continue;
        // Copied first, because the shift overwrites slot i.
        const Entry hit = entries_[i];
        std::move_backward(entries_.begin(), entries_.begin() + ptrdiff_t(i), entries_.begin() + ptrdiff_t(i) + 1);
        entries_[0] = hit;
        return hit.font;
    }
    return 0;
}

// Doesn't look for an equal request, so call Find first. The returned font, 0 if none, is no
// longer tracked here and is the caller's to retire.
FontHandle FontCache::Insert(const FontRequest& request, FontHandle font) {
    FontHandle evicted = 0;
    if (size_ == kEntries) {
        evicted = entries_[kEntries - 1].font;
    } else {
        ++size_;
    }
    // When full, the shift overwrites the last entry, already saved in `evicted`.
    std::move_backward(entries_.begin(), entries_.begin() + ptrdiff_t(size_) - 1, entries_.begin() + ptrdiff_t(size_));
    entries_[0] = {request, font};
    return evicted;
}

// Deletes nothing: the caller takes over the handles, most recent first.
std::vector<FontHandle> FontCache::Clear() {
    std::vector<FontHandle> fonts;
    for (size_t i = 0; i < size_; ++i) fonts.push_back(entries_[i].font);
    entries_ = {};
    size_ = 0;
    return fonts;
}

// Leaves the order of use unchanged, unlike Find.
bool FontCache::Holds(FontHandle font) const {
    for (size_t i = 0; i < size_; ++i) {
        if (entries_[i].font == font) return true;
    }
    return false;
}

}  // namespace ovkey::font
