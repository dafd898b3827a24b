// The library's exports: each finds its window, keeps its arguments within the document and the window, and
// turns every failure into its failure value.
#include "suite/ovrtw/ovrtw.h"
#include "suite/ovrtw/win/RtwWindow.h"

#include "base/core/AnsiText.h"
#include "scripts/rtl/core/BidiLevels.h"
#include "base/core/PathNames.h"

#include <algorithm>
#include <cstring>
#include <string>

using namespace ovrtw;

namespace {

// Runs `body` on the window of `rtw`; `failure` when there is none or the body throws.
template <class R, class F>
R OnWindow(HWND rtw, R failure, F&& body) {
    // Exceptions stop here because the callers come through a C interface. R is taken from the
    // failure value, which is why some exports pass ULONGLONG(0): with a plain 0 a packed position
    // would be cut to an int.
    try {
        CRtwWindow* w = FromHandle(rtw);
        return w ? body(*w) : failure;
    } catch (...) {
        return failure;
    }
}

std::u16string Units(const wchar_t* text, size_t limit = kMaxItemText) {
    std::u16string out;
    if (!text) return out;
    // The limit is tested before the unit is read, so a buffer filled to the limit needs no
    // terminator.
    for (size_t i = 0; i < limit && text[i]; ++i) out.push_back(char16_t(text[i]));
    return out;
}

std::string Name(const char* name) {
    // At most 256 bytes are looked at, even when no terminator follows. Null becomes an empty
    // name, which the exports that define items refuse.
    return name ? ClampName(std::string_view(name, strnlen(name, 256))) : std::string();
}

// The digits and the minus sign are ASCII, so each char widens to one unit. The wide parameter
// holds both a WORD of 65535 and a negative LONG unchanged.
std::u16string Number(long long v) {
    const std::string s = std::to_string(v);
    return std::u16string(s.begin(), s.end());
}

// Sets something on a named item and draws the window again; 0 when the name is unknown.
template <class F>
int OnItem(HWND rtw, const char* name, F&& change) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        InlineItem* item = w.Doc().FindItem(Name(name));
        if (!item) return 0;
        change(*item);
        w.ItemsChanged();
        return 1;
    });
}

// The windows an object lookup searches: the given object window, or those inside the lesson window, or all.
std::vector<HWND> SearchWindows(HWND lessonWindow, HWND objectWindow) {
    // The handle is passed on untested; the callers put each one through FromHandle and skip those
    // without a window.
    if (objectWindow) return {objectWindow};
    std::vector<HWND> all = AllRtwWindows();
    if (!lessonWindow) return all;
    std::vector<HWND> inside;
    // The lesson window itself counts too, and IsChild also accepts windows nested more deeply
    // than direct children.
    for (HWND h : all)
        if (h == lessonWindow || IsChild(lessonWindow, h)) inside.push_back(h);
    return inside;
}

}  // namespace

extern "C" {

// --- Text at the caret ------------------------------------------------------------------------------------

int WINAPI RTW_InsertText(HWND rtw, const wchar_t* text, int length) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        if (!text) return 0;
        // A positive length is an upper bound, and a terminator before it still ends the text:
        // length 3 with "ab" writes 2 units. Zero or a negative length reads up to the terminator.
        const size_t n = length > 0 ? wcsnlen(text, size_t(length)) : wcslen(text);
        w.Doc().Write(std::u16string_view(reinterpret_cast<const char16_t*>(text), n));
        w.TextChanged();
        return 1;
    });
}

int WINAPI RTW_InsertTextA(HWND rtw, const char* text) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        if (!text) return 0;
        // The text is widened first because the document takes UTF-16; wchar_t has 16 bits on
        // Windows, so the units are copied one to one.
        const std::wstring wide = base::WidenAnsi(text);
        w.Doc().Write(std::u16string(wide.begin(), wide.end()));
        w.TextChanged();
        return 1;
    });
}

int WINAPI RTW_InsertChar(HWND rtw, UINT unit) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        // The cast below would keep only the low 16 bits and turn 0x10041 into the letter A, so
        // larger values are refused.
        if (unit > 0xFFFF) return 0;
        const bool written = w.Doc().WriteChar(char16_t(unit));
        w.TextChanged();
        // Line ends count as accepted even when WriteChar reports that it wrote no character.
        return written || unit == '\r' || unit == '\n' ? 1 : 0;
    });
}

ULONGLONG WINAPI RTW_ReplaceText(HWND rtw, ULONGLONG from, ULONGLONG to, const wchar_t* text, int length) {
    return OnWindow(rtw, ULONGLONG(0), [&](CRtwWindow& w) -> ULONGLONG {
        if (!text) return 0;
        // Length has the same meaning as in RTW_InsertText. An empty text is valid and replaces
        // the span with nothing, while a null pointer fails.
        const size_t n = length > 0 ? wcsnlen(text, size_t(length)) : wcslen(text);
        const Position end = w.Doc().Replace(UnpackPosition(from), UnpackPosition(to),
                                             std::u16string_view(reinterpret_cast<const char16_t*>(text), n));
        w.TextChanged();
        // The caller gets the end of the replacement, packed like the two positions it passed in.
        return PackPosition(end);
    });
}

int WINAPI RTW_InsertBitmap(HWND rtw, const char* path, const char* name) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        if (!path) return 0;
        return w.InsertPicture(path, Name(name), 0, 0) ? 1 : 0;
    });
}

int WINAPI RTW_InsertBitmapScaled(HWND rtw, int height, int width, const char* path) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        if (!path) return 0;
        // The export takes height before width but InsertPicture wants width first, so the two
        // change places here. The picture gets no name.
        return w.InsertPicture(path, std::string(), width, height) ? 1 : 0;
    });
}

// --- Clearing ---------------------------------------------------------------------------------------------

int WINAPI RTW_ClearAll(HWND rtw) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        // Mode 0 clears from the caret on; any other mode empties the whole document.
        if (w.ClearMode() == 0) {
            w.Doc().ClearFromCaret();
        } else {
            w.Doc().Clear();
        }
        w.TextChanged();
        return 1;
    });
}

int WINAPI RTW_SetClearMode(HWND rtw, int mode) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        const int old = w.ClearMode();
        w.SetClearMode(mode);
        // The mode before the change is returned, so a 0 can mean either that mode or that there
        // is no window.
        return old;
    });
}

int WINAPI RTW_ClearPart(HWND rtw, int mode) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        if (mode == 1) {
            w.Doc().ClearLine();
        } else if (mode == 2) {
            w.Doc().ClearRestOfLine();
        } else {
            // An unknown mode leaves before TextChanged, with the document untouched.
            return 0;
        }
        w.TextChanged();
        return 1;
    });
}

int WINAPI RTW_GetText(HWND rtw, int column1, int line1, int column2, int line2, int byteLimit, wchar_t* buffer,
                       int /*flag*/) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        // The limit counts bytes and includes the terminator, so there must be room for at least
        // one unit.
        if (!buffer || byteLimit < int(sizeof(wchar_t))) return 0;
        const Document& doc = w.Doc();
        auto clamp = [](int v) { return uint32_t(std::clamp(v, 1, int(kMaxLines))); };
        std::u16string text;
        // Four zeros ask for the whole text; a single nonzero value switches to a span, whose
        // zeros are then raised to 1.
        if (column1 == 0 && line1 == 0 && column2 == 0 && line2 == 0) {
            text = doc.AllText();
        } else {
            // The column may be one past the last, which is the position behind the final
            // character of a full line.
            const Position from{clamp(line1), uint32_t(std::clamp(column1, 1, int(kMaxColumns) + 1))};
            // With line2 and column2 both 0 the span runs to the end: this position lies behind
            // the last possible line.
            Position to{kMaxLines + 1, 1};
            if (line2 != 0 || column2 != 0)
                to = Position{clamp(line2), uint32_t(std::clamp(column2, 1, int(kMaxColumns) + 1))};
            text = doc.Text(from, to);
        }
        // One unit is kept for the terminator: 10 bytes hold 4 units of text. Longer text is cut
        // and the call still returns 1.
        const size_t room = size_t(byteLimit) / sizeof(wchar_t) - 1;
        const size_t n = std::min(text.size(), room);
        std::copy_n(text.data(), n, reinterpret_cast<char16_t*>(buffer));
        buffer[n] = 0;
        return 1;
    });
}

int WINAPI RTW_HasText(HWND rtw) {
    return OnWindow(rtw, 0, [](CRtwWindow& w) { return w.Doc().HasText() ? 1 : 0; });
}

// --- Format -----------------------------------------------------------------------------------------------

UINT WINAPI RTW_GetAttributes(HWND rtw) {
    return OnWindow(rtw, 0u, [](CRtwWindow& w) { return UINT(w.Doc().Format().style); });
}

UINT WINAPI RTW_SetAttributes(HWND rtw, UINT style) {
    return OnWindow(rtw, 0u, [&](CRtwWindow& w) {
        // Read before the change and returned, so that a caller can set its own attributes and put
        // the old ones back. The text colour, size and language exports work the same way.
        const UINT old = w.Doc().Format().style;
        w.Doc().SetStyle(style);
        return old;
    });
}

COLORREF WINAPI RTW_GetTextColor(HWND rtw) {
    return OnWindow(rtw, COLORREF(0), [](CRtwWindow& w) { return COLORREF(w.Doc().Format().textColor); });
}

COLORREF WINAPI RTW_SetTextColor(HWND rtw, COLORREF color) {
    return OnWindow(rtw, COLORREF(0), [&](CRtwWindow& w) {
        // The failure value 0 is also the colour black, so a caller cannot tell the two apart.
        const COLORREF old = w.Doc().Format().textColor;
        w.Doc().SetTextColor(color);
        return old;
    });
}

COLORREF WINAPI RTW_SetBackColor(HWND rtw, COLORREF color) {
    return OnWindow(rtw, COLORREF(0), [&](CRtwWindow& w) {
        const COLORREF old = w.BackColor();
        w.SetBackColor(color);
        return old;
    });
}

UINT WINAPI RTW_SetFontSize(HWND rtw, UINT sizeClass) {
    return OnWindow(rtw, 0u, [&](CRtwWindow& w) {
        const UINT old = w.Doc().Format().sizeClass;
        w.Doc().SetSizeClass(sizeClass);
        return old;
    });
}

int WINAPI RTW_SetFont(HWND rtw, const char* face) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        // A null face is passed on as an empty name. The view points into the caller's string, of
        // which at most 256 bytes are read.
        w.Doc().SetFace(face ? std::string_view(face, strnlen(face, 256)) : std::string_view());
        return 1;
    });
}

UINT WINAPI RTW_SetLanguage(HWND rtw, UINT languageId) {
    return OnWindow(rtw, 0u, [&](CRtwWindow& w) {
        const UINT old = w.Doc().Format().language;
        w.Doc().SetLanguage(languageId);
        return old;
    });
}

int WINAPI RTW_SetSwitchA(HWND rtw, int on) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        const int old = w.SwitchA();
        // Any nonzero value switches it on; the setting from before the call is returned.
        w.SetSwitchA(on != 0);
        return old;
    });
}

int WINAPI RTW_SetSwitchB(HWND rtw, int on) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        const int old = w.SwitchB();
        w.SetSwitchB(on != 0);
        return old;
    });
}

int WINAPI RTW_SetWindowOption(HWND rtw, UINT option) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        // Only 0xFFFF does anything: it writes a kColumnStep at the caret. Every other option
        // returns 0.
        if (option != 0xFFFF) return 0;
        w.Doc().WriteChar(kColumnStep);
        w.TextChanged();
        return 1;
    });
}

int WINAPI RTW_ApplyFormat(HWND rtw) {
    return OnWindow(rtw, 0, [](CRtwWindow& w) {
        w.Doc().MakeFormatBase();
        w.Redraw();
        return 1;
    });
}

DWORD WINAPI RTW_GetInputState(HWND rtw) {
    return OnWindow(rtw, DWORD(0), [](CRtwWindow& w) {
        const CellFormat& f = w.Doc().Format();
        // Style takes bits 0 to 7, the size class bits 8 to 11 and the language the upper 16:
        // style 3, size class 2 and language 0x0409 give 0x04090203. RTW_SetInputState takes the
        // value apart in the same way, so the two must change together.
        return DWORD(f.style & 0xFF) | DWORD(f.sizeClass & 0xF) << 8 | DWORD(f.language) << 16;
    });
}

int WINAPI RTW_SetInputState(HWND rtw, DWORD state) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        // Starts from the format in force, so that what the packed state does not carry, such as
        // the face and the text colour, stays as it is.
        CellFormat f = w.Doc().Format();
        f.style = uint16_t(state & 0xFF);
        // Four bits can hold numbers outside the valid size classes, hence the clamp.
        f.sizeClass = ClampSizeClass((state >> 8) & 0xF);
        f.language = uint16_t(state >> 16);
        w.Doc().SetFormat(f);
        return 1;
    });
}

// --- Caret ------------------------------------------------------------------------------------------------

int WINAPI RTW_GetCaretVisible(HWND rtw) {
    return OnWindow(rtw, 0, [](CRtwWindow& w) { return w.CaretShown() ? 1 : 0; });
}

int WINAPI RTW_SetCaretVisible(HWND rtw, int shown) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        const int old = w.CaretShown();
        w.ShowCaret(shown != 0);
        return old;
    });
}

ULONGLONG WINAPI RTW_GetCaretPos(HWND rtw) {
    // Without a window the answer is the packed default position, not 0.
    return OnWindow(rtw, ULONGLONG(PackPosition(Position{})),
                    [](CRtwWindow& w) { return ULONGLONG(PackPosition(w.Doc().Caret())); });
}

int WINAPI RTW_SetCaretPos(HWND rtw, int line, int column) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        w.Settle();  // what was written before follows the caret where it was
        w.Doc().SetCaret(line, column);
        w.CaretChanged();
        return 1;
    });
}

int WINAPI RTW_MoveCaret(HWND rtw, int line, int column) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        // Settle has to come before the caret moves, as in RTW_SetCaretPos.
        w.Settle();
        w.Doc().SetCaret(line, column);
        // The top line is remembered so that the whole window is redrawn only when scrolling to
        // the caret really moved the text.
        const uint32_t top = w.Layout().TopLine();
        w.Layout().ScrollToCaret();
        if (w.Layout().TopLine() != top) w.Redraw();
        w.CaretChanged();
        return 1;
    });
}

int WINAPI RTW_SetCaretInLine(HWND rtw, int line, int mode) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        // The same order as in the other caret exports: settle, move, then report the new caret.
        w.Settle();
        w.Doc().SetCaretInLine(line, mode);
        w.CaretChanged();
        return 1;
    });
}

// --- Lines and the window ---------------------------------------------------------------------------------

int WINAPI RTW_GetLineCount(HWND rtw) {
    return OnWindow(rtw, 0, [](CRtwWindow& w) { return int(w.Doc().LineCount()); });
}

int WINAPI RTW_GetShownLineCount(HWND rtw) {
    return OnWindow(rtw, 0, [](CRtwWindow& w) { return int(w.Layout().ShownLineCount()); });
}

int WINAPI RTW_GetTopLine(HWND rtw) {
    return OnWindow(rtw, 0, [](CRtwWindow& w) { return int(w.Layout().TopLine()); });
}

int WINAPI RTW_SetTopLine(HWND rtw, int line) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        w.Layout().SetTopLine(line);
        w.Redraw();
        // Read back from the layout, so the caller learns the line now at the top and not merely
        // the one it asked for.
        return int(w.Layout().TopLine());
    });
}

int WINAPI RTW_GetLinesHeight(HWND rtw, int first, int last) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) { return int(w.Layout().LinesHeight(first, last)); });
}

int WINAPI RTW_GetLineHeight(HWND rtw, int line) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        // Clamped before the cast to unsigned, where -1 would become 4294967295.
        return w.Layout().LineHeight(uint32_t(std::clamp(line, 1, int(kMaxLines))));
    });
}

int WINAPI RTW_GetTextWidth(HWND rtw, int columns) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) { return int(w.Layout().TextWidth(columns)); });
}

ULONGLONG WINAPI RTW_GetLineMetric(HWND rtw, int line) {
    return OnWindow(rtw, ULONGLONG(0), [&](CRtwWindow& w) { return ULONGLONG(w.Layout().LineMetric(line)); });
}

int WINAPI RTW_SetInputLine(HWND rtw, int line) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        // Nothing is stored here; the line, clamped into the document's range, is drawn at once.
        w.DrawLineNow(uint32_t(std::clamp(line, 1, int(kMaxLines))));
        return 1;
    });
}

int WINAPI RTW_Resize(HWND rtw, int width, int height) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        // SWP_NOMOVE makes the two zeros meaningless and SWP_NOZORDER the null handle, so only the
        // size changes. SWP_NOACTIVATE leaves the active window as it is.
        return SetWindowPos(w.Handle(), nullptr, 0, 0, std::clamp(width, 0, 32767), std::clamp(height, 0, 32767),
                            SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE)
                   ? 1
                   : 0;
    });
}

int WINAPI RTW_GetSizeLock(HWND rtw) {
    return OnWindow(rtw, 0, [](CRtwWindow& w) { return w.SizeLock() ? 1 : 0; });
}

// --- Fields and objects -----------------------------------------------------------------------------------

int WINAPI RTW_DefineField(HWND rtw, const char* name, const wchar_t* text, int a, int b, int c) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        const std::string n = Name(name);
        // Items are found again by name alone, so one without a name could never be addressed.
        if (n.empty()) return 0;
        InlineItem field;
        field.kind = ItemKind::Field;
        field.name = n;
        field.text = Units(text);
        field.style = a;
        field.value1 = b;
        field.value2 = c;
        // Check boxes and radio buttons start unchecked. Other fields get kStateOther, which
        // RTW_GetFieldState treats as neither checked nor unchecked.
        field.state = a == kCheckBox || a == kRadioButton ? kStateUnchecked : kStateOther;
        // Buttons take the text colour in force and the button face; the colour commands change both later.
        field.textColor = w.Doc().Format().textColor;
        // A flat button takes the window's background colour instead of the button face. The mask
        // keeps the 24 colour bits.
        field.backColor = a == kFlatButton ? w.BackColor() & 0xFFFFFF : GetSysColor(COLOR_BTNFACE) & 0xFFFFFF;
        w.FindButtonPicture(field);
        // A known name is defined again in place, whatever kind of item bore it before.
        // RTW_DefineObject differs: it leaves a field a field.
        if (InlineItem* old = w.Doc().FindItem(n)) {
            // The place has to be copied before the assignment overwrites the old item.
            field.at = old->at;
            *old = std::move(field);
            w.ItemsChanged();
            return 1;
        }
        // A new item takes a place in the text, so success is reported with TextChanged, while a
        // redefinition needs only ItemsChanged. If the document refuses the item, nothing is
        // redrawn.
        if (!w.Doc().InsertItem(std::move(field))) return 0;
        w.TextChanged();
        return 1;
    });
}

int WINAPI RTW_DefineObject(HWND rtw, const char* name, int a, int b, int c, int d, COLORREF text, COLORREF back,
                            int e) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        const std::string n = Name(name);
        if (n.empty()) return 0;
        InlineItem object;
        object.kind = ItemKind::Object;
        object.name = n;
        // A new object gets its name as caption; one defined again gets its old caption back
        // further down.
        object.text = std::u16string(n.begin(), n.end());
        object.style = a;
        // Negative extents become 0 and large ones stop at kMaxItemExtent.
        object.width = std::clamp(b, 0, kMaxItemExtent);
        object.height = std::clamp(c, 0, kMaxItemExtent);
        object.value1 = d;
        object.value2 = e;
        // The value d is kept in value1 in any case. It also sets the check state when the object
        // is not a shape and d is one of the two check values.
        object.state = !object.IsShape() && (d == kStateChecked || d == kStateUnchecked) ? uint8_t(d)
                                                                                         : uint8_t(kStateOther);
        object.textColor = text & 0xFFFFFF;
        object.backColor = back & 0xFFFFFF;
        if (InlineItem* old = w.Doc().FindItem(n)) {
            // A field (a button the lesson created) keeps what it is and takes the colours; an object is
            // defined again where it stands, with its caption.
            if (old->kind != ItemKind::Object) {
                // Only the two colours pass to the field; the size, style and values given in this
                // call are dropped.
                old->textColor = object.textColor;
                old->backColor = object.backColor;
                w.ItemsChanged();
                return 1;
            }
            // Caption and place are taken from the old object before it is overwritten; otherwise
            // both would be lost.
            object.text = old->text;
            object.at = old->at;
            *old = std::move(object);
            w.ItemsChanged();
            return 1;
        }
        if (!w.Doc().InsertItem(std::move(object))) return 0;
        w.TextChanged();
        return 1;
    });
}

int WINAPI RTW_SetFieldWord(HWND rtw, const char* name, WORD value) {
    return OnItem(rtw, name, [&](InlineItem& item) {
        if (item.IsCheckable()) {
            // For a checkable item only kStateChecked checks it; any other number unchecks it.
            // Other items show the number as their text.
            item.state = value == kStateChecked ? kStateChecked : kStateUnchecked;
        } else {
            item.text = Number(value);
        }
    });
}

int WINAPI RTW_SetFieldLong(HWND rtw, const char* name, LONG value) {
    // Unlike RTW_SetFieldWord, this writes the number as text for checkable items too and leaves
    // their state alone.
    return OnItem(rtw, name, [&](InlineItem& item) { item.text = Number(value); });
}

int WINAPI RTW_SetFieldValue(HWND rtw, const char* name, DWORD state) {
    return OnItem(rtw, name, [&](InlineItem& item) {
        // Values other than the two check states become kStateOther, so this call can also take an
        // item out of both, which RTW_SetFieldFlag cannot.
        item.state = state == kStateChecked || state == kStateUnchecked ? uint8_t(state) : uint8_t(kStateOther);
    });
}

int WINAPI RTW_SetFieldText(HWND rtw, const char* name, const wchar_t* text) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        InlineItem* item = w.Doc().FindItem(Name(name));
        if (!item) return 0;
        // A null text empties the caption.
        item->text = Units(text);
        // A graphic button's picture is looked up again after its text changes, so the new text
        // must already be in place.
        if (item->kind == ItemKind::Field && item->style == kGraphicButton) {
            w.FindButtonPicture(*item);
            w.Doc().Touch();
            w.TextChanged();  // its size follows the picture
        } else {
            w.ItemsChanged();
        }
        return 1;
    });
}

int WINAPI RTW_SetFieldFlag(HWND rtw, const char* name, WORD checked) {
    return OnItem(rtw, name, [&](InlineItem& item) { item.state = checked ? kStateChecked : kStateUnchecked; });
}

int WINAPI RTW_GetFieldState(HWND lessonWindow, HWND objectWindow, const char* name, int state) {
    // Several windows may be searched, so OnWindow does not fit and the guard against exceptions
    // is repeated here.
    try {
        const std::string n = Name(name);
        if (n.empty()) return 0;
        // The first window that has the item decides; later ones with the same name are not asked.
        for (HWND h : SearchWindows(lessonWindow, objectWindow)) {
            CRtwWindow* w = FromHandle(h);
            const InlineItem* item = w ? w->Doc().FindItem(n) : nullptr;
            if (!item) continue;
            // Asked about a click of the window (its handle given as the object parameter): the click must have
            // landed on this item, so that a click on one button is no answer about another.
            if (objectWindow && !SameName(w->Clicked(), n)) return 0;
            // On both sides everything but the two check values becomes 0, so a question about any
            // other state is answered with 1 for an item that is neither checked nor unchecked.
            const int has = item->state == kStateChecked || item->state == kStateUnchecked ? item->state : 0;
            const int wanted = state == kStateChecked || state == kStateUnchecked ? state : 0;
            return has == wanted ? 1 : 0;
        }
        return 0;
    } catch (...) {
        return 0;
    }
}

int WINAPI RTW_GetObjectText(HWND objectWindow, const char* name, wchar_t* buffer, int size) {
    try {
        const std::string n = Name(name);
        if (!buffer || size < 1 || n.empty()) return 0;
        // Emptied first, so that the caller finds a valid empty string when no window has the
        // item.
        buffer[0] = 0;
        for (HWND h : SearchWindows(nullptr, objectWindow)) {
            CRtwWindow* w = FromHandle(h);
            const InlineItem* item = w ? w->Doc().FindItem(n) : nullptr;
            if (!item) continue;
            // Size counts units and includes the terminator: with size 5 the caption "Answer" is
            // cut to 4 units.
            const size_t count = std::min(item->text.size(), size_t(size) - 1);
            std::copy_n(item->text.data(), count, reinterpret_cast<char16_t*>(buffer));
            buffer[count] = 0;
            // The number of units copied; 0 therefore stands for an empty caption as well as for
            // an item not found.
            return int(count);
        }
        return 0;
    } catch (...) {
        return 0;
    }
}

// --- Hit tests --------------------------------------------------------------------------------------------

int WINAPI RTW_HitSpan(HWND rtw, ULONGLONG from, ULONGLONG to, int x, int y) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        return w.Layout().SpanHit(UnpackPosition(from), UnpackPosition(to), x, y) ? 1 : 0;
    });
}

int WINAPI RTW_HitHotspot(HWND rtw, const char* name, int x, int y, DWORD topLeft, DWORD bottomRight) {
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        const InlineItem* item = w.Doc().FindItem(Name(name));
        Box box;
        // The order matters: the box is filled by ItemBox and may be tested only after that call
        // has succeeded.
        if (!item || !w.Layout().ItemBox(*item, &box) || !box.Contains(x, y)) return 0;
        // Two zero corners stand for the whole item.
        if (topLeft == 0 && bottomRight == 0) return 1;
        // Each corner holds x in its low word and y in its high word, measured from the item's top
        // left.
        const int left = LOWORD(topLeft), top = HIWORD(topLeft), right = LOWORD(bottomRight),
                  bottom = HIWORD(bottomRight);
        // The corners may come in either order. For an item at 100,50 the corners 10,5 and 40,20
        // give the area from 110,55 to 140,70. The point is already known to be inside the item,
        // so a part reaching beyond it gains nothing.
        const Box part{box.left + std::min(left, right), box.top + std::min(top, bottom),
                       box.left + std::max(left, right), box.top + std::max(top, bottom)};
        return part.Contains(x, y) ? 1 : 0;
    });
}

int WINAPI RTW_DragObject(HWND objectWindow, const char* name, const char* target, int mode) {
    return OnWindow(objectWindow, 0, [&](CRtwWindow& w) {
        const std::string n = Name(name), t = Name(target);
        if (n.empty()) return 0;
        switch (mode) {
        // Modes 0 and 1 only compare names with what the window recorded about dragging; mode 2
        // alone changes the item.
        case 0: return SameName(w.DragSource(), n) ? 1 : 0;
        // Source and target must both match, and an empty target name is refused without a
        // comparison.
        case 1: return !t.empty() && SameName(w.DropSource(), n) && SameName(w.DropTarget(), t) ? 1 : 0;
        case 2: {
            InlineItem* item = w.Doc().FindItem(n);
            if (!item) return 0;
            item->done = true;
            w.ItemsChanged();
            return 1;
        }
        default: return 0;
        }
    });
}

ULONGLONG WINAPI RTW_PosFromPoint(HWND rtw, int x, int y) {
    return OnWindow(rtw, ULONGLONG(PackPosition(Position{})),
                    [&](CRtwWindow& w) { return ULONGLONG(PackPosition(w.Layout().PositionFromPoint(x, y))); });
}

// --- No window --------------------------------------------------------------------------------------------

WORD WINAPI RTW_ReadWord(const BYTE** cursor) {
    // A null cursor gives 0, the same as a stored zero word. The caller must make sure that two
    // bytes can be read, since no end is passed.
    if (!cursor || !*cursor) return 0;
    const BYTE* p = *cursor;
    *cursor = p + 2;
    // Low byte first: the bytes 34 12 give 0x1234. Reading byte by byte lets the cursor stand at
    // an odd address, and the caller's pointer has already moved on by 2.
    return WORD(p[0] | WORD(p[1]) << 8);
}

int WINAPI RTW_GetPictureFolder(char* buffer, int size) {
    try {
        if (!buffer || size < 1) return 0;
        buffer[0] = 0;
        char module[MAX_PATH] = {};
        // Asked for the library's own module, so the folder lies beside the library and not beside
        // the program that loaded it.
        const DWORD n = GetModuleFileNameA(LibraryInstance(), module, MAX_PATH);
        // A result equal to the buffer size means that the path was cut, so it counts as failure
        // like 0.
        if (n == 0 || n >= MAX_PATH) return 0;
        const std::string folder = base::JoinPath(base::FolderOf(std::string_view(module, n)), "Pictures");
        // The folder is copied whole or not at all: 30 characters need a size of 31. On failure
        // the buffer keeps the empty string set above.
        if (folder.size() + 1 > size_t(size)) return 0;
        std::memcpy(buffer, folder.c_str(), folder.size() + 1);
        return 1;
    } catch (...) {
        return 0;
    }
}

}  // extern "C"

// --- Answer field (right-to-left support) -----------------------------------------------------------------

namespace {

// The four marks that open an embedding or override; the closing kPdf is not one of them.
bool IsOpeningMark(char16_t ch) { return ch == ovr2l::kLre || ch == ovr2l::kRle || ch == ovr2l::kLro || ch == ovr2l::kRlo; }

void LevelsOf(std::u16string_view text, ovr2l::BidiLevelState* st) {
    // The base level is the one input taken from the state, so the caller must have set it. It is
    // saved because the next statement resets the whole record.
    const int32_t base = st->baseLevel;
    *st = ovr2l::BidiLevelState{};
    st->baseLevel = base;
    st->currentLevel = std::clamp(base, 0, int32_t(ovr2l::kMaxLevel));
    // Starting from the clamped base level, the marks are applied in text order, so the state ends
    // as it stands behind the last character.
    for (char16_t ch : text) ovr2l::ApplyEmbeddingControl(ch, st);
}

}  // namespace

int WINAPI RTW_TestChar(const wchar_t* units, int count) {
    if (!units || count <= 0) return 0;
    // At most 100 units are looked at, and count alone ends the text, because a terminator is not
    // looked for.
    for (int i = 0; i < count && i < 100; ++i) {
        const char16_t ch = char16_t(units[i]);
        // The range from kLre to kRlo also takes in kPdf, which Unicode places between the
        // embedding and the override marks.
        if (ovr2l::IsRtlChar(ch) || (ch >= ovr2l::kLre && ch <= ovr2l::kRlo)) return 1;
    }
    return 0;
}

int WINAPI RTW_EditAnswer(wchar_t* answer, void* levelState, int* caret, int /*afterDelete*/) {
    try {
        if (!answer || !caret) return -1;
        // At most 99 units are read, so the answer and its terminator fit in 100. The text can
        // only get shorter, which allows writing it back in place.
        std::u16string text = Units(answer, 99);
        int pos = std::clamp(*caret, 0, int(text.size()));
        int removed = 0;
        // Written as i + 1 < size because size - 1 would wrap round to a huge number for an empty
        // answer.
        for (size_t i = 0; i + 1 < text.size();) {
            const char16_t a = text[i], b = text[i + 1];
            if (IsOpeningMark(a) && (b == ovr2l::kPdf || b == a)) {
                // An opening mark closed at once encloses nothing, so both go; of two equal
                // opening marks in a row only one goes.
                const size_t n = b == ovr2l::kPdf ? 2 : 1;
                text.erase(i, n);
                // The caret moves back by the removed units that stood before it. With 2 units
                // removed at index 2, a caret at 6 goes to 4, and one at 3 goes to 2.
                if (int(i) < pos) pos -= std::min(int(n), pos - int(i));
                removed += int(n);
                // A removal can bring a new pair together, so the scan steps back one. In LRE RLE
                // PDF PDF the inner pair goes first, then the outer one is found, and 4 units are
                // removed.
                if (i > 0) --i;
                continue;
            }
            ++i;
        }
        std::copy(text.begin(), text.end(), reinterpret_cast<char16_t*>(answer));
        answer[text.size()] = 0;
        *caret = pos;
        // Only the text before the corrected caret counts, so the state describes the place where
        // typing goes on. A null state is allowed.
        if (levelState) LevelsOf(std::u16string_view(text).substr(0, size_t(pos)), static_cast<ovr2l::BidiLevelState*>(levelState));
        return removed;
    } catch (...) {
        return -1;
    }
}

int WINAPI RTW_GetPosInfo(HWND rtw, int line, int column, void* levelState) {
    if (!levelState) return 0;
    return OnWindow(rtw, 0, [&](CRtwWindow& w) {
        const uint32_t l = uint32_t(std::clamp(line, 1, int(kMaxLines)));
        // One column past the last is allowed, as in RTW_GetText.
        const uint32_t c = uint32_t(std::clamp(column, 1, int(kMaxColumns) + 1));
        // The levels are worked out from the start of the line up to the column, beginning with
        // the base level already in the caller's record.
        LevelsOf(w.Doc().Text(Position{l, 1}, Position{l, c}), static_cast<ovr2l::BidiLevelState*>(levelState));
        return 1;
    });
}

int WINAPI RTW_GetAnswerExtent(HWND rtw, int line, int column) {
    // Zeroed, so the line is taken with base level 0.
    ovr2l::BidiLevelState st{};
    if (!RTW_GetPosInfo(rtw, line, column, &st)) return 0;
    // Odd levels run from right to left. Level 1 or 3 is returned as it is, while level 2 gives 0,
    // as does a missing window.
    return st.currentLevel % 2 != 0 ? st.currentLevel : 0;
}
