// One rich-text window: its document, how it is laid out, what it shows and how it answers the mouse.
#pragma once

#include "suite/ovrtw/ovrtw.h"
#include "suite/ovrtw/win/GlyphPainter.h"
#include "suite/ovrtw/core/Document.h"
#include "suite/ovrtw/core/View.h"

#include <map>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>
#include <vector>

namespace ovrtw {

// Registers the class (at library load) and removes it (at unload).
bool RegisterRtwClass(HINSTANCE instance);
void UnregisterRtwClass(HINSTANCE instance);
HINSTANCE LibraryInstance();
// A library of the suite: the one loaded, else the one beside this library (kept for the life of the process);
// null when there is none.
HMODULE LibraryBeside(const wchar_t* name);
// The process's shaper of Arabic text, over the language library's positional forms and the right-to-left
// library's mark placements (each used when it is there).
TextShaper* LibraryShaper();

class CRtwWindow;
// The window object of a handle: null unless it is a live window of this class in this process.
CRtwWindow* FromHandle(HWND hwnd);
// Every live rich-text window of the process, oldest first.
std::vector<HWND> AllRtwWindows();

class CRtwWindow {
public:
    // Made by the window procedure at WM_NCCREATE: the window joins the list of live rich-text windows.
    CRtwWindow(HWND hwnd, const CREATESTRUCTW& create);
    ~CRtwWindow();
    CRtwWindow(const CRtwWindow&) = delete;
    CRtwWindow& operator=(const CRtwWindow&) = delete;

    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);

    HWND Handle() const { return hwnd_; }
    Document& Doc() { return doc_; }
    // The layout, with the changes since the last look settled first.
    View& Layout() {
        Settle();
        return view_;
    }

    // After a change of the text: draw again, follow the caret when switch A is on, update the scroll bar. The
    // following and the scroll bar wait until the window paints or someone asks about the layout, so that a
    // run of writes costs one layout of the lines shown, not one per write. Cells written over in a line draw
    // that line and what lies below it (its height may have changed), not the lines above.
    void TextChanged();
    // After an item was changed where it stands (its text, state or size).
    void ItemsChanged();
    // After a change of what is shown without a change of the text (colours, top line): the whole window.
    void Redraw();
    // After the caret moved or was shown or hidden: where it was drawn and where it stands now.
    void CaretChanged();
    void Settle();
    void UpdateScrollBar();
    // Draws a line again (at the next paint, which comes before any other message is taken).
    void DrawLineNow(uint32_t line);

    bool InsertPicture(const std::string& path, const std::string& name, int width, int height);
    // The full path (UTF-8) and size of a .bmp file; false when it is no readable bitmap.
    bool FindPicture(const std::string& path, std::string* full, int* width, int* height);
    // A graphic button's picture, named by its text: its path and size, or none.
    void FindButtonPicture(InlineItem& item);

    COLORREF BackColor() const { return back_; }
    void SetBackColor(COLORREF color);
    bool CaretShown() const { return caretShown_; }
    void ShowCaret(bool shown);
    bool SwitchA() const { return switchA_; }
    bool SwitchB() const { return switchB_; }
    void SetSwitchA(bool on) { switchA_ = on; }
    void SetSwitchB(bool on);
    int ClearMode() const { return clearMode_; }
    void SetClearMode(int mode) { clearMode_ = mode; }
    bool SizeLock() const { return sizeLock_; }

    // Drags as the window saw them; see RTW_DragObject.
    const std::string& DragSource() const { return dragSource_; }
    const std::string& DropSource() const { return dropSource_; }
    const std::string& DropTarget() const { return dropTarget_; }
    // The item the last click landed on (empty after a press that became a drag).
    const std::string& Clicked() const { return clicked_; }

    // Checks a check box or toggle and unchecks the others of its group.
    void Toggle(InlineItem& item);

private:
    LRESULT OnPaint();
    LRESULT OnSize(int width, int height);
    LRESULT OnVScroll(int code);
    LRESULT OnMouseWheel(int delta);
    LRESULT OnTimer();
    LRESULT OnMouse(UINT msg, WPARAM wp, LPARAM lp);
    LRESULT OnGetText(size_t size, wchar_t* buffer);
    LRESULT OnDump(size_t size, wchar_t* buffer);

    void Paint(HDC dc, const RECT& area);
    void PaintBidiLine(HDC dc, uint32_t line, const LineLayout& layout, int top, int baseline);
    void PaintItem(HDC dc, const InlineItem& item, const Box& box, const CellFormat& format);
    void PaintShape(HDC dc, const InlineItem& item, const Box& box);
    HBITMAP Picture(const std::string& utf8Path);  // loaded once per window
    // Tells the parent; false when the window no longer exists afterwards.
    bool Notify(UINT msg, WORD code);
    // Keeps the thread's system caret, never shown, on the caret drawn here while it is shown, so that what
    // opens at the caret (a selection list) finds it; an edit window's caret of the thread is left alone.
    // Destroys it when the caret is hidden.
    void FollowSystemCaret();
    // The client area from a line's top down.
    void InvalidateBelow(uint32_t line);
    void NarrowToChange(uint32_t line, uint32_t column, RECT* r);
    // Lines written over since the last paint that changed their height: what lies below them moved.
    void CheckHeights();
    HDC BackBuffer(HDC like, int width, int height);
    void FreeBackBuffer();

    HWND hwnd_;
    Document doc_;
    std::unique_ptr<GlyphPainter> painter_;
    View view_;
    COLORREF back_ = RGB(255, 255, 255);
    bool caretShown_ = false;
    bool caretPhase_ = true;
    bool systemCaret_ = false;    // the thread's system caret is this window's, made by FollowSystemCaret
    bool switchA_ = true, switchB_ = true;
    bool sizeLock_ = false;
    bool updatingBar_ = false;    // SetScrollInfo can resize the client area, which updates the bar again
    bool followPending_ = false;  // switch A: show the caret's line when the layout is next looked at
    bool barPending_ = false;
    // What the scroll bar was last given (shown, range, page, top line), so that an unchanged bar is not set
    // and drawn again on every caret move and key press; `barKnown_` false forces the next update.
    bool barKnown_ = false, barShown_ = false;
    int barMax_ = 0, barPos_ = 0;
    UINT barPage_ = 0;
    bool invalidated_ = false;    // the whole client area waits for WM_PAINT
    uint64_t drawnRevision_ = 0;  // the document's revision whose changes are drawn or wait for WM_PAINT
    RECT caretDrawn_{};           // where the caret has been drawn since it was last erased
    // The height and right end each line had when it was last painted (right end -1: laid out in visual order),
    // and the lines written over since then with that height.
    struct PaintedLine {
        int height = 0, right = -1;
    };
    std::unordered_map<uint32_t, PaintedLine> paintedLines_;
    std::vector<std::pair<uint32_t, int>> heightChecks_;
    static constexpr uint32_t kLinesCheckedAlone = 16;
    HDC backDC_ = nullptr;        // the off-screen bitmap paints draw into
    HBITMAP backBitmap_ = nullptr;
    HGDIOBJ backOld_ = nullptr;
    int backWidth_ = 0, backHeight_ = 0;
    int clearMode_ = 0;
    std::map<std::string, HBITMAP> pictures_;  // by full path (UTF-8)

    // Mouse: the item pressed, whether it is being dragged, and what the last drag and drop named.
    std::string pressed_;
    POINT pressPoint_{};
    bool dragging_ = false;
    std::string overItem_;
    std::string dragSource_, dropSource_, dropTarget_;
    std::string clicked_;
};

}  // namespace ovrtw
