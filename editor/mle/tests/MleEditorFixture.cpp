/*
 * Builds the real windows the editor tests drive and offers shortcuts for filling and inspecting
 * them. Constructing the fixture registers the window classes, creates a frame whose own procedure
 * makes the MDI client, then adds the pane, a separate dialog and its two fields. The free
 * functions work on a window handle alone, so they serve panes and fields alike. The list of frame
 * commands is shared by the whole process, and each new fixture empties it.
 */
#include "editor/mle/tests/MleEditorFixture.h"

#include <algorithm>

#include "editor/mle/win/MleEditor.h"
#include "compat/win/WindowClass.h"
#include "testing/wintest/WinTest.h"

namespace mletest {

namespace {

ATOM RegisterEditClass(const wchar_t* name, WNDPROC proc) {
    return ovw::RegisterWindowClass({.name = name,
                                     .procedure = proc,
                                     .style = CS_DBLCLKS,
                                     .extraBytes = sizeof(LONG_PTR),
                                     .cursor = ovw::SystemCursor(IDC_IBEAM)});
}

// The client handle is static, so it belongs to the frame created last; the procedure serves one
// frame at a time. The client starts with zero size and the fixture's constructor stretches it
// over the frame.
LRESULT CALLBACK FrameProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    static HWND client = nullptr;
    if (msg == WM_CREATE) {
        CLIENTCREATESTRUCT ccs{};
        client = CreateWindowExW(0, L"MDICLIENT", nullptr, WS_CHILD | WS_CLIPCHILDREN | WS_VISIBLE, 0, 0, 0, 0, w,
                                 nullptr, GetModuleHandleW(nullptr), &ccs);
        return 0;
    }
    if (msg == WM_COMMAND) {
        // The whole wParam is kept, so a notification code in the high word survives beside the
        // command id.
        EditFixture::FrameCommands().push_back(wp);
        return 0;
    }
    return DefFrameProcW(w, client, msg, wp, lp);
}

}  // namespace

std::vector<WPARAM>& EditFixture::FrameCommands() {
    static std::vector<WPARAM> commands;
    return commands;
}

EditFixture::EditFixture() {
    // A class name can be registered only once per process, while a fixture is built for each
    // test; the static initialiser runs the registration the first time only.
    static const bool registered = [] {
        RegisterEditClass(L"OAMDIChild", MDIChildWndProc);
        RegisterEditClass(L"OADLGChild", DLGChildWndProc);
        ovw::RegisterWindowClass(
            {.name = L"MleTestFrame", .procedure = FrameProc, .background = GetSysColorBrush(COLOR_APPWORKSPACE)});
        return true;
    }();
    (void)registered;
    const HINSTANCE self = GetModuleHandleW(nullptr);
    frame = CreateWindowExW(0, L"MleTestFrame", L"Frame", WS_OVERLAPPEDWINDOW | WS_CLIPCHILDREN | WS_VISIBLE, 20, 20,
                            640, 420, nullptr, nullptr, self, nullptr);
    client = FindWindowExW(frame, nullptr, L"MDICLIENT", nullptr);
    RECT r{};
    GetClientRect(frame, &r);
    MoveWindow(client, 0, 0, r.right, r.bottom, TRUE);
    pane = CreateMDIWindowW(L"OAMDIChild", L"Text", WS_VSCROLL | WS_HSCROLL, 0, 0, 560, 300, client, self, 0);
    dialog = CreateWindowExW(0, L"#32770", L"Fields", WS_POPUP | WS_CAPTION | WS_VISIBLE, 680, 20, 320, 200, nullptr,
                             nullptr, self, nullptr);
    field = CreateWindowExW(WS_EX_CLIENTEDGE, L"OADLGChild", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 10, 280, 60,
                            dialog, HMENU(124), self, nullptr);
    field2 = CreateWindowExW(WS_EX_CLIENTEDGE, L"OADLGChild", L"", WS_CHILD | WS_VISIBLE | WS_TABSTOP, 10, 80, 280, 60,
                             dialog, HMENU(201), self, nullptr);
    FrameCommands().clear();
    ovtest::PumpPending();
}

EditFixture::~EditFixture() {
    // The dialog has no owner, so it does not go with the frame. The frame takes the client and
    // pane with it, the dialog its fields.
    if (dialog) DestroyWindow(dialog);
    if (frame) DestroyWindow(frame);
    ovtest::PumpPending();
}

void EditFixture::Focus(HWND w) {
    SetForegroundWindow(GetAncestor(w, GA_ROOT));
    SetFocus(w);
    ovtest::PumpUntil([&] { return GetFocus() == w; });
}

void EditFixture::Type(HWND w, const std::wstring& text) {
    for (wchar_t ch : text) SendMessageW(w, WM_CHAR, ch, 1);
}

std::wstring Text(HWND w) {
    MleWindowEdit* edit = IsWindow(w) ? Mle_GetEditor(w) : nullptr;
    if (!edit) return {};
    const std::vector<char16_t> units = mle::Mle_ToUnicode(edit->Edit(), 0, 0, 0, 0, 1);
    // The last unit is the terminator and is dropped.
    return std::wstring(units.begin(), units.end() - 1);
}

std::wstring StoredText(HWND w) {
    HGLOBAL block = Mle_ToUnicode(w, 0, 0, 0, 0, 1);
    if (!block) return {};
    // The copy is made while the block is locked and ends at the first NUL.
    std::wstring s(LockBuffer(block));
    UnlockBuffer(block);
    GlobalFree(block);
    return s;
}

void Select(HWND w, int startCol, int startLine, int endCol, int endLine) {
    Mle_SetCaret(w, endCol, endLine);
    Mle_SetSel(w, startCol, startLine, endCol, endLine);
    Mle_SetSelFlag(w, 1);
}

void CaretToEnd(HWND w) {
    const int last = Mle_GetNumLns(w) - 1;
    Mle_SetSelFlag(w, 0);
    Mle_SetCaret(w, Mle_GetLnRec(w, last)->length, last);
}

void Load(HWND w, const std::wstring& text) {
    HGLOBAL block = AllocWideBuffer(text.size() + 1);
    std::copy(text.begin(), text.end(), LockBuffer(block));
    UnlockBuffer(block);
    Mle_SetText(w, block);
    GlobalFree(block);
    UpdateWindow(w);
}

// Right and bottom are exclusive, and the area is clipped to the captured pixels, so one wholly
// outside counts 0.
int CountPixels(HWND w, uint32_t colour, RECT area) {
    const ovtest::WindowPixels px = ovtest::WindowContents(w);
    int n = 0;
    for (int y = std::max<int>(area.top, 0); y < std::min<int>(area.bottom, px.height); ++y)
        for (int x = std::max<int>(area.left, 0); x < std::min<int>(area.right, px.width); ++x)
            n += px.At(x, y) == colour;
    return n;
}

}  // namespace mletest
