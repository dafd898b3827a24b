// Makes the Japanese input library's dictionary from a reading dictionary in EUC-JP (lines "reading /form/form;
// note/.../", readings of inflected words ending in the letter of their inflection, ";" comments):
//   mkjpndic <SKK-JISYO.L> <copyright> <out.dic>
// Writes the dictionary and a note of where its words come from with the source's copyright file (the .dic name
// with .txt). Readings other than hiragana are left out, and so are notes, forms that are expressions, and forms
// longer than their reading.
#include "FileIO.h"
#include "JpnDictionary.h"

#include <iconv.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& what) {
    std::fprintf(stderr, "mkjpndic: %s\n", what.c_str());
    return 1;
}

// EUC-JP to UTF-16, line by line so that one bad line costs only itself.
bool DecodeLine(iconv_t cd, const std::string& line, std::u16string* out) {
    std::string in = line;
    std::vector<char> buffer(line.size() * 4 + 8);
    char* src = in.data();
    size_t srcLeft = in.size();
    char* dst = buffer.data();
    size_t dstLeft = buffer.size();
    iconv(cd, nullptr, nullptr, nullptr, nullptr);
    if (iconv(cd, &src, &srcLeft, &dst, &dstLeft) == size_t(-1)) return false;
    out->clear();
    for (char* p = buffer.data(); p + 1 < dst; p += 2)
        out->push_back(char16_t(uint8_t(p[0]) | uint8_t(p[1]) << 8));
    return true;
}

bool IsReadingKana(char16_t c) { return (c >= 0x3041 && c <= 0x3096) || c == 0x30FC; }

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return Fail("usage: mkjpndic <SKK-JISYO.L> <copyright> <out.dic>");
    base::Bytes source, rights;
    if (!base::ReadFileBytes(argv[1], SIZE_MAX, &source)) return Fail(std::string("cannot read ") + argv[1]);
    if (!base::ReadFileBytes(argv[2], SIZE_MAX, &rights)) return Fail(std::string("cannot read ") + argv[2]);
    iconv_t cd = iconv_open("UTF-16LE", "EUC-JP");
    if (cd == iconv_t(-1)) return Fail("no EUC-JP decoder");
    std::map<std::u16string, std::vector<std::u16string>> entries;
    const std::string text(source.begin(), source.end());
    size_t bad = 0;
    for (size_t at = 0; at < text.size();) {
        size_t end = text.find('\n', at);
        if (end == std::string::npos) end = text.size();
        const std::string line = text.substr(at, end - at);
        at = end + 1;
        if (line.empty() || line[0] == ';') continue;
        std::u16string u;
        if (!DecodeLine(cd, line, &u)) {
            ++bad;
            continue;
        }
        const size_t space = u.find(u" /");
        if (space == std::u16string::npos || space == 0) continue;
        const std::u16string reading = u.substr(0, space);
        // Hiragana, with one letter a-z after them for an inflected word's stem.
        size_t kana = reading.size();
        if (reading.back() >= u'a' && reading.back() <= u'z') --kana;
        bool ok = kana > 0;
        for (size_t i = 0; i < kana && ok; ++i) ok = IsReadingKana(reading[i]);
        if (!ok) continue;
        auto& forms = entries[reading];
        for (size_t p = space + 2; p < u.size();) {
            size_t slash = u.find(u'/', p);
            if (slash == std::u16string::npos) slash = u.size();
            std::u16string form = u.substr(p, slash - p);
            p = slash + 1;
            if (const size_t note = form.find(u';'); note != std::u16string::npos) form.resize(note);
            if (form.empty() || form[0] == u'(' || form.size() > kana) continue;
            if (std::find(forms.begin(), forms.end(), form) == forms.end()) forms.push_back(form);
        }
        if (forms.empty()) entries.erase(reading);
    }
    iconv_close(cd);
    if (entries.empty()) return Fail(std::string("no entries found in ") + argv[1]);
    const fs::path dic = argv[3];
    std::string error;
    std::string note = dic.filename().string() + " is made from " + argv[1] + " (" + std::to_string(entries.size()) +
                       " readings). The source's copyright and licence:\n\n";
    note.append(rights.begin(), rights.end());
    fs::path txt = dic;
    txt.replace_extension(".txt");
    if (!base::WriteFileReplacing(txt, base::ByteSpan(reinterpret_cast<const uint8_t*>(note.data()), note.size()),
                                  &error))
        return Fail(error);
    // The dictionary last: the build takes it for the sign that both files are there.
    if (!base::WriteFileReplacing(dic, ovjpn::BuildDictionary(entries), &error)) return Fail(error);
    if (bad) std::fprintf(stderr, "mkjpndic: %zu lines could not be decoded and were left out\n", bad);
    return 0;
}
