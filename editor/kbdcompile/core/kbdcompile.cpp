// kbdcompile: compiles a keyboard-map source into a keyboard file, a character-information source into the
// character-information file, or the right-to-left library's vowel-mark source into its table, from the command
// line (the build compiles the sample data with it).
//   kbdcompile [--keyboard | --charinfo | --ligatures] <source> <output>
// Without an option the output's extension decides: ".ogi" is character information, anything else a keyboard.
// Exit status: 0 compiled, 1 the source has an error (the output is left as it was), 2 a file or usage problem.
#include "scripts/rtl/core/LigatureTable.h"
#include "base/core/FileIO.h"
#include "editor/kbdcompile/core/MapCompiler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: kbdcompile [--keyboard | --charinfo | --ligatures] <source> <output>\n");
    return 2;
}

bool ReadSource(const std::filesystem::path& source, std::string* text) {
    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "kbdcompile: cannot open %s\n", base::PathString(source).c_str());
        return false;
    }
    text->assign(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    return true;
}

bool WriteOutput(const std::filesystem::path& output, const base::Bytes& bytes) {
    std::error_code ignored;
    if (output.has_parent_path()) std::filesystem::create_directories(output.parent_path(), ignored);
    std::string error;
    if (!base::WriteFileReplacing(output, bytes, &error)) {
        std::fprintf(stderr, "kbdcompile: %s\n", error.c_str());
        return false;
    }
    return true;
}

int CompileLigatures(const std::filesystem::path& source, const std::filesystem::path& output) {
    std::string text;
    if (!ReadSource(source, &text)) return 2;
    std::vector<uint16_t> values;
    std::string error;
    if (!ovr2l::CompileLigatureTable(text, &values, &error)) {
        std::fprintf(stderr, "%s: %s\n", base::PathString(source).c_str(), error.c_str());
        return 1;
    }
    if (!WriteOutput(output, ovr2l::LigatureFile(values))) return 2;
    std::printf("%s: %zu groups\n", base::PathString(output).c_str(), values.size() / ovr2l::kGroupValues);
    return 0;
}

}  // namespace

int main(int argc, char** argv) {
    int arg = 1;
    if (argc == 4 && std::string(argv[1]) == "--ligatures") return CompileLigatures(argv[2], argv[3]);
    bool kindGiven = false;
    kbdcompile::SourceKind kind = kbdcompile::SourceKind::Keyboard;
    if (arg < argc && std::string(argv[arg]) == "--keyboard") {
        kindGiven = true;
        ++arg;
    } else if (arg < argc && std::string(argv[arg]) == "--charinfo") {
        kind = kbdcompile::SourceKind::CharInfo;
        kindGiven = true;
        ++arg;
    }
    if (argc - arg != 2) return Usage();
    const std::filesystem::path source = argv[arg], output = argv[arg + 1];
    if (!kindGiven) {
        std::string ext = output.extension().string();
        std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return char(std::tolower(c)); });
        if (ext == ".ogi") kind = kbdcompile::SourceKind::CharInfo;
    }

    std::string text;
    if (!ReadSource(source, &text)) return 2;
    const kbdcompile::CompileOutput compiled = kbdcompile::Compile(kind, text);
    if (!compiled.ok) {
        const std::string message = kbdcompile::FormatCompileError(kbdcompile::kParseErrorFormat, compiled.error);
        std::fprintf(stderr, "%s: %s\n", base::PathString(source).c_str(), message.c_str());
        return 1;
    }
    if (!WriteOutput(output, compiled.bytes)) return 2;
    std::printf("%s: %s\n", base::PathString(output).c_str(),
                kind == kbdcompile::SourceKind::Keyboard ? kbdcompile::kKeyboardCreated
                                                         : kbdcompile::kCharInfoCreated);
    return 0;
}
