// The language library as the suite's programs bind it, by ordinal: data-file lookup in the data folder and
// then the library's folder, setting the data folder, each thread's own record, and strings made by the library.
#include "langinfo/tests/OvkeyLibrary.h"

#include <gtest/gtest.h>

#include <cstring>
#include <thread>

namespace ovkeytest {
namespace {

// Each export has to be reached by number and by name with the same address. The null check comes
// first because two failed lookups would compare equal and hide a missing export.
TEST(OvkeyExports, EveryOrdinalResolvesToItsName) {
    ovtest::TempFolder data, lib;
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    for (size_t i = 0; i < kExportCount; ++i) {
        const FARPROC byOrdinal = GetProcAddress(ovkey.Module(), MAKEINTRESOURCEA(kExports[i].ordinal));
        EXPECT_NE(byOrdinal, nullptr) << kExports[i].name;
        EXPECT_EQ(byOrdinal, GetProcAddress(ovkey.Module(), kExports[i].name)) << kExports[i].name;
    }
    // GetProcAddress gives null for a number the export table does not hold, so ordinal 1 must
    // stay unassigned.
    EXPECT_EQ(GetProcAddress(ovkey.Module(), MAKEINTRESOURCEA(1)), nullptr);
}

// The names differ in where they exist and in what they are: both.dat is a file in both folders,
// while both.dat.d is a file in the data folder and a folder in the library's. Each test loads the
// library itself, after SetUp has filled the folders.
class DataFileLookup : public testing::Test {
protected:
    void SetUp() override {
        ASSERT_TRUE(data.Write(L"both.dat", "data"));
        ASSERT_TRUE(lib.Write(L"both.dat", "library"));
        ASSERT_TRUE(lib.Write(L"libonly.dat", "library"));
        ASSERT_TRUE(CreateDirectoryW(data.File(L"sub").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(lib.File(L"libsub").c_str(), nullptr));
        ASSERT_TRUE(CreateDirectoryW(lib.File(L"both.dat.d").c_str(), nullptr));
        ASSERT_TRUE(data.Write(L"both.dat.d", "a file where the library folder has a folder"));
    }
    ovtest::TempFolder data, lib;
};

TEST_F(DataFileLookup, DataFolderFirstThenTheLibraryFolder) {
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    char home[MAX_PATH] = {};
    ASSERT_EQ(ovkey.GetWinorvanHome(home), 1);
    // Windows paths ignore case, so the comparison does too.
    EXPECT_EQ(_stricmp(home, Path(data).c_str()), 0) << home;

    // Both prefixes already end in a backslash, which is why a bare name can be added to them
    // below.
    const std::string d = home, l = Path(lib);
    struct Case {
        bool folder;
        const char* name;
        int mustExist;
        std::string expected;  // empty: null
    };
    // With mustExist 0 a name found nowhere still gives a path, and that path lies in the data
    // folder. With 1 the same name gives null.
    const Case cases[] = {
        {false, "both.dat", 1, d + "both.dat"},
        {false, "libonly.dat", 1, l + "libonly.dat"},
        {false, "missing.dat", 1, ""},
        {false, "missing.dat", 0, d + "missing.dat"},  // where a caller may create it
        {false, "sub", 1, ""},                           // a folder is no file
        {false, "both.dat.d", 1, d + "both.dat.d"},
        {true, "sub", 1, d + "sub"},
        {true, "libsub", 1, l + "libsub"},
        {true, "both.dat", 1, ""},                       // a file is no folder
        {true, "both.dat.d", 1, l + "both.dat.d"},       // the data folder's file of that name is passed over
        {true, "missing", 0, d + "missing"},
    };
    for (const Case& k : cases) {
        char buffer[MAX_PATH];
        // The fill makes every byte the call leaves alone visible, so a failure that cleared just
        // the first byte would be caught below.
        std::memset(buffer, 'x', sizeof buffer);
        const auto find = k.folder ? ovkey.FindDataFolder : ovkey.FindDataFile;
        const char* result = find(k.name, k.mustExist, buffer, sizeof buffer);
        if (k.expected.empty()) {
            EXPECT_EQ(result, nullptr) << k.name;
            // A failed lookup zeroes the whole buffer. Giving the string an explicit length makes
            // the comparison run past the first zero.
            EXPECT_EQ(std::string(buffer, sizeof buffer), std::string(sizeof buffer, '\0')) << k.name;
        } else {
            EXPECT_EQ(result, buffer) << k.name;
            EXPECT_EQ(_stricmp(buffer, k.expected.c_str()), 0) << k.name << ": " << buffer;
        }
    }
}

TEST_F(DataFileLookup, APathThatDoesNotFitTheBufferIsAFailure) {
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    char home[MAX_PATH] = {};
    ovkey.GetWinorvanHome(home);
    // A found file and the would-be path of a missing one, into a buffer that fits exactly and one a byte short.
    for (const char* name : {"both.dat", "new.dat"}) {
        // The existing file is looked up with 1 and the missing one with 0, so both ways to
        // succeed meet the size limit.
        const int mustExist = std::strcmp(name, "both.dat") == 0;
        // The 1 is for the terminator. With a home of 20 characters, "new.dat" needs 20 + 7 + 1 =
        // 28 bytes, and a size of 27 must fail.
        const size_t exact = std::strlen(home) + std::strlen(name) + 1;
        for (size_t size : {exact, exact - 1}) {
            // Eight bytes more than the longest size passed, so that a write beyond the limit
            // lands in memory the test owns and can inspect.
            std::string buffer(exact + 8, 'x');
            const char* result = ovkey.FindDataFile(name, mustExist, buffer.data(), (unsigned long)size);
            if (size == exact) {
                EXPECT_EQ(result, buffer.data()) << name;
                EXPECT_EQ(std::strlen(buffer.c_str()), exact - 1) << name;
            } else {
                EXPECT_EQ(result, nullptr) << name;
                EXPECT_EQ(buffer.substr(0, size), std::string(size, '\0')) << name;
            }
            // From the given size onward the fill must be intact: 8 bytes after an exact fit, 9
            // after the short one.
            EXPECT_EQ(buffer.substr(size), std::string(exact + 8 - size, 'x')) << "written past the size given";
        }
    }
    EXPECT_EQ(ovkey.FindDataFile("both.dat", 1, nullptr, 100), nullptr);
}

TEST_F(DataFileLookup, SettingTheDataFolder) {
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    char original[MAX_PATH] = {};
    ovkey.GetWinorvanHome(original);

    // Folders of exact lengths, made with "\." steps, which name the same folder.
    ASSERT_TRUE(CreateDirectoryW(lib.File(L"a").c_str(), nullptr));
    // The second name is one character longer than the first, which gives padded() a base of
    // either parity.
    ASSERT_TRUE(CreateDirectoryW(lib.File(L"ab").c_str(), nullptr));
    // Each "\." adds two characters, so an odd difference is first made even by taking "ab"
    // instead of "a". From a base of 50 characters, 258 needs 104 steps; 259 takes the base of 51
    // and again 104 steps.
    auto padded = [&](size_t length) {
        std::string base = Path(lib, "a");
        if ((length - base.size()) % 2) base += "b";
        while (base.size() + 2 <= length) base += "\\.";
        return base;
    };
    struct Case {
        std::string path;
        int accepted;
        std::string home;  // after the call
    };
    const std::string libFolder = Path(lib);
    // The cases run in order against one loaded library, and a refused path leaves the folder set
    // before it. The first two rows therefore expect the original folder and the last two the
    // longest accepted one; reordering rows changes what they must expect.
    const Case cases[] = {
        {Path(lib, "missing"), 0, original},
        {Path(lib, "libonly.dat"), 0, original},  // a file
        {Path(lib, "libsub"), 1, Path(lib, "libsub\\")},
        {Path(lib, "libsub\\"), 1, Path(lib, "libsub\\")},  // no second backslash
        {padded(258), 1, padded(258) + "\\"},
        {padded(258) + "\\", 1, padded(258) + "\\"},  // 259 with its backslash: the longest
        {padded(259), 0, padded(258) + "\\"},         // would be 260 with its backslash
        {padded(260), 0, padded(258) + "\\"},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(ovkey.KeySetDataFolderPath(k.path.c_str()), k.accepted) << k.path.size() << " " << k.path;
        // The longest folder takes 259 characters and a terminator, which is exactly MAX_PATH. The
        // fill shows that the terminator really comes from the call.
        char home[MAX_PATH + 8];
        std::memset(home, 'x', sizeof home);
        ASSERT_EQ(ovkey.GetWinorvanHome(home), 1);
        EXPECT_EQ(std::string(home), k.home) << k.path.size();
    }
    EXPECT_EQ(ovkey.KeySetDataFolderPath(nullptr), 0);

    // The new data folder is the one searched first.
    ASSERT_EQ(ovkey.KeySetDataFolderPath(Path(lib, "libsub").c_str()), 1);
    // The same name still exists in the library's folder and in the first data folder, so just the
    // search order can make the libsub copy the answer.
    ASSERT_TRUE(lib.Write(L"libsub\\both.dat", "moved"));
    char found[MAX_PATH];
    ASSERT_NE(ovkey.FindDataFile("both.dat", 1, found, MAX_PATH), nullptr);
    EXPECT_EQ(std::string(found), Path(lib, "libsub\\both.dat"));
}

TEST(OvkeyThreads, EachThreadHasItsOwnRecord) {
    ovtest::TempFolder data, lib;
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    // Windows gives the same number for the same registered name, so the test can work out the
    // value the library should have stored.
    const UINT browserMessage = RegisterWindowMessageW(L"UnicodeBrowser");
    // The handles belong to no real window. They are distinct values to be stored and handed back.
    HWND const mainWindow = reinterpret_cast<HWND>(0x1234), workerWindow = reinterpret_cast<HWND>(0x5678);

    const POINT mainAt{10, 20};
    KeyThreadState* mainRecord = ovkey.KeySetCangjieInfo(mainWindow, &mainAt);
    ASSERT_NE(mainRecord, nullptr);
    EXPECT_EQ(mainRecord->browserClientMsg, browserMessage);
    EXPECT_EQ(mainRecord->closeNotifyMsg, browserMessage);
    EXPECT_EQ(mainRecord->browserClient, nullptr);

    KeyThreadState* workerRecord = nullptr;
    // The starting values differ from the expected ones, so a call that wrote nothing would fail:
    // the handle must go from 1 to null and the position from -1, -1 to 0, 0.
    HWND workerFirst = reinterpret_cast<HWND>(1), workerAfter = nullptr;
    POINT workerFirstAt{-1, -1}, workerAfterAt{};
    std::thread worker([&] {
        workerFirst = ovkey.KeyGetCangjieInfo(&workerFirstAt);  // a fresh thread has nothing stored
        const POINT at{30, 40};
        workerRecord = ovkey.KeySetCangjieInfo(workerWindow, &at);
        ovkey.KeySetCangjieInfo(workerWindow, nullptr);  // the window alone: the position stays
        workerAfter = ovkey.KeyGetCangjieInfo(&workerAfterAt);
    });
    // The results are read after the join, so the worker's writes are complete and visible here.
    worker.join();
    EXPECT_EQ(workerFirst, nullptr);
    EXPECT_EQ(workerFirstAt.x, 0);
    EXPECT_EQ(workerFirstAt.y, 0);
    // Just the addresses are compared. The worker has ended by now, so its record is not read
    // through the pointer.
    EXPECT_NE(workerRecord, mainRecord);
    EXPECT_EQ(workerAfter, workerWindow);
    EXPECT_EQ(workerAfterAt.x, 30);
    EXPECT_EQ(workerAfterAt.y, 40);

    // The worker stored another window and 30, 40 in the meantime; the main thread must still get
    // its own 10, 20.
    POINT at{};
    EXPECT_EQ(ovkey.KeyGetCangjieInfo(&at), mainWindow);
    EXPECT_EQ(at.x, 10);
    EXPECT_EQ(at.y, 20);
    // The position is optional: with a null pointer the window is still returned.
    EXPECT_EQ(ovkey.KeyGetCangjieInfo(nullptr), mainWindow);

    // The previous language is one value for the whole process.
    EXPECT_EQ(ovkey.GetPrevLangID(), 0u);
    // The setter returns the value just given, not the 0 that it replaced.
    EXPECT_EQ(ovkey.SetPrevLangID(7), 7u);
    UINT seen = 0;
    std::thread([&] { seen = ovkey.GetPrevLangID(); }).join();
    EXPECT_EQ(seen, 7u);
}

TEST(OvkeyStrings, ObjectsInTheCallersMemoryUseTheLibrarysOperations) {
    ovtest::TempFolder data, lib;
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    // Both objects start zeroed, so a non-null ops afterwards can only come from the init calls.
    ovkey::Str16 wide{};
    ovkey::Str8 narrow{};
    ovkey.KeyInitWStr(&wide);
    ovkey.KeyInitStr(&narrow);
    ASSERT_NE(wide.ops, nullptr);
    ASSERT_NE(narrow.ops, nullptr);
    EXPECT_TRUE(wide.ops->IsEmpty(&wide));
    // Npos() as the length takes the text up to its terminator, here four letters.
    ASSERT_TRUE(wide.ops->AppendRaw(&wide, u"\u05e9\u05dc\u05d5\u05dd", wide.ops->Npos()));
    // Source and target are the same object, so the append must not lose the text it is reading
    // while the target grows. Four letters become eight.
    ASSERT_TRUE(wide.ops->Append(&wide, &wide));
    EXPECT_EQ(std::u16string(wide.ops->CStr(&wide)), u"\u05e9\u05dc\u05d5\u05dd\u05e9\u05dc\u05d5\u05dd");
    ASSERT_TRUE(narrow.ops->AssignFill(&narrow, 3, 'k'));
    EXPECT_STREQ(narrow.ops->CStr(&narrow), "kkk");
    // What the strings hold is given back through the library's own operations, while the objects
    // themselves remain the test's locals. That is why chars can still be examined after the
    // release.
    wide.ops->Release(&wide);
    narrow.ops->Release(&narrow);
    EXPECT_EQ(wide.chars, nullptr);
}

}  // namespace
}  // namespace ovkeytest
