// Every DLL of the suite exports the same undecorated names at the same ordinals in its 32-bit and 64-bit
// builds: the suite's programs bind many of them by ordinal.
#include "testing/pe/PeExports.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <map>

namespace ovtest {
namespace {

namespace fs = std::filesystem;

// Exports that keep a stdcall-decorated name, since importers bind them by that name.
bool DecoratedByContract(const fs::path& dll, const std::string& name) {
    return dll.filename() == "versed32.dll" &&
           (name == "_VerseditGetMaxCharacters@4" || name == "_VerseditSetMaxCharacters@8");
}

std::map<uint32_t, std::string> ExportsOf(const fs::path& dll, uint16_t machine) {
    std::map<uint32_t, std::string> byOrdinal;
    auto bytes = ReadWholeFile(dll.string());
    EXPECT_TRUE(bytes) << dll;
    if (!bytes) return byOrdinal;
    std::string error;
    auto table = ReadPeExports(*bytes, &error);
    EXPECT_TRUE(table) << dll << ": " << error;
    if (!table) return byOrdinal;
    EXPECT_EQ(table->machine, machine) << dll;
    for (const PeExport& e : table->exports) {
        byOrdinal[e.ordinal] = e.name;
        if (DecoratedByContract(dll, e.name)) continue;
        EXPECT_EQ(e.name.find('@'), std::string::npos) << dll << ": decorated name " << e.name;
        EXPECT_NE(e.name.rfind('_', 0), 0u) << dll << ": decorated name " << e.name;
    }
    return byOrdinal;
}

// The bin folders of both Windows builds, which the test run names when the host build was configured with
// them; false without.
bool WindowsBuilds(fs::path* win64, fs::path* win32) {
    const char* win64Folder = std::getenv("OV_WIN64_BIN");
    const char* win32Folder = std::getenv("OV_WIN32_BIN");
    if (!win64Folder || !win32Folder) return false;
    *win64 = win64Folder;
    *win32 = win32Folder;
    return true;
}

TEST(ModuleExports, SameNamesAtSameOrdinalsInBothBuilds) {
    fs::path win64, win32;
    if (!WindowsBuilds(&win64, &win32)) GTEST_SKIP() << "configure with OV_WIN64_BIN and OV_WIN32_BIN";
    int compared = 0;
    for (const auto& entry : fs::directory_iterator(win64)) {
        if (entry.path().extension() != ".dll") continue;
        const fs::path other = win32 / entry.path().filename();
        ASSERT_TRUE(fs::exists(other)) << other << " missing from the 32-bit build";
        const auto exports64 = ExportsOf(entry.path(), 0x8664);
        const auto exports32 = ExportsOf(other, 0x14c);
        EXPECT_FALSE(exports64.empty()) << entry.path();
        EXPECT_EQ(exports64, exports32) << entry.path().filename();
        ++compared;
    }
    EXPECT_GT(compared, 0) << "no DLLs in " << win64;
}

// The programs that export their window and dialog procedures: by name at fixed ordinals, in both builds. The
// text editor and the composition editor, built from the same shell as the dictionary-module editor, export none.
TEST(ModuleExports, ProgramsExportTheirProceduresAtFixedOrdinals) {
    fs::path win64, win32;
    if (!WindowsBuilds(&win64, &win32)) GTEST_SKIP() << "configure with OV_WIN64_BIN and OV_WIN32_BIN";
    struct Program {
        const char* file;
        std::map<uint32_t, std::string> exports;
    };
    const Program programs[] = {
        {"clipdesk.exe",
         {{1, "MainWndProc"}, {2, "WaveWndProc"}, {3, "AboutDlgProc"}, {4, "ButtonProc"}, {5, "ComboBoxProc"},
          {6, "ScrollBarProc"}, {7, "ClipNameDlgProc"}, {8, "SelectionDlgProc"}, {9, "GotoDlgProc"},
          {10, "VideoWndProc"}}},
        {"glossmod.exe",
         {{1, "OAAboutDlgProc"}, {2, "OAConversionsDlgProc"}, {3, "OALangAddDlgProc"}, {4, "OALangDelDlgProc"},
          {5, "OAToolsDlgProc"}, {6, "OAUValInDlgProc"}, {7, "CopyrightProc"}, {8, "DLGChildWndProc"},
          {9, "EditUniWndProc"}, {10, "EnumPrintProc"}, {11, "FindTextProc"}, {12, "GenIdxDlgProc"},
          {13, "MDIChildWndProc"}, {14, "MLMessageDlgProc"}, {15, "MsgFilterFunc"}, {16, "SB_WndProc"},
          {17, "SelPrinterDlgProc"}, {18, "TriWarnDlgProc"}, {19, "OvjpnWndProc"}}},
        {"zelauth.exe",
         {{1, "CopyrightProc"}, {2, "DLGChildWndProc"}, {3, "EditUniWndProc"}, {4, "EnumPrintProc"},
          {5, "GenButtonDlgProc"}, {6, "MDIChildWndProc"}, {7, "MLMessageDlgProc"}, {8, "MsgFilterFunc"},
          {9, "OAAboutDlgProc"}, {10, "OAAddWordDlgProc"}, {11, "OAAudioDlgProc"}, {12, "OAClozeDlgProc"},
          {13, "OAFaceNameDlgProc"}, {14, "OAGraphicDlgProc"}, {15, "OALangAddDlgProc"}, {16, "OALangDelDlgProc"},
          {17, "OAMoreAnswerDlgProc"}, {18, "OAToolsDlgProc"}, {19, "OAUValInDlgProc"}, {20, "OAVideoCropDlgProc"},
          {21, "OAVideoCustomizeDlgProc"}, {22, "OAVideoDlgProc"}, {23, "OAVideoSpecifyDlgProc"},
          {24, "TriWarnDlgProc"}}},
        {"versedit.exe", {}},
        {"draftpad.exe", {}},
    };
    for (const Program& p : programs) {
        EXPECT_EQ(ExportsOf(win64 / p.file, 0x8664), p.exports) << p.file;
        EXPECT_EQ(ExportsOf(win32 / p.file, 0x14c), p.exports) << p.file;
    }
}

}  // namespace
}  // namespace ovtest
