// The sample keyboard sources compile and read back, the data folder holds what they compile to, and the
// command-line compiler leaves an earlier output as it was when a source has an error.
#include "base/core/PathNames.h"
#include "editor/kbdcompile/core/MapCompiler.h"
#include "base/core/Normalization.h"

#include "langinfo/core/CharInfoTables.h"
#include "langinfo/core/KeyboardTables.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <sys/wait.h>
#include <unistd.h>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

namespace kbdcompile {
namespace {

namespace fs = std::filesystem;

std::string ReadText(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
    const std::string text = ReadText(path);
    return std::vector<uint8_t>(text.begin(), text.end());
}

TEST(SampleKeyboards, CompileReadBackAndMatchTheDataFolder) {
    int compiled = 0;
    const fs::path sources = fs::path(ovtest::EnvPath("OV_SOURCE_DIR")) / "data" / "keyboards";
    for (const auto& entry : fs::directory_iterator(sources)) {
        if (entry.path().extension() != ".map") continue;
        const std::string name = entry.path().stem().string();
        const CompileOutput out = CompileKeyboard(ReadText(entry.path()));
        ASSERT_TRUE(out.ok) << name << ": " << FormatCompileError(kParseErrorFormat, out.error);
        ovkey::KeyboardTables tables;
        EXPECT_EQ(tables.Read(out.bytes.data(), out.bytes.size()), ovkey::LoadResult::Ok) << name;
        std::string upper = name;
        for (char& c : upper) c = char(std::toupper(static_cast<unsigned char>(c)));
        EXPECT_EQ(ReadBytes(fs::path(ovtest::EnvPath("OV_DATA_DIR")) / (upper + ".OVK")), out.bytes) << name;
        ++compiled;
    }
    EXPECT_GE(compiled, 8);
    const std::vector<uint8_t> info = ReadBytes(fs::path(ovtest::EnvPath("OV_DATA_DIR")) / "winorvan.ogi");
    ovkey::CharInfoTables tables;
    EXPECT_EQ(tables.Read(info.data(), info.size()), ovkey::LoadResult::Ok);
}

ovkey::KeyboardTables SampleKeyboard(const std::string& name) {
    const fs::path source = fs::path(ovtest::EnvPath("OV_SOURCE_DIR")) / "data" / "keyboards" / (name + ".map");
    const CompileOutput out = CompileKeyboard(ReadText(source));
    ovkey::KeyboardTables tables;
    EXPECT_TRUE(out.ok && tables.Read(out.bytes.data(), out.bytes.size()) == ovkey::LoadResult::Ok) << name;
    return tables;
}

// What a key of a sample keyboard writes is text as a lesson holds it: no character that normalisation would
// replace (a presentation form, a singleton such as the Greek question mark U+037E for ";").
TEST(SampleKeyboards, KeysWriteCanonicalText) {
    const fs::path sources = fs::path(ovtest::EnvPath("OV_SOURCE_DIR")) / "data" / "keyboards";
    for (const auto& entry : fs::directory_iterator(sources)) {
        if (entry.path().extension() != ".map") continue;
        const std::string name = entry.path().stem().string();
        const ovkey::KeyboardTables kbd = SampleKeyboard(name);
        for (char16_t key = 0x20; key < 0x7F; ++key) {
            // The mapped key, or what a combination of that key alone puts in its place.
            const char16_t mapped = kbd.MapChar(key);
            if (mapped == 0xFFFF) continue;
            std::u16string written(1, mapped);
            if (const ovkey::KeyboardTables::Match m = kbd.MatchTail(&mapped, 1, 8); m.keys) {
                written.clear();
                for (size_t i = 0; i < kbd.OutputCount(m); ++i) written.push_back(kbd.Output(m, i));
            }
            EXPECT_EQ(base::ToNfc(written), written) << name << ": key '" << char(key) << "'";
        }
    }
}

// The Arabic keyboard types the vowel marks on the shifted keys of the usual layout, beside its letters.
TEST(SampleKeyboards, ArabicVowelMarksOnTheShiftedKeys) {
    const ovkey::KeyboardTables kbd = SampleKeyboard("arabic");
    const std::pair<char16_t, char16_t> keys[] = {
        {u'Q', 0x064E}, {u'W', 0x064B}, {u'E', 0x064F}, {u'R', 0x064C}, {u'A', 0x0650}, {u'S', 0x064D},
        {u'X', 0x0652}, {u'~', 0x0651},                                   // fatha ... sukun, shadda
        {u'q', 0x0636}, {u'a', 0x0634}, {u'x', 0x0621}, {u'`', 0x0630},  // the letters stay where they were
    };
    for (auto [key, ch] : keys) EXPECT_EQ(unsigned(kbd.MapChar(key)), unsigned(ch)) << char(key);
    EXPECT_TRUE(kbd.IsAccentKey(u'~')) << "~ after F2 still gives the madda";
    EXPECT_EQ(unsigned(kbd.ToAccent(0x0627, u'~')), 0x0622u);
}

class CommandLine : public testing::Test {
protected:
    void SetUp() override {
        folder_ = fs::temp_directory_path() /
                  ("kbdcompile-test-" + std::to_string(::getpid()) + "-" +
                   ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(folder_);
        fs::create_directories(folder_);
    }
    void TearDown() override { fs::remove_all(folder_); }

    // Runs the compiler; its exit status, and what it printed in `printed`.
    int Run(const std::vector<std::string>& arguments, std::string* printed) {
        const fs::path log = folder_ / "log.txt";
        std::string command = base::ShellQuote(ovtest::EnvPath("OV_KBDCOMPILE"));
        for (const std::string& a : arguments) command += " " + base::ShellQuote(a);
        command += " > " + base::ShellQuote(log.string()) + " 2>&1";
        const int status = std::system(command.c_str());
        *printed = ReadText(log);
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }
    void Write(const std::string& name, const std::string& text) {
        std::ofstream(folder_ / name, std::ios::binary) << text;
    }

    fs::path folder_;
};

TEST_F(CommandLine, AFailedCompileLeavesTheEarlierOutput) {
    const std::string good =
        "[map] a b\n[alpha]\n[punctuation]\n[space]\n[digit]\n[vowel]\n[upper/lower]\n[accent/noaccent]\n"
        "[accents]\n[endv1]\n";
    Write("good.map", good);
    Write("bad.map", "[map] a b\n\n\n[alpha] {XYZ}\n");
    const fs::path out = folder_ / "TEST.OVK";
    std::string printed;
    ASSERT_EQ(Run({(folder_ / "good.map").string(), out.string()}, &printed), 0) << printed;
    EXPECT_NE(printed.find("Language keyboard file successfully created"), std::string::npos) << printed;
    const std::vector<uint8_t> before = ReadBytes(out);
    EXPECT_EQ(before, CompileKeyboard(good).bytes);

    EXPECT_EQ(Run({(folder_ / "bad.map").string(), out.string()}, &printed), 1);
    EXPECT_NE(printed.find("ERROR - Can't parse at `{XYZ}' near line 4"), std::string::npos) << printed;
    EXPECT_EQ(ReadBytes(out), before);
    // Nothing is left beside it either.
    int files = 0;
    for (const auto& entry : fs::directory_iterator(folder_)) files += entry.path().extension() != ".map";
    EXPECT_EQ(files, 2);  // TEST.OVK and the log

    // The output's extension chooses the kind; .ogi is character information.
    Write("info.inf", "[non-spacingmarks]\n[punctuation] !\n[upper/lower]\n[accent/noaccent]\n[endv1]\n");
    ASSERT_EQ(Run({(folder_ / "info.inf").string(), (folder_ / "x.ogi").string()}, &printed), 0) << printed;
    EXPECT_NE(printed.find("Global language information file successfully created"), std::string::npos);
    EXPECT_EQ(Run({"--keyboard", (folder_ / "info.inf").string(), (folder_ / "y.ogi").string()}, &printed),
              1);
    EXPECT_FALSE(fs::exists(folder_ / "y.ogi"));
    EXPECT_EQ(Run({(folder_ / "missing.map").string(), out.string()}, &printed), 2);
    EXPECT_EQ(Run({}, &printed), 2);
}

}  // namespace
}  // namespace kbdcompile
