// orvanc: the OrvanScript compiler on the command line.
//   orvanc [--out-dir DIR] [--data-dir DIR] FILE...
// A .zel lesson script becomes a compiled lesson (.ovl, with its clip list .ovm when a .mmd lies beside it),
// a .dir folder description an include file (.ovi), a .mmd clip file a clip list (.ovm). Errors are printed
// and written to a .log beside the output; the exit status is 1 when any file failed, 2 for a usage error.
// A lesson may name the suite's languages, or with --data-dir those that data folder's winorvan.ini installs.
#include "suite/ovtxt/compiler/core/CompileFiles.h"
#include "base/core/TextHelpers.h"

#include <cstdio>
#include <string>
#include <vector>

namespace {

int Usage() {
    std::fputs("usage: orvanc [--out-dir DIR] [--data-dir DIR] FILE.zel|FILE.dir|FILE.mmd ...\n", stderr);
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    std::filesystem::path outDir;
    std::vector<std::string> languages;
    int failed = 0, files = 0;
    for (int i = 1; i < argc; ++i) {
        std::string arg = argv[i];
        if (arg == "--out-dir") {
            if (++i >= argc) return Usage();
            outDir = argv[i];
            continue;
        }
        if (arg == "--data-dir") {
            if (++i >= argc) return Usage();
            languages = ovscript::DataFolderLanguages(argv[i]);
            if (languages.empty()) {
                std::fprintf(stderr, "orvanc: error: no language is installed in %s (its winorvan.ini)\n", argv[i]);
                return 2;
            }
            continue;
        }
        if (!arg.empty() && arg[0] == '-') return Usage();
        ++files;
        std::filesystem::path p = arg;
        std::string ext = base::LowerAscii(p.extension().string());
        ovscript::FileCompile r;
        if (ext == ".zel") r = ovscript::CompileLessonFile(p, outDir, languages);
        else if (ext == ".dir") r = ovscript::CompileIncludeFile(p, outDir);
        else if (ext == ".mmd") r = ovscript::CompileClipFile(p, outDir);
        else {
            std::fprintf(stderr, "%s: error: not a .zel, .dir or .mmd file\n", arg.c_str());
            ++failed;
            continue;
        }
        for (const std::string& m : r.messages) std::fprintf(stderr, "%s\n", m.c_str());
        if (!r.ok) ++failed;
    }
    if (!files) return Usage();
    return failed ? 1 : 0;
}
