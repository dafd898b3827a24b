// The script examples of the authors' guide (docs/orvanscript.md) compile with the command-line compiler, as an
// author who copies one into a file would compile it. Examples stand in fenced blocks: "orvanscript" for a
// script or part of one (a part gets the signature and a description line put before it; "  <- note" at a
// line's end is the guide's annotation and is cut off), "orvanclips" for a clip file, which is compiled on its
// own and also lies beside the script example of the same section, as a lesson's clip file does. A file name
// after the tag ("orvanscript extra.zel") names the example's file, for the examples that name another.
#include "base/core/PathNames.h"
#include "suite/ovtxt/compiler/tests/ScriptBuilder.h"

#include "suite/ovtxt/compiler/core/ScriptSource.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <sstream>

#include <unistd.h>

namespace ovscript::test {
namespace {

namespace fs = std::filesystem;

struct Example {
    std::string tag;
    std::string name;  // the file's name the guide gives it, else empty
    int line = 0;      // the guide's line of the opening fence
    int section = 0;   // the number of headings before it
    std::vector<std::string> lines;
};

std::vector<Example> Examples(const fs::path& guide, std::vector<int>* untagged) {
    std::ifstream in(guide);
    std::vector<Example> out;
    std::string line;
    int number = 0, section = 0;
    Example* open = nullptr;
    while (std::getline(in, line)) {
        ++number;
        if (!open && line.starts_with("#")) ++section;
        if (!line.starts_with("```")) {
            if (open) open->lines.push_back(line);
            continue;
        }
        if (open) {
            open = nullptr;
            continue;
        }
        std::string tag = line.substr(3), name;
        if (const size_t blank = tag.find(' '); blank != std::string::npos) {
            name = tag.substr(blank + 1);
            tag.resize(blank);
        }
        out.push_back({tag, name, number, section, {}});
        open = &out.back();
        if (open->tag.empty()) untagged->push_back(number);
    }
    return out;
}

void WriteFile(const fs::path& p, const std::string& bytes) { std::ofstream(p, std::ios::binary) << bytes; }

// UTF-8 lines into a script file: the signature, a description line when the example has none of its own,
// and each line without its annotation, in UTF-16LE with CR LF.
std::string ScriptFile(const Example& e, bool* wrapped) {
    static const std::regex kNote("\\s+<- .*$");
    std::string text;
    *wrapped = e.lines.empty() || !e.lines.front().starts_with("OV");
    if (*wrapped) text += "CAn example of the guide\n";
    for (const std::string& l : e.lines) text += std::regex_replace(l, kNote, "") + "\n";
    if (!*wrapped) text.erase(0, 2);  // the letters of the signature, which Script writes
    std::u16string wide;
    for (size_t i = 0; i < text.size();) {  // UTF-8 into UTF-16
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const int n = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        char32_t cp = n == 1 ? c : c & (0x7F >> n);
        for (int k = 1; k < n; ++k) cp = cp << 6 | (static_cast<unsigned char>(text[i + size_t(k)]) & 0x3F);
        i += size_t(n);
        if (cp >= 0x10000) {
            wide.push_back(char16_t(0xD800 + ((cp - 0x10000) >> 10)));
            wide.push_back(char16_t(0xDC00 + ((cp - 0x10000) & 0x3FF)));
        } else {
            wide.push_back(char16_t(cp));
        }
    }
    const Bytes b = Script(wide);
    return std::string(b.begin(), b.end());
}

TEST(GuideExamplesTest, EveryExampleOfTheGuideCompiles) {
    std::vector<int> untagged;
    const std::vector<Example> examples =
        Examples(fs::path(ovtest::EnvPath("OV_SOURCE_DIR")) / "docs" / "orvanscript.md", &untagged);
    for (int line : untagged)
        ADD_FAILURE() << "docs/orvanscript.md:" << line
                      << ": a fenced block says what it holds (orvanscript, orvanclips, or text for anything else)";
    ASSERT_FALSE(examples.empty());

    // A folder named as users name theirs.
    const fs::path dir = fs::path(testing::TempDir()) / ("guide examples.v2 José " + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    std::string files;
    std::map<std::string, std::pair<int, bool>> origin;  // a file's example: its fence line, and whether wrapped
    for (const Example& e : examples) {
        const std::string base =
            e.name.empty() ? "guide-" + std::to_string(e.line) : e.name.substr(0, e.name.rfind('.'));
        std::string joined;
        for (const std::string& l : e.lines) joined += l + "\r\n";
        if (e.tag == "orvanclips") {
            WriteFile(dir / (base + ".mmd"), joined);
            files += " " + base::ShellQuote((dir / (base + ".mmd")).string());
            // Beside the script example of its section.
            for (const Example& s : examples)
                if (s.tag == "orvanscript" && s.section == e.section && s.line < e.line)
                    WriteFile(dir / ("guide-" + std::to_string(s.line) + ".mmd"), joined);
            continue;
        }
        if (e.tag != "orvanscript") continue;
        bool wrapped = false;
        WriteFile(dir / (base + ".zel"), ScriptFile(e, &wrapped));
        origin[base + ".zel"] = {e.line, wrapped};
        files += " " + base::ShellQuote((dir / (base + ".zel")).string());
    }
    ASSERT_FALSE(origin.empty());

    const std::string command = base::ShellQuote(ovtest::EnvPath("OV_ORVANC")) + " --out-dir " +
                                base::ShellQuote(dir.string()) + files + " 2>&1";
    FILE* pipe = ::popen(command.c_str(), "r");
    ASSERT_NE(pipe, nullptr);
    std::string output;
    char buffer[4096];
    for (size_t n; (n = std::fread(buffer, 1, sizeof buffer, pipe)) > 0;) output.append(buffer, n);
    const int status = ::pclose(pipe);

    // Each message with the guide's line it comes from.
    std::istringstream messages(output);
    static const std::regex kMessage("^([^(]+\\.zel)\\(([0-9]+)\\): (.*)$");
    for (std::string m; std::getline(messages, m);) {
        std::smatch at;
        if (std::regex_match(m, at, kMessage) && origin.count(at[1])) {
            const auto [fence, wrapped] = origin[at[1]];
            ADD_FAILURE() << "docs/orvanscript.md:" << fence + std::stoi(at[2]) - (wrapped ? 1 : 0) << ": " << at[3];
        } else {
            ADD_FAILURE() << m;
        }
    }
    EXPECT_EQ(status, 0) << output;
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ovscript::test
