// Find Next: the Find dialog's last search again, in the pane that is current now. The saved record keeps its
// own copy of the text, so that it outlives the dialog.
#include <cwchar>

#include "MleFindWin.h"
#include "Shell.h"
#include "ShellState.h"

namespace {

struct SavedSearch {
    FindRecord record{};
    wchar_t text[512] = {};
};

SavedSearch& Saved() {
    static SavedSearch s;
    return s;
}

}  // namespace

void SaveFindRecord(const FindRecord& record) {
    SavedSearch& s = Saved();
    s.record = record;
    wcsncpy(s.text, record.lpstrFindWhat ? record.lpstrFindWhat : L"", 511);
    s.text[511] = 0;
    s.record.lpstrFindWhat = s.text;
    s.record.wFindWhatLen = 512;
    s.record.lpstrReplaceWith = nullptr;
    s.record.wReplaceWithLen = 0;
}

int FindAgain() {
    SavedSearch& s = Saved();
    if (!s.text[0]) return 0;  // no search yet
    HWND pane = GetActivePane();
    if (!pane) return 0;
    s.record.hwndOwner = pane;
    return FindUStr(&s.record);
}
