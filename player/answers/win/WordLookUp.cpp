// Look Up Word: the text the student marked in a lesson window, else the answer, looked up in the on-line
// dictionary over the current language's dictionary files. A look-up that ends without a choice, or whose
// files cannot be opened, shows what was marked as the feedback of marked text.
#include "player/answers/win/AnswersInternal.h"
#include "compat/win/FailureLog.h"
#include "compat/win/ProfileFile.h"
#include "resources/ovres/OvresIds.h"

#include "player/answers/core/WordLookUp.h"
#include "scripts/dictionary/ovdct.h"
#include "langinfo/ovkey.h"

#include <string>

using namespace ovanswers;

namespace answerswin {
namespace {

// Anything in all fields, as a viewer that stays open when nothing is found.
constexpr DWORD kLookUpMode = 0x1018001;

// The current language's dictionary (which 0) or index (1) in `folder`, or among the data files when the
// settings name no folder; false, after the library's box naming the file, when the path is longer than the
// library opens.
bool LookUpFile(const std::string& folder, int which, const char* fallback, std::string* path) {
    char name[MAX_PATH] = {};
    GetDictFileName(name, which, LangCurrent, 0);
    char found[MAX_PATH] = {};
    if (folder.empty() && FindDataFile(name[0] ? name : fallback, 0, found, MAX_PATH)) {
        *path = found;
        return true;
    }
    if (LookUpFilePath(folder, name, fallback, path)) return true;
    std::u16string text = Resource(IDS_DCT_CANNOT_OPEN, u"Cannot open file: %s");
    const std::u16string wide(path->begin(), path->end());
    if (const size_t at = text.find(u"%s"); at != std::u16string::npos) text.replace(at, 2, wide);
    else text += wide;
    const std::u16string caption = Resource(IDS_DCT_LIBRARY, u"OVDCT.DLL");
    MessageBoxW(Wnd_Main(), ToW(text).c_str(), ToW(caption).c_str(), MB_OK);
    return false;
}

}  // namespace

int Ans_LookUpWord(std::u16string_view text, const std::string& iniPath) {
    const std::string folder = iniPath.empty() ? std::string() : ovw::ProfileFile(iniPath).String("WinOrvan", "Dictionaries");
    std::string dictionary, index;
    int chosen = 0;
    if (LookUpFile(folder, 0, "winorvan.dic", &dictionary) && LookUpFile(folder, 1, "winorvan.idx", &index)) {
        const std::wstring word = ToW(text);
        OnlineResult result{};
        chosen = OnlineSelect(Wnd_Main(), word.c_str(), kLookUpMode, &result, dictionary.c_str(), index.c_str(),
                              word.c_str());
    }
    if (!chosen && LessonRuns())
        ShowFeedback({}, kKindTextMarked, kTaskFeedbackDiagnostic | kTaskDefaultVerdict, text);
    return chosen;
}

}  // namespace answerswin

using namespace answerswin;

void Answers_LookUpWord(const std::string& iniPath) {
    try {
        AnswersState& s = State();
        std::u16string text = s.marked;
        s.marked.clear();
        if (text.empty()) text = s.field.Buffer().Text();
        Ans_LookUpWord(text, iniPath);
    } catch (...) {
        ovw::LogFailure("Answers_LookUpWord");
    }
}
