// The sample lessons of data/lessons: each compiles, and the command-line compiler writes them.
#include "base/core/PathNames.h"
#include "suite/ovtxt/compiler/tests/ScriptBuilder.h"

#include "suite/ovtxt/compiler/core/CompileFiles.h"
#include "lessonfile/core/LessonReader.h"
#include "testing/paths/TestPaths.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <fstream>

#include <unistd.h>

namespace ovscript::test {
namespace {

namespace fs = std::filesystem;

// Compiles the sample scripts in two ways: through the library, reading each result back with the
// lesson reader, and through the command-line program, judging it by exit status and files.
// Samples() supplies both tests with the scripts. It sorts them because a directory iterator
// promises no order, and the second test calls it several times and relies on front() being the
// same file each time.
std::vector<fs::path> Samples() {
    std::vector<fs::path> v;
    for (const auto& e : fs::directory_iterator(fs::path(ovtest::EnvPath("OV_SOURCE_DIR")) / "data" / "lessons"))
        if (e.path().extension() == ".zel") v.push_back(e.path());
    std::sort(v.begin(), v.end());
    return v;
}

TEST(SampleLessonsTest, EverySampleCompiles) {
    std::vector<fs::path> samples = Samples();
    // Without a minimum count, an empty folder would let the loop below pass having checked
    // nothing.
    ASSERT_GE(samples.size(), 6u);
    fs::path out = fs::temp_directory_path() / "ovscript-samples";
    fs::remove_all(out);
    fs::create_directories(out);
    for (const fs::path& p : samples) {
        SCOPED_TRACE(p.filename().string());
        FileCompile r = CompileLessonFile(p, out);
        // The messages are joined first, so that a failed check shows them all.
        std::string all;
        for (const std::string& m : r.messages) all += m + "\n";
        ASSERT_TRUE(r.ok) << all;
        EXPECT_TRUE(r.messages.empty()) << "the samples are the guide's recipes: no warning either\n" << all;
        std::ifstream in(r.output, std::ios::binary);
        // The extra brackets round the first iterator keep this from being parsed as a function
        // declaration.
        Bytes bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
        lessonfile::ReadError e;
        std::optional<lessonfile::LessonImage> image = lessonfile::ReadLesson(bytes, &e);
        ASSERT_TRUE(image.has_value()) << e.message;
        EXPECT_GE(image->tasks.size(), 2u);  // a task at least, and the end
        EXPECT_EQ(image->tasks.back().entry.label, "0");
    }
    // A failed ASSERT returns before this and leaves the output in place; the next run clears it
    // at the start.
    fs::remove_all(out);
}

TEST(SampleLessonsTest, CommandLineCompilerReportsAndExits) {
    fs::path dir = fs::path(testing::TempDir()) / ("ovscript-orvanc-" + std::to_string(::getpid()));
    fs::remove_all(dir);
    fs::create_directories(dir);
    // The signature is right but the task has no label, so the program must refuse the script for
    // its content.
    const Bytes bad = Script(u"#\n");
    std::ofstream(dir / "bad.zel", std::ios::binary).write(reinterpret_cast<const char*>(bad.data()), std::streamsize(bad.size()));
    const std::string orvanc = base::ShellQuote(ovtest::EnvPath("OV_ORVANC"));
    // The error text is expected here and is thrown away; only a status other than 0 counts.
    EXPECT_NE(std::system((orvanc + " " + base::ShellQuote((dir / "bad.zel").string()) + " 2>/dev/null").c_str()), 0);
    // Without --out-dir the log is written beside the script.
    EXPECT_TRUE(fs::exists(dir / "bad.log"));
    ASSERT_FALSE(Samples().empty());
    // The output goes to the temporary folder, so no compiled lesson lands among the sources.
    EXPECT_EQ(std::system((orvanc + " --out-dir " + base::ShellQuote(dir.string()) + " " +
                           base::ShellQuote(Samples().front().string())).c_str()),
              0);
    EXPECT_TRUE(fs::exists(dir / Samples().front().filename().replace_extension(".ovl")));
    fs::remove_all(dir);
}

}  // namespace
}  // namespace ovscript::test
