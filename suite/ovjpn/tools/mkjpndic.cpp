// Makes the Japanese input library's dictionary from a reading dictionary in EUC-JP (lines "reading /form/form;
// note/.../", readings of inflected words ending in the letter of their inflection, ";" comments):
//   mkjpndic <SKK-JISYO.L> <copyright> <out.dic>
// Writes the dictionary and a note of where its words come from with the source's copyright file (the .dic name
// with .txt). Readings other than hiragana are left out, and so are notes, forms that are expressions, and forms
// longer than their reading.
#include "base/core/FileIO.h"
#include "suite/ovjpn/core/JpnDictionary.h"
#include "suite/ovjpn/tools/ReadingSource.h"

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

}  // namespace

int main(int argc, char** argv) {
    if (argc != 4) return Fail("usage: mkjpndic <SKK-JISYO.L> <copyright> <out.dic>");
    base::Bytes source, rights;
    if (!base::ReadFileBytes(argv[1], SIZE_MAX, &source)) return Fail(std::string("cannot read ") + argv[1]);
    if (!base::ReadFileBytes(argv[2], SIZE_MAX, &rights)) return Fail(std::string("cannot read ") + argv[2]);
    ovjpn::ReadingEntries entries;
    size_t bad = 0;
    if (!ovjpn::ReadReadingSource(std::string_view(reinterpret_cast<const char*>(source.data()), source.size()), &entries,
                                  &bad))
        return Fail("no EUC-JP decoder");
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
