// The Arabic vowel-mark table; see LigatureTable.h.
#include "scripts/rtl/core/LigatureTable.h"

#include "base/core/InfTokenizer.h"

namespace ovr2l {

// Turns the table's source text into 75-value groups, writes them as a file image, loads such an
// image and looks marks up in it. CompileLigatureTable yields the values LigatureFile packs, and
// ReadLigatureTable checks and unpacks those bytes. ToArabic then finds letters and rows by fixed
// offsets, so it depends on the groups being whole. The reader and the compiler touch their result
// only once everything has passed, so a failure leaves the caller's old values in place.
bool ReadLigatureTable(base::ByteSpan bytes, LigatureTable* table, std::string* error) {
    base::LeCursor in(bytes);
    const size_t count = in.U16();
    const size_t skip = in.U16();
    if (!in.Ok()) {
        if (error) *error = "the header is cut short";
        return false;
    }
    // The counts come from the file: every value they name must be in it, and the groups must be whole.
    if (in.Remaining() / 2 < count) {
        if (error) *error = "the file holds fewer values than its header says";
        return false;
    }
    // The order matters: with skip above count the unsigned subtraction would wrap. For example,
    // count 80 with skip 5 leaves 75, one group.
    if (skip > count || (count - skip) % kGroupValues != 0) {
        if (error) *error = "the values after the skip are not whole groups";
        return false;
    }
    in.Skip(skip * 2);
    table->values.assign(count - skip, 0);
    for (uint16_t& v : table->values) v = in.U16();
    return true;
}

namespace {

// Tokens each state's line needs: the letter, a single-mark row, a double-mark row.
enum class Place { Letter, Single, Double };

// One letter line, nine lines of 2 and fourteen of 4 give 1 + 18 + 56 = 75, which is kGroupValues.
size_t TokensOf(Place p) { return p == Place::Letter ? 1 : p == Place::Single ? 2 : 4; }

std::string_view TrimBlanks(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t')) s.remove_suffix(1);
    return s;
}

}  // namespace

bool CompileLigatureTable(std::string_view source, std::vector<uint16_t>* values, std::string* error) {
    std::vector<uint16_t> gathered;
    Place place = Place::Letter;
    size_t rowsLeft = 0;   // rows of the current place still due
    // Size of gathered after the last whole group; cutting back to it drops an unfinished one.
    size_t groupStart = 0;
    unsigned lineNumber = 0;
    auto fail = [&](const std::string& what) {
        if (error) *error = "line " + std::to_string(lineNumber) + ": " + what;
        return false;
    };
    size_t pos = 0;
    while (pos < source.size()) {
        size_t end = source.find('\n', pos);
        if (end == std::string_view::npos) end = source.size();
        std::string_view line = source.substr(pos, end - pos);
        pos = end + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        // The cut comes before the trim, so leading blanks use up part of the 100 bytes.
        line = TrimBlanks(line.substr(0, kMaxSourceLine));
        if (line.empty()) continue;

        base::InfTokenizer tokens(line);
        const size_t need = TokensOf(place);
        for (size_t t = 0; t < need; ++t) {
            if (!tokens.ReadCharCode()) return fail(tokens.BadToken() ? "a bad {hex} token" : "too few tokens");
            if (tokens.IsSectionStart()) {
                if (place != Place::Letter) return fail("a '[' inside a group");
                gathered.resize(groupStart);
                *values = std::move(gathered);
                return true;
            }
            // 333 groups take 24975 values, so a 334th can gather 25 more before this fails.
            if (gathered.size() >= kMaxTableValues) return fail("more than 333 groups");
            gathered.push_back(tokens.Code());
        }
        switch (place) {
        case Place::Letter: place = Place::Single, rowsLeft = kSingleRows; break;
        case Place::Single:
            if (--rowsLeft == 0) place = Place::Double, rowsLeft = kDoubleRows;
            break;
        case Place::Double:
            if (--rowsLeft == 0) place = Place::Letter, groupStart = gathered.size();
            break;
        }
    }
    gathered.resize(groupStart);  // a group the text ends inside is dropped
    *values = std::move(gathered);
    return true;
}

// The count is stored in 16 bits, so values must hold at most 65535; the compiler's limit keeps
// well below that.
base::Bytes LigatureFile(const std::vector<uint16_t>& values) {
    base::Bytes bytes;
    base::LeWriter out(bytes);
    out.U16(uint16_t(values.size()));
    out.U16(0);
    for (uint16_t v : values) out.U16(v);
    return bytes;
}

int ToArabic(const LigatureTable* table, const char16_t* text, size_t count, uint16_t* out) {
    if (!table || !text || !out || count <= 1 || text[0] == 0) return 0;
    const std::vector<uint16_t>& v = table->values;
    size_t i = 0;
    // Once these are passed, any later mark has a letter before it, so i - 1 below cannot wrap.
    for (; i < count && IsHaraka(text[i]); ++i) out[i] = 0;  // marks before any letter
    while (i < count) {
        if (!IsHaraka(text[i])) {
            out[i] = 0;
            ++i;
            continue;
        }
        const size_t b = i - 1;  // the letter the run of marks follows
        size_t n = 0;
        while (i + n < count && IsHaraka(text[i + n])) ++n;
        // Clearing the whole run first leaves 0 for a third mark and for marks without a matching
        // row.
        for (size_t k = 0; k < n; ++k) out[i + k] = 0;
        out[b] = 0;
        const size_t m = n < 2 ? n : 2;
        for (size_t g = 0; g + kGroupValues <= v.size(); g += kGroupValues) {
            if (v[g] != text[b]) continue;
            if (m == 1) {
                for (size_t r = 0; r < kSingleRows; ++r) {
                    const size_t at = g + 1 + 2 * r;
                    if (v[at] == text[b + 1]) {
                        out[b + 1] = v[at + 1];
                        break;
                    }
                }
            } else {
                for (size_t r = 0; r < kDoubleRows; ++r) {
                    // Double rows start after the letter and 18 single-row values: row 0 at g +
                    // 19, row 13 at g + 71, ending at g + 74.
                    const size_t at = g + 1 + 2 * kSingleRows + 4 * r;
                    // Both marks must match in text order; the same pair reversed needs its own
                    // row.
                    if (v[at] == text[b + 1] && v[at + 1] == text[b + 2]) {
                        out[b + 1] = v[at + 2];
                        out[b + 2] = v[at + 3];
                        break;
                    }
                }
            }
            break;  // only the first group of the letter is searched
        }
        i += n;
    }
    return 1;
}

}  // namespace ovr2l
