/*
 * Works only on the strings, ids, buffers and node addresses passed in and keeps nothing between
 * calls, so window code reads its controls, asks here and applies the answer itself. Node
 * addresses go to the given access unread.
 */
#include "editor/host/core/AuthorHostCore.h"

#include <algorithm>

#include "scripts/rtl/core/BidiLevels.h"
#include "editor/mle/core/MleCore.h"

namespace authorhost {

int ClassifyTextDirection(const char16_t* text, size_t n) {
    if (!text) return 0;
    if (n == 0) n = std::char_traits<char16_t>::length(text);
    if (n == 0) return 0;
    size_t first = 0, last = n;
    while (first < n && mle::Mle_IsSeparator(text[first])) ++first;
    // Once this check passes there is a non-separator at `first`, so the backward scan stops at
    // `first + 1` at the latest and `text[last - 1]` exists.
    if (first == n) return 2;
    while (last > first && mle::Mle_IsSeparator(text[last - 1])) --last;
    const bool firstRtl = ovr2l::IsRtlChar(text[first]) != 0;
    const bool lastRtl = ovr2l::IsRtlChar(text[last - 1]) != 0;
    if (firstRtl && lastRtl) return 1;
    if (!firstRtl && !lastRtl) return 2;
    return firstRtl ? 16 : 32;
}

std::u16string TitleWithMarker(const std::u16string& title, bool modified) {
    const bool marked = !title.empty() && title.back() == u'*';
    if (modified) return marked ? title : title + u" *";
    if (!marked) return title;
    // "Text *" has 6 characters: the star goes at 5, the space at 4, leaving "Text". For a bare
    // "*" the cut is 0 and there is no space to look at.
    size_t cut = title.size() - 1;
    if (cut > 0 && title[cut - 1] == u' ') --cut;
    return title.substr(0, cut);
}

size_t NextTabField(const std::vector<int>& ids, size_t current, bool back) {
    const size_t n = ids.size();
    if (n == 0) return current;
    for (size_t step = 1; step < n; ++step) {
        // Adding n before subtracting keeps the unsigned index from going below zero. With 5 ids,
        // going back from 1, step 2 gives (1 + 5 - 2) % 5 = 4.
        const size_t i = back ? (current + n - step % n) % n : (current + step) % n;
        if (ids[i] != -1 && ids[i] != -2) return i;
    }
    return current;
}

int CopyTerminated(const std::string& name, char* buffer, size_t size) {
    if (!buffer || size == 0) return 0;
    const size_t n = std::min(name.size(), size - 1);
    std::copy(name.begin(), name.begin() + std::ptrdiff_t(n), buffer);
    buffer[n] = 0;
    return 1;
}

bool NodeGetText(const NodeTextAccess& access, const void* node, std::u16string* text) {
    return node && access.get && access.get(node, text);
}

bool NodeSetText(const NodeTextAccess& access, void* node, std::u16string text) {
    if (!node || !access.set) return false;
    access.set(node, std::move(text));
    return true;
}

}  // namespace authorhost
