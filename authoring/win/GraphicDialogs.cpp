// The picture command dialog and the hot-area dialog. The picture dialog inserts a picture with its operands at
// the text being edited; from it, or on its own, the hot-area dialog records a clickable area of a picture as an
// answer of the current task, whose feedback is the command that runs when the student clicks there.
#include "authoring/win/GraphicDialogs.h"

#include <string>
#include <vector>

#include "base/core/AnsiText.h"
#include "editor/host/win/AuthorHost.h"
#include "authoring/win/AuthoringCommands.h"
#include "authoring/win/CommandDialogs.h"
#include "compat/win/DialogFields.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/mle/win/JpnInput.h"
#include "authoring/core/MediaCommands.h"
#include "suite/ovarc/MediaDialogIds.h"
#include "authoring/core/NodeTypes.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/ShellDialogs.h"
#include "editor/shell/win/ShellState.h"
#include "compat/win/WindowProc.h"
#include "authoring/win/ZelauthShell.h"

namespace {

using namespace ovauthor;
namespace ss = ovscript::ss;

constexpr UINT kAreaAdded = 4052;   // to the picture dialog: wParam the text's length, lParam the text
constexpr int kCollapse = 63;       // pixels the picture dialog hides below its buttons until an area is added
constexpr int kShortDialog = 200;
constexpr size_t kMaxPictureName = 255;

// Japanese input still on in a field is ended as the first language of the menu ends it, with the field as the
// window the switch acts on, so that no reading or conversion stays open in the text handed on.
void EndJapaneseInput(HWND field) {
    if (!J_IsInputActive()) return;
    const HWND before = GetCurrentEditor();
    SetCurrentEditor(field);
    SendMessageW(Shell().frame, WM_COMMAND, IDM_LANGUAGE_FIRST, 0);
    SetCurrentEditor(before);
}

bool IsDialogShort(const RECT& r) { return r.bottom - r.top < kShortDialog; }

void GrowBy(HWND dialog, int pixels) {
    RECT r{};
    GetWindowRect(dialog, &r);
    SetWindowPos(dialog, nullptr, 0, 0, r.right - r.left, r.bottom - r.top + pixels,
                 SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
}

// The areas one run of the picture dialog added: the answers recorded, and the current task's record as it was
// before the first, so that Cancel takes them all back.
struct AreaRun {
    std::vector<CommandAnswer> areas;
    std::vector<uint8_t> taskRecord;
};
AreaRun* g_areaRun = nullptr;   // while the picture dialog runs the hot-area dialog

// ---- The hot area's rectangle ----

struct HotAreaState {
    uint32_t rect[4] = {0, 0, 100, 100};
    bool standalone = false;
};

class HotAreaRectDialog {
public:
    HotAreaRectDialog(HWND dialog, LPARAM state) : d_(dialog), s_(reinterpret_cast<HotAreaState*>(state)) {}

    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM) {
        if (msg == WM_INITDIALOG) {
            for (int i = 0; i < 4 && s_; ++i) SetDlgItemInt(d_, IDC_FIELD_1 + i, s_->rect[i], FALSE);
            return TRUE;
        }
        if (msg != WM_COMMAND) return FALSE;
        switch (LOWORD(wp)) {
        case IDOK:
            for (int i = 0; i < 4 && s_; ++i) {
                BOOL ok = FALSE;
                const UINT v = GetDlgItemInt(d_, IDC_FIELD_1 + i, &ok, FALSE);
                s_->rect[i] = ok ? v : 0;   // what is no number counts as 0
            }
            EndDialog(d_, 0);
            return TRUE;
        case IDCANCEL: EndDialog(d_, 1); return TRUE;
        case IDC_MEDIA_HELP: ShowHelpTopic(1, 51321); return TRUE;
        }
        return FALSE;
    }

private:
    HWND d_;
    HotAreaState* s_;
};

// ---- The hot-area dialog ----

class HotAreaDialog {
public:
    HotAreaDialog(HWND dialog, LPARAM picture) : d_(dialog), picture_(reinterpret_cast<const char*>(picture)) {}

    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM) {
        if (msg == WM_INITDIALOG) {
            Open();
            return TRUE;
        }
        if (msg != WM_COMMAND) return FALSE;
        switch (LOWORD(wp)) {
        case IDC_AREA_RESET: Reset(s_.standalone); return TRUE;
        case IDC_AREA_STANDARD:
            EnableDlgItem(d_, IDC_AREA_RECT_BUTTON, FALSE);
            EnableDlgItem(d_, IDC_AREA_RECT_TEXT, FALSE);
            s_.rect[0] = s_.rect[1] = 0;
            s_.rect[2] = s_.rect[3] = 100;
            ShowRect();
            return TRUE;
        case IDC_AREA_OWN:
            EnableDlgItem(d_, IDC_AREA_RECT_BUTTON, TRUE);
            EnableDlgItem(d_, IDC_AREA_RECT_TEXT, TRUE);
            return TRUE;
        case IDC_AREA_RECT_BUTTON:
            if (DialogBoxParamW(Shell().resources, MAKEINTRESOURCEW(IDD_RECTANGLE), d_, HotAreaRectDlgProc,
                                reinterpret_cast<LPARAM>(&s_)) == 0)
                ShowRect();
            return TRUE;
        case IDC_AREA_COMMANDS:
            if (HIWORD(wp) == CBN_SELCHANGE) CommandListPick(d_);
            return TRUE;
        case IDC_MEDIA_HELP: ShowHelpTopic(1, 51321); return TRUE;
        case IDCANCEL: EndDialog(d_, 1); return TRUE;
        case IDOK: Ok(); return TRUE;
        }
        return FALSE;
    }

private:
    void Open() {
        const std::wstring name = picture_ ? base::WidenAnsi(FileNameToIdentifier(picture_)) : ResString(IDS_AREA_DEFAULT_NAME);
        SetDlgItemTextW(d_, IDC_GRAPHIC_PAIR_1, name.c_str());
        FillCommandList(d_);
        Reset(picture_ == nullptr);
        InitCommandEdit(d_);
    }

    void Reset(bool standalone) {
        CheckRadioButton(d_, IDC_AREA_KIND_FIRST, IDC_AREA_KIND_FIRST + 3, IDC_AREA_KIND_FIRST);
        CheckRadioButton(d_, IDC_AREA_STANDARD, IDC_AREA_OWN, IDC_AREA_STANDARD);
        EnableDlgItem(d_, IDC_AREA_RECT_BUTTON, FALSE);
        SendDlgItemMessageW(d_, IDC_AREA_COMMANDS, CB_SETCURSEL, 0, 0);
        s_ = HotAreaState{};
        s_.standalone = standalone;
        ShowRect();
    }

    void ShowRect() {
        const std::u16string text = Composer().Format(IDS_AREA_RECT_FORMAT, {s_.rect[0], s_.rect[1], s_.rect[2], s_.rect[3]});
        SetDlgItemTextW(d_, IDC_AREA_RECT_TEXT, reinterpret_cast<const wchar_t*>(text.c_str()));
    }

    void Ok() {
        const CommandAnswer a = BeginCommandAnswer(d_, 0);
        if (!a.answer) {
            EndDialog(d_, 1);
            return;
        }
        const int kind = CheckedAnswerKind(d_, 0);
        const std::u16string mark = Composer().S(uint16_t(ss::AnswerKindMarkCorrect + kind)).substr(0, 1);
        const std::string name = base::NarrowAnsi(ovw::FieldText(d_, IDC_GRAPHIC_PAIR_1, kMaxPictureName));
        const std::u16string area = Composer().Format(ss::AreaAnswerLastCharacterDropped,
                                                      {name, s_.rect[0], s_.rect[1], s_.rect[2], s_.rect[3]});
        const std::u16string answer = area.empty() ? area : area.substr(0, area.size() - 1);
        const std::u16string feedback = EditWindowText(GetDlgItem(d_, IDC_GRAPHIC_AREA_TEXT));
        if (s_.standalone) {
            FinishCommandAnswer(Shell().frame, a, answer, feedback);
        } else {
            // The picture dialog finishes the task's bookkeeping when it closes.
            a.answer->SetText(answer);
            AnswerFeedback(*a.answer).SetText(feedback);
            if (g_areaRun) g_areaRun->areas.push_back(a);
            HWND command = GetDlgItem(d_, IDC_GRAPHIC_AREA_TEXT);
            EndJapaneseInput(command);
            const std::u16string shown = mark + area + EditWindowText(command);
            SendMessageW(GetParent(d_), kAreaAdded, shown.size(), reinterpret_cast<LPARAM>(shown.c_str()));
        }
        EndDialog(d_, 0);
    }

    HWND d_;
    const char* picture_;
    HotAreaState s_;
};

// ---- The picture dialog ----

class GraphicDialog {
public:
    explicit GraphicDialog(HWND dialog) : d_(dialog) {}

    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_INITDIALOG: Open(); return TRUE;
        case kAreaAdded: {
            // The lower part opens with the first area, however tall the dialog's font made it.
            if (collapsed_) GrowBy(d_, kCollapse);
            collapsed_ = false;
            const auto* text = reinterpret_cast<const char16_t*>(lp);
            SetEditWindowText(GetDlgItem(d_, IDC_GRAPHIC_AREA_TEXT), text ? std::u16string(text, size_t(wp)) : u"");
            SetWindowLongPtrW(d_, DWLP_MSGRESULT, 1);
            return TRUE;
        }
        case WM_COMMAND:
            switch (LOWORD(wp)) {
            case IDOK: Ok(); return TRUE;
            case IDCANCEL: Cancel(); return TRUE;
            case IDC_GRAPHIC_HOT_AREA: HotArea(); return TRUE;
            case IDC_MEDIA_HELP: ShowHelpTopic(1, 208); return TRUE;
            }
            return FALSE;
        }
        return FALSE;
    }

private:
    void Open() {
        RECT r{};
        GetWindowRect(d_, &r);
        if (!IsDialogShort(r)) {
            GrowBy(d_, -kCollapse);
            collapsed_ = true;
        }
        FillPictureList(d_, kCmdPictureList);
        SetNumberField(d_, IDC_GRAPHIC_PAIR_1, 0);
        SetNumberField(d_, IDC_GRAPHIC_PAIR_2, 0);
        SetNumberField(d_, IDC_GRAPHIC_SIZE, 0);
        SetNumberField(d_, IDC_GRAPHIC_STEP, 10);
        SetNumberField(d_, IDC_GRAPHIC_EXTRA, 0);
        SetEditWindowText(GetDlgItem(d_, IDC_GRAPHIC_AREA_TEXT), u"");
        if (ModelessDialog()) EnableDlgItem(d_, IDC_GRAPHIC_HOT_AREA, FALSE);
    }

    std::string PictureName() const { return base::NarrowAnsi(ovw::FieldText(d_, kCmdPictureList, kMaxPictureName)); }

    void HotArea() {
        if (run_.areas.empty())
            if (LessonNode* task = GetCurrentTask(*ZelauthLesson().root)) run_.taskRecord = task->Record();
        const std::string picture = PictureName();
        g_areaRun = &run_;
        RunModalDialog(Shell().resources, d_, IDD_HOT_AREA, HotAreaDlgProc, reinterpret_cast<LPARAM>(picture.c_str()));
        g_areaRun = nullptr;
    }

    // The areas' answers are kept: the task groups follow them and a task that was the last gets the next
    // empty one after it, also when no picture is inserted.
    void FinishAreas() {
        if (!run_.areas.empty()) {
            const CommandAnswer& last = run_.areas.back();
            FinishCommandAnswer(Shell().frame, last, last.answer->Text().value_or(u""),
                                AnswerFeedback(*last.answer).Text().value_or(u""));
        }
        run_.areas.clear();
    }

    void Ok() {
        const std::string name = PictureName();
        if (name.empty()) {
            FinishAreas();
            EndDialog(d_, 0);
            return;
        }
        const CommandComposer& c = Composer();
        const std::u16string field206 = ReadField(d_, IDC_GRAPHIC_STEP);
        std::u16string out = c.PairOperand(ReadField(d_, IDC_GRAPHIC_PAIR_1), ReadField(d_, IDC_GRAPHIC_PAIR_2)) +
                             c.SizeOperand(ReadField(d_, IDC_GRAPHIC_SIZE));
        out += c.Format(ss::PictureName, {name, FileNameToIdentifier(name)});
        out += c.Format(ss::CaretPosition, {u"+" + field206, std::u16string(u"1")}) +
               c.Format(ss::NothingPicturesKeepTheirOwn, {std::u16string(u"0")});
        out += c.ExtraOperand(ReadField(d_, IDC_GRAPHIC_EXTRA));
        HWND target = GetCommandTarget(true);
        if (!target) return;
        InsertCommandLine(target, out);
        SetFocus(target);
        FinishAreas();
        EndDialog(d_, 0);
    }

    // Cancel takes back every area of this run, and the task's type with them.
    void Cancel() {
        if (!run_.areas.empty()) {
            for (const CommandAnswer& a : run_.areas)
                if (a.task && a.answer) NodeRemoveChild(*a.task, a.answer);
            if (LessonNode* task = run_.areas.front().task) task->SetRecord(run_.taskRecord);
            run_.areas.clear();
        }
        EndDialog(d_, 1);
    }

    HWND d_;
    AreaRun run_;
    bool collapsed_ = false;
};

}  // namespace

INT_PTR CALLBACK HotAreaRectDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    return ovw::DialogProc<HotAreaRectDialog>(d, m, w, l);
}
INT_PTR CALLBACK HotAreaDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return ovw::DialogProc<HotAreaDialog>(d, m, w, l); }
INT_PTR CALLBACK OAGraphicDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return ovw::DialogProc<GraphicDialog>(d, m, w, l); }

bool DoPictureCommand(HWND frame, UINT id, int* result) {
    if (id == IDM_GRAPHIC_COMMAND) {
        *result = int(RunModalDialog(Shell().resources, frame, IDD_GRAPHIC_COMMAND, OAGraphicDlgProc, 0));
        return true;
    }
    if (id == IDM_HOT_AREA) {
        *result = int(RunModalDialog(Shell().resources, frame, IDD_HOT_AREA, HotAreaDlgProc, 0));
        if (HWND pane = GetPaneWnd(kPaneCarriedText)) SetModifiedMarker(pane, 1);
        return true;
    }
    return false;
}
