#include "editor/builds/win/EditorBuilds.h"

#include <filesystem>
#include <string>

#include "base/core/AnsiText.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/builds/core/ScriptToHtml.h"

namespace editors {

namespace {

// The status-bar help of the editors' popups: File, Edit, the language menu, Tools, Window, Help, with the
// control characters of the Edit menu and the desktop settings of the Window menu.
constexpr PopupHelp kPopupHelp[] = {
    {0, -1, IDS_HELP_POPUP_FILE},  {1, -1, IDS_HELP_POPUP_EDIT},   {2, -1, IDM_LANGUAGE_FIRST},
    {3, -1, IDS_HELP_POPUP_TOOLS}, {4, -1, IDS_HELP_POPUP_WINDOW}, {5, -1, IDS_HELP_POPUP_HELP},
    {1, 16, IDS_HELP_POPUP_CONTROL_CHARS}, {4, 4, IDS_HELP_POPUP_DESKTOP},
};

bool ConvertToHtml(const wchar_t* source, const wchar_t* target, std::wstring* error) {
    std::string why;
    if (scripthtml::ConvertScriptToHtml(std::filesystem::path(source), std::filesystem::path(target), &why))
        return true;
    if (error) *error = base::WidenAnsi(why);
    return false;
}

template <Edition E>
shell::MenuTable Rules(const shell::MenuState& s) {
    return EditorMenuRules(E, s);
}

shell::FrameSize Composition(std::string_view) { return {560, 400}; }
shell::FrameSize Dictionary(std::string_view) { return {312, 212}; }

// The values the three editions share, and the ones they differ in: the resource module, where the frame
// opens and how big, the user-interface texts, whether the clipboard's text is taken along, the menu states.
ShellBuild Editor(const wchar_t* module, int at, shell::FrameSize (*size)(std::string_view), const wchar_t* userInt,
                  bool pasteAtStart, shell::MenuTable (*rules)(const shell::MenuState&)) {
    ShellBuild b{};
    b.resourceModule = module;
    b.frameClass = L"OAVerseditFrame";
    b.paneClass = L"OAVerseditMDIChild";
    b.dialogFieldClass = L"OADLGChild";
    b.splashClass = L"Versedit Tarn Copyright";
    b.FrameSize = size;
    b.userIntFile = userInt;
    b.helpFile = L"versedit.hlp";
    b.recentDocumentsPos = 12;
    b.recentScriptsPos = -1;
    b.toolsMenuPos = 3;
    b.languageMenuPos = 2;
    b.windowMenuPos = 3;
    b.splashWaitMs = 3000;
    b.lesson = nullptr;
    b.frameX = b.frameY = at;
    b.pasteAtStart = pasteAtStart;
    b.MenuRules = rules;
    b.popupHelp = kPopupHelp;
    return b;
}

ShellBuild MakeGlossmod() {
    ShellBuild b = Editor(L"ovcrcdic.dll", 100, Dictionary, L"userint.ini", true, Rules<Edition::Glossmod>);
    b.ConvertScript = ConvertToHtml;
    b.compiledFileMark = '&';  // its compiled keyboards carry the older header's mark
    return b;
}

}  // namespace

const ShellBuild& BuildOf(Edition edition) {
    static const ShellBuild versedit =
        Editor(L"ovurc.dll", 0, shell::LessonWindowSize, L"userint.mle", false, Rules<Edition::Versedit>);
    static const ShellBuild draftpad =
        Editor(L"ovcrc.dll", 40, Composition, L"userint.mle", true, Rules<Edition::Draftpad>);
    static const ShellBuild glossmod = MakeGlossmod();
    switch (edition) {
    case Edition::Draftpad: return draftpad;
    case Edition::Glossmod: return glossmod;
    default: return versedit;
    }
}

}  // namespace editors
