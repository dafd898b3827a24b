// The help-topic hook: the library's own callback finds the help file of each topic type, and a host's callback
// replaces it; Help buttons are shown, hidden and disabled by the answers.
#include "langinfo/tests/OvkeyLibrary.h"

#include <gtest/gtest.h>

#include <vector>

namespace ovkeytest {
namespace {

constexpr int kHelpButton = 119;

// A dialog-like window with a Help button.
class HelpDialog {
public:
    HelpDialog() {
        // For a child window the menu argument is its control id. The library is given the dialog
        // and this number, not the button's handle.
        button_ = CreateWindowW(L"BUTTON", L"Help", WS_CHILD | WS_VISIBLE, 10, 10, 80, 24, frame_.Window(),
                                reinterpret_cast<HMENU>(INT_PTR(kHelpButton)), GetModuleHandleW(nullptr), nullptr);
        EXPECT_NE(button_, nullptr);
    }
    HWND Window() const { return frame_.Window(); }
    // The style bit is read because IsWindowVisible would also depend on whether the parent window
    // is shown.
    bool ButtonShown() const { return (GetWindowLongPtrW(button_, GWL_STYLE) & WS_VISIBLE) != 0; }
    bool ButtonEnabled() const { return IsWindowEnabled(button_) != FALSE; }
    // A call may leave the button hidden or disabled, so each case has to start from a shown and
    // enabled one.
    void Reset() const {
        ShowWindow(button_, SW_SHOW);
        EnableWindow(button_, TRUE);
    }

private:
    Frame frame_;
    HWND button_ = nullptr;
};

TEST(HelpHook, TheDefaultCallbackFindsEachTopicsHelpFile) {
    struct Case {
        std::vector<const wchar_t*> dataFiles, libraryFiles;
        const char* answers;  // topic types 0 to 7
    };
    // The digit at position n is the answer for type n. "01011100" means types 1, 3, 4 and 5, and
    // "00100010" means 2 and 6, so both files together give 1 to 6. Types 0 and 7 have no help
    // file in any row.
    const Case cases[] = {
        {{}, {}, "00000000"},
        {{L"ovcjk.hlp"}, {}, "01011100"},
        {{}, {L"ovcjk.hlp"}, "01011100"},  // found in the library's folder too
        {{L"versedit.hlp"}, {}, "00100010"},
        {{L"zelauth.hlp"}, {}, "00100010"},  // the authoring program's help holds the editor's topics
        {{L"winorvan.hlp"}, {}, "00000000"},
        {{L"ovcjk.hlp", L"versedit.hlp"}, {}, "01111110"},
    };
    for (const Case& k : cases) {
        // New folders and a newly loaded library for each case keep one row's files from answering
        // for the next.
        ovtest::TempFolder data, lib;
        for (const wchar_t* f : k.dataFiles) ASSERT_TRUE(data.Write(f, "help"));
        for (const wchar_t* f : k.libraryFiles) ASSERT_TRUE(lib.Write(f, "help"));
        Ovkey ovkey(data.Path(), lib.Path());
        ASSERT_NE(ovkey.Module(), nullptr);
        HelpDialog dialog;
        std::string answers, shown;
        for (int type = 0; type <= 7; ++type) {
            // The last argument is 0 as when KeyIsHelpTopicOK asks a callback, so the topic is
            // asked about, not shown.
            answers += ovkey.KeyDefaultHelpProc(nullptr, type, 0) ? '1' : '0';
            dialog.Reset();
            const int ok = ovkey.KeyIsHelpTopicOK(dialog.Window(), type, kHelpButton);
            shown += dialog.ButtonShown() ? '1' : '0';
            // The return value and the button's visibility must agree for every type, including
            // those without help.
            EXPECT_EQ(ok != 0, dialog.ButtonShown()) << type;
        }
        EXPECT_EQ(answers, k.answers) << k.answers;
        EXPECT_EQ(shown, k.answers) << "Help buttons";
    }
}

struct HelpCall {
    HWND owner;
    int type, show;
};
// The callback has no parameter for test data, so the calls it receives and the answer it gives
// pass through these globals. They have to be set and cleared before each call.
std::vector<HelpCall> g_calls;
int g_answer = 0;

int CALLBACK HostHelp(HWND owner, int type, int show) {
    g_calls.push_back({owner, type, show});
    return g_answer;
}

TEST(HelpHook, AHostsCallbackReplacesTheDefault) {
    ovtest::TempFolder data, lib;
    ASSERT_TRUE(data.Write(L"ovcjk.hlp", "help"));
    Ovkey ovkey(data.Path(), lib.Path());
    ASSERT_NE(ovkey.Module(), nullptr);
    HelpDialog dialog;

    // Setting a callback returns the one before it. The first result shows that the default is in
    // place from the start, and the later calls follow the chain from HostHelp to null and back.
    EXPECT_EQ(ovkey.KeySetHelpCallback(HostHelp), ovkey.KeyDefaultHelpProc);
    g_calls.clear();
    struct Case {
        int answer, type;
        bool asks;  // KeyIsHelpTopicOK; otherwise KeyShowHelpTopic
        bool shown, enabled;
    };
    // The two refusals differ: a failed question hides the button but leaves it enabled, and a
    // failed showing disables it but leaves it visible. Type 7, which the default refuses,
    // succeeds when the host answers 1.
    const Case cases[] = {
        {1, 3, true, true, true},   {0, 3, true, false, true},   // asking shows or hides the button
        {1, 4, false, true, true},  {0, 4, false, true, false},  // showing that fails disables it
        {1, 7, true, true, true},                                // the host decides about every type
    };
    for (const Case& k : cases) {
        dialog.Reset();
        g_answer = k.answer;
        g_calls.clear();
        // Both exports have the same signature, so one call expression serves both kinds of row.
        const auto call = k.asks ? ovkey.KeyIsHelpTopicOK : ovkey.KeyShowHelpTopic;
        EXPECT_EQ(call(dialog.Window(), k.type, kHelpButton), k.answer);
        // One call to the library must reach the host exactly once; the checks below read that
        // single entry.
        ASSERT_EQ(g_calls.size(), 1u);
        // A question carries no owner and show 0. A request to show carries the dialog as owner
        // and show 1.
        EXPECT_EQ(g_calls[0].owner, k.asks ? nullptr : dialog.Window());
        EXPECT_EQ(g_calls[0].type, k.type);
        EXPECT_EQ(g_calls[0].show, k.asks ? 0 : 1);
        EXPECT_EQ(dialog.ButtonShown(), k.shown) << k.type << " " << k.answer;
        EXPECT_EQ(dialog.ButtonEnabled(), k.enabled) << k.type << " " << k.answer;
    }

    // No callback at all: no help anywhere.
    EXPECT_EQ(ovkey.KeySetHelpCallback(nullptr), HostHelp);
    dialog.Reset();
    // The data folder holds ovcjk.hlp, with which the default would accept type 1. The 0 therefore
    // comes from the null callback, not from a lost file.
    EXPECT_EQ(ovkey.KeyIsHelpTopicOK(dialog.Window(), 1, kHelpButton), 0);
    EXPECT_FALSE(dialog.ButtonShown());
    EXPECT_EQ(ovkey.KeyShowHelpTopic(dialog.Window(), 1, kHelpButton), 0);
    EXPECT_FALSE(dialog.ButtonEnabled());

    // The previous callback is now null, and putting the default back makes the same topic
    // available again.
    EXPECT_EQ(ovkey.KeySetHelpCallback(ovkey.KeyDefaultHelpProc), nullptr);
    dialog.Reset();
    EXPECT_EQ(ovkey.KeyIsHelpTopicOK(dialog.Window(), 1, kHelpButton), 1);
    EXPECT_TRUE(dialog.ButtonShown());
}

}  // namespace
}  // namespace ovkeytest
