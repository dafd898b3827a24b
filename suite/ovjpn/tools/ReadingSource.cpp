// The reader of the reading dictionary the Japanese dictionary is made from.
#include "suite/ovjpn/tools/ReadingSource.h"

#include <iconv.h>

#include <algorithm>
#include <cstdint>

namespace ovjpn {

namespace {

// EUC-JP to UTF-16, line by line so that one bad line costs only itself.
bool DecodeLine(iconv_t cd, const std::string& line, std::u16string* out) {
    std::string in = line;
    std::vector<char> buffer(line.size() * 4 + 8);
    char* src = in.data();
    size_t srcLeft = in.size();
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    // Puts the decoder back in its initial state, since a line that failed earlier may have
    // stopped partway through a character.
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    // An invalid or cut-off sequence fails the whole line and leaves `out` as it was.
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) return false;
    out->clear();
    // iconv has moved `dst` past the last byte written, and the low byte comes first: 0x42 0x30
    // gives U+3042.
    for (char* p = buffer.data(); p + 1 < dst; p += 2)
        out->push_back(char16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8));
    return true;
}

bool IsReadingKana(char16_t c) { return (c >= 0x3041 && c <= 0x3096) || c == 0x30FC; }

}  // namespace

bool ReadReadingSource(std::string_view text, ReadingEntries* entries, size_t* badLines) {
    iconv_t cd = iconv_open("UTF-16LE", "EUC-JP");
    if (cd == iconv_t(-1)) return false;
    ReadingEntries& out = *entries;
    size_t& bad = *badLines;
    bad = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line(text.substr(at, end - at));
        // A last line without a newline has `end` at the text's size, so this goes one past it and
        // the loop stops.
        at = end + 1;
        if (line.empty() || line[0] == ';') continue;
        std::u16string u;
        if (!DecodeLine(cd, line, &u)) {
            ++bad;
            continue;
        }
        const size_t space = u.find(u" /");
        // A reading of no characters is dropped here, which keeps `reading.back()` below valid.
        if (space == std::u16string::npos || space == 0) continue;
        const std::u16string reading = u.substr(0, space);
        // Hiragana, with one letter a-z after them for an inflected word's stem.
        size_t kana = reading.size();
        // For かk the size is 2 and `kana` becomes 1; a lone letter leaves 0 and is refused.
        if (reading.back() >= u'a' && reading.back() <= u'z') --kana;
        bool ok = kana > 0;
        for (size_t i = 0; i < kana && ok; ++i) ok = IsReadingKana(reading[i]);
        if (!ok) continue;
        auto& forms = out[reading];
        for (size_t p = space + 2; p < u.size();) {
            size_t slash = u.find(u'/', p);
            if (slash == std::u16string::npos) slash = u.size();
            std::u16string form = u.substr(p, slash - p);
            p = slash + 1;
            if (const size_t note = form.find(u';'); note != std::u16string::npos) form.resize(note);
            // The length is held against the kana alone, so かk takes 書 but no form of two units.
            if (form.empty() || form[0] == u'(' || form.size() > kana) continue;
            if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
        }
        // The look-up above made an entry even if no form was kept; without this a reading could
        // stand with no forms, which ReadingSourceFuzz aborts on.
        if (forms.empty()) out.erase(reading);
    }
    iconv_close(cd);
    return true;
}

}  // namespace ovjpn
