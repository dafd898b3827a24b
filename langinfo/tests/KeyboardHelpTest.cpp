// The keyboard help under Wine: the planes of two sample keyboards as the popup draws them, a click sending the
// key's character to the browser client, the pending accent's preview and the close notice.
#include "langinfo/tests/OvkeyLibrary.h"

#include "langinfo/core/KeyboardHelpModel.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovkeytest {
namespace {

constexpr UINT kQueryKey = WM_USER + 100;
constexpr UINT kKeyRect = WM_USER + 101;

struct Shown {
    unsigned ch;
    ovkey::CapColour colour;
};
Shown Query(HWND popup, int position) {
    const LRESULT r = SendMessageW(popup, kQueryKey, WPARAM(position), 0);
    return {LOWORD(r), ovkey::CapColour(HIWORD(r))};
}

// The plain-plane position of a letter key on the (US) system keyboard that Wine gives the tests.
int PositionOf(unsigned scan) { return ovkey::PlanePosition(0, scan); }
constexpr unsigned kScanA = 0x1E, kScanE = 0x12, kScanQ = 0x10;

class KeyboardHelp : public PopupTest {
protected:
    void Use(const char* language) {
        ASSERT_EQ(ovkey_.LoadKeyBindings(LangByName, Ovkey::Key(language), nullptr, nullptr, 0, 1), 1) << language;
    }
};

TEST_F(KeyboardHelp, ShowsEachKeyboardsPlanesAndSendsClickedKeys) {
    Use("Greek");
    ovkey_.KeySetBrowserClient(client_, recorder_.Message());
    ovkey_.KeySetBrowserClose(client_, recorder_.Message());
    HWND popup = ovkey_.PopupKeyboardHelp(0, frame_.Window());
    ASSERT_NE(popup, nullptr);
    EXPECT_EQ(ovkey_.PopupKeyboardHelp(0, frame_.Window()), popup);
    EXPECT_EQ(ovkey_.DoIHaveaKeyboard(frame_.Window()), popup);
    EXPECT_EQ(ovkey_.DoIHaveaKeyboard(client_), nullptr);
    EXPECT_EQ(ovkey_.GetHelpKeyboardType(), 0);
    wchar_t title[128] = {};
    GetWindowTextW(popup, title, 128);
    EXPECT_STREQ(title, L"Greek - Letter+F2+Accent");  // the sample languages use F2 as their dead key

    // Every letter key of the plain and Shift planes shows what the keyboard maps it to.
    struct Plane { const char* which; unsigned base; };
    for (const Plane& plane : {Plane{"plain", 'a'}, Plane{"shift", 'A'}}) {
        if (plane.base == 'A') SendMessageW(popup, WM_KEYDOWN, VK_SHIFT, 0);
        const char* letters = "qwertyuiopasdfghjklzxcvbnm";
        const unsigned scans[] = {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1E, 0x1F, 0x20,
                                  0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x2C, 0x2D, 0x2E, 0x2F, 0x30, 0x31, 0x32};
        int greek = 0;
        for (size_t i = 0; i < std::size(scans); ++i) {
            const unsigned label = plane.base == 'a' ? unsigned(letters[i]) : unsigned(letters[i] - 32);
            const Shown s = Query(popup, PositionOf(scans[i]));
            EXPECT_EQ(s.ch, ovkey_.MapChar(label)) << plane.which << " " << char(label);
            greek += s.ch >= 0x370 && s.ch < 0x400;
        }
        EXPECT_GE(greek, 20) << plane.which;
    }
    SendMessageW(popup, WM_KEYDOWN, VK_SHIFT, 0);
    SendMessageW(popup, WM_KEYDOWN, VK_SHIFT, 1 << 30);  // auto-repeat: no toggle
    EXPECT_EQ(Query(popup, PositionOf(kScanA)).ch, ovkey_.MapChar('a'));
    ovtest::PumpPending();
    ovtest::CaptureWindow(popup, L"keyboard_help_greek");

    // A click on a key sends its character to the client.
    RECT key{};
    ASSERT_TRUE(SendMessageW(popup, kKeyRect, WPARAM(PositionOf(kScanA)), LPARAM(&key)));
    recorder_.Clear();
    SendMessageW(popup, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM((key.left + key.right) / 2, (key.top + key.bottom) / 2));
    ASSERT_EQ(recorder_.Got().size(), 1u);
    EXPECT_EQ(recorder_.Got()[0].wp, WPARAM(ovkey_.MapChar('a')));
    EXPECT_EQ(recorder_.Got()[0].lp, 255);

    // A language change redraws the popup with the other keyboard.
    Use("Western European");
    ovkey_.UpdateKeyboardHelp(nullptr);
    GetWindowTextW(popup, title, 128);
    EXPECT_STREQ(title, L"Western European - Letter+F2+Accent");
    EXPECT_EQ(Query(popup, PositionOf(kScanQ)).ch, ovkey_.MapChar('q'));
    ovtest::PumpPending();
    ovtest::CaptureWindow(popup, L"keyboard_help_latin1");

    recorder_.Clear();
    DestroyWindow(popup);
    ASSERT_TRUE(ovtest::PumpUntil([&] { return !recorder_.Got().empty(); }));
    EXPECT_EQ(recorder_.Got()[0].wp, WPARAM(popup));
    EXPECT_EQ(recorder_.Got()[0].lp, 1);
    EXPECT_EQ(ovkey_.DoIHaveaKeyboard(frame_.Window()), nullptr);
}

TEST_F(KeyboardHelp, PendingAccentShowsItsPreview) {
    Use("Western European");
    HWND popup = ovkey_.PopupKeyboardHelp(0, frame_.Window());
    ASSERT_NE(popup, nullptr);
    // An accent key of the keyboard that puts an accent on e.
    unsigned accent = 0;
    for (unsigned c = 0x21; c < 0x7F && !accent; ++c)
        if (ovkey_.IsAnAccentChar(c) && ovkey_.ToAccent(ovkey_.MapChar('e'), c) != ovkey_.MapChar('e')) accent = c;
    ASSERT_NE(accent, 0u) << "the sample keyboard has no accent for e";

    SendMessageW(popup, WM_CHAR, accent, 0);
    const Shown e = Query(popup, PositionOf(kScanE));
    EXPECT_EQ(e.ch, ovkey_.ToAccent(ovkey_.MapChar('e'), accent));
    EXPECT_EQ(e.colour, ovkey::CapColour::Green);
    ovtest::PumpPending();
    ovtest::CaptureWindow(popup, L"keyboard_help_pending_accent");

    // A space clears it.
    SendMessageW(popup, WM_CHAR, L' ', 0);
    EXPECT_EQ(Query(popup, PositionOf(kScanE)).ch, ovkey_.MapChar('e'));
    DestroyWindow(popup);
}

}  // namespace
}  // namespace ovkeytest
