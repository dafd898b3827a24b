// The cell grid of a rich-text window; see Document.h.
#include "suite/ovrtw/core/Document.h"

#include <algorithm>
#include <cstdio>
#include <set>
#include <utility>

namespace ovrtw {

std::string ClampName(std::string_view name) {
    const size_t end = name.find('\0');
    if (end != std::string_view::npos) name = name.substr(0, end);
    return std::string(name.substr(0, kMaxNameLength));
}

// Folds only A to Z, whatever the locale; other bytes must match exactly. The size check comes
// first, so that indexing b by a's length stays in range.
bool SameName(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i) {
        auto lower = [](char c) { return c >= 'A' && c <= 'Z' ? char(c - 'A' + 'a') : c; };
        if (lower(a[i]) != lower(b[i])) return false;
    }
    return true;
}

namespace {

// Compares in 64 bits and narrows only a value already in range, so -5 gives lo instead of
// wrapping to a huge unsigned number.
uint32_t Clamp(int64_t v, uint32_t lo, uint32_t hi) {
    return v < int64_t(lo) ? lo : v > int64_t(hi) ? hi : uint32_t(v);
}

void AppendAscii(std::u16string& out, std::string_view s) {
    // Going through unsigned char keeps bytes from 0x80 up at U+0080 to U+00FF; a signed char
    // would be sign-extended to 0xFFxx.
    for (char c : s) out.push_back(char16_t(static_cast<unsigned char>(c)));
}

void AppendNumber(std::u16string& out, long long v) {
    char buf[24];
    std::snprintf(buf, sizeof buf, "%lld", v);
    AppendAscii(out, buf);
}

void AppendFormat(std::u16string& out, const CellFormat& f) {
    char buf[64];
    std::snprintf(buf, sizeof buf, "{s=%u c=%06X z=%u f=", unsigned(f.style), unsigned(f.textColor),
                  unsigned(f.sizeClass));
    AppendAscii(out, buf);
    // The face is appended outside the buffer, so its length has no bearing on the buffer's size.
    AppendAscii(out, f.face);
    std::snprintf(buf, sizeof buf, " g=%u}", unsigned(f.language));
    AppendAscii(out, buf);
}

void AppendItem(std::u16string& out, const InlineItem& item) {
    // Indexed by the item's kind, so the order here must follow the values of ItemKind.
    static const char* const kKinds[] = {"", "picture", "field", "object"};
    out += u"[";
    AppendAscii(out, kKinds[int(item.kind)]);
    out += u" ";
    AppendAscii(out, item.name);
    if (item.kind == ItemKind::Picture) {
        out += u" ";
        AppendNumber(out, item.width);
        out += u"x";
        AppendNumber(out, item.height);
    } else {
        out += u" a=";
        AppendNumber(out, item.style);
        out += u" state=";
        AppendNumber(out, item.state);
        out += u" '" + item.text + u"'";
        if (item.done) out += u" done";
    }
    out += u"]";
}

}  // namespace

Document::Document() {
    // Gives the default format number 0, so the current and base numbers refer to a real table
    // entry before anything is written.
    formats_.Find(current_, &currentNumber_);
    baseNumber_ = currentNumber_;
}

// --- Caret ------------------------------------------------------------------------------------------------

void Document::SetCaret(int64_t line, int64_t column) {
    caret_.line = Clamp(line, 1, kMaxLines);
    caret_.column = Clamp(column, 1, kMaxColumns + 1);
}

// The line is clamped before its cells are looked up. With mode 4 a line of 5 cells puts the caret
// at column 6, and a line without cells at column 1.
void Document::SetCaretInLine(int64_t line, int mode) {
    const uint32_t l = Clamp(line, 1, kMaxLines);
    if (mode == 4) {
        SetCaret(l, int64_t(Cells(l).size()) + 1);
    } else if (mode == 1) {
        SetCaret(l, 1);
    } else {
        SetCaret(l, caret_.column);
    }
}

// --- Format -----------------------------------------------------------------------------------------------

uint16_t Document::Number(const CellFormat& format) {
    uint16_t n = 0;
    if (formats_.Find(format, &n)) return n;
    // The table is full, so formats no longer used are dropped before a second try. This renumbers
    // cells, so a number obtained earlier must not be kept across this call, except in the two
    // members Compact updates.
    Compact();
    if (formats_.Find(format, &n)) return n;
    return baseNumber_;  // every number is in use by some cell: the text takes the base format
}

void Document::Compact() {
    // Keeps the formats that cells, the format in force and the base format still use, renumbered.
    std::set<uint16_t> used{currentNumber_, baseNumber_};
    for (const auto& line : lines_)
        for (const Cell& c : line) used.insert(c.format);
    std::vector<CellFormat> kept;
    std::map<uint16_t, uint16_t> renumber;
    // The set runs in ascending order, so new numbers are handed out without gaps: used numbers 0,
    // 2 and 5 become 0, 1 and 2.
    for (uint16_t n : used) {
        renumber[n] = uint16_t(kept.size());
        kept.push_back(formats_.At(n));
    }
    formats_.Clear();
    uint16_t dummy = 0;
    // The kept formats are distinct and go into an empty table in the same order, so Find gives
    // each the number already noted in renumber; the result needs no check.
    for (const CellFormat& f : kept) formats_.Find(f, &dummy);
    for (auto& line : lines_)
        for (Cell& c : line) c.format = renumber[c.format];
    currentNumber_ = renumber[currentNumber_];
    baseNumber_ = renumber[baseNumber_];
}

// The other format setters end here, so that current_ is brought into range before it is looked up
// and currentNumber_ follows it. If Number has to compact, currentNumber_ still holds the previous
// format's number, which therefore survives the compaction.
void Document::SetFormat(const CellFormat& format) {
    current_ = format;
    current_.style &= kStyleMask;
    current_.textColor &= 0xFFFFFF;
    current_.sizeClass = ClampSizeClass(current_.sizeClass);
    current_.face = ClampFace(current_.face);
    currentNumber_ = Number(current_);
}

void Document::SetStyle(uint32_t style) {
    CellFormat f = current_;
    f.style = uint16_t(style & kStyleMask);
    SetFormat(f);
}

void Document::SetTextColor(uint32_t color) {
    CellFormat f = current_;
    f.textColor = color & 0xFFFFFF;
    SetFormat(f);
}

void Document::SetSizeClass(uint32_t sizeClass) {
    CellFormat f = current_;
    // Clamped at full width, before narrowing: 65536 becomes the default class 3, whereas a plain
    // cast to 16 bits would turn it into class 0.
    f.sizeClass = ClampSizeClass(sizeClass);
    SetFormat(f);
}

void Document::SetFace(std::string_view face) {
    CellFormat f = current_;
    f.face = ClampFace(face);
    SetFormat(f);
}

void Document::SetLanguage(uint32_t language) {
    CellFormat f = current_;
    f.language = uint16_t(language);
    SetFormat(f);
}

// Existing padding cells keep the format number they were written with; only later padding takes
// the new base. The change still counts as wide, since lines without cells are shown in the base
// format.
void Document::MakeFormatBase() {
    base_ = current_;
    baseNumber_ = currentNumber_;
    Changed();
}

// --- Writing ----------------------------------------------------------------------------------------------

void Document::Changed() {
    wideRevision_ = ++revision_;
    spotFirst_ = UINT32_MAX;
    spotLast_ = 0;
    spotColumn_ = UINT32_MAX;
    spots_.clear();
    spotsFrom_ = revision_;
}

bool Document::LinesChangedSince(uint64_t since, uint32_t* first, uint32_t* last, uint32_t* column) const {
    // A revision greater than the current one cannot have come from this document's present state,
    // so it is answered like a wide change.
    if (since < wideRevision_ || since > revision_) return false;
    *first = spotFirst_;
    *last = spotLast_;
    if (column) *column = spotColumn_;
    if (since < spotsFrom_) return true;  // some of the writes after `since` are no longer kept: all of them
    *first = UINT32_MAX;
    *last = 0;
    if (column) *column = UINT32_MAX;
    // Revisions rise towards the back, so the walk from the newest write can stop at the first one
    // the reader has already seen.
    for (auto it = spots_.rbegin(); it != spots_.rend() && it->revision > since; ++it) {
        *first = std::min(*first, it->line);
        *last = std::max(*last, it->line);
        if (column) *column = std::min(*column, it->column);
    }
    return true;
}

// Writes one cell and records the change in the narrowest form that holds. It returns true
// whenever the caret moves on, even if the cell was already the same, so callers count such cells
// as written.
bool Document::Put(Cell cell) {
    if (caret_.column > kMaxColumns) return false;
    // A cell written in an existing line changes that line's layout alone, unless the line holds column steps
    // or gets one: the steps of adjacent lines line up, so their text moves the stops of the lines around.
    bool wide = lines_.size() < caret_.line || cell.ch == kColumnStep;
    if (lines_.size() < caret_.line) lines_.resize(caret_.line);
    // Taken after the resize, which may move the lines in memory.
    auto& line = lines_[caret_.line - 1];
    // Looks at the line before the write, so overwriting its last column step also counts as wide.
    wide = wide || std::any_of(line.begin(), line.end(), [](const Cell& c) { return c.ch == kColumnStep; });
    // The same character in the same format over a cell that holds no item changes nothing: an answer echoed
    // whole again changes only the cells that differ.
    const Cell was = caret_.column <= line.size() ? line[caret_.column - 1] : Cell{0, 0};
    // The item test matters when an item is put over another: character and format can match, yet
    // the old item must go and the revision must rise.
    const bool same = !wide && was.ch == cell.ch && was.format == cell.format && cell.ch != 0 &&
                      !items_.count(PackPosition(caret_));
    if (same) {
        ++caret_.column;
        return true;
    }
    if (line.size() < caret_.column) line.resize(caret_.column, Cell{u' ', baseNumber_});
    line[caret_.column - 1] = cell;
    items_.erase(PackPosition(caret_));
    if (wide) {
        Changed();
    } else {
        ++revision_;
        spotFirst_ = std::min(spotFirst_, caret_.line);
        spotLast_ = std::max(spotLast_, caret_.line);
        spotColumn_ = std::min(spotColumn_, caret_.column);
        spots_.push_back({revision_, caret_.line, caret_.column});
        if (spots_.size() > kKeptSpots) {
            // Once a write is dropped, exact answers begin at its revision. With a wide change at
            // revision 10, the 513th write in place (revision 523) drops write 11: a reader at 11
            // still gets an exact answer, one at 10 gets the range of all the writes.
            spotsFrom_ = spots_.front().revision;
            spots_.pop_front();
        }
    }
    ++caret_.column;
    return true;
}

// Only moves the caret; the line itself comes into being when a cell is put there. On line
// kMaxLines the caret just returns to column 1, so further text overtypes that last line.
void Document::NewLine() {
    if (caret_.line < kMaxLines) ++caret_.line;
    caret_.column = 1;
}

size_t Document::Write(std::u16string_view text) {
    size_t written = 0;
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch == u'\r' || ch == u'\n') {
            // CR LF is one break, so the LF is skipped here. WriteChar sees one character at a
            // time and makes two breaks of the same pair.
            if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            NewLine();
        } else if (WriteChar(ch)) {
            ++written;
        }
    }
    return written;
}

bool Document::Writable(char16_t ch) {
    // The item character is refused in text because a cell holding it is expected to have an entry
    // in items_.
    return (ch >= 0x20 || ch == kColumnStep) && ch != 0x7F && ch != kItemChar;
}

bool Document::WriteChar(char16_t ch) {
    if (ch == u'\r' || ch == u'\n') {
        NewLine();
        return false;
    }
    if (!Writable(ch)) return false;
    return Put(Cell{ch, currentNumber_});
}

InlineItem* Document::InsertItem(InlineItem item) {
    // Saved first, because Put moves the caret. The item's own position and its key in items_ must
    // stay equal; Replace works from the former when it moves items.
    const Position at = caret_;
    if (!Put(Cell{kItemChar, currentNumber_})) return nullptr;
    item.at = at;
    item.name = ClampName(item.name);
    if (item.text.size() > kMaxItemText) item.text.resize(kMaxItemText);
    auto [it, inserted] = items_.insert_or_assign(PackPosition(at), std::move(item));
    return &it->second;
}

// --- Replacing a range ------------------------------------------------------------------------------------

Position Document::Replace(Position from, Position to, std::u16string_view text) {
    auto keep = [](Position p) {
        return Position{Clamp(p.line, 1, kMaxLines), Clamp(p.column, 1, kMaxColumns + 1)};
    };
    from = keep(from);
    to = keep(to);
    if (to < from) std::swap(from, to);

    if (lines_.size() < from.line) lines_.resize(from.line);
    // The cells before `from` (padded up to it) and those from `to` on, which follow the new text.
    std::vector<Cell> head = std::move(lines_[from.line - 1]);
    if (head.size() < from.column - 1) head.resize(from.column - 1, Cell{u' ', baseNumber_});
    std::vector<Cell> tail;
    if (to.line <= lines_.size()) {
        // On a single line the cells have already been moved into head, so the tail has to be read
        // from there. It is copied before head is cut back to the start of the range.
        const auto& last = to.line == from.line ? head : lines_[to.line - 1];
        if (last.size() >= to.column) tail.assign(last.begin() + (to.column - 1), last.end());
    }
    head.resize(from.column - 1);
    // Lines after `from`'s up to `to`'s are joined into it.
    const size_t joined = std::min<size_t>(to.line, lines_.size()) - from.line;
    lines_.erase(lines_.begin() + from.line, lines_.begin() + from.line + joined);

    std::vector<std::vector<Cell>> made{std::move(head)};
    // Counted after the joined lines are gone, so the room they free can be used again. When no
    // break is left, the text runs on in the same line.
    size_t breaksLeft = kMaxLines - lines_.size();
    for (size_t i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i];
        if (ch == u'\r' || ch == u'\n') {
            if (ch == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') ++i;
            if (breaksLeft > 0) {
                --breaksLeft;
                made.emplace_back();
            }
        } else if (Writable(ch) && made.back().size() < kMaxColumns) {
            made.back().push_back(Cell{ch, currentNumber_});
        }
    }
    auto& last = made.back();
    // The new cells give way to the cells that follow them; what still does not fit is cut from the end.
    if (last.size() + tail.size() > kMaxColumns) {
        // Cells before from are not new and must not be cut, but they stand only in the first made
        // line. With 10 of them, 20 new cells and a tail of 4080, the line is cut to 16, so 6 new
        // cells stay.
        const size_t start = made.size() == 1 ? from.column - 1 : 0;
        last.resize(std::max(start, kMaxColumns - std::min<size_t>(tail.size(), kMaxColumns)));
    }
    // Taken before the tail is added, so it marks the end of the new text and not of the line.
    const Position end{uint32_t(from.line + made.size() - 1), uint32_t(last.size() + 1)};
    last.insert(last.end(), tail.begin(), tail.end());
    if (last.size() > kMaxColumns) last.resize(kMaxColumns);
    lines_[from.line - 1] = std::move(made.front());
    lines_.insert(lines_.begin() + from.line, std::make_move_iterator(made.begin() + 1),
                  std::make_move_iterator(made.end()));

    // Items from `to` on move with their cells; those in the replaced cells, or cut off, go.
    std::vector<InlineItem> moving;
    // This and the erase below rely on packed positions sorting by line and then by column. The
    // items are taken out before any is put back, so a moved item cannot overwrite one still
    // waiting.
    for (auto it = items_.lower_bound(PackPosition(to)); it != items_.end(); ++it) moving.push_back(std::move(it->second));
    items_.erase(items_.lower_bound(PackPosition(from)), items_.end());
    for (InlineItem& item : moving) {
        // If columns 3 to 5 are replaced by two characters, to is column 6 and end is column 5, so
        // an item at column 8 goes to column 7. Items on later lines change only their line.
        const Position at = item.at.line == to.line
                                ? Position{end.line, end.column + (item.at.column - to.column)}
                                : Position{item.at.line - to.line + end.line, item.at.column};
        const auto cells = Cells(at.line);
        // The cells were moved first, so a missing item character here means that the item's cell
        // was cut off at kMaxColumns.
        if (at.column > cells.size() || cells[at.column - 1].ch != kItemChar) continue;
        item.at = at;
        items_.insert_or_assign(PackPosition(at), std::move(item));
    }

    caret_ = end;
    // Text that ends in a break may leave an empty last line, which is removed here while the
    // caret stays on it; the next Put creates it again.
    TrimTrailingLines();
    Changed();
    return end;
}

// --- Clearing ---------------------------------------------------------------------------------------------

void Document::EraseItems(Position from, Position to) {
    items_.erase(items_.lower_bound(PackPosition(from)), items_.lower_bound(PackPosition(to)));
}

// Keeps the rule that the last line holds a cell, on which LineCount depends. Empty lines in the
// middle stay, so the lines below them keep their numbers.
void Document::TrimTrailingLines() {
    while (!lines_.empty() && lines_.back().empty()) lines_.pop_back();
}

void Document::ClearFromCaret() {
    if (caret_.line <= lines_.size()) {
        lines_.resize(caret_.line);
        auto& line = lines_.back();
        if (line.size() >= caret_.column) line.resize(caret_.column - 1);
    }
    EraseItems(caret_, Position{kMaxLines + 1, 1});
    TrimTrailingLines();
    Changed();
}

void Document::ClearRestOfLine() {
    if (caret_.line <= lines_.size()) {
        auto& line = lines_[caret_.line - 1];
        if (line.size() >= caret_.column) line.resize(caret_.column - 1);
    }
    EraseItems(caret_, Position{caret_.line + 1, 1});
    TrimTrailingLines();
    Changed();
}

void Document::ClearLine() {
    // The line is emptied and not removed, so the lines below do not move up.
    if (caret_.line <= lines_.size()) lines_[caret_.line - 1].clear();
    EraseItems(Position{caret_.line, 1}, Position{caret_.line + 1, 1});
    caret_.column = 1;
    TrimTrailingLines();
    Changed();
}

// The format in force, the base format and the format table stay as they are.
void Document::Clear() {
    lines_.clear();
    items_.clear();
    caret_ = Position{};
    Changed();
}

// --- Reading ----------------------------------------------------------------------------------------------

std::span<const Cell> Document::Cells(uint32_t line) const {
    // The result is a view into the line's own storage, so it must not be kept across a change of
    // the document.
    if (line < 1 || line > lines_.size()) return {};
    return lines_[line - 1];
}

std::u16string Document::Text(Position from, Position to) const {
    if (to < from) std::swap(from, to);
    std::u16string out;
    const uint32_t count = LineCount();
    if (count == 0) return out;
    from.line = std::max<uint32_t>(from.line, 1);
    from.column = std::max<uint32_t>(from.column, 1);
    if (from.line > count) return out;
    // The end moves to just after the last cell, so text read past the end gets no closing line
    // break.
    if (to.line > count) to = Position{count, uint32_t(lines_[count - 1].size()) + 1};
    for (uint32_t l = from.line; l <= to.line; ++l) {
        const auto& line = lines_[l - 1];
        // Both ends are cut to the line's length. For lines "hello" and "world", the range from
        // 1:3 to 2:2 gives "llo", CR LF and "w".
        const size_t begin = l == from.line ? std::min<size_t>(from.column - 1, line.size()) : 0;
        const size_t end = l == to.line ? std::min<size_t>(std::max<uint32_t>(to.column, 1) - 1, line.size())
                                        : line.size();
        for (size_t i = begin; i < end; ++i) out.push_back(line[i].ch == kItemChar ? u' ' : line[i].ch);
        if (l != to.line) out += u"\r\n";
    }
    return out;
}

std::u16string Document::AllText() const {
    return Text(Position{1, 1}, Position{kMaxLines + 1, 1});
}

bool Document::HasText() const {
    for (const auto& line : lines_)
        for (const Cell& c : line)
            if (c.ch != u' ' && c.ch != kColumnStep) return true;
    return false;
}

// --- Items ------------------------------------------------------------------------------------------------

InlineItem* Document::FindItem(std::string_view name) {
    // The as_const selects the const overload; without it this function would call itself. Casting
    // const away is valid because the document itself is not const here.
    return const_cast<InlineItem*>(std::as_const(*this).FindItem(name));
}

const InlineItem* Document::FindItem(std::string_view name) const {
    // Stored names were cut in the same way, so an overlong name still finds its item. An empty
    // name finds nothing, and of several items with the same name the first in position order is
    // returned.
    const std::string wanted = ClampName(name);
    if (wanted.empty()) return nullptr;
    for (const auto& [at, item] : items_)
        if (SameName(item.name, wanted)) return &item;
    return nullptr;
}

const InlineItem* Document::ItemAt(Position at) const {
    auto it = items_.find(PackPosition(at));
    return it == items_.end() ? nullptr : &it->second;
}

InlineItem* Document::ItemAt(Position at) {
    auto it = items_.find(PackPosition(at));
    return it == items_.end() ? nullptr : &it->second;
}

std::u16string Document::Dump() const {
    std::u16string out = u"caret ";
    AppendNumber(out, caret_.line);
    out += u":";
    AppendNumber(out, caret_.column);
    out += u" ";
    AppendFormat(out, current_);
    out += u"\n";
    for (uint32_t l = 1; l <= LineCount(); ++l) {
        AppendNumber(out, l);
        out += u" ";
        const auto& line = lines_[l - 1];
        // No format number is negative, so the first cell of each line always writes its format,
        // even when it equals that of the line above.
        int last = -1;
        for (size_t i = 0; i < line.size(); ++i) {
            if (int(line[i].format) != last) {
                last = line[i].format;
                AppendFormat(out, formats_.At(line[i].format));
            }
            if (line[i].ch == kItemChar) {
                if (const InlineItem* item = ItemAt(Position{l, uint32_t(i + 1)})) AppendItem(out, *item);
            } else {
                out.push_back(line[i].ch);
            }
        }
        out += u"\n";
    }
    return out;
}

}  // namespace ovrtw
