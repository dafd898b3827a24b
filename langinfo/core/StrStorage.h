// Reference-counted strings over 8-bit and 16-bit code units. A string is a two-word object that callers keep
// in their own memory; every operation goes through the object's table, so a client built elsewhere uses this
// library's code and heap for every block it allocates.
#pragma once

#include <cstddef>
#include <cstdint>

namespace ovkey {

template <class C>
struct TplStrStorageOps;

// The object: its table of operations and the characters of its block (null for an empty string without block).
// The block's header {length, capacity, reference count} lies just before the characters.
template <class C>
struct TplStrStorage {
    const TplStrStorageOps<C>* ops;
    C* chars;
};

// The operations, in their fixed table order. Positions and counts are unsigned; Npos() (all bits set) as a count
// means "to the end" of another storage or "to the terminating 0" of a plain string. A position past the end is
// taken as the end, and a count that reaches past the end is cut there. Operations that change a string return
// 1, or 0 when memory ran out or the result would be too long; the string is then unchanged. A null storage or
// plain string stands for an empty one. Sources may be the object itself or lie inside its own characters.
template <class C>
struct TplStrStorageOps {
    using Str = TplStrStorage<C>;
    void (*Release)(Str* self);                       // drops this reference; the object becomes empty
    const C* (*CStr)(const Str* self);                // the characters, or a static empty string
    size_t (*Length)(const Str* self);
    int (*IsEmpty)(const Str* self);                  // non-zero when the object has no block
    int (*Append)(Str* self, const Str* other);
    int (*AppendSub)(Str* self, const Str* other, size_t pos, size_t count);
    int (*AppendRaw)(Str* self, const C* text, size_t count);
    int (*AppendFill)(Str* self, size_t count, C ch);
    int (*Assign)(Str* self, const Str* other);       // shares the other's block
    int (*AssignSub)(Str* self, const Str* other, size_t pos, size_t count);
    int (*AssignRaw)(Str* self, const C* text, size_t count);
    int (*AssignFill)(Str* self, size_t count, C ch);
    int (*Insert)(Str* self, size_t at, const Str* other);
    int (*InsertSub)(Str* self, size_t at, const Str* other, size_t pos, size_t count);
    int (*InsertRaw)(Str* self, size_t at, const C* text, size_t count);
    int (*InsertFill)(Str* self, size_t at, size_t count, C ch);
    int (*Erase)(Str* self, size_t pos, size_t count);  // removing everything releases the block
    size_t (*Npos)();
    size_t (*Capacity)(const Str* self);
    int (*Reserve)(Str* self, size_t n);              // a private block with room for n, when n exceeds the length
    int (*PadTo)(Str* self, size_t n, C ch);          // appends ch until the length is n; never shortens
    int (*ReplaceSub)(Str* self, size_t pos, size_t count, const Str* other, size_t opos, size_t ocount);
    int (*ReplaceRaw)(Str* self, size_t pos, size_t count, const C* text, size_t tcount);
    int (*ReplaceFill)(Str* self, size_t pos, size_t count, size_t n, C ch);
    void (*Swap)(Str* self, Str* other);
    // -1, 0 or 1: by the first differing code unit (unsigned), then by length.
    int (*Compare)(const Str* self, size_t pos, size_t count, const Str* other);
    int (*CompareSub)(const Str* self, size_t pos, size_t count, const Str* other, size_t opos, size_t ocount);
    int (*CompareRaw)(const Str* self, size_t pos, size_t count, const C* text, size_t tcount);
};

static_assert(sizeof(TplStrStorage<char>) == 2 * sizeof(void*), "two machine words");
static_assert(sizeof(TplStrStorageOps<char>) == 28 * sizeof(void*), "28 operations");

using Str8 = TplStrStorage<char>;
using Str16 = TplStrStorage<char16_t>;

// The header in front of a block's characters. A reference count of kNeverShared marks a block that is copied
// rather than shared.
struct StrBlockHeader {
    int32_t length;
    int32_t capacity;
    int32_t refs;
};
static_assert(sizeof(StrBlockHeader) == 12, "three 32-bit fields");
constexpr int32_t kNeverShared = INT32_MAX;

// Makes `s` an empty string of its character type (no block). The owner calls ops->Release before the object's
// memory goes.
void InitStr(Str8* s);
void InitStr(Str16* s);

}  // namespace ovkey
