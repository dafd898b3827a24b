/*
 * Runs a Japanese composition inside an edit window: keystrokes reach OvjpnWndProc, the mle::J_
 * functions change the text and the composition record, and WM_PAINT lays the highlights over the
 * window's normal painting. One composition and one conversion record serve the whole process, and
 * g_owner names the window they belong to, so the segment operations test it first. A composition
 * is either a reading still being typed or a converted segment, and g_comp.converting decides
 * which key and mouse rules apply. What is not taken here goes on to Mle_WndProc.
 */
#include "editor/mle/win/JpnInput.h"

#include <cstddef>
#include <string>

#include "editor/mle/win/MleEditor.h"
#include "editor/mle/win/MleHost.h"
#include "editor/mle/win/MleInput.h"
#include "editor/mle/win/MleSelectWin.h"
#include "editor/mle/win/MleWindow.h"
#include "suite/ovjpn/JpnImports.h"

namespace {

// Highlights: the reading, the whole segment while it is converted; the current clause is inverted as a
// selection is.
constexpr COLORREF kReadingColor = 0x7F0000;
constexpr COLORREF kSegmentColor = 0x7FFF;

// The editor keeps the conversion record with its text as char16_t; the library fills it as its own record of
// the same layout.
static_assert(sizeof(mle::JpnConversion) == sizeof(ovjpn::JpnConversion));
// Equal size alone would not show two fields swapped, so the offsets of the fields are compared
// too.
static_assert(offsetof(mle::JpnConversion, clauseCount) == offsetof(ovjpn::JpnConversion, clauseCount));
static_assert(offsetof(mle::JpnConversion, clauseStart) == offsetof(ovjpn::JpnConversion, clauseStart));
static_assert(offsetof(mle::JpnConversion, readingLength) == offsetof(ovjpn::JpnConversion, readingLength));

// No copy is made: the library writes straight into the editor's record, which is valid only while
// the layout checks above hold.
ovjpn::JpnConversion* LibraryRecord(mle::JpnConversion* c) { return reinterpret_cast<ovjpn::JpnConversion*>(c); }

// Lets the core reach the input library through mle::JpnLibrary. Each method looks its import up
// at the call and answers false when the function is absent, so a missing library looks to the
// core like a failed conversion.
class LibraryConverter : public mle::JpnLibrary {
public:
    HWND window = nullptr;  // owner of the candidate list
    bool Convert(const char16_t* reading, mle::JpnConversion* out) override {
        const auto convert = ovjpn::LibraryImports().Convert;
        if (!convert) return false;
        return convert(reinterpret_cast<const WCHAR*>(reading), LibraryRecord(out)) != 0;
    }
    bool Candidate(uint32_t clause, const char16_t* reading, mle::JpnConversion* c, std::u16string* out) override {
        const auto candidates = ovjpn::LibraryImports().GetCandidates;
        if (!candidates) return false;
        const WCHAR* got = candidates(window, int(clause), reinterpret_cast<const WCHAR*>(reading), LibraryRecord(c));
        if (!got) return false;
        // At most the text area of the record; the rest could not be kept.
        size_t n = 0;
        while (n < mle::kJpnTextUnits && got[n]) ++n;
        out->assign(reinterpret_cast<const char16_t*>(got), n);
        return true;
    }
};

LibraryConverter g_library;

// One object serves all windows, so the owner of the candidate list has to be set anew before each
// use; callers pass the result straight to the core.
mle::JpnLibrary* Library(HWND window) {
    g_library.window = window;
    return &g_library;
}

// --- The composition ------------------------------------------------------------------------------------------

mle::JpnComposition g_comp;
mle::JpnConversion g_conv{};
// Null while no window has taken the composition; set by Adopt, reset when Japanese mode is
// switched off or the owner is destroyed.
HWND g_owner = nullptr;  // the window the composition belongs to

mle::MleEdit* EditOf(HWND window) {
    MleWindowEdit* editor = Mle_GetEditor(window);
    return editor ? editor->Edit() : nullptr;
}

bool Composing() { return g_comp.readingLength != 0 || g_comp.converting; }

// Forgets the records only. Text already in the window stays there, and g_owner is left for the
// caller to set.
void Clear() {
    g_comp = mle::JpnComposition{};
    g_conv = mle::JpnConversion{};
}

// The window's lines painted again; the paint draws the highlights on top.
void Repaint(HWND window) {
    // UpdateWindow sends WM_PAINT at once, back through the window procedure, so the highlights
    // match the records before the next key is handled.
    InvalidateRect(window, nullptr, FALSE);
    UpdateWindow(window);
}

// A window other than the one composing takes the composition over: what the other had is committed.
void Adopt(HWND window) {
    if (g_owner == window) return;
    const HWND old = g_owner;
    // Read before Clear, which wipes what Composing looks at.
    const bool had = Composing();
    Clear();
    g_owner = window;
    if (mle::MleEdit* e = EditOf(window)) mle::J_BeginSegment(e, &g_comp);
    // The old window's highlight is still on its screen; with g_owner changed, its next paint
    // draws none. The handle may be dead by now, hence IsWindow.
    if (had && old && IsWindow(old)) InvalidateRect(old, nullptr, FALSE);
}

void Mark(HWND window, mle::JpnPoint from, mle::JpnPoint to, COLORREF color) {
    if (from.col == to.col && from.line == to.line) return;
    Mle_MarkText(window, from.col, from.line, to.col, to.line, color, 0);
}

void DrawHighlights(HWND window) {
    mle::MleEdit* e = EditOf(window);
    if (!e || g_owner != window) return;
    if (g_comp.converting) {
        Mark(window, g_comp.segStart, g_comp.segEnd, kSegmentColor);
        // A currentClause at or past clauseCount means that no clause is current, so there is
        // nothing to invert.
        if (g_comp.clauseSelected && g_comp.currentClause < g_conv.clauseCount) {
            const mle::JpnPoint from = mle::J_ClausePoint(e, g_comp, g_conv);
            Mark(window, from, mle::J_Advance(e, from, int32_t(mle::J_ClauseLength(g_conv, g_comp.currentClause))), 0);
        }
    } else if (g_comp.readingLength) {
        Mark(window, g_comp.segStart, g_comp.segEnd, kReadingColor);
    }
}

void SetModified(HWND window) {
    if (CMleEditor* object = GetEditorObject(window)) object->SetModified();
}

// The conversion ends where it stands: caret to the segment end. `refocus` after Enter, so that a window of
// the edit-window library gets the keyboard back.
void Commit(HWND window, bool refocus) {
    // The converted text is already in the window, so committing only moves the caret and ends the
    // segment. The caret must move first, while segEnd still describes the segment that
    // J_ResetSegment is about to replace.
    mle::MleEdit* e = EditOf(window);
    if (e && g_comp.converting) J_MoveCaret(window, g_comp.segEnd.col, g_comp.segEnd.line);
    g_comp.converting = 0, g_comp.clauseSelected = 0, g_comp.currentClause = 0;
    if (e) mle::J_ResetSegment(e, &g_comp);
    Repaint(window);
    if (refocus) Mle_Host().SetFocusTo(window);
}

// A key on a converted segment: the clause moves (or is resized), the caret goes to its start and the segment
// and the clause are highlighted.
void ClauseKey(HWND window, mle::JpnClauseKey key) {
    mle::MleEdit* e = EditOf(window);
    if (!e) return;
    const mle::JpnKeyResult r = mle::J_ClauseKey(&g_comp, &g_conv, key);
    if (r == mle::JpnKeyResult::NeedsKana) {
        MessageBoxW(window, L"Please convert kanji to kana before resizing bunsetsu", L"Resize bunsetsu",
                    MB_OK | MB_ICONINFORMATION);
        return;
    }
    // Only a real move changes the caret and the highlights; any other result leaves the screen as
    // it is.
    if (r != mle::JpnKeyResult::Moved) return;
    const mle::JpnPoint at = mle::J_ClausePoint(e, g_comp, g_conv);
    J_MoveCaret(window, at.col, at.line);
    Repaint(window);
}

// Space on a converted segment: the last clause when none is selected yet, then the library's next candidate
// for the current clause, and on to the next clause.
void NextCandidate(HWND window) {
    mle::MleEdit* e = EditOf(window);
    if (!e) return;
    // SendMessageW returns only after OvjpnWndProc has run ClauseKey for this Left key, so
    // currentClause is up to date when J_ChooseCandidate reads it.
    if (g_comp.currentClause >= g_conv.clauseCount) SendMessageW(window, WM_KEYDOWN, VK_LEFT, 0);
    if (!mle::J_ChooseCandidate(e, &g_comp, &g_conv, Library(window))) {
        Repaint(window);
        return;
    }
    SetModified(window);
    SendMessageW(window, WM_KEYDOWN, VK_RIGHT, 0);
}

bool IsButtonDown(UINT msg) {
    return msg == WM_LBUTTONDOWN || msg == WM_RBUTTONDOWN || msg == WM_MBUTTONDOWN || msg == WM_LBUTTONDBLCLK ||
           msg == WM_RBUTTONDBLCLK || msg == WM_MBUTTONDBLCLK;
}

// The high bit of the key state means pressed, which makes the SHORT negative.
bool Down(int vk) { return GetKeyState(vk) < 0; }

// Page Up counts as Home and Page Down as End. Other tells the caller to leave the key to the
// normal handling.
mle::JpnEditKey EditKeyOf(WPARAM vk) {
    switch (vk) {
    case VK_BACK: return mle::JpnEditKey::Back;
    case VK_DELETE: return mle::JpnEditKey::Delete;
    case VK_LEFT: return mle::JpnEditKey::Left;
    case VK_RIGHT: return mle::JpnEditKey::Right;
    case VK_HOME:
    case VK_PRIOR: return mle::JpnEditKey::Home;
    case VK_END:
    case VK_NEXT: return mle::JpnEditKey::End;
    case VK_UP: return mle::JpnEditKey::Up;
    case VK_DOWN: return mle::JpnEditKey::Down;
    default: return mle::JpnEditKey::Other;
    }
}

}  // namespace

// --- The segment operations ---------------------------------------------------------------------------------------

const mle::JpnComposition& J_Composition() { return g_comp; }
const mle::JpnConversion& J_ConversionRecord() { return g_conv; }

bool J_IsInputActive() { return Mle_JapaneseInputOn(); }

// Mode 2 switches on and any other value switches off. Commit comes before Clear because it needs
// the segment end, and it does not refocus: OnSetFocus calls this for the window that has just
// lost the focus, and refocusing would pull the focus back. Switching on takes no ownership; the
// first printable character does that in WM_CHAR.
void J_SetMode(HWND window, int mode) {
    CMleEditor* object = GetEditorObject(window);
    if (!object) return;
    if (mode != 2 && g_owner == window) {
        if (Composing()) Commit(window, false);
        Clear();
        g_owner = nullptr;
    }
    object->SetJapaneseMode(mode == 2 ? 1 : 0);
}

void J_ReadSegment(HWND window, char16_t typed) {
    mle::MleEdit* e = EditOf(window);
    if (!e || g_owner != window) return;
    mle::J_TypedChar(e, &g_comp, typed);
    Repaint(window);
}

void J_ResetSegment(HWND window) {
    mle::MleEdit* e = EditOf(window);
    if (e && g_owner == window) mle::J_ResetSegment(e, &g_comp);
}

int J_Convert(HWND window, mle::MleTypedInput* out, mle::JpnPoint* from, mle::JpnPoint* to) {
    mle::MleEdit* e = EditOf(window);
    // 2 is also the answer when the window has no editor or does not own the composition; the
    // records are then untouched.
    if (!e || g_owner != window) return 2;
    return mle::J_Convert(e, &g_comp, &g_conv, Library(window), out, from, to);
}

void J_MoveCaret(HWND window, int32_t col, int32_t line) { Mle_MoveCaretTo(window, col, line); }

void J_MarkSegment(HWND window, int how, uint32_t clause) {
    mle::MleEdit* e = EditOf(window);
    if (!e || g_owner != window) return;
    // The clause is drawn directly from the caret onward and is not remembered, so a later paint
    // shows only what DrawHighlights finds in the records.
    if (how == 2) {
        const mle::JpnPoint from{e->d.caretCol, e->d.caretLine};
        Mark(window, from, mle::J_Advance(e, from, int32_t(mle::J_ClauseLength(g_conv, clause))), 0);
        return;
    }
    Repaint(window);  // the paint draws the whole segment
}

void J_AdjustEndPt(HWND window) {
    mle::MleEdit* e = EditOf(window);
    if (e && g_owner == window) mle::J_AdjustEndPt(e, &g_comp);
}

// --- The window procedure -------------------------------------------------------------------------------------------

LRESULT CALLBACK OvjpnWndProc(HWND window, UINT msg, WPARAM wp, LPARAM lp) {
    CMleEditor* object = GetEditorObject(window);
    const int dialogField = object && object->IsDialogField() ? 1 : 0;
    auto normal = [&](WPARAM w) { return Mle_WndProc(window, msg, w, lp, dialogField); };
    if (!object) return normal(wp);
    mle::MleEdit* e = object->Edit();
    const bool mine = g_owner == window;

    if (msg >= WM_MOUSEFIRST && msg <= WM_MOUSELAST) {
        // While a reading is typed every mouse message is swallowed, so a click cannot take the
        // caret out of the segment; only button presses beep.
        if (mine && g_comp.readingLength) {
            if (IsButtonDown(msg)) MessageBeep(MB_OK);
            return 0;
        }
        // The click that commits is used up: the caret ends at the segment end, not where the
        // mouse was pressed.
        if (mine && g_comp.converting && IsButtonDown(msg)) {
            SendMessageW(window, WM_KEYDOWN, VK_END, 0);
            Commit(window, false);
            return 0;
        }
        return normal(wp);
    }
    switch (msg) {
    case WM_CHAR: {
        if (e->d.readOnly) return normal(wp);
        char16_t ch = char16_t(wp);
        // With nothing being composed here, a control character such as Enter (0x0D) is ordinary
        // typing, and a printable one starts a composition. The selection is deleted before Adopt,
        // so that the segment begins at the caret's final place.
        if (!mine || !Composing()) {
            if (ch < 0x20) return normal(wp);
            if (Mle_HasSelection(window)) EditReplaceSelection(window, nullptr);
            Adopt(window);
        }
        // ch goes in by address, so the character typed afterwards is the one J_BeforeChar leaves
        // in it, not necessarily the one in wp.
        switch (mle::J_BeforeChar(e, &g_comp, &ch)) {
        case mle::JpnCharAction::Beep: MessageBeep(MB_OK); return 0;
        case mle::JpnCharAction::Committed: Commit(window, true); return 0;
        case mle::JpnCharAction::Candidate: NextCandidate(window); return 0;
        case mle::JpnCharAction::BeepGoOn: MessageBeep(MB_OK); return normal(ch);
        case mle::JpnCharAction::GoOn: return normal(ch);
        }
        return 0;
    }
    case WM_KEYDOWN: {
        if (!mine) return normal(wp);
        const bool plain = !Down(VK_CONTROL) && !Down(VK_MENU);
        if (g_comp.converting) {
            // Only the clause keys act on a converted segment; every other key waits for the commit.
            const bool shift = Down(VK_SHIFT);
            // Dropping the key-down does not stop Space or Enter: TranslateMessage posts their
            // WM_CHAR separately, and J_BeforeChar decides about them there.
            if (!plain) return 0;
            switch (wp) {
            case VK_END: ClauseKey(window, mle::JpnClauseKey::End); break;
            case VK_LEFT: ClauseKey(window, shift ? mle::JpnClauseKey::ShiftLeft : mle::JpnClauseKey::Left); break;
            case VK_RIGHT: ClauseKey(window, shift ? mle::JpnClauseKey::ShiftRight : mle::JpnClauseKey::Right); break;
            default: break;
            }
            return 0;
        }
        if (g_comp.readingLength && plain) {
            const mle::JpnEditKey key = EditKeyOf(wp);
            if (key == mle::JpnEditKey::Other) return normal(wp);
            // True means the key was handled within the segment. Back and Delete are the ones that
            // change text, so only they mark it modified.
            if (mle::J_EditKey(e, &g_comp, key, Mle_Scripts())) {
                if (key == mle::JpnEditKey::Back || key == mle::JpnEditKey::Delete) SetModified(window);
                Repaint(window);
                return 0;
            }
            // The normal handling may draw over the highlight, so the window is painted again
            // after it.
            const LRESULT r = normal(wp);
            Repaint(window);
            return r;
        }
        return normal(wp);
    }
    case WM_PAINT: {
        // The text is painted first, since it would otherwise cover the highlights.
        const LRESULT r = normal(wp);
        if (mine && Composing()) DrawHighlights(window);
        return r;
    }
    case WM_DESTROY:
        // The composition is dropped without a commit, as there is no window left to show it. This
        // comes before the normal handling, which deletes the object; object and e are not to be
        // used after that.
        if (mine) {
            Clear();
            g_owner = nullptr;
        }
        return normal(wp);
    default: return normal(wp);
    }
}
