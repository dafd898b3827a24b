// The window- and dialog-procedure templates driven by real windows: the object's life from creation to
// WM_NCDESTROY wherever the class keeps it, failures that stay inside the procedure; the guards, the
// resource-string helpers, a dialog's edit fields and a module's build time.
#include "compat/win/BuildStamp.h"
#include "compat/win/DialogFields.h"
#include "compat/win/Guards.h"
#include "compat/win/ResourceText.h"
#include "compat/win/WindowProc.h"
#include "compat/win/tests/WinSupportTestIds.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

constexpr UINT kAsk = WM_APP + 1;     // answers wParam + 1
constexpr UINT kThrow = WM_APP + 2;   // the handler throws
constexpr UINT kWho = WM_APP + 3;     // answers the object's address

int g_live = 0;                       // objects alive
std::vector<UINT> g_seen;             // creation and destruction messages the objects dispatched
// The resting value 0 is WM_NULL, so between refusal tests it matches no message of a window's
// creation or destruction.
UINT g_refuse = 0;                    // a message whose handler throws for every object

struct Probe {
    Probe(HWND hwnd, const CREATESTRUCTW& create) : hwnd_(hwnd), param_(create.lpCreateParams) { ++g_live; }
    ~Probe() { --g_live; }
    // The throw comes before the switch, so a refused message is not entered in g_seen. The four
    // recorded messages leave the switch with break and still reach DefWindowProcW. WM_NCCREATE
    // needs that, because the default answer TRUE is what lets creation go on.
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == g_refuse || msg == kThrow) throw std::runtime_error("handler failed");
        switch (msg) {
        case WM_NCCREATE: case WM_CREATE: case WM_DESTROY: case WM_NCDESTROY: g_seen.push_back(msg); break;
        case kAsk: return LRESULT(wp) + 1;
        case kWho: return reinterpret_cast<LRESULT>(this);
        // Hands back the lpCreateParams pointer saved by the constructor, which shows that the
        // object was built from the real CREATESTRUCTW.
        case WM_APP + 4: return reinterpret_cast<LRESULT>(param_);
        default: break;
        }
        return DefWindowProcW(hwnd_, msg, wp, lp);
    }
    HWND hwnd_;
    void* param_;
};

// One way to keep the object's pointer in a window. The offset goes unchanged to
// GetWindowLongPtrW, so it is either a byte position in the extra bytes or the negative index
// GWLP_USERDATA. It must agree with the template argument of proc, and a position in the extra
// bytes needs room for a whole LONG_PTR behind it.
struct Placement {
    const wchar_t* className;
    WNDPROC proc;
    int extraBytes;
    int offset;
};

// With 8-byte pointers the third row reserves 16 extra bytes and keeps the object in bytes 8 to
// 15. The user-data row reserves none, as every window has that slot.
const Placement kPlacements[] = {
    {L"ProbeAtLong0", ovw::WindowProc<Probe>, int(sizeof(LONG_PTR)), 0},
    {L"ProbeInOddExtra", ovw::WindowProc<Probe>, 26, 0},   // a class with more extra bytes than the object needs
    {L"ProbeAtLong1", ovw::WindowProc<Probe, sizeof(LONG_PTR)>, 2 * int(sizeof(LONG_PTR)), int(sizeof(LONG_PTR))},
    {L"ProbeInUserData", ovw::WindowProc<Probe, GWLP_USERDATA>, 0, GWLP_USERDATA},
};

// A class stays registered after the test that made it, and several tests share ProbeAtLong0, so a
// name already known is left as it is. The first registration therefore fixes the procedure and
// the extra bytes for that name. A failed ASSERT here leaves only this function; the caller runs
// on and fails at its own window check.
void Register(const wchar_t* name, WNDPROC proc, int extraBytes) {
    WNDCLASSW wc{};
    if (GetClassInfoW(GetModuleHandleW(nullptr), name, &wc)) return;
    wc.lpfnWndProc = proc;
    wc.cbWndExtra = extraBytes;
    wc.hInstance = GetModuleHandleW(nullptr);
    wc.lpszClassName = name;
    ASSERT_NE(RegisterClassW(&wc), 0);
}

class WinSupport : public ::testing::Test {
protected:
    // The globals outlive each test, and a refusal set by one test would break window creation in
    // the next.
    void SetUp() override {
        g_live = 0;
        g_seen.clear();
        g_refuse = 0;
    }
};

TEST_F(WinSupport, WindowObjectLivesFromCreationToNcDestroyWhereverTheClassKeepsIt) {
    for (const Placement& p : kPlacements) {
        SCOPED_TRACE(testing::Message() << "class " << std::string(p.className, p.className + wcslen(p.className)));
        Register(p.className, p.proc, p.extraBytes);
        // SetUp runs once for the whole loop. Without this the second class would be compared with
        // eight recorded messages instead of four.
        g_seen.clear();
        // Only the address of this variable matters; its value is not read.
        int param = 0;
        HWND w = CreateWindowExW(0, p.className, L"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), &param);
        ASSERT_NE(w, nullptr);
        EXPECT_EQ(g_live, 1);
        // kWho answers with the object's own address, so equality proves that the slot holds
        // exactly that pointer at the expected offset.
        EXPECT_EQ(GetWindowLongPtrW(w, p.offset), SendMessageW(w, kWho, 0, 0));
        EXPECT_EQ(SendMessageW(w, WM_APP + 4, 0, 0), reinterpret_cast<LRESULT>(&param));
        EXPECT_EQ(SendMessageW(w, kAsk, 41, 0), 42);
        // A handler's exception ends in the procedure: the answer is 0 and the window goes on working.
        EXPECT_EQ(SendMessageW(w, kThrow, 0, 0), 0);
        EXPECT_EQ(SendMessageW(w, kAsk, 1, 0), 2);
        EXPECT_TRUE(DestroyWindow(w));
        // DestroyWindow sends WM_DESTROY and WM_NCDESTROY before it returns, so the object must
        // already be gone here.
        EXPECT_EQ(g_live, 0);
        EXPECT_EQ(g_seen, (std::vector<UINT>{WM_NCCREATE, WM_CREATE, WM_DESTROY, WM_NCDESTROY}));
    }
}

TEST_F(WinSupport, FailedCreationFreesTheObjectAndFailsTheWindow) {
    Register(L"ProbeAtLong0", ovw::WindowProc<Probe>, sizeof(LONG_PTR));
    // The two messages refuse creation differently: Windows stops on 0 from WM_NCCREATE, but on -1
    // from WM_CREATE. The procedure therefore cannot give a failed WM_CREATE the plain 0 that it
    // gives a failed kThrow, or the window would come into being.
    for (UINT refused : {UINT(WM_NCCREATE), UINT(WM_CREATE)}) {
        SCOPED_TRACE(refused);
        // Restarted for each round, so that an object left over from the first refusal is not
        // counted again in the second.
        g_live = 0;
        g_refuse = refused;
        HWND w = CreateWindowExW(0, L"ProbeAtLong0", L"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                                 GetModuleHandleW(nullptr), nullptr);
        EXPECT_EQ(w, nullptr);
        EXPECT_EQ(g_live, 0);
    }
}

// Takes nothing but the window handle, since an object that lasts for a single message has no
// creation data to carry along.
struct Stateless {
    explicit Stateless(HWND hwnd) : hwnd_(hwnd) { ++g_live; }
    ~Stateless() { --g_live; }
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        if (msg == kThrow) throw std::runtime_error("handler failed");
        if (msg == kAsk) return LRESULT(wp) + 1;
        return DefWindowProcW(hwnd_, msg, wp, lp);
    }
    HWND hwnd_;
};

TEST_F(WinSupport, StatelessWindowMakesAnObjectPerMessage) {
    Register(L"StatelessProbe", ovw::StatelessWindowProc<Stateless>, 0);
    HWND w = CreateWindowExW(0, L"StatelessProbe", L"", WS_OVERLAPPED, 0, 0, 50, 50, nullptr, nullptr,
                             GetModuleHandleW(nullptr), nullptr);
    ASSERT_NE(w, nullptr);
    // Creation has already sent several messages, yet no object may remain once they are answered.
    // The same count after kThrow shows that the object is also destroyed when its handler throws.
    EXPECT_EQ(g_live, 0);
    EXPECT_EQ(SendMessageW(w, kAsk, 6, 0), 7);
    EXPECT_EQ(SendMessageW(w, kThrow, 0, 0), 0);
    EXPECT_EQ(g_live, 0);
    DestroyWindow(w);
}

struct DialogProbe {
    DialogProbe(HWND dialog, LPARAM param) : dialog_(dialog), param_(param) { ++g_live; }
    ~DialogProbe() { --g_live; }
    // A dialog procedure returns whether it handled the message, not the answer itself.
    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM) {
        switch (msg) {
        case WM_INITDIALOG: g_seen.push_back(msg); return TRUE;
        case WM_NCDESTROY: g_seen.push_back(msg); return FALSE;
        case kThrow: throw std::runtime_error("handler failed");
        // The answer travels through DWLP_MSGRESULT, and the dialog manager passes it to the
        // sender only because TRUE follows. With the parameter 100 and wParam 5 the sender gets
        // 105.
        case kAsk: SetWindowLongPtrW(dialog_, DWLP_MSGRESULT, LONG_PTR(param_ + LPARAM(wp))); return TRUE;
        default: return FALSE;
        }
    }
    HWND dialog_;
    LPARAM param_;
};

// An empty dialog template: no controls, no menu, default class, empty title.
struct EmptyDialog {
    // The third value is the number of controls. DLGTEMPLATE is packed to 18 bytes, so the three
    // words follow it without a gap, as the dialog manager expects when it reads menu, class and
    // title.
    DLGTEMPLATE header{WS_POPUP | WS_CAPTION, 0, 0, 0, 0, 100, 50};
    WORD menu = 0, windowClass = 0, title = 0;
};

TEST_F(WinSupport, DialogObjectLivesFromInitDialogToNcDestroy) {
    // The packed template type promises only two-byte alignment, while CreateDialogIndirectParamW
    // needs the template on a DWORD boundary.
    alignas(DWORD) EmptyDialog templ;
    HWND d = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &templ.header, nullptr,
                                        ovw::DialogProc<DialogProbe>, 100);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(g_live, 1);
    // A dialog's object is kept in the DWLP_USER slot, which is zero until something is stored
    // there.
    EXPECT_NE(GetWindowLongPtrW(d, DWLP_USER), 0);
    EXPECT_EQ(SendMessageW(d, kAsk, 5, 0), 105);   // the creation parameter reached the object
    EXPECT_EQ(SendMessageW(d, kThrow, 0, 0), 0);
    EXPECT_EQ(SendMessageW(d, kAsk, 1, 0), 101);
    DestroyWindow(d);
    EXPECT_EQ(g_live, 0);
    EXPECT_EQ(g_seen, (std::vector<UINT>{WM_INITDIALOG, WM_NCDESTROY}));
}

// A dialog with an owner-drawn list, which the dialog manager measures while it makes the dialog: before
// WM_INITDIALOG, so before the dialog's object exists.
struct MeasuredDialog {
    static constexpr int kList = 300;
    static constexpr UINT kItemHeight = 31;
    explicit MeasuredDialog(HWND) {}
    // Static, because it has to answer without an object. For WM_MEASUREITEM wParam is the
    // control's id and lParam points to the structure in which the height is returned; anything
    // else is declined with FALSE.
    static INT_PTR Early(HWND, UINT msg, WPARAM wp, LPARAM lp) {
        if (msg != WM_MEASUREITEM || wp != kList) return FALSE;
        reinterpret_cast<MEASUREITEMSTRUCT*>(lp)->itemHeight = kItemHeight;
        return TRUE;
    }
    // Handles nothing, so the height the test reads back cannot have come from the object.
    INT_PTR Dispatch(UINT, WPARAM, LPARAM) { return FALSE; }
};

// The members lie in memory in the order the dialog manager reads them. The header and its three
// words fill 24 bytes, so the item starts on the DWORD boundary it needs; its class, title and
// creation data follow as plain words.
struct ListDialog {
    // The count of 1 makes the dialog manager read the one item after the title.
    DLGTEMPLATE header{WS_POPUP | WS_CAPTION, 0, 1, 0, 0, 100, 50};
    WORD menu = 0, windowClass = 0, title = 0;
    alignas(DWORD) DLGITEMTEMPLATE list{WS_CHILD | WS_VISIBLE | CBS_DROPDOWNLIST | CBS_OWNERDRAWFIXED | CBS_HASSTRINGS,
                                        0, 5, 5, 80, 60, WORD(MeasuredDialog::kList)};
    // The first word, 0xFFFF, says that a predefined class number follows instead of a name.
    WORD listClass[2] = {0xFFFF, 0x0085};  // a combo box
    WORD listTitle = 0, listData = 0;
};

TEST_F(WinSupport, AnOwnerDrawnListIsMeasuredBeforeTheDialogsObjectExists) {
    alignas(DWORD) ListDialog templ;
    HWND d = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &templ.header, nullptr,
                                        ovw::DialogProc<MeasuredDialog>, 0);
    ASSERT_NE(d, nullptr);
    EXPECT_EQ(SendDlgItemMessageW(d, MeasuredDialog::kList, CB_GETITEMHEIGHT, 0, 0), LRESULT(MeasuredDialog::kItemHeight));
    DestroyWindow(d);
}

TEST_F(WinSupport, FieldTextIsCutAtItsLimitAndARefusedFieldIsSelectedWhole) {
    alignas(DWORD) EmptyDialog templ;
    templ.header.style |= WS_VISIBLE;
    HWND d = CreateDialogIndirectParamW(GetModuleHandleW(nullptr), &templ.header, nullptr, ovw::DialogProc<DialogProbe>, 0);
    ASSERT_NE(d, nullptr);
    constexpr int kField = 101;
    HWND field = CreateWindowExW(0, L"EDIT", L"refused entry", WS_CHILD | WS_VISIBLE, 0, 0, 80, 20, d,
                                 reinterpret_cast<HMENU>(INT_PTR(kField)), nullptr, nullptr);
    ASSERT_NE(field, nullptr);
    // The text has 13 characters, so the limits 7, 13 and 200 lie below, at and above its length.
    // An id without a control gives an empty string.
    EXPECT_EQ(ovw::FieldText(d, kField, 7), L"refused");
    EXPECT_EQ(ovw::FieldText(d, kField, 13), L"refused entry");
    EXPECT_EQ(ovw::FieldText(d, kField, 200), L"refused entry");
    EXPECT_EQ(ovw::FieldText(d, kField + 1, 200), L"");

    // Puts a bare caret after the third character, so the selection from 0 to 13 found later must
    // be the work of ReselectField.
    SendMessageW(field, EM_SETSEL, 3, 3);
    ovw::ReselectField(d, kField);
    // Both start with a value the test does not expect, so an EM_GETSEL that wrote nothing would
    // show.
    DWORD start = 0xDEADBEEF, end = 0xDEADBEEF;
    SendMessageW(field, EM_GETSEL, WPARAM(&start), LPARAM(&end));
    EXPECT_EQ(start, 0u);
    EXPECT_EQ(end, 13u);
    EXPECT_EQ(GetFocus(), field);
    DestroyWindow(d);
}

TEST_F(WinSupport, GuardsGiveBackWhatTheyHold) {
    HDC screen = GetDC(nullptr);
    HPEN pen = CreatePen(PS_SOLID, 3, RGB(1, 2, 3));
    {
        ovw::MemoryDC dc(screen);
        ASSERT_NE(HDC(dc), nullptr);
        HGDIOBJ before = GetCurrentObject(dc, OBJ_PEN);
        {
            ovw::Pen owned(pen);
            // Declared after the pen's owner and so destroyed before it: the old pen is back in
            // the DC when the new one is deleted. In the other order DeleteObject would meet a pen
            // still selected.
            ovw::SelectGuard keep(dc, owned);
            EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), pen);
        }
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), before);
        {
            ovw::SelectGuard none(dc, nullptr);   // nothing selected, nothing to put back
            EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), before);
        }
        EXPECT_EQ(GetCurrentObject(dc, OBJ_PEN), before);
    }
    EXPECT_EQ(GetObjectType(pen), 0u);   // deleted with its owner
    ReleaseDC(nullptr, screen);

    HANDLE event = CreateEventW(nullptr, TRUE, FALSE, nullptr);
    { ovw::Handle owned(event); EXPECT_TRUE(owned.Ok()); }
    DWORD flags = 0;
    // The query fails because the handle was closed at the end of the block above.
    EXPECT_FALSE(GetHandleInformation(event, &flags));
    EXPECT_FALSE(ovw::Handle(INVALID_HANDLE_VALUE).Ok());
}

TEST_F(WinSupport, ResourceStringsComeWhole) {
    // A text of 300 characters shows that a long string is not cut short.
    const std::wstring longText = ovw::LoadResourceString(GetModuleHandleW(nullptr), IDS_TEST_LONG);
    EXPECT_EQ(longText.size(), 300u);
    EXPECT_EQ(longText.substr(0, 10), L"0123456789");
    // The %s marks come back untouched; filling them in is left to FillIn.
    EXPECT_EQ(ovw::LoadResourceString(GetModuleHandleW(nullptr), IDS_TEST_SHORT), L"Date: %s\tTime: %s");
    EXPECT_EQ(ovw::LoadResourceString(GetModuleHandleW(nullptr), IDS_TEST_MISSING), L"");
}

TEST_F(WinSupport, FillInReplacesEachPercentSOnce) {
    // The arrays behind the args live as long as kCases, because the rows are initialised in place
    // with braces.
    struct Case { const wchar_t* format; std::initializer_list<std::wstring_view> args; const wchar_t* expected; };
    const Case kCases[] = {
        {L"Date: %s\tTime: %s", {L"d", L"t"}, L"Date: d\tTime: t"},
        {L"100%% of %s", {L"x"}, L"100% of x"},
        {L"%s and %s", {L"one"}, L"one and %s"},      // a %s without an argument stays
        {L"%d %n %s%", {L"a"}, L"%d %n a%"},          // other directives are text
        {L"", {L"a"}, L""},
    };
    // In the second row %% shrinks to a single % and uses up no argument. In the fourth, the lone
    // % at the end stays.
    for (size_t i = 0; i < std::size(kCases); ++i)
        EXPECT_EQ(ovw::FillIn(kCases[i].format, kCases[i].args), kCases[i].expected) << "row " << i;
    EXPECT_EQ(ovw::FillIn("&L: %s", {"Greek"}), "&L: Greek");
}

// The build time of this test program is when its file was written by the linker: the same day, within minutes.
TEST(BuildStamp, IsWhenTheProgramWasLinked) {
    const ovw::BuildStamp built = ovw::ModuleBuildStamp();
    // The fixed lengths, 11 for the date and 8 for the time, are asserted first because the substr
    // calls below cut at fixed positions: month at 0, day at 4, year at 7.
    ASSERT_EQ(built.date.size(), 11u) << built.date;
    ASSERT_EQ(built.time.size(), 8u) << built.time;

    wchar_t path[MAX_PATH] = {};
    ASSERT_GT(GetModuleFileNameW(nullptr, path, MAX_PATH), 0u);
    WIN32_FILE_ATTRIBUTE_DATA file{};
    ASSERT_TRUE(GetFileAttributesExW(path, GetFileExInfoStandard, &file));
    FILETIME local{};
    SYSTEMTIME written{};
    // The file system keeps the write time in UTC, so it is turned into local time before it is
    // compared with the stamp.
    ASSERT_TRUE(FileTimeToLocalFileTime(&file.ftLastWriteTime, &local) && FileTimeToSystemTime(&local, &written));

    const wchar_t* const months[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                     L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
    EXPECT_EQ(built.date.substr(0, 3), months[written.wMonth - 1]);
    // stoi skips leading blanks, so a day padded with a space reads correctly too.
    EXPECT_EQ(std::stoi(built.date.substr(4, 2)), written.wDay) << built.date;
    EXPECT_EQ(std::stoi(built.date.substr(7)), written.wYear) << built.date;
    const int seconds = std::stoi(built.time.substr(0, 2)) * 3600 + std::stoi(built.time.substr(3, 2)) * 60 +
                        std::stoi(built.time.substr(6, 2));
    const int writtenSeconds = written.wHour * 3600 + written.wMinute * 60 + written.wSecond;
    EXPECT_LE(seconds, writtenSeconds) << built.time;
    // For a file written at 14:05:30, second 50730 of the day, stamps from 50131 (13:55:31) to
    // 50730 pass.
    EXPECT_GT(seconds, writtenSeconds - 600) << built.time;
}

}  // namespace
