// kbdcompile: compiles a keyboard-map source into a keyboard file, or a character-information source into the
// character-information file, from the command line (the build compiles the sample data with it).
//   kbdcompile [--keyboard | --charinfo] <source> <output>
// Without an option the output's extension decides: ".ogi" is character information, anything else a keyboard.
// Exit status: 0 compiled, 1 the source has an error (the output is left as it was), 2 a file or usage problem.
#include "MapCompiler.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <string>

namespace {

int Usage() {
    std::fprintf(stderr, "usage: kbdcompile [--keyboard | --charinfo] <source> <output>\n");
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    int arg = 1;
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

    std::ifstream in(source, std::ios::binary);
    if (!in) {
        std::fprintf(stderr, "kbdcompile: cannot open %s\n", source.string().c_str());
        return 2;
    }
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    const kbdcompile::CompileOutput compiled = kbdcompile::Compile(kind, text);
    if (!compiled.ok) {
        const std::string message = kbdcompile::FormatCompileError(kbdcompile::kParseErrorFormat, compiled.error);
        std::fprintf(stderr, "%s: %s\n", source.string().c_str(), message.c_str());
        return 1;
    }
    std::error_code ignored;
    if (output.has_parent_path()) std::filesystem::create_directories(output.parent_path(), ignored);
    std::string error;
    if (!kbdcompile::WriteFileReplacing(output, compiled.bytes, &error)) {
        std::fprintf(stderr, "kbdcompile: %s\n", error.c_str());
        return 2;
    }
    std::printf("%s: %s\n", output.string().c_str(),
                kind == kbdcompile::SourceKind::Keyboard ? kbdcompile::kKeyboardCreated
                                                         : kbdcompile::kCharInfoCreated);
    return 0;
}
