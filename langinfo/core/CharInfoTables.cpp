// The character information; see CharInfoTables.h.
#include "langinfo/core/CharInfoTables.h"

namespace ovkey {
namespace {

// Loads four tables that share one code area and answers every query by a linear search from the
// start of a table. Read checks each table's span first, so the queries have no failure result.
// Until a Read succeeds the spans are empty: the tests give false and the mappings return their
// argument.
constexpr size_t kTables = kCompiledFileHeaderSize;

}  // namespace

LoadResult CharInfoTables::Read(const uint8_t* file, size_t size) {
    CharInfoTables next;
    if (const LoadResult r = ReadCodeArea(file, size, kCharInfoTableHeaderSize, &next.code_); r != LoadResult::Ok)
        return r;
    const base::ByteSpan bytes(file, size);
    const auto table = [&](size_t at, TableSpan* span) { return next.code_.TableAt(bytes, at, span); };
    // Each reference takes four bytes after the two-byte code length, so with the 68-byte file
    // header they lie at 70, 74, 78 and 82.
    if (!table(kTables + 2, &next.marks_) || !table(kTables + 6, &next.punctuation_) ||
        !table(kTables + 10, &next.upperLower_) || !table(kTables + 14, &next.accentNoAccent_)) {
        return LoadResult::Damaged;
    }
    *this = std::move(next);
    return LoadResult::Ok;
}

bool CharInfoTables::IsNonSpacingMark(char16_t ch) const { return code_.Find(marks_, ch) != CodeArea::npos; }
bool CharInfoTables::IsPunc(char16_t ch) const { return code_.Find(punctuation_, ch) != CodeArea::npos; }
bool CharInfoTables::IsUpper(char16_t ch) const { return code_.Find(upperLower_, ch, 2, 0) != CodeArea::npos; }
bool CharInfoTables::IsLower(char16_t ch) const { return code_.Find(upperLower_, ch, 2, 1) != CodeArea::npos; }
bool CharInfoTables::IsAccent(char16_t ch) const { return code_.Find(accentNoAccent_, ch, 2, 0) != CodeArea::npos; }

char16_t CharInfoTables::ToUpper(char16_t ch) const {
    const size_t at = code_.Find(upperLower_, ch, 2, 1);
    // A match is at an odd index, so the subtraction cannot wrap: a hit at unit 3 gives unit 2.
    return at == CodeArea::npos ? ch : code_.At(upperLower_, at - 1);
}

char16_t CharInfoTables::ToLower(char16_t ch) const {
    const size_t at = code_.Find(upperLower_, ch, 2, 0);
    return at == CodeArea::npos ? ch : code_.At(upperLower_, at + 1);
}

char16_t CharInfoTables::UnAccent(char16_t ch) const {
    // Tested before the search, so a pair in the file cannot override it; IsAccent has no such
    // exception.
    if (ch == kOwnBaseVowel) return ch;
    const size_t at = code_.Find(accentNoAccent_, ch, 2, 0);
    return at == CodeArea::npos ? ch : code_.At(accentNoAccent_, at + 1);
}

}  // namespace ovkey
