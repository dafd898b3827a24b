// The edit engine's text store and the operations on it, free of windows: the lines of cells of an edit
// window, the embedding controls that keep its right-to-left runs in a normal form, editing, word wrap,
// loading, caret arithmetic and the painters' walk. Every function takes the edit record first, where the
// window layer takes the window; what the engine asks of its surroundings (measuring, the current language,
// the view, undo, the host program) goes through the small interfaces below, which the window layer fills
// from the font engine and the window and which tests fill with fakes.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

#include "scripts/rtl/core/BidiLevels.h"

namespace mle {

// --- Cells and lines -------------------------------------------------------------------------------------

struct MleCell {
    uint16_t ch;     // UCS-2 code unit
    uint8_t state;   // Hangul composition state kept with a composed syllable, else 0
    // What the cell stands for when its character is only there for display: 0 the character itself; for an
    // embedding control, kCellShownOnly (put in by the normal form or the shaping of loaded text, so nothing
    // of the author's); for any other character, the low byte of the Arabic letter U+06xx whose positional
    // form it shows. The text that leaves the window for a file is made of what the cells stand for.
    uint8_t source;
};
static_assert(sizeof(MleCell) == 4, "cells are moved as fixed 32-bit units");
inline constexpr uint8_t kCellShownOnly = 1;
// In a hard end cell's `state`: the file the line was loaded from ended it with LF alone, and a save writes it so.
// A line end made in the window has none and is written as the document's ends are.
inline constexpr uint8_t kEndFromLf = 1;

enum : uint8_t { kLineBidi = 1, kLineKorean = 2 };
enum : int8_t { kDirUnknown = -1, kDirLtr = 0, kDirRtl = 1 };
enum : uint16_t { kEndEmpty = 0, kEndSoft = 10, kEndHard = 13, kEndPara = 0x2029 };
constexpr uint32_t kMaxLineLength = 0xFFFF;  // a line's length is a u16

struct MleLine {
    uint16_t height;      // tallest tmHeight + tmExternalLeading among its characters' fonts
    uint16_t length;      // characters, not counting the end cell
    int8_t direction;     // kDirUnknown, kDirLtr or kDirRtl
    uint16_t maxDescent;
    uint8_t flags;        // kLineBidi, kLineKorean
    MleCell* cells;       // length + 1 cells at least: the end cell follows the characters
    uint32_t capacity;    // cells allocated
};

// The line table: the records of a window's lines in one heap block. The records not in use form a gap that
// stays where lines were last added or removed, so that Enter, or joining two lines, moves only the records
// between that place and the one edited before, not every record below it: the table of a long text holds
// hundreds of thousands. Line l is the l-th record in use. A reference to a record holds only until lines are
// next added to or removed from the table, wherever that happens.
class MleLineTable {
public:
    MleLineTable() = default;
    // A table of `capacity` zeroed records, the first `lines` of them in use; empty when it cannot be had.
    static MleLineTable Allocate(int32_t capacity, int32_t lines);
    // Frees the block, not the lines' cells.
    void Release();

    explicit operator bool() const { return block_ != nullptr; }
    MleLine& operator[](int32_t line) const {
        return Records()[line < block_->gapStart ? line : line + block_->gapLength];
    }
    int32_t Lines() const { return block_ ? block_->capacity - block_->gapLength : 0; }
    int32_t Capacity() const { return block_ ? block_->capacity : 0; }

    // Room for `capacity` records at least, the lines kept; false, and nothing changed, when it cannot be had.
    bool Grow(int32_t capacity);
    // `count` zeroed records put in use before line `at`; the table has room for them.
    void Open(int32_t at, int32_t count);
    // Lines [first, first + count) taken out of use; their cells are the caller's.
    void Close(int32_t first, int32_t count);

private:
    struct Block {
        int32_t capacity;   // records allocated
        int32_t gapStart;   // the first record of the gap
        int32_t gapLength;  // records in the gap: every record not in use
    };
    static constexpr size_t kRecordsAt = (sizeof(Block) + alignof(MleLine) - 1) / alignof(MleLine) * alignof(MleLine);
    MleLine* Records() const {
        return reinterpret_cast<MleLine*>(reinterpret_cast<char*>(block_) + kRecordsAt);
    }
    void MoveGap(int32_t to);
    void Relocate();

    Block* block_ = nullptr;
};

// The per-window block, fields in the order the window layer and the edit-window library rely on. Pointer and
// handle fields are pointer-wide.
struct MleData {
    MleLineTable lineTable;
    int32_t caretCol;
    int32_t caretLine;
    int32_t caretX;
    int32_t caretY;
    int32_t topLine;
    int32_t numLines;
    int32_t screenLines;
    int32_t hScroll;
    int32_t overwrite;
    int32_t allocLines;
    int32_t modified;
    intptr_t paneIcon;
    int32_t paneIndex;
    int32_t selAnchorCol;
    int32_t selAnchorLine;
    int32_t selEndCol;
    int32_t selEndLine;
    int32_t selFlag;
    intptr_t boundNode;
    intptr_t undoBuffer;
    int32_t undoPos;
    int32_t undoCount;
    int32_t readOnly;
    int32_t rightMargin;  // all 32 bits: widening for long right-to-left lines never wraps round
    int32_t windowLanguage;
    int32_t dialogField;
    intptr_t owner;
};

// --- What the engine asks of its surroundings ------------------------------------------------------------

// Measuring in the font that the language library selects for each character and the window's font record.
class MleMeasurer {
public:
    virtual ~MleMeasurer() = default;
    virtual int Advance(char16_t ch) = 0;
    // height = tmHeight + tmExternalLeading, descent = tmDescent of the font chosen for `ch`
    virtual void Metrics(char16_t ch, int* height, int* descent) = 0;
    virtual int PixelsPerInchX() { return 96; }
    virtual int ScreenWidth() { return 1024; }
    virtual int ScrollBarWidth() { return 16; }
};

// The current language and what depends on it.
class MleLanguage {
public:
    virtual ~MleLanguage() = default;
    virtual bool IsRightLeft() { return false; }
    virtual bool IsPositionDependent() { return false; }
    // The form of `current` between `previous` and `following`.
    virtual char16_t FixPosition(char16_t, char16_t current, char16_t) { return current; }
    // Makes the position-dependent language (ScriptID 101) current; returns the language to restore, or -1.
    virtual int BorrowPositionDependent() { return -1; }
    virtual void Restore(int) {}
    // Placement codes of the harakat of text[0..n); false (and out zeroed by the caller) without a table.
    virtual bool ToArabic(const char16_t*, uint16_t, uint16_t*) { return false; }
};

// What an edit shows on the window.
class MleView {
public:
    virtual ~MleView() = default;
    virtual int ClientWidth() { return 640; }
    virtual int ClientHeight() { return 480; }
    // Client rows [top, bottom) to paint again; bottom < 0: to the bottom of the client area.
    virtual void Invalidate(int /*top*/, int /*bottom*/, bool /*erase*/) {}
    virtual void InvalidateAll() {}
    // Moves the client area's content by (dx, dy) pixels; rows above clipTop stay.
    virtual void ScrollBy(int /*dx*/, int /*dy*/, int /*clipTop*/) {}
    virtual void Update() {}
    // bar 0 horizontal, 1 vertical
    virtual void SetScrollRange(int /*bar*/, int /*max*/) {}
    virtual void SetScrollPos(int /*bar*/, int /*pos*/) {}
    // The caret at client (x, y), `height` tall; `odd` when it stands at an odd (right-to-left) level.
    virtual void PlaceCaret(int /*x*/, int /*y*/, int /*height*/, bool /*odd*/) {}
    virtual void HideCaret() {}
    virtual void Beep() {}
};

// The undo buffer's writer (kinds: 1 deleted text, 2 inserted range, 4 line break). `sources`, when given,
// holds what each of the n characters of the text stands for (MleCell::source), so that a text put back by undo
// or redo is stored as it was, not as the forms it was shown with.
class MleUndoRecorder {
public:
    virtual ~MleUndoRecorder() = default;
    virtual void SaveUndo(int /*kind*/, int32_t /*col*/, int32_t /*line*/, int32_t /*endCol*/, int32_t /*endLine*/,
                          const char16_t* /*text*/, uint32_t /*n*/, uint32_t /*flags*/, const uint8_t* /*sources*/) {}
};

// What the characters of one undo record stand for, kept beside the undo buffer (whose records hold only the
// characters shown): the record's text, to recognise it by, and one source per character.
struct MleUndoSources {
    std::u16string text;
    std::vector<uint8_t> sources;
};

// The host program's part: the editor-error box with its location tag ("Mle_Insert #2"), the
// out-of-resources box, the modified marker and the status bar's line and column.
struct MleHostHooks {
    void (*EditorError)(void* host, const char* tag) = nullptr;
    void (*OutOfResources)(void* host) = nullptr;
    void (*MarkLessonModified)(void* host) = nullptr;
    void (*RefreshLineColumn)(void* host) = nullptr;
    void* host = nullptr;
};

// The edit record: the window's block and its surroundings. Null interfaces take the defaults above.
struct MleEdit {
    MleData d{};
    MleMeasurer* measure = nullptr;
    MleLanguage* language = nullptr;
    MleView* view = nullptr;
    MleUndoRecorder* undo = nullptr;
    MleHostHooks hooks{};
    uint32_t textColor = 0;
    uint16_t fontStyle = 0;
    // One entry per record of the undo buffer, in its order; an entry with no sources for a record whose
    // characters all stand for themselves.
    std::vector<MleUndoSources> undoSources;
    // A layout in slices under way (Mle_RewrapSlice): the line it goes on from, -1 when none is. Lines added or
    // removed above it move it with them.
    int32_t rewrapLine = -1;
    // While set, the vertical scroll range is not given to the view line by line; `scrollRangeStale` records
    // that it changed meanwhile.
    bool holdScrollRange = false;
    bool scrollRangeStale = false;
};

// Engine-wide values, one per process, shared by all edit windows.
struct MleGlobals {
    uint16_t defaultLineHeight = 0;
    uint16_t defaultDescent = 0;
    bool wordWrap = false;
    ovr2l::BidiLevelState caretLevel{};
    bool hideCommands = false;
    uint32_t commandColor = 0;
};
MleGlobals& Globals();

// --- Character classes -----------------------------------------------------------------------------------

bool Mle_IsSeparator(char16_t ch);     // also the neutral set of the embedding levels
bool Mle_IsWordBoundary(char16_t ch);
bool Mle_IsBidiControl(char16_t ch);   // LRE RLE PDF LRO RLO
bool Mle_IsBlank(char16_t ch);         // where word wrap may break
bool Mle_IsHaraka(char16_t ch);
inline bool Mle_IsSoftEnd(uint16_t end) { return end == kEndSoft || end == kEndPara; }
inline bool Mle_IsBidiNeutral(char16_t ch) { return Mle_IsSeparator(ch); }
int Mle_HasBidiControl(const char16_t* text, uint32_t n);
int Mle_HasLineBreak(const char16_t* text, uint32_t n);

// --- Data model ------------------------------------------------------------------------------------------

MleLine* Mle_GetLnRec(MleEdit* e, int32_t line);          // null past the line count
uint32_t Mle_GetLnLen(MleEdit* e, int32_t line);          // 0 past the line count
uint16_t Mle_GetLnEnd(MleEdit* e, int32_t line);
int Mle_GetLnHt(MleEdit* e, int32_t line);
int Mle_SetLnHt(MleEdit* e, int32_t line, int height);
int64_t Mle_SumLnHts(MleEdit* e, int32_t first, int32_t last);
int Mle_SetRightMargin(MleEdit* e, int32_t width);       // stores width - 3
int32_t Mle_GetRightMargin(MleEdit* e);
int Mle_IsWindowEmpty(MleEdit* e);
int Mle_CountLineChars(MleEdit* e, int32_t first, int32_t last);
// Absolute offsets: line ends are not counted.
uint64_t Mle_PosToOffset(MleEdit* e, int32_t col, int32_t line);
void Mle_OffsetToPos(MleEdit* e, uint64_t offset, int32_t* col, int32_t* line);
// Orders two positions by line, then column; 1 when they were swapped.
int Mle_OrderPositions(int32_t* col1, int32_t* line1, int32_t* col2, int32_t* line2);

int Mle_AllocInitNumLns(MleEdit* e, int32_t records);
int Mle_ReAllocNumLns(MleEdit* e, int32_t atLeast);  // grows geometrically, to a multiple of 25
// Starts a window's text: one empty line whose end cell is 0. 0 (and nothing set up) when its cells cannot
// be had.
int Mle_Create(MleEdit* e);
void Mle_FreeText(MleEdit* e);  // every line and the table
int Mle_ClearText(MleEdit* e);  // frees the text and starts again with Mle_Create

// Height (low 16 bits) and descent (high 16 bits) of a line, measured afresh.
uint32_t Mle_GetLineMetrics(MleEdit* e, int32_t line);
int Mle_MeasureChars(MleEdit* e, const MleCell* cells, uint32_t start, uint32_t n, int* height, int* descent);
void Mle_UpdateLineMetrics(MleEdit* e, int32_t line);

// --- Editing -----------------------------------------------------------------------------------------------

enum : uint32_t {
    kDelBack = 0x2,
    kDelForward = 0x4,
    kInsSplit = 0x10,
    kNoRepaint = 0x20,
    kDelKeepCaret = 0x40,
    kNoUndo = 0x80,
    kInsBidi = 0x100,
    kDelNoPullUp = 0x200,
    kUndoChain = 0x1000,
    kInsAttrs = 0x2000,
};

// `sources`, when given, holds what each of the n characters of `text` stands for (MleCell::source); without it
// every inserted character stands for itself.
int Mle_Replace(MleEdit* e, int32_t col, int32_t line, int32_t endCol, int32_t endLine, const char16_t* text,
                uint32_t n, uint32_t count, const uint8_t* attrs, uint32_t flags, const uint8_t* sources = nullptr);
int Mle_Delete(MleEdit* e, int32_t col, int32_t line, int32_t endCol, int32_t endLine, uint32_t count,
               uint32_t flags);
uint32_t Mle_Insert(MleEdit* e, int32_t col, int32_t line, const char16_t* text, uint32_t n, const uint8_t* attrs,
                    uint32_t flags, const uint8_t* sources = nullptr);

// One line of split text: its characters and its end cell.
struct SplitLine {
    std::vector<MleCell> cells;
    uint16_t end;
    int8_t direction;
    bool loneLf;   // an empty line closed by an LF alone
    bool cut;      // ended where a line can hold no more characters; the paragraph goes on
};
// Splits at CR, LF, CR LF, U+2028, U+2029 and NUL; no line follows a break that ends the text; a line longer
// than a line can hold is cut into pieces that end softly.
std::vector<SplitLine> Mle_SplitIntoLines(const char16_t* text, uint32_t n);
int Mle_DeleteLines(MleEdit* e, int32_t first, int32_t last);

// A new text block of the range (all zero: the whole text). Mode 0 end cells as characters, 1 hard ends as CR
// LF, 2 no ends. Ends with a 0 unit. `stored`: the characters the cells stand for (Mle_AppendStoredChars), as
// the text leaves the window for the clipboard, rather than the forms and embeddings it is shown with.
std::vector<char16_t> Mle_ToUnicode(MleEdit* e, int32_t col, int32_t line, int32_t endCol, int32_t endLine,
                                    int mode, bool stored = false);
std::vector<char> Mle_ToASCII(MleEdit* e, int32_t col, int32_t line, int32_t endCol, int32_t endLine,
                              bool stored = false);
// What each unit of Mle_ToUnicode's mode 0 text of the range stands for (MleCell::source; 0 for line ends),
// without the final 0.
std::vector<uint8_t> Mle_RangeSources(MleEdit* e, int32_t col, int32_t line, int32_t endCol, int32_t endLine);
int Mle_IsTxPosR_LChar(MleEdit* e);

// --- Bidirectional normal form and caret level -------------------------------------------------------------

struct MleTypedInput {
    uint8_t replace;
    uint8_t count;
    char16_t chars[60];
};
int Mle_Eval_Level(MleEdit* e);
int Mle_GetCurLevel();
void Mle_ResetLevel(int level);
void Mle_PrependChar(MleTypedInput* input, char16_t ch);
int ProcessBiDiLine(MleEdit* e, int32_t line, int mode);
int DoByPosition(MleEdit* e, MleTypedInput* input);
int DoByPosition(MleEdit* e);
int Mle_PositionCaret(MleEdit* e, int rightToLeft);
// The typing rule for a typed character: the controls it needs in front, its positional form.
void Mle_ApplyTypingRule(MleEdit* e, MleTypedInput* input);

// --- Word wrap, new lines, loading -------------------------------------------------------------------------

int Mle_WrapLine(MleEdit* e, int32_t line);
int Mle_NewLnCreate(MleEdit* e, uint16_t endChar, uint32_t flags);
int Mle_ConvSoftRetToHardRet(MleEdit* e);
// Replaces the whole text; Arabic letters go in shown in their joined forms, standing for the letters given.
int Mle_SetText(MleEdit* e, const char16_t* text, size_t n);
// A line of a text to load: its characters in the text and its end cell (kEndHard, kEndSoft, or kEndEmpty for
// a last line that has no end).
struct MleTextLine {
    size_t from, length;  // at most kMaxLineLength characters
    uint16_t end;
    bool loneLf;          // an empty line closed by an LF alone, drawn low
    bool lfEnd = false;   // a hard end that the file wrote as LF alone (kEndFromLf)
};
// Replaces the whole text by lines whose ends the caller gives; 0, and the text as it was, when a line is too
// long or memory runs out.
// `sources`, when given, holds what each character of the text stands for (MleCell::source).
int Mle_SetTextLines(MleEdit* e, const char16_t* text, const std::vector<MleTextLine>& lines,
                     const uint8_t* sources = nullptr);
// The characters that cells stand for, as a file keeps them: display-only embeddings left out and positional
// forms given back as the letters they show.
void Mle_AppendStoredChars(const MleCell* cells, uint32_t n, std::u16string& out);
// Gives a cell a positional form, remembering the letter it shows the first time a letter U+06xx is formed.
void Mle_SetCellForm(MleCell& cell, char16_t form);
// Measures every line again after a font change; soft ends, caret and undo stay; with word wrap on,
// paragraphs are wrapped again.
int Mle_Remeasure(MleEdit* e);
// Lays the text out again after word wrap was turned on or off: softly ended lines are joined (as far as a line
// can hold) and, with word wrap on, wrapped at the margin; the caret stays at its character. All at once:
int Mle_Rewrap(MleEdit* e);
// The same in slices, so that a long text never holds its window: Mle_BeginRewrap starts from the first line
// (again, when a layout was under way); each Mle_RewrapSlice lays out whole paragraphs until it has passed at
// least `budget` characters (one paragraph at least) and answers true once the text is done. The lines on
// screen stay where they are and are painted again when a slice changed them. Edits between slices are welcome:
// they wrap as edits do, and the layout goes on behind them.
void Mle_BeginRewrap(MleEdit* e);
bool Mle_RewrapSlice(MleEdit* e, uint32_t budget);
inline bool Mle_RewrapPending(const MleEdit* e) { return e->rewrapLine >= 0; }

// --- Caret, positions and scrolling ---------------------------------------------------------------------

int Mle_GetCharWth(MleEdit* e, char16_t ch);
int32_t Mle_FindRtlRunEnd(const MleCell* cells, int32_t from, int32_t to);
int32_t Mle_FindLtrRunEnd(const MleCell* cells, int32_t from, int32_t to);
// The run against the paragraph's direction that starts at cell i, which the controls end at `through`: its
// last cell, with the neutral characters at its end left out. Those stand between the run and text of the
// paragraph's direction or the line's end, so they take the paragraph's direction, as the blank between two
// words and the stop that ends a sentence do; `last` < i when the run holds nothing else. The painters, the
// character boxes and the caret all cut runs so.
struct MleRun {
    int32_t last, through;
};
MleRun Mle_RunFrom(const MleCell* cells, int32_t i, int32_t n, bool rtlParagraph);
int32_t Mle_GetLnPos(MleEdit* e, int32_t line);
int32_t Mle_GetCharPos(MleEdit* e, int32_t col, int32_t line);
int32_t Mle_GetLnWth(MleEdit* e, int32_t line);
struct LineHit {
    int32_t line;
    int32_t top;
};
LineHit Mle_SearchLine(MleEdit* e, int32_t y);
struct CharHit {
    int32_t col;
    int32_t x;   // client x of the caret for that column
};
CharHit Mle_SearchChar(MleEdit* e, int32_t x, int32_t line);
// Where each character of a line stands as the painters place it: client x of its box, its width, and whether
// it stands at a right-to-left level.
struct MleCharBox {
    int32_t left, width;
    bool odd;
};
std::vector<MleCharBox> Mle_LineBoxes(MleEdit* e, int32_t line);
// The same for a line record that is not in the table (a line as painted with its commands hidden).
std::vector<MleCharBox> Mle_CellBoxes(MleEdit* e, const MleLine* ln);
int Mle_CalcScreenLns(MleEdit* e, int32_t first);
int Mle_PageUpLns(MleEdit* e);
int Mle_PageDownLns(MleEdit* e);
int Mle_VScroll(MleEdit* e, int code, int32_t pos);
int Mle_HScroll(MleEdit* e, int code, int32_t pos);
// The caret's client pixels from its position, given to the view.
int Mle_PlaceCaret(MleEdit* e);
int Mle_MoveCaretTo(MleEdit* e, int32_t col, int32_t line);
int Mle_LButtonDown(MleEdit* e, int32_t x, int32_t y);
void Mle_ScrollCaretIntoView(MleEdit* e);

// --- Painting ----------------------------------------------------------------------------------------------

// Where the painters' glyphs go: the window layer draws them through the font engine.
class MleGlyphSink {
public:
    virtual ~MleGlyphSink() = default;
    // (x, y): left edge and baseline in client pixels.
    virtual void DrawChar(char16_t ch, int x, int y) = 0;
    // Sets the text colour, returns the one it replaced.
    virtual uint32_t SetColor(uint32_t color) = 0;
};

struct PaintContext {
    MleGlyphSink* sink;
    int left, top, right, bottom;
};

// The cells of a line without command text (between '<' and '>'); count is replaced by the number kept. With
// `visible`, each original column's index among the kept cells, -1 for a column inside a command.
std::vector<MleCell> Mle_StripCommands(const MleCell* cells, uint32_t* count, std::vector<int32_t>* visible = nullptr);
int Mle_PaintLine(MleEdit* e, PaintContext* pc, int32_t line, int y, int offset);
int Mle_PaintRtlLine(MleEdit* e, PaintContext* pc, int32_t line, int y, int offset, int height);
int Mle_PaintBidiLine(MleEdit* e, PaintContext* pc, int32_t line, int y, int offset, int height);
// Draws the lines meeting the rectangle; the caller has filled the background and set the text colour.
void Mle_PaintText(MleEdit* e, PaintContext* pc);
void Mle_DrawChar(MleEdit* e, PaintContext* pc, char16_t ch, int x, int y, bool mark);

// --- Internal helpers shared by the engine's files ---------------------------------------------------------

namespace detail {
MleMeasurer& Measure(MleEdit* e);
MleLanguage& Language(MleEdit* e);
MleView& View(MleEdit* e);
void Error(MleEdit* e, const char* tag);
void OutOfResources(MleEdit* e);
bool SetCells(MleLine* ln, uint32_t capacity);  // grows or trims the cell array; false when it cannot
int8_t DeriveDirection(const MleCell* cells, uint32_t n);
// Puts the cells (an end cell last) in place of line `line`, cut into pieces a line can hold; lines are
// allocated before anything changes. Returns the number of lines it became, 0 on failure (nothing changed).
int32_t InstallLine(MleEdit* e, int32_t line, const std::vector<MleCell>& cells, int8_t direction, uint8_t flags);
bool InsertRecords(MleEdit* e, int32_t at, int32_t count);  // room for `count` new zeroed records at `at`
void SetVScrollRange(MleEdit* e);
bool RtlNextToCaret(MleEdit* e);
// Where inserted or loaded text is split into lines.
constexpr bool IsBreak(char16_t ch) { return ch == 13 || ch == 10 || ch == 0x2028 || ch == 0x2029 || ch == 0; }
constexpr int kTabStop = 40;
// The next tab stop to the right (a whole stop further when x stands on one), and to the left.
constexpr int32_t TabForward(int32_t x) { return (x >= 0 ? x / kTabStop + 1 : -((-x) / kTabStop)) * kTabStop; }
constexpr int32_t TabBack(int32_t x) {
    return x > 0 ? (x % kTabStop == 0 ? x - kTabStop : x - x % kTabStop) : -(((-x) / kTabStop) + 1) * kTabStop;
}
// A private level state seeded with a paragraph direction (unknown counts as left to right).
inline ovr2l::BidiLevelState SeededLevel(int8_t direction) {
    ovr2l::BidiLevelState st{};
    st.baseLevel = st.currentLevel = direction == kDirRtl ? 1 : 0;
    return st;
}
}  // namespace detail

}  // namespace mle
