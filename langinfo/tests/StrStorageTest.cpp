// The shared string storage over both character types: copy on write, growth, sources inside the string
// itself, positions and counts past the end, and the empty states.
#include "langinfo/core/StrStorage.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <string>

namespace ovkey {
namespace {

// Runs the same checks on the shared string storage for char and char16_t, calling it through its
// table of operations. Cases are written as plain char literals: Text converts them to the type
// under test and Ascii converts results back, so both types share one set of expected strings.
// Owned starts and releases a string object, and its Refs tells a shared block from a copied one.
// Edits return nonzero on success and 0 when refused.
template <class C>
std::basic_string<C> Text(const char* ascii) {
    std::basic_string<C> s;
    // Going through unsigned char prevents sign extension where char is signed: \xe9 becomes
    // 0x00E9 as a char16_t, not 0xFFE9.
    for (const char* p = ascii; *p; ++p) s += C(static_cast<unsigned char>(*p));
    return s;
}

std::string Ascii(const std::string& s) { return s; }
std::string Ascii(const std::u16string& s) {
    std::string out;
    for (char16_t c : s) out += char(c);
    return out;
}

// One string object in test memory, released at the end of the scope.
template <class C>
struct Owned {
    TplStrStorage<C> s;
    Owned() { InitStr(&s); }
    // The delegated constructor has to run first, because Ops() reads s.ops, which InitStr sets.
    explicit Owned(const char* ascii) : Owned() { Ops().AssignRaw(&s, Text<C>(ascii).c_str(), Ops().Npos()); }
    ~Owned() { s.ops->Release(&s); }
    // A member-wise copy would hold the same chars without raising the block's count, and both
    // destructors would then release it.
    Owned(const Owned&) = delete;
    Owned& operator=(const Owned&) = delete;
    const TplStrStorageOps<C>& Ops() const { return *s.ops; }
    std::string Str() const { return Ascii(std::basic_string<C>(Ops().CStr(&s), Ops().Length(&s))); }
    // The block's header lies directly before its characters, so index -1 from chars reaches it. A
    // string without a block reports 0.
    int32_t Refs() const { return s.chars ? reinterpret_cast<const StrBlockHeader*>(s.chars)[-1].refs : 0; }
};

template <class C>
class StrStorageTest : public testing::Test {};
using CharTypes = testing::Types<char, char16_t>;
TYPED_TEST_SUITE(StrStorageTest, CharTypes);

constexpr size_t kNpos = size_t(-1);

TYPED_TEST(StrStorageTest, ChangingASharedBlockCopiesItFirst) {
    using C = TypeParam;
    Owned<C> a("hello"), b, c;
    const auto& ops = a.Ops();
    ASSERT_TRUE(ops.Assign(&b.s, &a.s));
    ASSERT_TRUE(ops.Assign(&c.s, &a.s));
    EXPECT_EQ(b.s.chars, a.s.chars);
    EXPECT_EQ(a.Refs(), 3);

    // Reserve leaves the text alone but must still give the string a block of its own, as the
    // check on chars below requires.
    const std::function<int(TplStrStorage<C>*)> changes[] = {
        [&](auto* s) { return ops.AppendRaw(s, Text<C>("!").c_str(), kNpos); },
        [&](auto* s) { return ops.Erase(s, 0, 1); },
        [&](auto* s) { return ops.ReplaceFill(s, 0, 2, 1, C('J')); },
        [&](auto* s) { return ops.Reserve(s, 40); },
    };
    const char* const after[] = {"hello!", "ello", "Jllo", "hello"};
    for (size_t i = 0; i < std::size(changes); ++i) {
        // Each round d joins the block as its fourth owner. The edit must move d to a new block
        // and give back exactly one reference, so a is at 3 again.
        Owned<C> d;
        ASSERT_TRUE(ops.Assign(&d.s, &a.s));
        ASSERT_TRUE(changes[i](&d.s)) << i;
        EXPECT_EQ(d.Str(), after[i]) << i;
        EXPECT_NE(d.s.chars, a.s.chars) << i;
        EXPECT_EQ(d.Refs(), 1) << i;
        EXPECT_EQ(a.Str(), "hello") << i;
        EXPECT_EQ(a.Refs(), 3) << i;
    }
    // ~Owned releases b once more at the end of the scope, so Release must leave an object that
    // can be released again without lowering the count of a and c.
    ops.Release(&b.s);
    EXPECT_EQ(a.Refs(), 2);
    EXPECT_EQ(c.Str(), "hello");
}

TYPED_TEST(StrStorageTest, GrowsToTwiceTheCapacityOrTheNeed) {
    using C = TypeParam;
    // An append that does not fit gets the larger of twice the old capacity and the new length. In
    // the first row 6 + 5 = 11 is covered by 2 * 8 = 16; in the second 6 + 20 = 26 is more than
    // 16, so the capacity becomes 26.
    struct Case {
        size_t reserve;
        const char* first;
        const char* appended;
        size_t capacity;
    };
    const Case cases[] = {
        {8, "abcdef", "ghijk", 16},                          // 6 of 8, five more: doubled
        {8, "abcdef", "ghijklmnopqrstuvwxyz", 26},           // doubling is not enough: just what is needed
        {8, "abcdef", "gh", 8},                              // fits: the block stays
    };
    for (const Case& k : cases) {
        Owned<C> s;
        const auto& ops = s.Ops();
        ASSERT_TRUE(ops.Reserve(&s.s, k.reserve));
        EXPECT_EQ(ops.Capacity(&s.s), k.reserve);
        ASSERT_TRUE(ops.AppendRaw(&s.s, Text<C>(k.first).c_str(), kNpos));
        ASSERT_TRUE(ops.AppendRaw(&s.s, Text<C>(k.appended).c_str(), kNpos));
        EXPECT_EQ(ops.Capacity(&s.s), k.capacity) << k.appended;
        EXPECT_EQ(s.Str(), std::string(k.first) + k.appended);
        // In the last row the length equals the capacity, so the zero sits at index 8: capacity
        // does not count the terminator.
        EXPECT_EQ(ops.CStr(&s.s)[ops.Length(&s.s)], C(0));
    }
}

// Each string starts as a block filled to its capacity, so every growing edit moves the block: a source read
// from the old block after that would be freed memory.
TYPED_TEST(StrStorageTest, SourcesInsideTheStringItself) {
    using C = TypeParam;
    struct Case {
        const char* what;
        std::function<int(TplStrStorage<C>*)> edit;
        const char* expected;
    };
    // The temporary string is gone after this statement while the reference stays in use, so the
    // table must outlive the string it came from.
    const auto& ops = Owned<C>().Ops();
    // Expected texts use the source as it was before the edit. ReplaceSub puts the whole string in
    // place of the b of abcd: a + abcd + cd. ReplaceRaw reads bcd from index 1 while replacing
    // indexes 0 and 1, so the source overlaps what it replaces.
    const Case cases[] = {
        {"Append self", [&](auto* s) { return ops.Append(s, s); }, "abcdabcd"},
        {"AppendSub self", [&](auto* s) { return ops.AppendSub(s, s, 1, 2); }, "abcdbc"},
        {"AppendRaw own chars", [&](auto* s) { return ops.AppendRaw(s, s->chars + 2, kNpos); }, "abcdcd"},
        {"Insert self", [&](auto* s) { return ops.Insert(s, 1, s); }, "aabcdbcd"},
        {"InsertSub self", [&](auto* s) { return ops.InsertSub(s, 4, s, 0, 3); }, "abcdabc"},
        {"InsertRaw own chars", [&](auto* s) { return ops.InsertRaw(s, 0, s->chars + 1, 3); }, "bcdabcd"},
        {"ReplaceSub self", [&](auto* s) { return ops.ReplaceSub(s, 1, 1, s, 0, kNpos); }, "aabcdcd"},
        {"ReplaceRaw own chars", [&](auto* s) { return ops.ReplaceRaw(s, 0, 2, s->chars + 1, 3); }, "bcdcd"},
        {"AssignSub self", [&](auto* s) { return ops.AssignSub(s, s, 1, 2); }, "bc"},
        {"AssignRaw own chars", [&](auto* s) { return ops.AssignRaw(s, s->chars + 2, kNpos); }, "cd"},
        {"Assign self", [&](auto* s) { return ops.Assign(s, s); }, "abcd"},
    };
    for (const Case& k : cases) {
        Owned<C> s("abcd");
        // Confirms the premise of the table: four assigned characters leave no spare room, so
        // adding even one must allocate.
        ASSERT_EQ(ops.Capacity(&s.s), 4u);
        ASSERT_TRUE(k.edit(&s.s)) << k.what;
        EXPECT_EQ(s.Str(), k.expected) << k.what;
        EXPECT_EQ(ops.CStr(&s.s)[ops.Length(&s.s)], C(0)) << k.what;
    }
    // A source that shares the block with the string being changed.
    Owned<C> a("xy"), b;
    // Different objects, same block: Append has to give b a block of its own and still read xy
    // from the old one, which a keeps.
    ASSERT_TRUE(ops.Assign(&b.s, &a.s));
    ASSERT_TRUE(ops.Append(&b.s, &a.s));
    EXPECT_EQ(b.Str(), "xyxy");
    EXPECT_EQ(a.Str(), "xy");
}

TYPED_TEST(StrStorageTest, PositionsAndCountsPastTheEndAreCut) {
    using C = TypeParam;
    struct Case {
        const char* what;
        std::function<int(TplStrStorage<C>*, const TplStrStorage<C>*)> edit;
        const char* expected;
    };
    const auto& ops = Owned<C>().Ops();
    // With position 2 the sum is 2 + SIZE_MAX - 1, which wraps to 0 and would pass a plain
    // comparison of position + count with the length.
    const size_t huge = SIZE_MAX - 1;  // position + count wraps around
    // A target position past the end counts as the end: ReplaceSub at 10 in six characters
    // replaces nothing and appends X. A source position at or past its end gives an empty source.
    // PadTo takes the total length wanted, so 8 adds two dots.
    const Case cases[] = {
        {"Erase to the end", [&](auto* s, auto*) { return ops.Erase(s, 3, kNpos); }, "abc"},
        {"Erase wrapping count", [&](auto* s, auto*) { return ops.Erase(s, 2, huge); }, "ab"},
        {"Erase past the end", [&](auto* s, auto*) { return ops.Erase(s, 99, 1); }, "abcdef"},
        {"Insert past the end", [&](auto* s, auto* o) { return ops.Insert(s, huge, o); }, "abcdefXYZ"},
        {"InsertSub wrapping", [&](auto* s, auto* o) { return ops.InsertSub(s, 0, o, 1, huge); }, "YZabcdef"},
        {"AppendSub position past", [&](auto* s, auto* o) { return ops.AppendSub(s, o, 3, 1); }, "abcdef"},
        {"AppendSub huge position", [&](auto* s, auto* o) { return ops.AppendSub(s, o, huge, huge); }, "abcdef"},
        {"ReplaceFill wrapping", [&](auto* s, auto*) { return ops.ReplaceFill(s, 4, huge, 2, C('-')); }, "abcd--"},
        {"ReplaceSub past", [&](auto* s, auto* o) { return ops.ReplaceSub(s, 10, 10, o, 0, 1); }, "abcdefX"},
        {"InsertFill zero", [&](auto* s, auto*) { return ops.InsertFill(s, 2, 0, C('-')); }, "abcdef"},
        {"PadTo shorter", [&](auto* s, auto*) { return ops.PadTo(s, 3, C('.')); }, "abcdef"},
        {"PadTo longer", [&](auto* s, auto*) { return ops.PadTo(s, 8, C('.')); }, "abcdef.."},
    };
    for (const Case& k : cases) {
        Owned<C> s("abcdef"), other("XYZ");
        ASSERT_TRUE(k.edit(&s.s, &other.s)) << k.what;
        EXPECT_EQ(s.Str(), k.expected) << k.what;
        EXPECT_EQ(other.Str(), "XYZ") << k.what;
    }
    // A length no block can hold is refused and changes nothing.
    Owned<C> s("abc");
    // The new length wraps to a small number, 3 + (SIZE_MAX - 1) to 1 and, in the next call, 3 +
    // SIZE_MAX to 2, so a check made after the addition would let it through.
    EXPECT_EQ(ops.AppendFill(&s.s, SIZE_MAX - 1, C('x')), 0);
    EXPECT_EQ(ops.InsertFill(&s.s, 1, SIZE_MAX, C('x')), 0);
    EXPECT_EQ(s.Str(), "abc");
}

TYPED_TEST(StrStorageTest, EmptyStringsHaveNoBlock) {
    using C = TypeParam;
    Owned<C> a("abc"), b;
    const auto& ops = a.Ops();
    EXPECT_FALSE(ops.IsEmpty(&a.s));
    // Erasing everything gives up the block as well, so chars becomes null and the capacity drops
    // to 0.
    ASSERT_TRUE(ops.Erase(&a.s, 0, kNpos));
    EXPECT_TRUE(ops.IsEmpty(&a.s));
    EXPECT_EQ(a.s.chars, nullptr);
    EXPECT_EQ(ops.Length(&a.s), 0u);
    EXPECT_EQ(ops.Capacity(&a.s), 0u);
    EXPECT_EQ(ops.CStr(&a.s), ops.CStr(&b.s));  // the one static empty string
    EXPECT_EQ(ops.CStr(&a.s)[0], C(0));

    ASSERT_TRUE(ops.AssignRaw(&a.s, Text<C>("xyz").c_str(), kNpos));
    ASSERT_TRUE(ops.AssignFill(&a.s, 0, C('q')));
    EXPECT_TRUE(ops.IsEmpty(&a.s));
    ASSERT_TRUE(ops.AppendFill(&a.s, 0, C('q')));
    EXPECT_TRUE(ops.IsEmpty(&a.s));
    ASSERT_TRUE(ops.AssignRaw(&a.s, Text<C>("xyz").c_str(), kNpos));
    ASSERT_TRUE(ops.Assign(&a.s, &b.s));  // assigning an empty string releases the block
    EXPECT_TRUE(ops.IsEmpty(&a.s));
    EXPECT_EQ(ops.Npos(), SIZE_MAX);
}

TYPED_TEST(StrStorageTest, CompareBySignlessCodeUnitsThenLength) {
    using C = TypeParam;
    struct Case {
        const char* self;
        size_t pos, count;
        const char* other;
        size_t opos, ocount;
        int expected;
    };
    const Case cases[] = {
        {"abc", 0, kNpos, "abc", 0, kNpos, 0},
        {"abc", 0, kNpos, "abd", 0, kNpos, -1},
        {"abc", 0, kNpos, "ab", 0, kNpos, 1},
        {"abc", 1, kNpos, "bc", 0, kNpos, 0},
        {"abc", 1, 1, "xbx", 1, 1, 0},
        {"abc", 2, SIZE_MAX - 1, "c", 0, kNpos, 0},
        {"abc", 9, 1, "", 0, kNpos, 0},
        {"\xe9", 0, kNpos, "z", 0, kNpos, 1},  // code units compare without sign
    };
    for (const Case& k : cases) {
        Owned<C> s(k.self), o(k.other);
        const auto& ops = s.Ops();
        EXPECT_EQ(ops.CompareSub(&s.s, k.pos, k.count, &o.s, k.opos, k.ocount), k.expected) << k.self << " " << k.other;
        // Compare and CompareRaw take no range for the other string, so they can repeat only the
        // rows that use all of it.
        if (k.opos == 0 && k.ocount == kNpos) {
            EXPECT_EQ(ops.Compare(&s.s, k.pos, k.count, &o.s), k.expected) << k.self;
            EXPECT_EQ(ops.CompareRaw(&s.s, k.pos, k.count, Text<C>(k.other).c_str(), kNpos), k.expected) << k.self;
        }
    }
}

TYPED_TEST(StrStorageTest, SwapExchangesTheObjects) {
    using C = TypeParam;
    Owned<C> a("one"), b("two");
    a.Ops().Swap(&a.s, &b.s);
    EXPECT_EQ(a.Str(), "two");
    EXPECT_EQ(b.Str(), "one");
}

}  // namespace
}  // namespace ovkey
