// Reference-counted strings: copy on write, growth by doubling, one primitive edit under every change.
#include "langinfo/core/StrStorage.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <new>
#include <type_traits>

namespace ovkey {
namespace {

// Implements copy-on-write strings once for both character types and offers them as a table of
// functions. The chars pointer leads to the text, with a StrBlockHeader for length, capacity and
// reference count just before it; null means no block. Entries that take text cut it to a Span
// with Slice or Raw and pass it to Replace, which has MakeRoom provide a private block before it
// writes. Assign shares the source's block where the count allows, and Release drops one reference
// or frees the block.
template <class C>
struct Impl {
    using Str = TplStrStorage<C>;

    // Longest string a block may hold: its byte size must stay well inside a 32-bit signed count.
    static constexpr size_t kMaxChars = (size_t(INT32_MAX) - sizeof(StrBlockHeader)) / sizeof(C) - 1;
    // As a position it means the end of the string, because Replace cuts it to the length; as a
    // count it means the rest, or for raw text "up to the terminator".
    static constexpr size_t kNpos = size_t(-1);
    // CStr hands this out when there is no block, so its callers get a terminated string and not
    // null.
    static inline const C kEmpty[1] = {C(0)};

    // Valid only for a non-null pointer to the start of a block's text, which is why callers test
    // chars first.
    static StrBlockHeader* Header(C* chars) {
        return reinterpret_cast<StrBlockHeader*>(reinterpret_cast<char*>(chars) - sizeof(StrBlockHeader));
    }
    static const StrBlockHeader* Header(const C* chars) {
        return reinterpret_cast<const StrBlockHeader*>(reinterpret_cast<const char*>(chars) -
                                                       sizeof(StrBlockHeader));
    }

    static size_t Len(const Str* s) { return s && s->chars ? size_t(Header(s->chars)->length) : 0; }

    static C* NewBlock(size_t capacity) {
        // Capacity leaves out the terminator, which is added in the allocation: 5 characters of
        // char16_t take 12 bytes after the header. The limit also keeps that sum from overflowing.
        if (capacity > kMaxChars) return nullptr;
        void* p = std::malloc(sizeof(StrBlockHeader) + (capacity + 1) * sizeof(C));
        if (!p) return nullptr;
        auto* h = static_cast<StrBlockHeader*>(p);
        h->length = 0;
        h->capacity = int32_t(capacity);
        h->refs = 1;
        C* chars = reinterpret_cast<C*>(static_cast<char*>(p) + sizeof(StrBlockHeader));
        chars[0] = C(0);
        return chars;
    }

    // A block marked kNeverShared counts as private however large the marker is, so it is edited
    // in place and freed by its one owner.
    static bool Shared(const StrBlockHeader* h) { return h->refs >= 2 && h->refs != kNeverShared; }

    // Gives the object a private block with room for n characters, keeping its characters (up to n of them).
    static bool MakeRoom(Str* s, size_t n) {
        if (n > kMaxChars) return false;
        if (!s->chars) {
            s->chars = NewBlock(n);
            return s->chars != nullptr;
        }
        StrBlockHeader* h = Header(s->chars);
        if (!Shared(h)) {
            const size_t cap = size_t(h->capacity);
            if (cap >= n) return true;
            // Doubling keeps repeated appends cheap, and a larger request is taken as it is:
            // capacity 10 grows to 20 for 12 characters but to 50 for 50.
            const size_t grown = std::min(std::max(cap * 2, n), kMaxChars);
            void* p = std::realloc(h, sizeof(StrBlockHeader) + (grown + 1) * sizeof(C));
            // A failed realloc leaves the old block valid, and chars still points to it, so the
            // string is unchanged.
            if (!p) return false;
            h = static_cast<StrBlockHeader*>(p);
            h->capacity = int32_t(grown);
            s->chars = reinterpret_cast<C*>(static_cast<char*>(p) + sizeof(StrBlockHeader));
            return true;
        }
        C* fresh = NewBlock(n);
        if (!fresh) return false;
        // The length is cut to n because the new block has room for no more than that.
        const size_t keep = std::min(size_t(h->length), n);
        std::memcpy(fresh, s->chars, keep * sizeof(C));
        fresh[keep] = C(0);
        Header(fresh)->length = int32_t(keep);
        // The other holders keep the old block, so this object only gives back its reference, and
        // only once the copy exists.
        --h->refs;
        s->chars = fresh;
        return true;
    }

    static void Release(Str* s) {
        if (!s || !s->chars) return;
        StrBlockHeader* h = Header(s->chars);
        if (Shared(h)) {
            --h->refs;
        } else {
            std::free(h);
        }
        s->chars = nullptr;
    }

    static size_t RawLength(const C* text) {
        size_t n = 0;
        while (text[n] != C(0)) ++n;
        return n;
    }

    // The slice [pos, pos + count) of a storage, cut to its end.
    struct Span {
        const C* p;
        size_t n;
    };
    static Span Slice(const Str* s, size_t pos, size_t count) {
        const size_t len = Len(s);
        // Null goes with a length of 0 here and in Raw. Replace reads a null source with a
        // non-zero length as a request for fill characters, so the two must stay paired.
        if (pos >= len) return {nullptr, 0};
        return {s->chars + pos, std::min(count, len - pos)};
    }
    static Span Raw(const C* text, size_t count) {
        if (!text) return {nullptr, 0};
        // An explicit count is taken as given, so the text may contain zeros and need not be
        // terminated.
        return {text, count == kNpos ? RawLength(text) : count};
    }

    // The one edit under every change: replaces [pos, pos + count) of the string (cut to its end) by n
    // characters, taken from src or, when src is null, n copies of fill. A source inside the object's own
    // block is copied first, since making room may move or free it.
    static int Replace(Str* s, size_t pos, size_t count, const C* src, size_t n, C fill) {
        // A 0 returned from here or from a later step leaves the string as it was; the text is not
        // touched until room and source are secured.
        if (!s) return 0;
        const size_t len = Len(s);
        pos = std::min(pos, len);
        count = std::min(count, len - pos);
        if (count == 0 && n == 0) return 1;
        // Written as subtractions so that no sum can wrap; the first test has to pass before the
        // second can subtract n.
        if (n > kMaxChars || len - count > kMaxChars - n) return 0;
        const size_t newLen = len - count + n;
        if (newLen == 0) {
            // Editing down to nothing gives the block back, and chars is null again.
            Release(s);
            return 1;
        }
        std::unique_ptr<C[]> copy;
        if (src && s->chars) {
            const auto lo = reinterpret_cast<uintptr_t>(s->chars);
            const auto hi = lo + (size_t(Header(s->chars)->capacity) + 1) * sizeof(C);
            const auto at = reinterpret_cast<uintptr_t>(src);
            // Tests for overlap with the whole capacity, not just the text in use. Appending a
            // string to itself comes through here.
            if (at < hi && at + n * sizeof(C) > lo) {
                copy.reset(new (std::nothrow) C[n]);
                if (!copy) return 0;
                std::memcpy(copy.get(), src, n * sizeof(C));
                src = copy.get();
            }
        }
        // Asks for the old length even when the result is shorter: a shared block is replaced by a
        // copy of only that many characters, and the tail must survive to be moved.
        if (!MakeRoom(s, std::max(len, newLen))) return 0;
        C* d = s->chars;
        // Shifts the tail before the gap is filled, and the two ranges may overlap. Replacing 2
        // characters at 1 in a string of 6 by 3 others moves 3 characters from index 3 to index 4.
        std::memmove(d + pos + n, d + pos + count, (len - pos - count) * sizeof(C));
        if (src) {
            std::memcpy(d + pos, src, n * sizeof(C));
        } else {
            std::fill(d + pos, d + pos + n, fill);
        }
        Header(d)->length = int32_t(newLen);
        d[newLen] = C(0);
        return 1;
    }

    static int Compare3(Span a, Span b) {
        const size_t n = std::min(a.n, b.n);
        using U = std::make_unsigned_t<C>;
        for (size_t i = 0; i < n; ++i) {
            // Compared as unsigned, so a char of 0xE9 sorts after 0x7A even where plain char is
            // signed.
            const U x = U(a.p[i]), y = U(b.p[i]);
            if (x != y) return x < y ? -1 : 1;
        }
        // When one string is the beginning of the other, the shorter sorts first: "ab" comes
        // before "abc".
        return a.n == b.n ? 0 : (a.n < b.n ? -1 : 1);
    }

    // The table's entries.
    static const C* CStr(const Str* s) { return s && s->chars ? s->chars : kEmpty; }
    static size_t Length(const Str* s) { return Len(s); }
    static int IsEmpty(const Str* s) { return !s || !s->chars; }
    static int Append(Str* s, const Str* o) {
        const Span p = Slice(o, 0, kNpos);
        return Replace(s, kNpos, 0, p.p, p.n, C(0));
    }
    static int AppendSub(Str* s, const Str* o, size_t pos, size_t count) {
        const Span p = Slice(o, pos, count);
        return Replace(s, kNpos, 0, p.p, p.n, C(0));
    }
    static int AppendRaw(Str* s, const C* t, size_t count) {
        const Span p = Raw(t, count);
        return Replace(s, kNpos, 0, p.p, p.n, C(0));
    }
    static int AppendFill(Str* s, size_t count, C ch) { return Replace(s, kNpos, 0, nullptr, count, ch); }
    static int Assign(Str* s, const Str* o) {
        if (!s) return 0;
        if (!o || !o->chars) {
            Release(s);
            return 1;
        }
        // Both objects already use the same block, or are the same object, so the count must stay
        // as it is.
        if (s->chars == o->chars) return 1;
        StrBlockHeader* h = Header(o->chars);
        // Such a block is copied instead of shared. A count one below the marker is included
        // because one more reference would turn it into the marker.
        if (h->refs == kNeverShared || h->refs >= kNeverShared - 1) {
            return Replace(s, 0, kNpos, o->chars, size_t(h->length), C(0));
        }
        ++h->refs;
        Release(s);
        s->chars = o->chars;
        return 1;
    }
    static int AssignSub(Str* s, const Str* o, size_t pos, size_t count) {
        const Span p = Slice(o, pos, count);
        return Replace(s, 0, kNpos, p.p, p.n, C(0));
    }
    static int AssignRaw(Str* s, const C* t, size_t count) {
        const Span p = Raw(t, count);
        return Replace(s, 0, kNpos, p.p, p.n, C(0));
    }
    static int AssignFill(Str* s, size_t count, C ch) { return Replace(s, 0, kNpos, nullptr, count, ch); }
    static int Insert(Str* s, size_t at, const Str* o) {
        const Span p = Slice(o, 0, kNpos);
        return Replace(s, at, 0, p.p, p.n, C(0));
    }
    static int InsertSub(Str* s, size_t at, const Str* o, size_t pos, size_t count) {
        const Span p = Slice(o, pos, count);
        return Replace(s, at, 0, p.p, p.n, C(0));
    }
    static int InsertRaw(Str* s, size_t at, const C* t, size_t count) {
        const Span p = Raw(t, count);
        return Replace(s, at, 0, p.p, p.n, C(0));
    }
    static int InsertFill(Str* s, size_t at, size_t count, C ch) { return Replace(s, at, 0, nullptr, count, ch); }
    static int Erase(Str* s, size_t pos, size_t count) { return Replace(s, pos, count, nullptr, 0, C(0)); }
    static size_t Npos() { return kNpos; }
    static size_t Capacity(const Str* s) { return s && s->chars ? size_t(Header(s->chars)->capacity) : 0; }
    static int Reserve(Str* s, size_t n) {
        if (!s) return 0;
        return n > Len(s) ? int(MakeRoom(s, n)) : 1;
    }
    static int PadTo(Str* s, size_t n, C ch) {
        const size_t len = Len(s);
        // Length 5 padded to 8 appends 3 characters; a string that is already long enough is
        // neither changed nor cut.
        return n > len ? Replace(s, kNpos, 0, nullptr, n - len, ch) : int(s != nullptr);
    }
    static int ReplaceSub(Str* s, size_t pos, size_t count, const Str* o, size_t opos, size_t ocount) {
        const Span p = Slice(o, opos, ocount);
        return Replace(s, pos, count, p.p, p.n, C(0));
    }
    static int ReplaceRaw(Str* s, size_t pos, size_t count, const C* t, size_t tcount) {
        const Span p = Raw(t, tcount);
        return Replace(s, pos, count, p.p, p.n, C(0));
    }
    static int ReplaceFill(Str* s, size_t pos, size_t count, size_t n, C ch) {
        return Replace(s, pos, count, nullptr, n, ch);
    }
    static void Swap(Str* s, Str* o) {
        if (!s || !o) return;
        // The function table moves together with the block, so each block stays with the functions
        // it was used with. No reference count changes.
        std::swap(s->ops, o->ops);
        std::swap(s->chars, o->chars);
    }
    static int Compare(const Str* s, size_t pos, size_t count, const Str* o) {
        return Compare3(Slice(s, pos, count), Slice(o, 0, kNpos));
    }
    static int CompareSub(const Str* s, size_t pos, size_t count, const Str* o, size_t opos, size_t ocount) {
        return Compare3(Slice(s, pos, count), Slice(o, opos, ocount));
    }
    static int CompareRaw(const Str* s, size_t pos, size_t count, const C* t, size_t tcount) {
        return Compare3(Slice(s, pos, count), Raw(t, tcount));
    }

    // The entries are matched by position, so their order must be that of the members of
    // TplStrStorageOps.
    static constexpr TplStrStorageOps<C> kOps = {
        Release,   CStr,      Length,     IsEmpty,    Append,     AppendSub,  AppendRaw,
        AppendFill, Assign,   AssignSub,  AssignRaw,  AssignFill, Insert,     InsertSub,
        InsertRaw, InsertFill, Erase,     Npos,       Capacity,   Reserve,    PadTo,
        ReplaceSub, ReplaceRaw, ReplaceFill, Swap,    Compare,    CompareSub, CompareRaw,
    };
};

}  // namespace

// Overwrites chars without releasing it, so it is meant for storage that holds no block yet; a
// block held before would lose its reference.
void InitStr(Str8* s) {
    if (!s) return;
    s->ops = &Impl<char>::kOps;
    s->chars = nullptr;
}

void InitStr(Str16* s) {
    if (!s) return;
    s->ops = &Impl<char16_t>::kOps;
    s->chars = nullptr;
}

}  // namespace ovkey
