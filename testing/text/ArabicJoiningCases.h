// Arabic letters beside the characters they must not join and beside those they must, with the forms a reader
// expects: one table for every shaper of the suite (the editors' loading and pasting, the printer).
#pragma once

#include <cstdio>
#include <string>
#include <vector>

namespace ovtest {

struct JoiningCase {
    std::u16string text;    // as typed or loaded
    std::u16string joined;  // the letters in their forms; 0 where the shaper shows the character its own way
};

// A text's code units in hexadecimal, for a failing case's message.
inline std::string Codes(const std::u16string& text) {
    std::string out;
    for (char16_t ch : text) {
        char unit[8];
        std::snprintf(unit, sizeof unit, out.empty() ? "%04X" : " %04X", unsigned(ch));
        out += unit;
    }
    return out;
}

// What a shaper gave, in hexadecimal, with 0 where the case does not look.
inline std::string JoinedCodes(std::u16string shown, const JoiningCase& c) {
    if (shown.size() == c.joined.size())
        for (size_t i = 0; i < shown.size(); ++i)
            if (c.joined[i] == 0) shown[i] = 0;
    return Codes(shown);
}

inline std::vector<JoiningCase> ArabicJoiningCases() {
    // "bil-aalam" (beh alef lam ain alef lam meem), whose meem ends it; then two behs.
    const std::u16string word = u"\u0628\u0627\u0644\u0639\u0627\u0644\u0645";
    const std::u16string wordUpToMeem = u"\uFE91\uFE8E\uFEDF\uFECC\uFE8E\uFEDF";
    const char16_t meemFinal = 0xFEE2, meemMedial = 0xFEE4;
    const std::u16string behBeh = u"\u0628\u0628";
    const std::u16string behBehJoined = u"\uFE91\uFE90";

    // Characters that join nothing: Arabic punctuation, signs and digits of both kinds, hamza, ASCII punctuation
    // and digits, Latin, Greek and Cyrillic letters, Hebrew, Chinese, blanks and the zero-width non-joiner.
    const char16_t nonJoining[] = {
        0x060C, 0x061B, 0x061F, 0x06D4, 0x066A, 0x066B, 0x066C, 0x066D, 0x06DD, 0x0621, 0x0660, 0x0665,
        0x06F4, u'0',   u'7',   u'.',   u',',   u'!',   u'?',   u';',   u':',   u'(',   u')',   u'"',
        u'-',   u'<',   0x00AB, 0x00BB, u'a',   u'Z',   0x00E9, 0x03B1, 0x0431, 0x05D0, 0x05E9, 0x4E2D,
        u' ',   u'\t',  0x00A0, 0x3000, 0x200C,
    };
    std::vector<JoiningCase> cases;
    for (char16_t n : nonJoining) {
        // The letter before it takes its final (or isolated) form; the one after it its initial form.
        cases.push_back({word + n, wordUpToMeem + meemFinal + u'\0'});
        cases.push_back({n + behBeh, u'\0' + behBehJoined});
    }
    // Tatweel and the zero-width joiner join the letters on both sides.
    for (char16_t joiner : {char16_t(0x0640), char16_t(0x200D)}) {
        cases.push_back({word + joiner, wordUpToMeem + meemMedial + joiner});
        cases.push_back({joiner + behBeh, joiner + std::u16string(u"\uFE92\uFE90")});
    }
    // Alef joins the letter before it only.
    cases.push_back({behBeh + u"\u0627", u"\uFE91\uFE92\uFE8E"});
    cases.push_back({u"\u0627" + behBeh, u"\uFE8D" + behBehJoined});
    // Vowel marks and the other marks on a letter are passed over: they break no join, and a letter before
    // them still ends at a non-joining character after them.
    std::vector<char16_t> marks;
    for (char16_t m = 0x064B; m <= 0x065F; ++m) marks.push_back(m);
    marks.push_back(0x0670);
    for (char16_t m : marks) {
        const std::u16string mark(1, m), unseen(1, u'\0');
        cases.push_back({u"\u0628" + mark + u"\u0628", u"\uFE91" + unseen + u"\uFE90"});
        cases.push_back({word + mark + u"\u060C", wordUpToMeem + meemFinal + unseen + unseen});
        cases.push_back({word + mark + mark + u"\u0628", wordUpToMeem + meemMedial + unseen + unseen + u"\uFE90"});
    }
    return cases;
}

}  // namespace ovtest
