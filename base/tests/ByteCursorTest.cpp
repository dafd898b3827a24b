/*
 * Checks the bounds-checked readers and the writer for binary data on a seven-byte sample whose
 * bytes equal their position plus one, so an expected value shows which bytes were read and in
 * which order. The tests cover both byte orders, failure past the end, positions at the edges, and
 * a written buffer read back.
 */
#include "base/core/ByteCursor.h"

#include <gtest/gtest.h>

namespace {

using base::BeCursor;
using base::Bytes;
using base::LeCursor;

const Bytes kSample = {0x01, 0x02, 0x03, 0x04, 0x05, 0x06, 0x07};

TEST(ByteCursorTest, ReadsBothByteOrders) {
    LeCursor le(kSample);
    EXPECT_EQ(le.U8(), 0x01);
    EXPECT_EQ(le.U16(), 0x0302);
    EXPECT_EQ(le.U32(), 0x07060504u);
    EXPECT_TRUE(le.Ok());
    EXPECT_EQ(le.Remaining(), 0u);

    BeCursor be(kSample);
    EXPECT_EQ(be.U8(), 0x01);
    EXPECT_EQ(be.U16(), 0x0203);
    EXPECT_EQ(be.U32(), 0x04050607u);
    EXPECT_TRUE(be.Ok());

    EXPECT_EQ(LeCursor(Bytes{0xFE, 0xFF}).I16(), -2);
}

// A read that does not fit gives 0 and fails the cursor for good, also for reads that would fit.
TEST(ByteCursorTest, OverrunIsSticky) {
    // Starting at offset 5 leaves two bytes: too few for the U32, but enough for the U8 after it,
    // which must fail all the same.
    LeCursor in(kSample, 5);
    EXPECT_EQ(in.U32(), 0u);
    EXPECT_FALSE(in.Ok());
    EXPECT_EQ(in.U8(), 0);
    EXPECT_EQ(in.Remaining(), 0u);
    EXPECT_TRUE(in.Span(0).empty());

    // The nonzero fill shows that a failed Raw clears the destination instead of leaving it as it
    // was.
    uint8_t raw[3] = {9, 9, 9};
    in.Raw(raw, 3);
    EXPECT_EQ(raw[0] | raw[1] | raw[2], 0);
}

TEST(ByteCursorTest, PositionsOutsideTheSpanFail) {
    struct Case {
        const char* what;
        size_t start, seek, n;
        bool ok;
    } cases[] = {
        {"start at the end, read nothing", 7, 7, 0, true},
        {"start past the end", 8, 0, 0, false},
        {"seek past the end", 0, 8, 0, false},
        {"the last byte fits", 0, 6, 1, true},
        {"one byte too many", 0, 6, 2, false},
        {"a huge count does not wrap", 0, 3, size_t(-1), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        BeCursor in(kSample, c.start);
        // A bad start must fail by itself, so Seek runs only on a cursor that is still good. In
        // the last row 3 + size_t(-1) would wrap to 2, which looks like a valid position.
        if (in.Ok()) in.Seek(c.seek);
        in.Skip(c.n);
        EXPECT_EQ(in.Ok(), c.ok);
        EXPECT_LE(in.Pos(), kSample.size());
    }
}

TEST(ByteCursorTest, SpanSkipAndRandomAccess) {
    LeCursor in(kSample);
    // Skip returns the position it started from, here 0 and then 2.
    EXPECT_EQ(in.Skip(2), 0u);
    EXPECT_EQ(in.Skip(1), 2u);
    const base::ByteSpan s = in.Span(2);
    ASSERT_EQ(s.size(), 2u);
    EXPECT_EQ(s[0], 0x04);

    uint16_t v = 7;
    EXPECT_TRUE(base::ReadU16At<base::Endian::Big>(kSample, 5, &v));
    EXPECT_EQ(v, 0x0607);
    EXPECT_FALSE(base::ReadU16At<base::Endian::Little>(kSample, 6, &v));
    EXPECT_EQ(v, 0x0607);  // untouched
    uint32_t w = 0;
    // An offset of size_t(-2) plus four bytes wraps to 2, so a check that adds first would let it
    // through.
    EXPECT_FALSE(base::ReadU32At<base::Endian::Little>(kSample, size_t(-2), &w));
    EXPECT_EQ(base::LeU16At(kSample, 6), 0);
}

TEST(ByteCursorTest, WriterRoundTripsAndPatchesInsideOnly) {
    Bytes out;
    base::LeWriter w(out);
    w.U8(0xAB);
    w.U16(0);
    w.I16(-3);
    w.U32(0x11223344);
    w.Zeros(2);
    w.PatchU16(1, 0xBEEF);
    LeCursor in(out);
    EXPECT_EQ(in.U8(), 0xAB);
    EXPECT_EQ(in.U16(), 0xBEEF);
    EXPECT_EQ(in.I16(), -3);
    EXPECT_EQ(in.U32(), 0x11223344u);
    EXPECT_EQ(in.U16(), 0);
    EXPECT_TRUE(in.Ok());
    // The buffer holds 1 + 2 + 2 + 4 + 2 = 11 bytes, so a four-byte patch at 9 would run two past
    // the end.
    EXPECT_THROW(w.PatchU32(out.size() - 2, 1), std::out_of_range);
}

}  // namespace
