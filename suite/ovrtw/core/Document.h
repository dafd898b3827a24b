// The text of a rich-text window: a grid of character cells, lines and columns counted from 1. Writing at the
// caret overtypes what stands there; writing past the end of a line or below the last line first fills the gap
// with blanks and empty lines. A range of cells can also be replaced by text of another length, the cells behind
// it moving with the text. Each cell carries its format; pictures, fields and objects take one cell each.
#pragma once

#include "suite/ovrtw/core/CellFormat.h"
#include "suite/ovrtw/core/InlineItem.h"

#include <cstdint>
#include <deque>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace ovrtw {

constexpr uint32_t kMaxLines = 1000000;
constexpr uint32_t kMaxColumns = 4096;
constexpr char16_t kItemChar = u'\uFFFC';   // the character of a cell that holds an item
constexpr char16_t kColumnStep = u'\t';     // a cell that advances to the next column stop

struct Cell {
    char16_t ch;
    uint16_t format;  // number in the document's format table
};

class Document {
public:
    Document();
    Document(const Document&) = delete;
    Document& operator=(const Document&) = delete;

    // --- Caret --------------------------------------------------------------------------------------------
    Position Caret() const { return caret_; }
    // Any values are taken: the line is kept within [1, kMaxLines], the column within [1, kMaxColumns + 1].
    void SetCaret(int64_t line, int64_t column);
    // Puts the caret on `line`: mode 4 after the line's last cell, mode 1 at column 1; other modes keep the
    // caret's column.
    void SetCaretInLine(int64_t line, int mode);

    // --- Format of what is written next ---------------------------------------------------------------------
    const CellFormat& Format() const { return current_; }
    void SetFormat(const CellFormat& format);
    void SetStyle(uint32_t style);        // only the bits of kStyleMask are kept
    void SetTextColor(uint32_t color);    // only the low 24 bits are kept
    void SetSizeClass(uint32_t sizeClass);
    void SetFace(std::string_view face);
    void SetLanguage(uint32_t language);  // only the low 16 bits are kept
    // The format of padding blanks and of lines without cells; the format in force becomes it.
    const CellFormat& BaseFormat() const { return base_; }
    void MakeFormatBase();

    // --- Writing at the caret -------------------------------------------------------------------------------
    // Overtypes from the caret in the format in force and moves the caret past what was written. LF, CR and CR LF
    // go to column 1 of the next line; a tab is a column step; other control characters are dropped. Cells past
    // kMaxColumns are not written. Returns the number of cells written.
    size_t Write(std::u16string_view text);
    bool WriteChar(char16_t ch);
    // Puts an item in the caret's cell and moves the caret past it. Returns the item as kept (valid until the
    // next change of the document), or null when the caret is past the last column.
    InlineItem* InsertItem(InlineItem item);

    // --- Replacing a range ----------------------------------------------------------------------------------
    // Replaces the cells from `from` up to `to` (not included; the ends may come in either order) by `text` in
    // the format in force, read as Write reads it. The cells behind `to` move with the text: those of `to`'s
    // line follow the new text on its last line, later lines shift by the lines gained or lost; the items among
    // them move too, and items in the replaced cells go. A `from` past the end of its line first pads the line
    // with blanks; a `to` past the end of its line or below the text ends there. A line keeps at most
    // kMaxColumns cells and the text kMaxLines lines: new cells or breaks that do not fit are dropped (and the
    // far end of a joined line that does not fit). The caret goes after the new text, which is returned.
    Position Replace(Position from, Position to, std::u16string_view text);

    // --- Clearing -------------------------------------------------------------------------------------------
    void ClearFromCaret();   // the caret's cell and everything after it
    void ClearRestOfLine();  // the caret's cell to the end of its line
    void ClearLine();        // every cell of the caret's line; the caret goes to column 1
    void Clear();            // everything; the caret goes to line 1, column 1

    // --- Reading --------------------------------------------------------------------------------------------
    // Lines up to the last one that holds a cell.
    uint32_t LineCount() const { return uint32_t(lines_.size()); }
    std::span<const Cell> Cells(uint32_t line) const;  // empty for lines without cells
    const CellFormat& FormatOf(const Cell& cell) const { return formats_.At(cell.format); }
    // The cells from `from` up to `to` (not included) as text, CR LF between lines; the ends may be given in
    // either order, and positions past the text stop at its end. An item gives one blank.
    std::u16string Text(Position from, Position to) const;
    std::u16string AllText() const;
    bool HasText() const;  // a cell other than a blank or column step

    // --- Items ----------------------------------------------------------------------------------------------
    InlineItem* FindItem(std::string_view name);
    const InlineItem* FindItem(std::string_view name) const;
    const InlineItem* ItemAt(Position at) const;
    InlineItem* ItemAt(Position at);
    const std::map<uint64_t, InlineItem>& Items() const { return items_; }

    // Counts every change of the text or its items, so that a view knows when what it keeps is stale.
    uint64_t Revision() const { return revision_; }
    // Tells the document that an item it holds was changed in place.
    void Touch() { Changed(); }
    // Whether every change after revision `since` wrote cells over cells of existing lines, which changes
    // nothing but those lines' layout; then the lines written lie in [first, last] (first > last when none),
    // and with `column` no cell before that column of theirs changed. A cell written over with the same
    // character and format is no change. False when some change since may have moved others (lines added or
    // removed, column steps, items, the base format).
    bool LinesChangedSince(uint64_t since, uint32_t* first, uint32_t* last, uint32_t* column = nullptr) const;

    // The whole state written out for tests: the caret, the format in force, then one line per text line with
    // each change of format as {s=style c=colour z=size f=face g=language} and items in brackets.
    std::u16string Dump() const;

private:
    uint16_t Number(const CellFormat& format);
    void Compact();
    bool Put(Cell cell);  // at the caret, which moves on
    static bool Writable(char16_t ch);
    void NewLine();
    void EraseItems(Position from, Position to);  // items of [from, to)
    void TrimTrailingLines();

    std::vector<std::vector<Cell>> lines_;
    std::map<uint64_t, InlineItem> items_;  // by packed position
    FormatTable formats_;
    CellFormat current_, base_;
    uint16_t currentNumber_ = 0, baseNumber_ = 0;
    Position caret_;
    void Changed();  // a change that may move any line's layout

    uint64_t revision_ = 0;
    uint64_t wideRevision_ = 0;  // of the last change that was not a cell written over in place
    uint32_t spotFirst_ = UINT32_MAX, spotLast_ = 0;  // lines written over in place since then
    uint32_t spotColumn_ = UINT32_MAX;                 // the first column of theirs written since then
    // The latest cells written over in place, oldest first, so that a reader who has seen part of them learns
    // what changed after; every write after revision spotsFrom_ is among them.
    struct SpotWrite {
        uint64_t revision;
        uint32_t line, column;
    };
    std::deque<SpotWrite> spots_;
    uint64_t spotsFrom_ = 0;
    static constexpr size_t kKeptSpots = 512;
};

}  // namespace ovrtw
