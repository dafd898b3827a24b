// Tables of rows keyed by a code ({code, handler} and the like): a dispatcher looks a code's row up instead
// of walking a long switch, and the checks below run on a table when it is compiled.
#pragma once

#include <cstddef>

namespace base {

// True when no two rows carry the same code.
template <class Row, size_t N>
constexpr bool CodesUnique(const Row (&rows)[N]) {
    for (size_t i = 0; i < N; ++i)
        for (size_t j = i + 1; j < N; ++j)
            if (rows[i].code == rows[j].code) return false;
    return true;
}

// True when every code of `codes` has a row and the table has no row besides: the table covers an
// enumeration exactly when `codes` lists its values.
template <class Row, size_t N, class Code, size_t M>
constexpr bool RowsMatchCodes(const Row (&rows)[N], const Code (&codes)[M]) {
    if (N != M) return false;
    for (const Code& c : codes) {
        bool found = false;
        for (const Row& row : rows) found = found || row.code == c;
        if (!found) return false;
    }
    return true;
}

// The row of a code, or null.
template <class Row, size_t N, class Code>
constexpr const Row* FindCode(const Row (&rows)[N], Code code) {
    for (const Row& row : rows)
        if (row.code == code) return &row;
    return nullptr;
}

}  // namespace base
