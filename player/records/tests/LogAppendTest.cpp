// Appends to a records log through a target that runs out of room or fails on purpose: the log keeps whole
// lines only.
#include "player/records/core/LogAppend.h"
#include "player/records/core/StudentRecords.h"

#include <gtest/gtest.h>

#include <algorithm>

namespace {

using namespace records;

// A log in memory on a disk with `room` free bytes: a write takes what fits and fails past it.
class FullDisk : public LogTarget {
public:
    base::Bytes data;
    size_t room = SIZE_MAX;
    bool truncateFails = false;
    bool removed = false;

    bool Size(uint64_t* size) override {
        *size = data.size();
        return true;
    }
    bool ReadAt(uint64_t offset, uint8_t* out, size_t n) override {
        if (offset + n > data.size()) return false;
        std::copy_n(data.begin() + std::ptrdiff_t(offset), n, out);
        return true;
    }
    bool WriteAtEnd(base::ByteSpan bytes, size_t* written) override {
        *written = std::min(bytes.size(), room);
        data.insert(data.end(), bytes.begin(), bytes.begin() + std::ptrdiff_t(*written));
        room -= *written;
        return *written == bytes.size();
    }
    bool Truncate(uint64_t size) override {
        if (truncateFails) return false;
        room += data.size() - size;
        data.resize(size_t(size));
        return true;
    }
    void RemoveEmpty() override { removed = data.empty(); }
};

base::Bytes Line(std::u16string_view text) { return EncodeUtf16(text); }

TEST(LogAppend, AFailedAppendLeavesTheLogAsItWas) {
    FullDisk disk;
    disk.data = EncodeUtf16(u"USERID\t\nann\t1\t\n", true);
    const base::Bytes before = disk.data;
    for (size_t room : {size_t(0), size_t(1), size_t(7)}) {
        disk.room = room;
        EXPECT_FALSE(AppendLogBytes(disk, Line(u"bob\t1\t\n"))) << room;
        EXPECT_EQ(disk.data, before) << room;
        EXPECT_FALSE(disk.removed) << room;
    }
    // Room again: the next line follows the last whole one.
    disk.room = SIZE_MAX;
    EXPECT_TRUE(AppendLogBytes(disk, Line(u"bob\t1\t\n")));
    EXPECT_EQ(DecodeLog(disk.data), u"USERID\t\nann\t1\t\nbob\t1\t\n");
}

// A log created for a line that could not be written goes again: no empty log stays for a lesson without one.
TEST(LogAppend, ALogLeftEmptyByAFailedFirstAppendIsRemoved) {
    for (size_t room : {size_t(0), size_t(5)}) {
        FullDisk disk;
        disk.room = room;
        EXPECT_FALSE(AppendLogBytes(disk, EncodeUtf16(u"USERID\t\nann\t1\t\n", true))) << room;
        EXPECT_TRUE(disk.data.empty()) << room;
        EXPECT_TRUE(disk.removed) << room;
    }
}

TEST(LogAppend, ALineTornEarlierDoesNotSwallowTheNext) {
    const struct {
        const char* name;
        base::Bytes log;
        std::u16string after;
    } cases[] = {
        {"whole lines", EncodeUtf16(u"ann\t\n", true), u"ann\t\nbob\t\n"},
        {"torn after a unit", EncodeUtf16(u"ann\t\nbo", true), u"ann\t\nbo\nbob\t\n"},
        {"torn inside a unit", [] { base::Bytes b = EncodeUtf16(u"ann\t\nb", true); b.pop_back(); return b; }(),
         std::u16string(u"ann\t\n") + u'b' + u"\nbob\t\n"},
        {"empty", {}, u"bob\t\n"},
    };
    for (const auto& c : cases) {
        FullDisk disk;
        disk.data = c.log;
        EXPECT_TRUE(AppendLogBytes(disk, Line(u"bob\t\n"))) << c.name;
        EXPECT_EQ(DecodeLog(disk.data), c.after) << c.name;
        EXPECT_EQ(disk.data.size() % 2, 0u) << c.name;
    }
}

TEST(LogAppend, AFailedCutStillReportsTheFailure) {
    FullDisk disk;
    disk.data = EncodeUtf16(u"ann\t\n", true);
    disk.room = 3;
    disk.truncateFails = true;
    EXPECT_FALSE(AppendLogBytes(disk, Line(u"bob\t\n")));
    // The torn part stays, but the next append begins on a line of its own.
    disk.truncateFails = false;
    disk.room = SIZE_MAX;
    EXPECT_TRUE(AppendLogBytes(disk, Line(u"cid\t\n")));
    const std::u16string text = DecodeLog(disk.data);
    EXPECT_EQ(text.substr(text.size() - 6), u"\ncid\t\n");
    EXPECT_EQ(text.substr(0, 5), u"ann\t\n");
}

}  // namespace
