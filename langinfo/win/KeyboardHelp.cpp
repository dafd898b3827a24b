// The keyboard help: a popup per thread that draws the keyboard with, on each key, what the current language's
// keyboard makes of it, and sends a clicked key's character to the thread's browser client.
#include "langinfo/win/Internal.h"

#include "langinfo/core/KeyboardHelpModel.h"
#include "compat/win/FailureLog.h"
#include "compat/win/Guards.h"
#include "compat/win/ResourceText.h"
#include "compat/win/WindowProc.h"
#include "compat/win/WindowClass.h"
#include "resources/ovres/OvresIds.h"

#include <new>
#include <string>

namespace ovkey {
namespace {

constexpr wchar_t kHelpClass[] = L"KeyboardPopupHelp";
// Where the window's extra bytes hold the pointer to its HelpWindow. EnsureClass reserves one
// LONG_PTR for it, and the exports below read it back with GetWindowLongPtrW.
constexpr int kSelfOffset = 0;
// Goes as lParam with each character sent to the browser client; kClosedTag does the same for the
// close notice.
constexpr LPARAM kInsertTag = 255;
constexpr LPARAM kClosedTag = 1;

// Private messages that expose the key model (for the suite's tests and tools):
// kQueryKey: wParam = plane position; returns MAKELONG(shown character, CapColour) as drawn now.
// kKeyRect: wParam = plane position, lParam = RECT* that receives the key's cap; FALSE when no such key.
constexpr UINT kQueryKey = WM_USER + 100;
constexpr UINT kKeyRect = WM_USER + 101;

// Modes and labels, process-wide; rebuilt at each creation.
struct HelpModes {
    // One label per key position for each of the plain, Shift and AltGr planes; 0 marks a key
    // without a label.
    LabelPlanes planes;
    int type = 0;
    // Shift and AltGr are never on together: each place that turns one on turns the other off.
    // Ctrl is independent of both.
    bool shift = false, altGr = false, ctrl = false;
    // Kept as the label of the accent key, before the keyboard maps it; LookOf maps it where it
    // needs the mapped form.
    unsigned pending = 0;     // pending accent key, 0 for none
    unsigned deadKey = 0;     // the current language's dead key
    bool deadKeyShown = true; // false when the dead key is a function key
    // Starting values only; Measure replaces them with sizes taken from the font.
    int keyWidth = 24, keyHeight = 30;
} g_modes;
bool g_classRegistered = false;

// A missing value, or one other than "1" or "2", counts as type 0.
int ReadKeyboardType() {
    const std::string v = ReadIni(kWinOrvanSection, "KeyboardType", IniPath(), "0");
    return v == "1" ? 1 : v == "2" ? 2 : 0;
}

// Asks Windows what the active system layout puts on a key in the given plane, by handing ToAscii
// a made-up keyboard state. BuildLabelPlanes gets it as a callback. The result is 0 when the key
// has no label.
uint8_t SystemLabel(unsigned scan, Plane plane) {
    const UINT vk = MapVirtualKeyW(scan, 1 /* MAPVK_VSC_TO_VK */);
    if (!vk) return 0;
    BYTE keys[256] = {};
    if (plane == Plane::Shift) keys[VK_SHIFT] = 0x80;
    // Windows treats AltGr as Ctrl and Alt held together, so both the general and the sided keys
    // are marked as down (0x80).
    if (plane == Plane::AltGr) keys[VK_CONTROL] = keys[VK_MENU] = keys[VK_RMENU] = keys[VK_LCONTROL] = 0x80;
    WORD out[2] = {};
    const int n = ToAscii(vk, scan, keys, out, 0);
    // A negative count means a dead key, 0 no translation and 2 two characters. None of these
    // gives one label, so the key stays blank.
    if (n != 1) return 0;
    const uint8_t ch = uint8_t(out[0] & 0xFF);
    // Control codes below 0x20 cannot be drawn as a label.
    return ch >= 0x20 ? ch : 0;
}

const LabelPlane& ShownPlane() {
    return g_modes.shift ? g_modes.planes.shift : g_modes.altGr ? g_modes.planes.altGr : g_modes.planes.plain;
}

// Gathers what the held keyboard makes of one key under the current modes, and leaves the choice
// of character and colour to ChooseCap. Painting, clicks and kQueryKey all come through here, so
// they agree on what a key shows. A key without a label keeps the default facts.
CapLook LookOf(int position) {
    CapFacts f;
    f.label = ShownPlane()[size_t(position)];
    f.ctrlMode = g_modes.ctrl;
    if (f.label) {
        f.ctrlOutput = CntrlWord(f.label, 0, 1);
        f.isAccentKey = IsAnAccentChar(f.label) != 0;
        f.mapped = MapChar(f.label);
        // The accent is applied to the mapped character, not to the label, because the accent
        // tables work on the keyboard's output.
        f.shown = g_modes.pending ? ToAccent(f.mapped, g_modes.pending) : f.mapped;
        f.pendingMapped = g_modes.pending ? MapChar(g_modes.pending) : 0;
        // A function key has no cap here, so 0 is passed and no key is marked as the dead key.
        f.deadKey = g_modes.deadKeyShown ? g_modes.deadKey : 0;
    }
    return ChooseCap(f);
}

// One cap of the drawn keyboard.
struct Cap {
    HelpKey key;
    RECT rect;
};

// Lays the caps out from the current key size at each call. OnPaint and OnButton both use the
// result, so a click lands on the key that is drawn there even after Measure has changed the size.
std::vector<Cap> Caps() {
    std::vector<Cap> caps;
    const int w = g_modes.keyWidth, h = g_modes.keyHeight;
    const auto rows = HelpLayout(g_modes.type);
    for (size_t r = 0; r < rows.size(); ++r) {
        // The second row is indented by half a key and 4 pixels: with a width of 24 it starts at 5
        // + 12 + 4 = 21, and the other rows at 5.
        int x = r == 0 ? 5 : r == 1 ? 5 + w / 2 + 4 : 5;
        const int y = 5 + int(r) * h;
        for (const HelpKey& key : rows[r]) {
            int width = w;
            switch (key.kind) {
            // With a key width of 24, Ctrl is 30 wide and Shift and AltGr are 36. A Sft key keeps
            // the ordinary width.
            case CapKind::Ctrl: width = w * 5 / 4; break;
            case CapKind::Shift: case CapKind::AltGr: width = w * 3 / 2; break;
            default: break;
            }
            caps.push_back({key, RECT{x, y, x + width, y + h}});
            x += width;
        }
    }
    return caps;
}

using ovw::SelectGuard;

// The drawing side of one popup. It owns the font, brushes and pen, while the modes and labels
// live in g_modes and the characters come from the held keyboard through the exports. Dispatch
// receives the messages; Refresh must run after a language change, since size, title and dead key
// depend on the language.
class HelpWindow {
public:
    explicit HelpWindow(HWND window) : window_(window) {}
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp);
    void Refresh();

private:
    void MakeObjects();
    void Measure();
    void Retitle();
    LRESULT OnPaint();
    LRESULT OnButton(int x, int y, bool right);
    LRESULT OnChar(unsigned ch);
    LRESULT OnKeyDown(UINT key, LPARAM flags);
    HBRUSH BrushOf(CapColour colour) const;

    HWND window_;
    ovw::Font labelFont_;
    ovw::Brush white_, green_, magenta_, blue_, cyan_, yellow_, red_, face_, gray_;
    ovw::Pen shadow_;
};

// Runs once, on WM_CREATE. The system colours are read here, so the face brush and the shadow pen
// keep the colours of that moment.
void HelpWindow::MakeObjects() {
    labelFont_.Reset(CreateFontW(11, 0, 0, 0, FW_NORMAL, 0, 0, 0, DEFAULT_CHARSET, 0, 0, DRAFT_QUALITY,
                                 VARIABLE_PITCH, L"RADovede"));
    white_.Reset(CreateSolidBrush(RGB(255, 255, 255)));
    green_.Reset(CreateSolidBrush(RGB(0, 255, 0)));
    magenta_.Reset(CreateSolidBrush(RGB(255, 0, 255)));
    blue_.Reset(CreateSolidBrush(RGB(0, 0, 255)));
    cyan_.Reset(CreateSolidBrush(RGB(0, 255, 255)));
    yellow_.Reset(CreateSolidBrush(RGB(255, 255, 0)));
    red_.Reset(CreateSolidBrush(RGB(255, 0, 0)));
    face_.Reset(CreateSolidBrush(GetSysColor(COLOR_BTNFACE)));
    gray_.Reset(CreateSolidBrush(RGB(192, 192, 192)));
    shadow_.Reset(CreatePen(PS_SOLID, 1, GetSysColor(COLOR_BTNSHADOW)));
}

HBRUSH HelpWindow::BrushOf(CapColour colour) const {
    switch (colour) {
    case CapColour::LightGray: return gray_;
    case CapColour::White: return white_;
    case CapColour::Cyan: return cyan_;
    case CapColour::Green: return green_;
    case CapColour::Red: return red_;
    case CapColour::Blue: return blue_;
    default: return face_;
    }
}

// Cells fit the widest and tallest character the keyboard can show: its plain and Shift labels and their
// accented forms.
void HelpWindow::Measure() {
    // The floor of 8 gives usable keys even when no character can be measured: 8 + 7 = 15 wide and
    // 8 + 14 = 22 high.
    int widest = 8, tallest = 8, descent = 0;
    {
        ovw::WindowDC dc(window_);
        // Without a device context the former key size and window size stay.
        if (!dc) return;
        CharFontSpec spec = {};
        spec.sizeClass = CharSizeKeyboardFont;
        std::vector<unsigned> accents;
        // The accent keys are collected once, because each of them is tried on every label below.
        for (unsigned c = 0x21; c < 0x100; ++c)
            if (IsAnAccentChar(c)) accents.push_back(c);
        auto take = [&](unsigned ch) {
            SIZE size = {};
            // Characters below 0x20 are skipped here, as OnPaint does not draw them either.
            if (ch >= 0x20 && Fnt_MeasureChar(dc, WCHAR(ch), &spec, &size)) {
                widest = std::max(widest, int(size.cx));
                tallest = std::max(tallest, int(size.cy));
                TEXTMETRICW tm;
                if (GetTextMetricsW(dc, &tm)) descent = std::max(descent, int(tm.tmDescent));
            }
        };
        for (const LabelPlane* plane : {&g_modes.planes.plain, &g_modes.planes.shift}) {
            for (uint8_t label : *plane) {
                if (!label) continue;
                const unsigned mapped = MapChar(label);
                take(mapped);
                for (unsigned a : accents) {
                    const unsigned accented = ToAccent(mapped, a);
                    // An accent that leaves the character unchanged adds nothing new to measure.
                    if (accented != mapped) take(accented);
                }
            }
        }
    }
    // The extra space leaves room for the cap's edge and for the small label in its corner.
    g_modes.keyWidth = widest + 7;
    g_modes.keyHeight = tallest + 14 + descent;
    const int border = GetSystemMetrics(SM_CXFRAME);
    // The client area is sized for 14 keys by 4 rows, then the frame and caption are added. Keys
    // of 24 by 30 need 14 * 24 + 34 = 370 by 4 * 30 + 10 = 130. Only the size changes: position,
    // stacking order and activation are left alone.
    SetWindowPos(window_, nullptr, 0, 0, 14 * g_modes.keyWidth + 34 + 2 * border,
                 4 * g_modes.keyHeight + 10 + GetSystemMetrics(SM_CYCAPTION) + 2 * GetSystemMetrics(SM_CYFRAME),
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// Titles the window with the language name, or a fixed text when there is none. It also decides
// deadKeyShown, so g_modes.deadKey must be set before the call.
void HelpWindow::Retitle() {
    char name[75] = {};
    GetLangName(name, LangCurrent, 0);
    std::string title = name[0] ? name : "Keyboard Help";
    g_modes.deadKeyShown = true;
    // The codes 112 to 127 are the virtual keys F1 to F16. Taking 111 away gives the number on the
    // key: 113 becomes 2, for F2.
    if (g_modes.deadKey >= 112 && g_modes.deadKey <= 127) {
        // A function key as dead key takes no part in highlighting; the title says how to use it. The key's
        // number stands where the translated text has %u; the text itself is never used as a format.
        std::string format = OvresString(IDS_DEAD_KEY_TITLE);
        if (const size_t at = format.find("%u"); at != std::string::npos) format.replace(at, 2, "%s");
        title += ovw::FillIn(format, {std::to_string(g_modes.deadKey - 111)});
        g_modes.deadKeyShown = false;
    }
    SetWindowTextW(window_, base::WidenAnsi(title).c_str());
}

// Brings the window in line with the current language and its keyboard. The pending accent is
// dropped because it may not be an accent key of the new keyboard, and the dead key is fetched
// before Retitle, which reads it.
void HelpWindow::Refresh() {
    g_modes.pending = 0;
    g_modes.deadKey = GetDeadKey(LangCurrent, 0);
    Retitle();
    Measure();
    InvalidateRect(window_, nullptr, FALSE);
}

// Draws everything into a bitmap and copies it over in one step, which avoids flicker. The PaintDC
// is made first, so the update region is validated even when the bitmap cannot be created.
LRESULT HelpWindow::OnPaint() {
    ovw::PaintDC screen(window_);
    RECT client;
    GetClientRect(window_, &client);
    ovw::MemoryDC dc(screen);
    // The size is at least 1 by 1, since a client area shrunk to nothing would ask for an empty
    // bitmap.
    ovw::Bitmap bitmap(CreateCompatibleBitmap(screen, std::max(1L, client.right), std::max(1L, client.bottom)));
    if (dc && bitmap) {
        SelectGuard keepBitmap(dc, bitmap);
        FillRect(dc, &client, GetSysColorBrush(COLOR_BTNFACE));
        SetBkMode(dc, TRANSPARENT);
        CharFontSpec spec = {};
        spec.sizeClass = CharSizeKeyboardFont;
        for (const Cap& cap : Caps()) {
            RECT r = cap.rect;
            // The caps touch each other in the layout; one pixel off each side leaves a gap of two
            // between neighbours. OnButton tests the full rectangle, so a click in the gap still
            // counts.
            InflateRect(&r, -1, -1);
            HBRUSH brush = face_;
            const wchar_t* name = nullptr;
            unsigned shown = 0;
            switch (cap.key.kind) {
            case CapKind::Ctrl: brush = g_modes.ctrl ? magenta_ : gray_; name = L"Ctrl"; break;
            case CapKind::Shift: brush = g_modes.shift ? yellow_ : gray_; name = L"Shift"; break;
            case CapKind::Sft: brush = g_modes.shift ? yellow_ : gray_; name = L"Sft"; break;
            case CapKind::AltGr: brush = g_modes.altGr ? white_ : gray_; name = L"Alt Gr"; break;
            case CapKind::Character: {
                const CapLook look = LookOf(cap.key.position);
                brush = BrushOf(look.colour);
                shown = look.shown;
                break;
            }
            }
            FillRect(dc, &r, brush);
            DrawEdge(dc, &r, EDGE_RAISED, BF_RECT);
            SetTextColor(dc, RGB(0, 0, 0));
            if (name) {
                SelectGuard font(dc, labelFont_);
                DrawTextW(dc, name, -1, &r, DT_CENTER | DT_VCENTER | DT_SINGLELINE);
            } else if (cap.key.kind == CapKind::Character) {
                // The corner label is taken from the plain plane whatever modes are on, so it
                // keeps naming the physical key while the large character changes.
                const uint8_t label = g_modes.planes.plain[size_t(cap.key.position)];
                if (label) {
                    SelectGuard font(dc, labelFont_);
                    // The label is a byte in the system code page and is widened for the wide
                    // drawing call. DT_NOPREFIX below lets '&' appear as itself instead of
                    // underlining the next character.
                    wchar_t small[2] = {base::WidenAnsi(std::string(1, char(label)))[0], 0};
                    RECT corner = {r.right - 10, r.top + 2, r.right - 2, r.top + 13};
                    DrawTextW(dc, small, 1, &corner, DT_RIGHT | DT_TOP | DT_SINGLELINE | DT_NOPREFIX);
                }
                if (shown >= 0x20) {
                    SIZE size = {};
                    // If measuring fails the size stays zero, and the character is then placed
                    // from the middle of the cap.
                    Fnt_MeasureChar(dc, WCHAR(shown), &spec, &size);
                    Fnt_DrawChar(dc, WCHAR(shown), &spec, (r.left + r.right - size.cx) / 2,
                                 (r.top + r.bottom - size.cy) / 2 + 3, nullptr);
                }
            }
        }
        // The copy stands inside the block because the bitmap must still be selected into the
        // memory context.
        BitBlt(screen, 0, 0, client.right, client.bottom, dc, 0, 0, SRCCOPY);
    }
    return 0;
}

// A click on a mode key toggles that mode with either button. On a character key the left button
// sends the character and the right button sets or clears the pending accent. A click outside the
// caps does nothing.
LRESULT HelpWindow::OnButton(int x, int y, bool right) {
    const POINT p = {x, y};
    for (const Cap& cap : Caps()) {
        if (!PtInRect(&cap.rect, p)) continue;
        switch (cap.key.kind) {
        case CapKind::Ctrl: g_modes.ctrl = !g_modes.ctrl; break;
        case CapKind::Shift:
        case CapKind::Sft:
            g_modes.shift = !g_modes.shift;
            if (g_modes.shift) g_modes.altGr = false;
            break;
        case CapKind::AltGr:
            g_modes.altGr = !g_modes.altGr;
            if (g_modes.altGr) g_modes.shift = false;
            break;
        case CapKind::Character: {
            // The label comes from the plane on show, so with Shift on a click acts on the shifted
            // character.
            const uint8_t label = ShownPlane()[size_t(cap.key.position)];
            if (!label) return 0;
            if (right) {
                // Goes through OnChar, which ignores labels that are not accent keys. A second
                // right click on the pending accent sends a space, which clears it.
                SendMessageW(window_, WM_CHAR, label == g_modes.pending ? L' ' : WPARAM(label), 0);
                return 0;
            }
            // In Ctrl mode the control output is sent, otherwise the character the cap shows,
            // pending accent included. A 0 means the key yields nothing and is not sent.
            const unsigned ch = g_modes.ctrl ? CntrlWord(label, 0, 1) : LookOf(cap.key.position).shown;
            const KeyThreadState* state = ThreadState();
            // The client is another window that may have closed since it was recorded, so it is
            // checked before the send.
            if (ch && state && state->browserClient && IsWindow(state->browserClient))
                SendMessageW(state->browserClient, state->browserClientMsg, ch, kInsertTag);
            return 0;
        }
        }
        InvalidateRect(window_, nullptr, FALSE);
        return 0;
    }
    return 0;
}

// Space clears the pending accent and an accent key replaces it. Other characters return before
// the repaint, as nothing has changed.
LRESULT HelpWindow::OnChar(unsigned ch) {
    if (ch == L' ') {
        g_modes.pending = 0;
    } else if (IsAnAccentChar(ch)) {
        g_modes.pending = ch;
    } else {
        return 0;
    }
    InvalidateRect(window_, nullptr, FALSE);
    return 0;
}

LRESULT HelpWindow::OnKeyDown(UINT key, LPARAM flags) {
    // Modes toggle on the press and stay after the release, so a key held down must count once;
    // its repeats would switch the mode back and forth.
    if (flags & (1 << 30)) return 0;  // auto-repeat
    if (key == VK_SHIFT) {
        g_modes.shift = !g_modes.shift;
        if (g_modes.shift) g_modes.altGr = false;
    } else if (key == VK_CONTROL) {
        // Bit 29 is set while Alt is down. AltGr reaches the window as Ctrl with Alt, which is
        // also why Dispatch sends WM_SYSKEYDOWN here.
        if (flags & (1 << 29)) {  // with Alt: AltGr
            g_modes.altGr = !g_modes.altGr;
            if (g_modes.altGr) g_modes.shift = false;
        } else {
            g_modes.ctrl = !g_modes.ctrl;
        }
    } else {
        return 0;
    }
    InvalidateRect(window_, nullptr, FALSE);
    return 0;
}

LRESULT HelpWindow::Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
    switch (msg) {
    case WM_CREATE: MakeObjects(); return 0;
    case WM_PAINT: return OnPaint();
    // Reports the background as erased: OnPaint covers the whole client area, and a separate erase
    // would flicker.
    case WM_ERASEBKGND: return 1;
    // The casts to short keep the sign of the coordinates.
    case WM_LBUTTONDOWN: return OnButton(short(LOWORD(lp)), short(HIWORD(lp)), false);
    case WM_RBUTTONDOWN: return OnButton(short(LOWORD(lp)), short(HIWORD(lp)), true);
    case WM_CHAR: return OnChar(unsigned(wp));
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN: return OnKeyDown(UINT(wp), lp);
    case kQueryKey: {
        // The position indexes the label planes in LookOf, so it must be below kPlaneSize.
        if (wp >= kPlaneSize) return 0;
        const CapLook look = LookOf(int(wp));
        return MAKELONG(WORD(look.shown), WORD(look.colour));
    }
    case kKeyRect:
        for (const Cap& cap : Caps()) {
            // Mode keys are passed over; only character keys are found by position. With a null
            // lParam no key matches and the answer is FALSE.
            if (cap.key.kind == CapKind::Character && cap.key.position == int(wp) && lp) {
                *reinterpret_cast<RECT*>(lp) = cap.rect;
                return TRUE;
            }
        }
        return FALSE;
    case WM_DESTROY: {
        // Messages run on the thread that made the window, so this is the record in which
        // PopupKeyboardHelp stored the popup.
        KeyThreadState* state = ThreadState();
        if (state) {
            // Posted, not sent, so the receiver handles it later and cannot hold up the
            // destruction.
            if (state->closeNotify) PostMessageW(state->closeNotify, state->closeNotifyMsg, WPARAM(window_), kClosedTag);
            // Cleared only if the record still names this window, so another popup's handle is not
            // lost.
            if (state->keyboardPopup == window_) state->keyboardPopup = nullptr;
        }
        return 0;
    }
    default: return DefWindowProcW(window_, msg, wp, lp);
    }
}

// Registers the class on first need. A failure leaves the flag false, so the next popup tries
// again.
bool EnsureClass() {
    if (g_classRegistered) return true;
    g_classRegistered = ovw::RegisterWindowClass({.name = kHelpClass,
                                                  .procedure = PopupHelpWndProc,
                                                  .instance = LibraryInstance(),
                                                  .style = CS_HREDRAW | CS_VREDRAW | CS_GLOBALCLASS,
                                                  .extraBytes = sizeof(LONG_PTR),
                                                  .cursor = ovw::SystemCursor(IDC_CROSS)}) != 0;
    return g_classRegistered;
}

}  // namespace

// The flag is reset along with the class, so a later EnsureClass would register it anew.
void UnregisterKeyboardHelpClass(HINSTANCE instance) {
    if (g_classRegistered) UnregisterClassW(kHelpClass, instance);
    g_classRegistered = false;
}

void RefreshKeyboardHelp(HWND frame) { UpdateKeyboardHelp(frame); }

}  // namespace ovkey

using namespace ovkey;

extern "C" {

LRESULT CALLBACK PopupHelpWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::WindowProc<HelpWindow, kSelfOffset>(window, msg, wp, lp);
}

// Returns the calling thread's popup, making it when there is none; an existing one is returned as
// it is, without a refresh or a new owner. The first parameter is not used. Null means that the
// popup could not be made.
HWND WINAPI PopupKeyboardHelp(int, HWND owner) {
    try {
        KeyThreadState* state = ThreadState();
        if (!state) return nullptr;
        // IsWindow guards against a handle left in the record after its window has gone.
        if (state->keyboardPopup && IsWindow(state->keyboardPopup)) return state->keyboardPopup;
        if (!EnsureClass()) {
            RecordError(IDS_KEY_HELP_UNAVAILABLE, MB_OK | MB_ICONSTOP, "");
            return nullptr;
        }
        // The modes are reset and the labels built before the window exists, because Refresh
        // measures those labels. The type comes first, as BuildLabelPlanes needs it.
        g_modes = HelpModes{};
        g_modes.type = ReadKeyboardType();
        g_modes.planes = BuildLabelPlanes(g_modes.type, SystemLabel);
        // The size here is provisional; Measure sets the real one through Refresh.
        HWND popup = CreateWindowExW(0, kHelpClass, L"Keyboard Help", WS_POPUP | WS_CAPTION | WS_SYSMENU | WS_THICKFRAME,
                                     100, 100, 310, 140, owner, nullptr, LibraryInstance(), nullptr);
        if (!popup) return nullptr;
        state->keyboardPopup = popup;
        // Refresh runs while the window is still hidden, so it appears with its final size and
        // title. SW_SHOWNOACTIVATE then leaves the focus in the window where the user is typing.
        if (auto* self = reinterpret_cast<HelpWindow*>(GetWindowLongPtrW(popup, kSelfOffset))) self->Refresh();
        ShowWindow(popup, SW_SHOWNOACTIVATE);
        return popup;
    } catch (...) {
        return nullptr;
    }
}

// Refreshes the calling thread's popup, if it has one, and repaints `window` in either case. Null
// for `window` skips that repaint.
void WINAPI UpdateKeyboardHelp(HWND window) {
    try {
        const KeyThreadState* state = ThreadState();
        if (state && state->keyboardPopup && IsWindow(state->keyboardPopup)) {
            if (auto* self = reinterpret_cast<HelpWindow*>(GetWindowLongPtrW(state->keyboardPopup, kSelfOffset)))
                self->Refresh();
        }
        if (window) InvalidateRect(window, nullptr, TRUE);
    } catch (...) {
        ovw::LogFailure("UpdateKeyboardHelp");
    }
}

// Answers with the popup only when `window` is its owner, so a program with several windows can
// tell whose popup it is.
HWND WINAPI DoIHaveaKeyboard(HWND window) {
    const KeyThreadState* state = ThreadState();
    if (!state || !state->keyboardPopup || !IsWindow(state->keyboardPopup)) return nullptr;
    return GetWindow(state->keyboardPopup, GW_OWNER) == window ? state->keyboardPopup : nullptr;
}

int WINAPI GetHelpKeyboardType(void) {
    try {
        // Reads the setting afresh, so it can differ from the type an open popup was built with.
        // The catch keeps exceptions from crossing the C interface.
        return ReadKeyboardType();
    } catch (...) {
        return 0;
    }
}

}  // extern "C"
