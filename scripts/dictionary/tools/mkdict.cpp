// Makes the suite's dictionaries and their indexes from published word lists.
//   mkdict index <dictionary.dic> <index.idx>
//   mkdict hanja <hanja.txt> <out.dic> <copyright>
//   mkdict unihan <Unihan_Readings.txt.bz2> <out.dic> <copyright>
//   mkdict dictd <name.index> <name.dict.dz> <out.dic> <copyright>
// Every form but the first writes the dictionary, its index (the .dic name with .idx) and a note of where the
// words come from, with the source's copyright file (the .dic name with .txt).
#include "scripts/dictionary/core/DictionaryIndex.h"
#include "scripts/dictionary/core/DictionarySources.h"
#include "base/core/FileIO.h"
#include "scripts/dictionary/tools/SourceText.h"

#include <cstdio>
#include <filesystem>
#include <string>

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& what) {
    std::fprintf(stderr, "mkdict: %s\n", what.c_str());
    return 1;
}

int Write(const std::u16string& text, const fs::path& dic, const fs::path& copyright, const fs::path& source) {
    if (text.empty()) return Fail("no entries found in " + source.string());
    const std::string bytes = ovdct::DictionaryBytes(text);
    std::string error;
    if (!base::WriteFileReplacing(dic, base::ByteSpan(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size()),
                                  &error))
        return Fail(error);
    std::string note = dic.filename().string() + " is made from " + source.string() +
                       ". The source's copyright and licence:\n\n";
    std::string rights;
    if (!ReadPlain(copyright, &rights)) return Fail("cannot read " + copyright.string());
    note += rights;
    fs::path txt = dic;
    txt.replace_extension(".txt");
    if (!base::WriteFileReplacing(txt, base::ByteSpan(reinterpret_cast<const uint8_t*>(note.data()), note.size()),
                                  &error))
        return Fail(error);
    // The index last: the build takes it for the sign that all three files are there.
    fs::path idx = dic;
    idx.replace_extension(".idx");
    if (ovdct::BuildDictionaryIndex(dic, idx, {}, &error) != ovdct::IndexResult::Ok) return Fail(error);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string form = argc > 1 ? argv[1] : "";
    std::string text, data;
    if (form == "index" && argc == 4) {
        std::string error;
        return ovdct::BuildDictionaryIndex(argv[2], argv[3], {}, &error) == ovdct::IndexResult::Ok ? 0 : Fail(error);
    }
    if (form == "hanja" && argc == 5) {
        if (!ReadPlain(argv[2], &text)) return Fail(std::string("cannot read ") + argv[2]);
        return Write(ovdct::DictionaryFromHanjaList(text), argv[3], argv[4], argv[2]);
    }
    if (form == "unihan" && argc == 5) {
        if (!ReadBzip2(argv[2], &text)) return Fail(std::string("cannot read ") + argv[2]);
        return Write(ovdct::DictionaryFromUnihanReadings(text), argv[3], argv[4], argv[2]);
    }
    if (form == "dictd" && argc == 6) {
        if (!ReadPlain(argv[2], &text)) return Fail(std::string("cannot read ") + argv[2]);
        if (!ReadGzip(argv[3], &data)) return Fail(std::string("cannot read ") + argv[3]);
        return Write(ovdct::DictionaryFromDictd(text, data), argv[4], argv[5], argv[3]);
    }
    std::fprintf(stderr,
                 "usage: mkdict index <dic> <idx>\n"
                 "       mkdict hanja <hanja.txt> <out.dic> <copyright>\n"
                 "       mkdict unihan <Unihan_Readings.txt.bz2> <out.dic> <copyright>\n"
                 "       mkdict dictd <name.index> <name.dict.dz> <out.dic> <copyright>\n");
    return 2;
}
