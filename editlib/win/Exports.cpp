// The window exports: creating and destroying edit windows, text in and out, read-only state, language,
// settings forwarded to a window's interface, and services forwarded to the language library.
#include "editlib/core/EditWindowText.h"
#include "editor/conv/win/EditorDialogs.h"
#include "editor/mle/win/MleFindWin.h"
#include "editor/mle/win/MleWindow.h"
#include "editlib/win/UniDll.h"
#include "compat/win/Guards.h"
#include "langinfo/ovkey.h"
#include "editlib/versed32.h"

using namespace unidll;

namespace {

// A window is created with this style when the caller gives none: a visible child with a caption and a
// sizing border, clipping its siblings, where Return starts a new line.
constexpr DWORD kDefaultStyle = 0x54C41000;
// Bytes set aside for one name in the EnumLanguages buffer. Name i starts at i * 75, so the third
// one lies at byte 150 and four languages take 300 bytes.
constexpr int kLanguageRecord = 75;

// After a change of a window's language, the edit window that has the focus keeps typing in its own.
void KeepFocusedLanguage(HWND changed) {
    // GetFocus knows the windows of the calling thread, and EditorOf drops those of another class.
    HWND focus = GetFocus();
    if (focus && focus != changed && EditorOf(focus)) UniDllSyncKeyBindings(focus);
}

}  // namespace

extern "C" {

// Has the editor change over and then reads the language back from the window's record: the answer
// is 1 when the record holds the wanted id.
int WINAPI ChangeLanguage(HWND window, LPCSTR name) {
    if (!name) return 0;
    CMleEditor* editor = EditorOf(window);
    // A name no installed language has changes nothing.
    if (!editor || !IsLanguagePresent(name)) return 0;
    const UINT id = GetLangID(LangByName, reinterpret_cast<LONG_PTR>(name));
    editor->ChangeLanguage(id);
    KeepFocusedLanguage(window);
    return UINT(editor->Edit()->d.windowLanguage) == id ? 1 : 0;
}

HWND WINAPI CreateVerseditWindow(LPCWSTR title, HWND parent, HINSTANCE, DWORD style, DWORD exStyle, int x, int y,
                                 int width, int height) {
    // The instance argument is not used. Windows made here share child id 1, so a parent with
    // several must tell them apart by handle.
    return VerseditCreateEx(title, parent, style, exStyle, 1, x, y, width, height);
}

void WINAPI DestroyVerseditWindow(HWND window) {
    if (window && IsWindow(window)) SendMessageW(window, WM_CLOSE, 0, 0);
}

int WINAPI DoThis(int n) { return n + 1; }

int WINAPI EnumLanguages(LPSTR buffer, int) {
    const WORD count = LanguageCount();
    // The whole block is tested before the first name is written, so a refused buffer stays as it
    // was.
    if (!buffer || IsBadWritePtr(buffer, size_t(count) * kLanguageRecord)) return 0;
    for (WORD i = 0; i < count; ++i) GetLangName(buffer + size_t(i) * kLanguageRecord, LangByIndex, i);
    return 1;
}

int WINAPI UniDll_FindUStr(LPFINDREPLACEW record) { return FindUStr(record); }

int WINAPI GetReadOnly(HWND window) {
    CMleEditor* editor = EditorOf(window);
    // 0 stands both for a writable window and for a handle that is not an edit window of this
    // library.
    return editor ? editor->Edit()->d.readOnly : 0;
}

int WINAPI LoadFromBuffer(HWND window, int count, LPCWSTR text) {
    if (const int bad = CheckWindow(window)) return bad;
    // The sign is tested first, since a negative count cast to size_t would become a huge length.
    // The count is in WCHARs: 10 of them need 20 readable bytes.
    if (count < 0 || !text || IsBadReadPtr(text, size_t(count) * sizeof(WCHAR))) return kBadBuffer;
    if (!EditorOf(window)) return kNoWindow;
    ovw::WaitCursor wait;
    const mle::MleData* d = Mle_GetData(window);
    // Inserted at the caret, the selection kept; a read-only window takes nothing and so reports none.
    const int done = Mle_Replace(window, d->caretCol, d->caretLine, 0, 0, text, uint32_t(count), 0, nullptr,
                                 mle::kInsSplit | mle::kInsBidi);
    // The number returned is the caller's own count, not a measured one; 0 means that Mle_Replace
    // put nothing in.
    return done ? count : 0;
}

int WINAPI ReplaceUStr(LPFINDREPLACEW record) { return Mle_ReplaceUStr(record); }

int WINAPI SaveToBuffer(HWND window, DWORD capacity, LPWSTR buffer) {
    if (const int bad = CheckWindow(window)) return bad;
    // Capacity counts WCHARs, not bytes: 100 means 200 writable bytes.
    if (!buffer || IsBadWritePtr(buffer, size_t(capacity) * sizeof(WCHAR))) return kBadBuffer;
    const mle::MleData* d = Mle_GetData(window);
    if (!d) return kNoWindow;
    SendMessageW(window, WM_GETTEXTLENGTH, 0, 0);
    return int(editlib::CopyTextOut(*d, reinterpret_cast<char16_t*>(buffer), capacity));
}

void WINAPI SetReadOnly(HWND window, int flag) {
    if (EditorOf(window)) Mle_SetReadOnly(window, flag);
}

HWND WINAPI ShowKeyboardHelp(HWND owner) { return PopupKeyboardHelp(0, owner); }

WORD WINAPI VerseditGetChineseSearchMode(HWND window) {
    CMleEditor* editor = EditorOf(window);
    return editor ? editor->GetChineseSearchMode() : 0;
}

void WINAPI VerseditSetChineseSearchMode(HWND window, WORD mode) {
    if (CMleEditor* editor = EditorOf(window)) editor->SetChineseSearchMode(mode);
}

int WINAPI VerseditSetEnableStdPopup(HWND window, int flag) {
    CMleEditor* editor = EditorOf(window);
    // Any nonzero flag reaches the editor as 1; the editor's own answer goes back to the caller.
    return editor ? editor->SetEnableStdPopup(flag ? 1 : 0) : 0;
}

int WINAPI VerseditSetEnableCtrlPopup(HWND window, int flag) {
    CMleEditor* editor = EditorOf(window);
    return editor ? editor->SetEnableCtrlPopup(flag ? 1 : 0) : 0;
}

void WINAPI VerseditShowChineseSearchModeDialog(HWND window) {
    if (CMleEditor* editor = EditorOf(window)) editor->ShowChineseSearchModeDialog();
}

HWND WINAPI UnicodeBrowser(HWND window) { return Mle_uniscroll(window); }
void WINAPI VerseditSetBrowserClient(HWND window, UINT message) { KeySetBrowserClient(window, message); }
void WINAPI VerseditUnsetBrowserClient(HWND window) { KeyUnsetBrowserClient(window); }
void WINAPI VerseditSetBrowserCloseClient(HWND window, UINT message) { KeySetBrowserClose(window, message); }

HWND WINAPI VerseditCreateEx(LPCWSTR title, HWND parent, DWORD style, DWORD exStyle, UINT id, int x, int y, int width,
                             int height) {
    // The default style makes a child window, which cannot exist without a parent, so a missing or
    // dead one is refused before anything is created.
    if (!parent || !IsWindow(parent)) return nullptr;
    // This is the program's module, not the library's. The window class is still found from there
    // because it is registered with CS_GLOBALCLASS.
    const HINSTANCE caller = GetModuleHandleW(nullptr);
    // For a child window the menu argument carries the control id. A style other than 0 is taken
    // whole, so it must include WS_CHILD itself.
    HWND window = CreateWindowExW(exStyle, kClassName, title, style ? style : kDefaultStyle, x, y, width, height, parent,
                                  reinterpret_cast<HMENU>(UINT_PTR(id)), caller, nullptr);
    // A failed creation needs no test of its own: EditorOf gives null for a null handle, and the
    // null is returned below.
    if (CMleEditor* editor = EditorOf(window)) editor->SetUseSharedSearchMode(0);
    return window;
}

IMleEditor* WINAPI UniDll_GetInterface(HWND window) {
    CMleEditor* editor = EditorOf(window);
    return editor ? editor->GetInterface() : nullptr;
}

int WINAPI VerseditGetConversionChoice(HWND owner, int, int direction) {
    HMODULE resources = Resources();
    // Direction 0 is passed on as true, any other value as false. Without the resource module the
    // answer is -1.
    return resources ? conv::ChooseConversion(resources, owner, direction == 0) : -1;
}

int WINAPI VerseditSetDataFolder(LPCSTR folder) { return KeySetDataFolderPath(folder); }
VerseditHelpProc WINAPI VerseditSetHelpCallback(VerseditHelpProc proc) { return KeySetHelpCallback(proc); }
VerseditHelpProc WINAPI VerseditGetDefaultHelpCallback(void) { return KeyDefaultHelpProc; }

int WINAPI VerseditGetMaxCharacters(HWND window) {
    CMleEditor* editor = EditorOf(window);
    return editor ? editor->GetMaxCharacters() : 0;
}

int WINAPI VerseditSetMaxCharacters(HWND window, int maximum) {
    CMleEditor* editor = EditorOf(window);
    return editor && editor->SetMaxCharacters(maximum) ? 1 : 0;
}

}  // extern "C"
