// The editor object of an edit window: made when the window is created and deleted with it, it holds the
// window's engine and block, the input state of the window, and the programming interface IMleEditor that the
// rest of the program and the edit-window library control the window through. Also the window procedures of
// the two edit-window classes (panes, and fields inside dialogs) and the engine's private messages.
#pragma once

#include <windows.h>

#include <cstdint>

#include "editor/mle/win/MleWindow.h"

// The private messages of an edit window.
enum : UINT {
    kMleSelectAll = WM_USER + 50,
    kMleBindNode = WM_USER + 52,     // wParam: the lesson node (0 unbinds)
    kMleStoreNode = WM_USER + 53,    // the whole text into the bound node
    kMleReloadNode = WM_USER + 54,   // the bound node's text into the window
    kMleRedo = WM_USER + 57,
    kMleInsertChar = WM_USER + 58,   // wParam: the character
    kMleBrowserChar = WM_USER + 60,  // wParam: a character from the Unicode browser, typed
};

// EN_CHANGE posted to the parent on the paint after a change.
constexpr UINT kMleChangeNotice = 0x300;
// The style bit of a dialog field that lets Return start a new line.
constexpr DWORD kMleWantReturn = 0x1000;

// The programming interface of an edit window, operations in the order of their slots (other programs call
// them through the table).
class IMleEditor {
public:
    virtual int Reserved(int) = 0;
    virtual uint8_t SetEnableStdPopup(uint8_t enable) = 0;
    virtual uint8_t GetEnableStdPopup() = 0;
    virtual uint8_t SetEnableCtrlPopup(uint8_t enable) = 0;
    virtual uint8_t GetEnableCtrlPopup() = 0;
    virtual int32_t GetLineCount() = 0;
    virtual void ClearText() = 0;
    virtual void SetUseSharedSearchMode(uint8_t shared) = 0;
    virtual uint8_t GetUseSharedSearchMode() = 0;
    virtual uint16_t GetChineseSearchMode() = 0;
    virtual void SetChineseSearchMode(uint16_t mode) = 0;
    virtual void ShowChineseSearchModeDialog() = 0;
    virtual uint16_t GetLastChar() = 0;
    virtual void ChangeLanguage(UINT languageId) = 0;
    virtual void GetCaretPoint(POINT* point) = 0;
    virtual void SetTextColor(COLORREF color, int repaint) = 0;
    virtual COLORREF GetTextColor() = 0;
    virtual void SetFontStyle(uint32_t style, int repaint) = 0;
    virtual uint32_t GetFontStyle() = 0;
    virtual void GetSelection(uint32_t* start, uint32_t* end) = 0;
    virtual uint16_t GetCharAt(uint32_t offset) = 0;
    virtual bool SetMaxCharacters(int32_t maximum) = 0;
    virtual int32_t GetMaxCharacters() = 0;

protected:
    ~IMleEditor() = default;
};

// The editor object. Its engine part comes first, so that the block's owner field (the engine part) is the
// object's own address.
class CMleEditor : public MleWindowEdit, public IMleEditor {
public:
    explicit CMleEditor(HWND window);
    ~CMleEditor() override;

    // --- primary operations, in the order of their slots ---
    virtual int ReservedOp(int) { return 0; }
    virtual HWND GetWindow() { return Window(); }
    virtual mle::MleData* GetEditRecord() { return &Edit()->d; }
    virtual IMleEditor* GetInterface() { return this; }
    virtual bool OnCreateText();
    virtual void OnDestroyText();
    virtual void OnContextMenu(WPARAM keys, POINT client);
    virtual void OnPaintWindow();
    virtual void OnCharMsg(WPARAM wp, LPARAM lp);
    virtual void OnKeyDownMsg(WPARAM wp, LPARAM lp);
    virtual void OnKeyUpMsg(WPARAM wp, LPARAM lp);
    virtual void OnSysKeyUpMsg(WPARAM wp, LPARAM lp);
    virtual void SetModified();
    virtual void SetLastChar(uint16_t ch) { lastChar = ch; }
    virtual void GetFontSpec(CharFontSpec* spec);
    virtual void FlushDeadKey();
    virtual void OnSetFocusAt(POINT client);
    virtual uint8_t IsJapaneseMode() { return japaneseMode; }
    virtual void SetJapaneseMode(uint8_t mode) { japaneseMode = mode; }

    // --- the interface ---
    int Reserved(int v) override { return ReservedOp(v); }
    uint8_t SetEnableStdPopup(uint8_t enable) override { return stdPopup = enable; }
    uint8_t GetEnableStdPopup() override { return stdPopup; }
    uint8_t SetEnableCtrlPopup(uint8_t enable) override { return ctrlPopup = enable; }
    uint8_t GetEnableCtrlPopup() override { return ctrlPopup; }
    int32_t GetLineCount() override { return Edit()->d.numLines; }
    void ClearText() override;
    void SetUseSharedSearchMode(uint8_t shared) override { useSharedSearchMode = shared; }
    uint8_t GetUseSharedSearchMode() override { return useSharedSearchMode; }
    uint16_t GetChineseSearchMode() override;
    void SetChineseSearchMode(uint16_t mode) override;
    void ShowChineseSearchModeDialog() override;
    uint16_t GetLastChar() override { return lastChar; }
    void ChangeLanguage(UINT languageId) override;
    void GetCaretPoint(POINT* point) override;
    void SetTextColor(COLORREF color, int repaint) override { MleWindowEdit::SetTextColor(color, repaint != 0); }
    COLORREF GetTextColor() override { return COLORREF(Edit()->textColor); }
    void SetFontStyle(uint32_t style, int repaint) override;
    uint32_t GetFontStyle() override { return Edit()->fontStyle; }
    void GetSelection(uint32_t* start, uint32_t* end) override;
    uint16_t GetCharAt(uint32_t offset) override;
    bool SetMaxCharacters(int32_t maximum) override;
    int32_t GetMaxCharacters() override { return maxChars; }

    // --- around the object ---
    bool InitText();
    void FreeText();
    uint32_t OffsetOfPosition(int32_t col, int32_t line);
    void PositionOfOffset(uint32_t offset, int32_t* col, int32_t* line);
    bool IsDialogField() const { return dialogField_; }
    void SetDialogField() { dialogField_ = true; }

    // --- the window's state (the input code reads and writes its part) ---
    uint8_t stdPopup = 1;
    uint8_t ctrlPopup = 1;
    int32_t maxChars = -1;                 // no limit
    uint8_t useSharedSearchMode = 1;
    uint16_t ownSearchMode = 0;
    uint8_t changePending = 0;
    uint16_t lastChar = 0;
    mle::MleTypedInput typed{};            // what the current key or selection puts in
    uint8_t lastChineseSel[68] = {};
    uint32_t deadKeyPending = 0;
    char16_t lastPinyin[60] = {};
    uint32_t ctrlShiftState = 0;
    uint8_t japaneseMode = 0;
    // Puts the character that a pending dead key marked back as it was; null: the window is painted again.
    void (*unmarkDeadKey)(HWND window) = nullptr;

private:
    CMleEditor* AsEditorObject() override { return this; }
    bool dialogField_ = false;
};

// Makes the object of a window and attaches it (window long 0 := its block); null when it cannot be made.
CMleEditor* CreateEditorObject(HWND window);
// The window's object, null when the window has none.
CMleEditor* GetEditorObject(HWND window);
IMleEditor* VerseditGetInterface(HWND window);

// The window procedures: panes, dialog fields, and both through PaneWndProc with the dialog-field flag.
extern "C" LRESULT CALLBACK MDIChildWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);
extern "C" LRESULT CALLBACK DLGChildWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp);
LRESULT PaneWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp, int dialogField);
LRESULT Mle_WndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp, int dialogField);

// The code page typed double-byte characters (WM_IME_CHAR) are read in.
UINT Mle_InputCodePage();
