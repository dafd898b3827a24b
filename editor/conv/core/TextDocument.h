// Text documents: the eight file formats an edit window is loaded from and saved to, the document slots that
// remember each pane's file, and the checks of a file's start against the format chosen for it. Window-free:
// the edit-window layer asks its questions through a callback and moves lines in and out of its windows.
#pragma once
#include "base/core/ByteCursor.h"
#include "editor/conv/core/ConvTable.h"
#include "editor/conv/core/Surrogates.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <utility>
#include <vector>

namespace conv {

// The suite's native UTF-16 file start: U+FEFF and the letters "OV" as UTF-16LE.
inline constexpr uint8_t UnicodeFileSignature[6] = {0xFF, 0xFE, 0x4F, 0x00, 0x56, 0x00};

enum DocFormat : uint32_t {
    kFormatNative = 1,    // "(OV 2.x)": the signature, then UTF-16LE
    kFormatBom = 2,       // "(BOM)": FF FE, then UTF-16LE
    kFormatNoHeader = 3,  // "(No-Header)": UTF-16LE
    kFormatReversed = 4,  // "(Byte Rev'd)": FE FF, then UTF-16BE
    kFormatUtf8 = 5,      // "(UTF-8)"
    kFormatUtf7 = 6,      // "(UTF-7)"
    kFormatAnsi = 7,      // "(ANSI)": each byte is U+0000..U+00FF
    kFormatOther = 8,     // "(Other)": one of the conversion tables
};
// The name of a format 1..8 as the file dialogs and recent-file entries show it; empty for other numbers.
std::u16string_view DocFormatName(uint32_t format);

// One slot per pane (0..5) and one for the lesson object file (6).
struct DocSlot {
    std::u16string path;
    std::u16string title;      // the file name without its folder
    std::u16string extension;  // from the last '.' of the title
    uint32_t format = 0;       // 0: not chosen yet, taken as 1
    bool lfEnds = false;       // the file loaded ended its lines with LF alone: its saves do the same
    int conversion = -1;       // format 8: the table the document was read or last written with; -1 none yet
};
inline constexpr int kDocSlotCount = 7;
inline constexpr int kLessonSlot = 6;

DocSlot& GetDocSlot(int slot);  // slots outside 0..6 give slot 0
uint32_t GetDocSlotFormat(int slot);
const std::u16string& GetDocSlotPath(int slot);
const std::u16string& GetDocSlotTitle(int slot);
void ClearDocSlot(int slot);
// Sets a slot from a name. Panes: a name ending in one of the eight format names after its last separator
// ("texts\a.txt(UTF-8)", "a.txt (BOM)") gives that format and the name before it, blanks trimmed, as the path;
// any other name is the path as it stands and keeps the slot's format (1 when none was chosen). The lesson slot
// takes the name with the extension ".OVA" and format 1.
void SetDocSlotName(std::u16string_view name, int slot);
// Sets a slot's path and format as they stand, with the title and extension they give.
void SetDocSlotFile(int slot, std::u16string_view path, uint32_t format);

// Path helpers over base/core/PathNames.h ('\' or '/' between components; a dot in a folder's name is no
// extension). The folder keeps a root's separator ("c:\").
std::u16string ReplaceExtension(std::u16string_view name, std::u16string_view extension);
void TrimTrailingLF(std::u16string& text);
std::u16string GetPathFolder(std::u16string_view path);
std::u16string GetPathFileName(std::u16string_view path);
// A window title after a load or save: its text up to " : " without a changes marker " *", then " : " and the
// slot's title.
std::u16string ComposeDocumentTitle(std::u16string_view windowTitle, std::u16string_view slotTitle);

// The three-button warnings of a load, by message id, and their answers.
inline constexpr int kWarnNativeFile = 325;    // a native file opened in another format
inline constexpr int kWarnPlainUnicode = 330;  // a BOM file opened in another format
inline constexpr int kWarnNoHeader = 320;      // a headerless file opened as UTF-16
inline constexpr int kAnswerFirst = 1000, kAnswerSecond = 1002, kAnswerCancel = 2;
using AskWarning = std::function<int(int messageId)>;

// Where the text of a file starts and how it is read, after the checks of its first bytes.
struct DocStart {
    bool cancelled = false;
    uint32_t format = kFormatNative;  // the slot's format after the answers
    size_t offset = 0;                // bytes skipped at the start
    bool swapped = false;             // UTF-16 with each unit's bytes swapped
};
// The checks of a file's start (for formats 1-4 and 7) against the chosen format, asking through `ask`.
DocStart CheckDocumentStart(uint32_t format, base::ByteSpan file, const AskWarning& ask);

// A line of an edit window: its text and whether it ends hard (CR LF in the file) or wraps softly.
struct DocLine {
    DocLine(std::u16string line = {}, bool hard = false) : text(std::move(line)), hardEnd(hard) {}
    std::u16string text;
    bool hardEnd = false;
    bool lfOnly = false;  // a hard end written as LF alone rather than CR LF
    // For a shaped line, what each character of `text` stands for (see ovr2l::ShapeArabicLine); empty otherwise.
    std::vector<uint8_t> sources;
};

// One line of a read document: where its text lies in the document's text and how it ends.
struct DocLineSpan {
    size_t from = 0, length = 0;
    bool hardEnd = false;
    bool lfOnly = false;
    bool shaped = false;  // its Arabic letters stand in their forms, and `sources` says what each one is
};
// A read document: the text of all its lines one after another, without their ends, and the lines in it.
struct DocText {
    std::u16string text;
    // Once a line was shaped, what each unit of `text` stands for (see ovr2l::ShapeArabicLine; 0 in lines not
    // shaped); empty while none was.
    std::vector<uint8_t> sources;
    std::vector<DocLineSpan> lines;

    std::u16string_view LineText(size_t i) const {
        return std::u16string_view(text).substr(lines[i].from, lines[i].length);
    }
    // Each line on its own, as a save takes them.
    std::vector<DocLine> Lines() const;
};

// A file read as `start` says. Format 8 reads through `table`, which must be loaded. Lines end at LF and U+2029
// (a CR before them is dropped, one missing marks the line lfOnly); the last line has no hard end. UTF-16 lines
// have their surrogate pairs folded into `map`; every line with Arabic is shaped. `corrupt` is set when a
// double-byte line held a broken pair.
DocText DecodeDocument(base::ByteSpan file, const DocStart& start, const ConvTable& table, SurrogateMap& map,
                       bool* corrupt = nullptr);
// True when a file's hard line ends were all LF alone (and it had one at least).
bool HasLfEnds(const DocText& doc);
// The bytes of a document in a format, its start included; placeholders are unfolded in every format. A hard end
// is CR LF, or LF alone on a line marked lfOnly.
std::string EncodeDocument(uint32_t format, const std::vector<DocLine>& lines, const ConvTable& table,
                           const SurrogateMap& map);
// How many characters of the lines (a supplementary character counting once) the format cannot hold and a save
// would write as blanks or marks instead: those outside U+0000..U+00FF in format 7, those the table lacks in
// format 8 (for a 7-bit table, also those it has no 7-bit form for). Unicode formats and remaps hold them all.
size_t CountUnwritableChars(uint32_t format, const std::vector<DocLine>& lines, const ConvTable& table,
                            const SurrogateMap& map);

}  // namespace conv
