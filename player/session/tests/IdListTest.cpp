/*
 * Checks measuring, counting, copying and joining of item lists held as raw bytes, where each item
 * starts with a two-byte count, low byte first, that includes itself, and a zero count ends the
 * list.
 */
#include "player/session/core/IdList.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <vector>

namespace {

using namespace player;

// Counts what it hands out, so that a test sees every list freed.
class CountingAllocator : public IdListAllocator {
public:
    void* Allocate(size_t bytes) override { return ++live, std::malloc(bytes); }
    void Free(void* block) override { --live, std::free(block); }
    int live = 0;
};

// IdListSize leaves out the terminator, so two more bytes are taken; the list must end in one, or
// this reads past its block. For kThree that is 12 + 2 = 14 bytes.
std::vector<uint8_t> Bytes(const void* list) {
    const uint8_t* p = static_cast<const uint8_t*>(list);
    return std::vector<uint8_t>(p, p + IdListSize(list) + 2);
}

// Items {4: "ab"} {3: "c"} {5: "def"}, then the terminator.
const uint8_t kThree[] = {4, 0, 'a', 'b', 3, 0, 'c', 5, 0, 'd', 'e', 'f', 0, 0};
const uint8_t kOne[] = {3, 0, 'x', 0, 0};
const uint8_t kEmpty[] = {0, 0};

TEST(IdList, SizesCountsAndCopies) {
    EXPECT_EQ(IdListSize(kThree), 12u);
    EXPECT_EQ(IdListCount(kThree), 3u);
    EXPECT_EQ(IdListSize(kEmpty), 0u);
    EXPECT_EQ(IdListCount(kEmpty), 0u);
    EXPECT_EQ(IdListCount(nullptr), 0u);
    const uint8_t broken[] = {4, 0, 'a', 'b', 1, 0, 'z', 0, 0};  // a count below 2 ends the list
    EXPECT_EQ(IdListCount(broken), 1u);
    EXPECT_EQ(IdListSize(broken), 4u);

    CountingAllocator alloc;
    struct Case { size_t n; std::vector<uint8_t> want; };
    // Zero items still give a terminated list, and asking for 9 of 3 copies them all.
    const Case firsts[] = {{0, {0, 0}}, {1, {4, 0, 'a', 'b', 0, 0}}, {2, {4, 0, 'a', 'b', 3, 0, 'c', 0, 0}},
                           {3, Bytes(kThree)}, {9, Bytes(kThree)}};
    for (const Case& c : firsts) {
        void* l = IdListCopyFirst(alloc, kThree, c.n);
        EXPECT_EQ(Bytes(l), c.want) << c.n;
        alloc.Free(l);
    }
    // The first list's terminator is dropped: 3 + 12 bytes of items and one terminator make 17.
    void* joined = IdListConcat(alloc, kOne, kThree);
    EXPECT_EQ(IdListCount(joined), 4u);
    EXPECT_EQ(Bytes(joined), (std::vector<uint8_t>{3, 0, 'x', 4, 0, 'a', 'b', 3, 0, 'c', 5, 0, 'd', 'e', 'f', 0, 0}));
    void* desktopChild = IdListConcat(alloc, kEmpty, kOne);  // the desktop's child is the child alone
    EXPECT_EQ(Bytes(desktopChild), Bytes(kOne));
    void* clone = IdListClone(alloc, kThree);
    EXPECT_NE(clone, static_cast<const void*>(kThree));
    EXPECT_EQ(Bytes(clone), Bytes(kThree));
    // Each block goes back through the allocator that made it, as live returns to 0 only when
    // frees match allocations.
    for (void* l : {joined, desktopChild, clone}) alloc.Free(l);
    EXPECT_EQ(alloc.live, 0);
}

}  // namespace
