// The cloze editor: the author marks the blanks of a passage, their sub-marks, changes and removes them, gives
// each blank its alternatives, and accepts the task or cancels what was added. The decisions are the lesson
// model's (ClozeSession); this file shows them and carries the selection of the passage window to them.
#include "authoring/win/ClozeDialogs.h"

#include <windowsx.h>

#include <memory>
#include <optional>
#include <string>

#include "editor/host/win/AuthorHost.h"
#include "authoring/win/AuthoringCommands.h"
#include "authoring/core/ClozeSession.h"
#include "compat/win/DialogFields.h"
#include "resources/editorset/EditorSetIds.h"
#include "compat/win/Guards.h"
#include "editor/mle/win/MleEditor.h"
#include "editor/mle/win/MleSelectWin.h"
#include "editor/mle/win/MleWindow.h"
#include "authoring/core/NodeTypes.h"
#include "authoring/win/OptionsDialogs.h"
#include "suite/ovarc/OptionsDlgIds.h"
#include "suite/ovarc/OvarcIds.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/ShellDialogs.h"
#include "authoring/win/TaskPanes.h"
#include "compat/win/WindowProc.h"
#include "authoring/win/ZelauthShell.h"
#include "langinfo/ovkey.h"

using namespace ovauthor;

namespace {

constexpr UINT kPickMark = WM_USER + 55;
constexpr int kBlankColumnWidth = 130, kBlankItemWidth = 30, kBlankItemHeight = 27;

// The open editor: its window, the lesson and task it works on, and the session on that task.
struct ClozeState {
    HWND dialog = nullptr;
    LessonNode* root = nullptr;
    std::unique_ptr<ClozeSession> session;
};

ClozeState& State() {
    static ClozeState state;
    return state;
}

HWND PassageOf(HWND dialog) { return GetDlgItem(dialog, IDC_CLOZE_PASSAGE); }

int Box(UINT id, UINT style) { return MessageBoxFromString(Shell().resources, id, style); }

bool Ask(UINT id) { return Box(id, MB_YESNO | MB_ICONEXCLAMATION | MB_DEFBUTTON2) == IDYES; }

// The session while the lesson it was opened on is still the one being edited.
ClozeSession* Session() {
    ClozeState& s = State();
    if (!s.session || ZelauthLesson().root.get() != s.root || !TaskIndexOf(*s.root, &s.session->Task())) return nullptr;
    return s.session.get();
}

std::u16string WindowText(HWND edit) { return edit ? ovw::TakeBlockText(Mle_ToUnicode(edit, 0, 0, 0, 0, 1)) : u""; }

void SetWindowTextOf(HWND edit, const std::u16string& text) {
    HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, (text.size() + 1) * sizeof(char16_t));
    if (!block) return;
    if (auto* p = static_cast<char16_t*>(GlobalLock(block))) {
        std::copy(text.begin(), text.end(), p);
        p[text.size()] = 0;
        GlobalUnlock(block);
        Mle_SetText(edit, block);
    }
    GlobalFree(block);
}

void Bind(HWND edit, LessonNode* node) {
    if (!edit) return;
    SendMessageW(edit, kMleBindNode, reinterpret_cast<WPARAM>(node), 0);
    if (node) SendMessageW(edit, kMleReloadNode, 0, 0);
}

void Store(HWND edit) {
    if (edit) SendMessageW(edit, kMleStoreNode, 0, 0);
}

// The passage window shows right-to-left runs behind embeddings of its own, which the lesson's text does not
// hold (it keeps the letters the window's cells stand for): a column of the window and one of the text differ
// by the display-only embeddings before it.
bool ShownOnly(const mle::MleCell& c) { return c.source == mle::kCellShownOnly && mle::Mle_IsBidiControl(c.ch); }

LONG TextColumn(HWND passage, LONG line, LONG column) {
    const mle::MleLine* ln = Mle_GetLnRec(passage, line);
    LONG out = column;
    for (LONG i = 0; ln && ln->cells && i < column && i < LONG(ln->length); ++i)
        if (ShownOnly(ln->cells[i])) --out;
    return out;
}

int32_t WindowColumn(HWND passage, int32_t line, int32_t column) {
    const mle::MleLine* ln = Mle_GetLnRec(passage, line);
    if (!ln || !ln->cells) return column;
    int32_t i = 0;
    for (int32_t seen = 0; i < int32_t(ln->length); ++i) {
        if (ShownOnly(ln->cells[i])) continue;
        if (seen++ == column) break;
    }
    return i;
}

// The selection of the passage window, or the caret at both ends, in columns of the lesson's text.
DisplaySelection ReadSelection(HWND passage) {
    POINT a{}, b{};
    if (!Mle_GetSelection(passage, &a, &b)) {
        const uint64_t caret = Mle_GetCaret(passage);
        a.x = b.x = LONG(uint32_t(caret));
        a.y = b.y = LONG(caret >> 32);
    }
    a.x = TextColumn(passage, a.y, a.x);
    b.x = TextColumn(passage, b.y, b.x);
    auto clip = [](LONG v) { return uint16_t(std::clamp<LONG>(v, 0, 0xFFFF)); };
    return {clip(a.x), clip(a.y), clip(b.x), clip(b.y)};
}

MarkSpan SpanOf(const LessonNode& mark) { return {mark.Word(0), mark.Word(1), mark.Word(2), mark.Word(3)}; }

// ---- The mark subclass of the passage window (its saved procedure kept by the frame). While it is in place
// the passage is read-only too, so that no command of the frame (Paste, Cut) changes the marked passage.

bool PassageHooked() { return GetSavedMarkWndProc(GetMainFrame()) != nullptr; }

void HookPassage(HWND passage) {
    if (SubclassMarkWindow(passage, &OAMarkWndProc)) Mle_SetReadOnly(passage, 1);
}

void UnhookPassage(HWND passage) {
    if (UnsubclassMarkWindow(passage)) Mle_SetReadOnly(passage, 0);
}

// ---- Showing the passage and the blanks.

// The passage window shows the marked passage again, with the current sub-mark's or mark's span selected.
void ShowPassage(HWND dialog) {
    ClozeSession* session = Session();
    HWND passage = PassageOf(dialog);
    if (!session || !passage) return;
    SendMessageW(passage, kMleReloadNode, 0, 0);
    ClozeEditor& ed = session->Editor();
    const LessonNode* shown = ed.CurrentSubMark() ? ed.CurrentSubMark() : ed.CurrentMark();
    if (shown) {
        const DisplaySelection d = ed.MarkSpanToSelection(SpanOf(*shown));
        const int32_t start = WindowColumn(passage, d.startLine, d.startColumn);
        const int32_t end = WindowColumn(passage, d.endLine, d.endColumn);
        Mle_SelectRange(passage, start, d.startLine, end, d.endLine);
        Mle_SetCaret(passage, end, d.endLine);
    }
    InvalidateRect(passage, nullptr, TRUE);
}

void AfterMarksChanged(HWND dialog) {
    ClozeSession* session = Session();
    if (!session) return;
    if (CountBlankMarks(session->Task()) == 0) UnhookPassage(PassageOf(dialog));
    ShowPassage(dialog);
    FillClozeBlankList(dialog);
}

void ReportRefusal(HWND dialog, const MarkResult& r) {
    if (!r.message) return;
    Box(UINT(r.message), MB_OK | MB_ICONSTOP);
    if (r.message == kMsgMarkTooLong) {
        HWND passage = PassageOf(dialog);
        Mle_ClearSelection(passage);
        Mle_SetCaret(passage, 0, 0);
    }
}

void ReloadMainPane() {
    if (HWND pane = GetPaneWnd(kPaneMainText)) SendMessageW(pane, kMleReloadNode, 0, 0);
}

// Pane 0 cannot be typed into while its task has marks.
void LockMainPane(const LessonNode& task) {
    if (HWND pane = GetPaneWnd(kPaneMainText)) Mle_SetReadOnly(pane, CountBlankMarks(task) > 0 ? 1 : 0);
}

// The editor goes: the passage unhooked and unbound, the window destroyed and no longer the modeless dialog.
void CloseEditor(HWND dialog) {
    ClozeState& s = State();
    if (HWND passage = PassageOf(dialog)) {
        UnhookPassage(passage);
        SendMessageW(passage, kMleBindNode, 0, 0);
    }
    s.session.reset();
    s.root = nullptr;
    s.dialog = nullptr;
    if (ModelessDialog() == dialog) SetModelessDialog(nullptr);
    DestroyWindow(dialog);
}

// The blank mark the passage's selection touches; none when the selection is no span or touches nothing.
LessonNode* TouchedMark(HWND dialog, LessonNode** subMark = nullptr) {
    ClozeEditor& ed = Session()->Editor();
    MarkSpan span;
    if (!ed.SelectionToMarkSpan(ReadSelection(PassageOf(dialog)), &span)) return nullptr;
    auto [mark, sub] = ed.FindMarkAtSelection(span);
    if (subMark) *subMark = sub;
    return mark;
}

// A mark keeps alternatives beyond its own text, or a feedback text, which a change takes away with it.
bool MarkHoldsMore(const LessonNode& mark) {
    const LessonNode* feedback = FirstChildOfType(&mark, kTextItem);
    return CountMarkAnswers(mark) > 1 || !NodeTextEmpty(feedback);
}

void PickMarkAtSelection(HWND passage) {
    HWND dialog = GetParent(passage);
    ClozeSession* session = Session();
    if (!session || dialog != State().dialog) return;
    LessonNode* sub = nullptr;
    if (LessonNode* mark = TouchedMark(dialog, &sub)) {
        session->Editor().SelectMark(mark, sub);
        ShowPassage(dialog);
        if (auto index = IndexAmongType(MarkedPassageAnswer(session->Task()), mark))
            SendDlgItemMessageW(dialog, IDC_CLOZE_BLANKS, LB_SETCURSEL, WPARAM(*index), 0);
    }
}

}  // namespace

void FillClozeBlankList(HWND dialog) {
    HWND list = GetDlgItem(dialog, IDC_CLOZE_BLANKS);
    ClozeSession* session = Session();
    if (!list || !session) return;
    SendMessageW(list, WM_SETREDRAW, FALSE, 0);
    SendMessageW(list, LB_RESETCONTENT, 0, 0);
    SendMessageW(list, LB_SETCOLUMNWIDTH, kBlankColumnWidth, 0);
    const size_t n = CountBlankMarks(session->Task());
    for (size_t i = 0; i < n; ++i) SendMessageW(list, LB_ADDSTRING, 0, LPARAM(i));
    SendMessageW(list, WM_SETREDRAW, TRUE, 0);
    InvalidateRect(list, nullptr, TRUE);
}

void DrawClozeBlankItem(const DRAWITEMSTRUCT* item, HWND list) {
    const int w = item->rcItem.right - item->rcItem.left, h = item->rcItem.bottom - item->rcItem.top;
    if (w <= 0 || h <= 0) return;
    ovw::MemoryDC memory(item->hDC);
    ovw::Bitmap bitmap(CreateCompatibleBitmap(item->hDC, w, h));
    if (!memory || !bitmap) return;
    ovw::SelectGuard selected(memory, bitmap);
    SetTextColor(memory, GetSysColor(COLOR_WINDOWFRAME));
    const RECT r{0, 0, w, h};
    FillRect(memory, &r, GetSysColorBrush(COLOR_WINDOW));
    FrameRect(memory, &r, GetSysColorBrush(COLOR_WINDOW));
    SetBkMode(memory, TRANSPARENT);
    ClozeSession* session = Session();
    const LessonNode* mark = session ? NthBlankMark(session->Task(), size_t(item->itemData)) : nullptr;
    if (mark && mark->HasText()) {
        // Left-to-right text from its first character, right-to-left text from its last; mixed text is not drawn.
        const std::u16string& text = *mark->Text();
        const int direction = ClassifyTextDirection(text);
        CharFontSpec spec{};
        spec.sizeClass = 3;
        int x = 2;
        auto draw = [&](char16_t ch) {
            SIZE size{};
            Fnt_DrawChar(memory, WCHAR(ch), &spec, x, 4, &size);
            x += size.cx;
        };
        if (direction == 2)
            for (char16_t ch : text) draw(ch);
        else if (direction == 1)
            for (auto it = text.rbegin(); it != text.rend(); ++it) draw(*it);
    }
    BitBlt(item->hDC, item->rcItem.left, item->rcItem.top, w, h, memory, 0, 0,
           (item->itemState & ODS_SELECTED) ? NOTSRCCOPY : SRCCOPY);
    (void)list;
}

LRESULT CALLBACK OAMarkWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    WNDPROC saved = GetSavedMarkWndProc(GetMainFrame());
    switch (msg) {
    case WM_LBUTTONUP: {
        const LRESULT r = saved ? CallWindowProcW(saved, window, msg, wp, lp) : 0;
        PostMessageW(window, kPickMark, 0, 0);
        return r;
    }
    case WM_KEYDOWN:
    case WM_CHAR:
        return 1;
    case kPickMark:
        PickMarkAtSelection(window);
        return 0;
    default:
        break;
    }
    return saved ? CallWindowProcW(saved, window, msg, wp, lp) : DefWindowProcW(window, msg, wp, lp);
}

// ---- The editor.

namespace {

class ClozeDialog : public ovw::DialogObject<ClozeDialog> {
public:
    using DialogObject::DialogObject;

    INT_PTR OnInitDialog() {
        ClozeSession* session = Session();
        State().dialog = dialog_;
        HWND passage = PassageOf(dialog_);
        Bind(passage, MarkedPassageAnswer(session->Task()));
        // An earlier task's passage is marked from the start; the slot's may be edited here until its first mark.
        if (!session->OnSlot() || CountBlankMarks(session->Task()) > 0) HookPassage(passage);
        EnableDlgItem(dialog_, IDC_CLOZE_OPTIONS, TRUE);
        // The items' height is given here: the list measures them while the dialog is being made, before this
        // object exists (and under Wine the answer was not kept either), and a lower item cuts the letters off
        // above the line where they join.
        SendDlgItemMessageW(dialog_, IDC_CLOZE_BLANKS, LB_SETITEMHEIGHT, 0, kBlankItemHeight);
        FillClozeBlankList(dialog_);
        return TRUE;
    }

    INT_PTR OnCommand(int id, int) {
        if (id > IDC_CLOZE_ALTERNATIVES) return FALSE;
        if (!Session()) {
            // The lesson or the task went away under the editor: nothing of it is left to edit.
            if (id == IDOK || id == IDCANCEL) CloseEditor(dialog_);
            return TRUE;
        }
        switch (id) {
        case IDC_CLOZE_ADD_MARK: AddMark(); break;
        case IDC_CLOZE_ADD_SUBMARK: AddSubMark(); break;
        case IDC_CLOZE_REMOVE: RemoveMark(); break;
        case IDC_CLOZE_CHANGE: ChangeMark(); break;
        case IDC_CLOZE_REMOVE_ALL: RemoveAllMarks(); break;
        case IDC_CLOZE_ALTERNATIVES:
            if (Session()->Editor().CurrentMark())
                RunModalDialog(Shell().resources, dialog_, IDD_MARK_ALTERNATIVES, OAMoreAnswerDlgProc, 0);
            else
                Box(IDS_CLOZE_NO_MARK, MB_OK | MB_ICONEXCLAMATION);
            break;
        case IDC_CLOZE_OPTIONS: MarkOptions(); break;
        case IDC_CLOZE_HELP: ShowHelpTopic(HELP_CONTEXT, 204); break;
        case IDC_CLOZE_REFILL:
            FillClozeBlankList(dialog_);
            SendDlgItemMessageW(dialog_, IDC_CLOZE_BLANKS, LB_SETCURSEL, 0, 0);
            break;
        case IDOK: Accept(); break;
        case IDCANCEL: Cancel(); break;
        default: return FALSE;
        }
        return TRUE;
    }

    // The owner-drawn list of blanks, and the window's close box.
    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_MEASUREITEM: {
            auto* m = reinterpret_cast<MEASUREITEMSTRUCT*>(lp);
            m->itemWidth = kBlankItemWidth;
            m->itemHeight = kBlankItemHeight;
            return TRUE;
        }
        case WM_CHARTOITEM: {
            // A digit picks the item that many places below the list's top; other keys are the list's own.
            const WCHAR ch = LOWORD(wp);
            if (ch < L'0' || ch > L'8') return -1;
            HWND list = reinterpret_cast<HWND>(lp);
            const LRESULT top = SendMessageW(list, LB_GETTOPINDEX, 0, 0);
            SendMessageW(list, LB_SETCURSEL, WPARAM(top + (ch - L'0')), 0);
            return -2;
        }
        case WM_DRAWITEM: {
            const auto* item = reinterpret_cast<const DRAWITEMSTRUCT*>(lp);
            if (item->itemID == UINT(-1)) return TRUE;
            if (item->itemAction & (ODA_DRAWENTIRE | ODA_SELECT)) DrawClozeBlankItem(item, item->hwndItem);
            if ((item->itemAction & ODA_FOCUS) && (item->itemState & ODS_FOCUS)) {
                DrawClozeBlankItem(item, item->hwndItem);
                FrameRect(item->hDC, &item->rcItem, GetSysColorBrush(COLOR_WINDOWFRAME));
            }
            return TRUE;
        }
        case WM_CLOSE:
            Cancel();
            return TRUE;
        }
        return FALSE;
    }

private:
    HWND Passage() const { return PassageOf(dialog_); }

    void AddMark() {
        ClozeSession* session = Session();
        HWND passage = Passage();
        LessonNode& task = session->Task();
        if (!PassageHooked()) {
            // Before the first mark the passage may still have been edited here: it becomes the task's passage,
            // which stays as it is from the first mark on.
            Store(passage);
            LessonNode* a0 = MarkedPassageAnswer(task);
            const std::u16string text = a0 && a0->HasText() ? *a0->Text() : u"";
            if (CountChildrenOfType(a0, kMarkNode) == 0 && HoldsDelimiters(text)) {
                Box(kMsgPassageHoldsDelimiters, MB_OK | MB_ICONSTOP);
                return;
            }
            SetPaneText(task, kMainTextNode, text);
            if (LessonNode* a1 = CleanPassageAnswer(task)) a1->SetText(StripDelimiters(text));
            ReloadMainPane();
            if (!Ask(IDS_CLOZE_FIRST_MARK)) return;
        }
        HookPassage(passage);
        HWND feedback = GetDlgItem(dialog_, IDC_CLOZE_FEEDBACK);
        const bool allItems = IsDlgButtonChecked(dialog_, IDC_CLOZE_ALL_ITEMS) == BST_CHECKED;
        const MarkResult r = session->Editor().AddMark(ReadSelection(passage), WindowText(feedback), !allItems);
        if (r.done) SetWindowTextOf(feedback, u"");
        else ReportRefusal(dialog_, r);
        AfterMarksChanged(dialog_);
    }

    void AddSubMark() {
        ClozeSession* session = Session();
        if (!session->Editor().CurrentMark()) {
            Box(IDS_CLOZE_NO_MARK, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        HookPassage(Passage());
        const MarkResult r = session->Editor().AddSubMark(ReadSelection(Passage()));
        if (!r.done) ReportRefusal(dialog_, r);
        AfterMarksChanged(dialog_);
    }

    void RemoveMark() {
        ClozeEditor& ed = Session()->Editor();
        if (!ed.CurrentMark()) {
            Box(IDS_CLOZE_NO_MARK, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (!Ask(IDS_CLOZE_REMOVE_MARK)) return;
        ed.RemoveCurrentMark();
        AfterMarksChanged(dialog_);
    }

    void RemoveAllMarks() {
        EnableDlgItem(dialog_, IDC_CLOZE_REMOVE_ALL, FALSE);
        ClozeEditor& ed = Session()->Editor();
        ed.ReleaseCurrentMark();
        if (Ask(IDS_CLOZE_REMOVE_ALL)) ed.RemoveAllMarks();
        EnableDlgItem(dialog_, IDC_CLOZE_REMOVE_ALL, TRUE);
        AfterMarksChanged(dialog_);
        ReloadMainPane();
    }

    void ChangeMark() {
        LessonNode* mark = TouchedMark(dialog_);
        if (!mark) {
            Box(IDS_CLOZE_NO_MARK, MB_OK | MB_ICONEXCLAMATION);
            return;
        }
        if (MarkHoldsMore(*mark) && !Ask(IDS_CLOZE_CHANGE_LOSES)) return;
        RunModalDialog(Shell().resources, dialog_, IDD_CHANGE_MARK, ChangeMarkDlgProc, reinterpret_cast<LPARAM>(mark));
        EnableDlgItem(dialog_, IDC_CLOZE_CHANGE, TRUE);
        AfterMarksChanged(dialog_);
    }

    // The task's marking options: its own when it has them, else new ones made for it (which the options dialog
    // fills from the lesson's, and takes away again on Cancel).
    void MarkOptions() {
        LessonNode& task = Session()->Task();
        LPARAM mode = 12;
        if (!FirstChildOfType(&task, kMarkingOptions)) {
            NodeAppendChild(task, NewMarkingOptions());
            NodeAppendChild(task, NewResponseTexts({}));
            mode = 11;
        }
        RunModalDialog(Shell().resources, dialog_, IDD_TASK_MARKING_OPTIONS, OATaskMarkOptDlgProc, mode);
    }

    // Accept and Cancel end with the window destroyed, this object with it: nothing of it is used after them.
    void Accept() {
        ClozeSession* session = Session();
        LessonNode& task = session->Task();
        const bool slot = session->Accept();
        ReloadMainPane();
        HWND frame = GetMainFrame();
        UpdateTaskGroups();
        if (slot) {
            UnhookPassage(Passage());
            SendMessageW(frame, WM_COMMAND, IDM_APPEND_TASK, 0);
        } else {
            LockMainPane(task);
        }
        SetPaneTaskNumbers(unsigned(GetCurrentTaskIndex(*State().root) + 1));
        SetLessonModified(frame, 1);
        CloseEditor(dialog_);
    }

    void Cancel() {
        ClozeSession* session = Session();
        if (!session) {
            CloseEditor(dialog_);
            return;
        }
        if (session->CancelDropsMarks()) {
            const std::wstring text = ResString(IDS_CLOZE_CANCEL_MARKS);
            if (MessageBoxW(dialog_, text.c_str(), ResString(IDS_MESSAGE).c_str(), MB_OKCANCEL | MB_ICONEXCLAMATION) !=
                IDOK)
                return;
        }
        session->Cancel();
        LockMainPane(session->Task());
        SetPaneTaskNumbers(unsigned(GetCurrentTaskIndex(*State().root) + 1));
        CloseEditor(dialog_);
    }
};

// ---- The change-mark dialog: the mark goes and its span takes the new text.

class ChangeMarkDialog : public ovw::DialogObject<ChangeMarkDialog> {
public:
    // The mark to change is the parameter; without one, the mark the editor's selection touches.
    ChangeMarkDialog(HWND dialog, LPARAM lp) : DialogObject(dialog), changed_(reinterpret_cast<LessonNode*>(lp)) {}

    INT_PTR OnInitDialog() {
        if (!changed_ && Session() && State().dialog) changed_ = TouchedMark(State().dialog);
        if (!changed_) {
            Box(IDS_CLOZE_NO_MARK, MB_OK | MB_ICONEXCLAMATION);
            EndDialog(dialog_, 0);
        }
        return TRUE;
    }

    INT_PTR OnCommand(int id, int) {
        if (id == IDCANCEL) return End(0);
        if (id != IDOK) return FALSE;
        ClozeSession* session = Session();
        if (!session || !changed_) return End(0);
        const std::u16string text = WindowText(GetDlgItem(dialog_, IDC_CHANGE_MARK_TEXT));
        // The new text stands on the mark's line, and brings no delimiters of its own.
        if (HoldsDelimiters(text) || text.find(u'\n') != std::u16string::npos) {
            Box(kMsgPassageHoldsDelimiters, MB_OK | MB_ICONSTOP);
            return TRUE;
        }
        const MarkSpan span = SpanOf(*changed_);
        ClozeEditor& ed = session->Editor();
        ed.SelectMark(changed_, nullptr);
        ed.RemoveCurrentMark();
        changed_ = nullptr;
        ed.ReplaceMarkText(span, text);
        return End(1);
    }

private:
    LessonNode* changed_;
};

// ---- The alternatives of the current mark.

class AlternativesDialog : public ovw::DialogObject<AlternativesDialog> {
public:
    using DialogObject::DialogObject;

    INT_PTR OnInitDialog() {
        ClozeSession* session = Session();
        LessonNode* mark = session ? session->Editor().CurrentMark() : nullptr;
        if (!mark) return End(1);
        alts_.emplace(*mark);
        alts_->Open(session->OnSlot());
        Show();
        EnableDlgItem(dialog_, IDC_CLOZE_OPTIONS, FALSE);
        return FALSE;  // the focus is set
    }

    INT_PTR OnCommand(int id, int code) {
        if (!alts_) return FALSE;
        MarkAlternatives& alts = *alts_;
        switch (id) {
        case IDC_ALT_TEXT:
            if (code == EN_CHANGE) {
                EnableDlgItem(dialog_, IDC_ALT_NEXT, TRUE);
                EnableDlgItem(dialog_, IDC_ALT_DELETE, alts.CanDelete());
            }
            return TRUE;
        case IDC_ALT_NEXT:
            StoreFields();
            alts.Next(CheckedKind());
            Show();
            return TRUE;
        case IDC_ALT_PREVIOUS:
            StoreFields();
            alts.Previous();
            Show();
            return TRUE;
        case IDC_ALT_DELETE:
            StoreFields();
            alts.Delete(CheckedKind());
            Show();
            return TRUE;
        case IDC_CLOZE_HELP:
            ShowHelpTopic(HELP_CONTEXT, 216);
            return TRUE;
        case IDC_CLOZE_OPTIONS:
            EnableDlgItem(dialog_, IDC_CLOZE_OPTIONS, FALSE);
            return TRUE;
        case IDOK:
            StoreFields();
            alts.Accept();
            return Finish();
        case IDCANCEL:
            return Finish();
        }
        if (id >= IDC_ALT_KIND_FIRST && id <= IDC_ALT_KIND_LAST) {
            alts.SetKind(uint16_t(id - IDC_ALT_KIND_FIRST));
            return TRUE;
        }
        return FALSE;
    }

    INT_PTR OnMessage(UINT msg, WPARAM wp, LPARAM lp) {
        switch (msg) {
        case WM_NEXTDLGCTL:
            if (!LOWORD(lp)) return FALSE;
            SetFocus(reinterpret_cast<HWND>(wp));
            return TRUE;
        case WM_CLOSE:
            return Finish();
        }
        return FALSE;
    }

private:
    uint16_t CheckedKind() const {
        for (int id = IDC_ALT_KIND_FIRST; id <= IDC_ALT_KIND_LAST; ++id)
            if (IsDlgButtonChecked(dialog_, id) == BST_CHECKED) return uint16_t(id - IDC_ALT_KIND_FIRST);
        return 0;
    }

    void StoreFields() {
        Store(GetDlgItem(dialog_, IDC_ALT_TEXT));
        Store(GetDlgItem(dialog_, IDC_ALT_FEEDBACK));
    }

    // The current alternative in the fields, its kind checked, the numbers and the buttons that apply.
    void Show() {
        MarkAlternatives& alts = *alts_;
        const uint16_t kind = alts.Current().Word(0);
        CheckRadioButton(dialog_, IDC_ALT_KIND_FIRST, IDC_ALT_KIND_LAST, IDC_ALT_KIND_FIRST + (kind > 3 ? 0 : kind));
        Bind(GetDlgItem(dialog_, IDC_ALT_TEXT), &alts.Current());
        Bind(GetDlgItem(dialog_, IDC_ALT_FEEDBACK), &alts.CurrentFeedback());
        SetDlgItemInt(dialog_, IDC_ALT_NUMBER, UINT(alts.Index() + 1), FALSE);
        SetDlgItemInt(dialog_, IDC_ALT_COUNT, UINT(alts.Count()), FALSE);
        EnableDlgItem(dialog_, IDC_ALT_PREVIOUS, alts.CanGoBack());
        EnableDlgItem(dialog_, IDC_ALT_DELETE, alts.CanDelete());
        EnableDlgItem(dialog_, IDC_ALT_NEXT, TRUE);
        SetFocus(GetDlgItem(dialog_, IDC_ALT_TEXT));
    }

    // OK, Cancel and the close box all end with 1; the fields let go of the alternatives first.
    INT_PTR Finish() {
        Bind(GetDlgItem(dialog_, IDC_ALT_TEXT), nullptr);
        Bind(GetDlgItem(dialog_, IDC_ALT_FEEDBACK), nullptr);
        alts_.reset();
        return End(1);
    }

    std::optional<MarkAlternatives> alts_;
};

// The add-to-dictionary dialog: its opener reads the fields.
class AddWordDialog : public ovw::DialogObject<AddWordDialog> {
public:
    using DialogObject::DialogObject;

    INT_PTR OnCommand(int id, int) {
        if (id == IDOK) return End(1);
        if (id == IDCANCEL) return End(0);
        return FALSE;
    }
};

}  // namespace

INT_PTR CALLBACK OAClozeDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<ClozeDialog>(dialog, msg, wp, lp);
}

INT_PTR CALLBACK ChangeMarkDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<ChangeMarkDialog>(dialog, msg, wp, lp);
}

INT_PTR CALLBACK OAMoreAnswerDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<AlternativesDialog>(dialog, msg, wp, lp);
}

INT_PTR CALLBACK OAAddWordDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::DialogProc<AddWordDialog>(dialog, msg, wp, lp);
}

int GetCurrentMark(LessonNode** mark, LessonNode** subMark) {
    ClozeSession* session = Session();
    *mark = session ? session->Editor().CurrentMark() : nullptr;
    *subMark = session ? session->Editor().CurrentSubMark() : nullptr;
    return *mark || *subMark ? 1 : 0;
}

void TakeCurrentClozeMark() {
    ClozeState& s = State();
    if (ClozeSession* session = Session()) session->Editor().ReleaseCurrentMark();
    if (s.dialog && IsWindow(s.dialog)) CloseEditor(s.dialog);
}

// ---- The frame's commands: a cloze task on the current task.

bool DoClozeCommand(HWND frame, UINT id, int* result) {
    if (id != IDM_TASK_CLOZE && id != IDM_CLOZE_EDITOR) return false;
    *result = 0;
    ClozeState& s = State();
    if (s.dialog && IsWindow(s.dialog)) {
        SetActiveWindow(s.dialog);
        *result = 1;
        return true;
    }
    if (ModelessDialog()) return true;  // one task dialog at a time
    LessonNode* root = ZelauthLesson().root.get();
    if (HWND pane = GetPaneWnd(kPaneMainText)) Store(pane);
    LessonNode* task = root ? GetCurrentTask(*root) : nullptr;
    if (!task) return true;
    auto session = std::make_unique<ClozeSession>(*root, *task);
    const MarkResult opened = session->Open();
    if (!opened.done) {
        Box(UINT(opened.message), MB_OK | MB_ICONSTOP);
        return true;
    }
    s.root = root;
    s.session = std::move(session);
    HWND dialog = RunModelessDialog(Shell().resources, frame, IDD_CLOZE, OAClozeDlgProc, 0);
    if (!dialog) {
        s.session->Cancel();
        s.session.reset();
        s.root = nullptr;
        return true;
    }
    SetModelessDialog(dialog);
    *result = 1;
    return true;
}
