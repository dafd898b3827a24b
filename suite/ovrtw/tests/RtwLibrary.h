// Test support for the rich-text window library: ovrtw.dll bound by ordinal as the suite's programs bind it, a
// parent window that records what its rich-text child tells it, and small picture files.
#pragma once

#include "suite/ovrtw/ovrtw.h"

#include <string>
#include <vector>

namespace rtwtest {

// Every export with its ordinal.
#define OVRTW_EXPORTS(X)                                                                                        \
    X(RTW_ClearPart, 9) X(RTW_ClearAll, 12) X(RTW_GetInputState, 20) X(RTW_GetAttributes, 22)                   \
    X(RTW_GetCaretVisible, 26) X(RTW_GetCaretPos, 27) X(RTW_HasText, 30) X(RTW_GetTextColor, 32)                \
    X(RTW_GetShownLineCount, 34) X(RTW_GetSizeLock, 35) X(RTW_GetTopLine, 39) X(RTW_GetLineCount, 40)           \
    X(RTW_HitSpan, 46) X(RTW_SetClearMode, 51) X(RTW_InsertChar, 52) X(RTW_InsertBitmap, 54)                    \
    X(RTW_InsertText, 55) X(RTW_InsertTextA, 56) X(RTW_Resize, 57) X(RTW_SetInputState, 64)                     \
    X(RTW_SetBackColor, 65) X(RTW_SetAttributes, 66) X(RTW_SetLanguage, 68) X(RTW_SetCaretVisible, 69)          \
    X(RTW_MoveCaret, 70) X(RTW_SetSwitchA, 72) X(RTW_SetFontSize, 73) X(RTW_SetTextColor, 74)                   \
    X(RTW_SetSwitchB, 77) X(RTW_SetTopLine, 79) X(RTW_ApplyFormat, 84) X(RTW_ReadWord, 89)                      \
    X(RTW_SetInputLine, 92) X(RTW_GetLinesHeight, 93) X(RTW_GetTextWidth, 94) X(RTW_DefineField, 95)            \
    X(RTW_SetCaretInLine, 96) X(RTW_SetWindowOption, 98) X(RTW_GetLineMetric, 99) X(RTW_GetLineHeight, 100)     \
    X(RTW_InsertBitmapScaled, 101) X(RTW_GetPictureFolder, 110) X(RTW_GetText, 111) X(RTW_TestChar, 112)         \
    X(RTW_EditAnswer, 114) X(RTW_GetPosInfo, 115) X(RTW_SetFont, 119)         \
    X(RTW_GetFieldState, 120) X(RTW_GetObjectText, 121) X(RTW_HitHotspot, 123) X(RTW_DragObject, 125)           \
    X(RTW_SetFieldWord, 126) X(RTW_SetFieldLong, 127) X(RTW_SetFieldValue, 128) X(RTW_SetFieldText, 129)        \
    X(RTW_SetCaretPos, 131) X(RTW_GetAnswerExtent, 132)  \
    X(RTW_PosFromPoint, 133) X(RTW_SetFieldFlag, 135) X(RTW_DefineObject, 138)   \
    X(RTW_ReplaceText, 140)

// The library, loaded once for the process (its window class lives as long as it does).
struct Rtw {
    HMODULE module = nullptr;
#define OVRTW_MEMBER(name, ordinal) decltype(&::name) name = nullptr;
    OVRTW_EXPORTS(OVRTW_MEMBER)
#undef OVRTW_MEMBER
};
const Rtw& Library();

struct ExportName {
    const char* name;
    int ordinal;
};
extern const std::vector<ExportName> kExports;

// What a parent window received from its children.
struct Received {
    UINT msg;
    WPARAM wp;
    LPARAM lp;
};

// A top-level window with one rich-text child that fills its client area, created with the style bits and
// the creation sequence of a lesson window.
class Host {
public:
    explicit Host(int width = 600, int height = 400, DWORD rtwStyle = 3, bool visible = false);
    ~Host();
    Host(const Host&) = delete;
    Host& operator=(const Host&) = delete;

    HWND Window() const { return window_; }
    HWND Rtw() const { return rtw_; }
    std::vector<Received>& Log();
    // The messages of the log with these numbers only.
    std::vector<Received> Only(std::initializer_list<UINT> messages);

private:
    HWND window_ = nullptr;
    HWND rtw_ = nullptr;
};

// The window's state as the registered dump message gives it, and its text as WM_GETTEXT gives it, in UTF-8.
std::string Dump(HWND rtw);
std::string Text(HWND rtw);
std::string Utf8(const std::wstring& text);

// Writes a 24-bit .bmp of `width` x `height` whose pixel (x, y) is colour(x, y) (0x00RRGGBB); returns the path.
std::string WriteBitmap(const std::wstring& folder, const std::string& name, int width, int height,
                        unsigned (*colour)(int x, int y));

}  // namespace rtwtest
