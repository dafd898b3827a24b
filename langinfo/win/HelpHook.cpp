// The help-topic hook: one process-wide callback through which the language dialogs show or hide their Help
// buttons and show their help. The library's own callback knows the help files of its dialogs.
#include "langinfo/win/Internal.h"

namespace ovkey {
namespace {

KeyHelpProc g_helpProc = nullptr;

struct HelpTopic {
    const char* file;
    UINT context;
};

// By topic type 1-6: dictionary dialogs, character selection, Chinese search options, Chinese selection, the
// Cangjie window, the conversion choice.
constexpr HelpTopic kTopics[] = {
    {"ovcjk.hlp", 500}, {"versedit.hlp", 210}, {"ovcjk.hlp", 401},
    {"ovcjk.hlp", 400}, {"ovcjk.hlp", 3},      {"versedit.hlp", 202},
};
constexpr char kEditorHelp[] = "versedit.hlp";
// Where the editor's topics are found when the text editor's own help is not installed: the authoring
// program's help, which holds the same contexts.
constexpr char kAuthoringHelp[] = "zelauth.hlp";

HWND TopLevelOf(HWND window) {
    while (window) {
        const bool child = (GetWindowLongPtrW(window, GWL_STYLE) & WS_CHILD) != 0;
        HWND up = child ? GetParent(window) : GetWindow(window, GW_OWNER);
        if (!up) break;
        window = up;
    }
    return window;
}

int CallHelp(HWND owner, int type, int show) {
    try {
        return g_helpProc ? g_helpProc(owner, type, show) : 0;
    } catch (...) {
        return 0;
    }
}

}  // namespace
}  // namespace ovkey

extern "C" {

KeyHelpProc WINAPI KeySetHelpCallback(KeyHelpProc proc) {
    const KeyHelpProc previous = ovkey::g_helpProc;
    ovkey::g_helpProc = proc;
    return previous;
}

int CALLBACK KeyDefaultHelpProc(HWND owner, int type, int show) {
    try {
        if (type < 1 || type > int(std::size(ovkey::kTopics))) return 0;
        const ovkey::HelpTopic& topic = ovkey::kTopics[type - 1];
        std::string path;
        if (!ovkey::FindData(topic.file, ovkey::DataKind::File, &path)) {
            if (std::string(topic.file) != ovkey::kEditorHelp) return 0;
            if (!ovkey::FindData(ovkey::kAuthoringHelp, ovkey::DataKind::File, &path)) return 0;
        }
        if (!show) return 1;
        return WinHelpA(ovkey::TopLevelOf(owner), path.c_str(), HELP_CONTEXT, topic.context);
    } catch (...) {
        return 0;
    }
}

int WINAPI KeyIsHelpTopicOK(HWND dialog, int type, int buttonId) {
    const int answer = ovkey::CallHelp(nullptr, type, 0);
    if (HWND button = GetDlgItem(dialog, buttonId)) ShowWindow(button, answer ? SW_SHOW : SW_HIDE);
    return answer;
}

int WINAPI KeyShowHelpTopic(HWND dialog, int type, int buttonId) {
    const int answer = ovkey::CallHelp(dialog, type, 1);
    if (!answer) {
        if (HWND button = GetDlgItem(dialog, buttonId)) EnableWindow(button, FALSE);
    }
    return answer;
}

}  // extern "C"
