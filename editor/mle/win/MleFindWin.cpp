/*
 * Runs find, replace, replace all, line sorting and keyword help on the engine behind a window
 * handle, with the text work itself left to the mle core. A search starts at the caret and leaves
 * the caret on the far side of the match, so repeating the same call steps through the text.
 * Search reports a plain result and shows no box; its callers turn a miss into the wrap question
 * or the end message. A record's lCustData is cleared once a wrap is accepted, so the question
 * returns only if the caller sets it to 1 again.
 */
#include "editor/mle/win/MleFindWin.h"

#include <cwchar>
#include <string>

#include "resources/editorset/EditorSetIds.h"
#include "editor/mle/core/MleFind.h"
#include "editor/mle/win/MleHost.h"
#include "editor/mle/win/MleSelectWin.h"
#include "editor/mle/win/MleWindow.h"
#include "compat/win/ResourceText.h"
#include "langinfo/ovkey.h"

namespace {

HMODULE g_strings = nullptr;

int Ask(HWND owner, UINT id, const wchar_t* english, UINT buttons) {
    return MessageBoxW(owner, Mle_String(id, english).c_str(),
                       Mle_String(IDS_FIND_CAPTION, L"Find Message ...").c_str(), buttons | MB_ICONEXCLAMATION);
}

bool AskWrap(HWND owner) {
    return Ask(owner, IDS_WRAP_QUESTION,
               L"Reached end of the text\n Would you like to continue from start of the text?", MB_YESNO) == IDYES;
}

void ReachedEnd(HWND owner) { Ask(owner, IDS_END_OF_TEXT, L"Reached end of the text", MB_OK); }

// How many Replace All replaced, in the box that ends it.
void ReplacedCount(HWND owner, int count) {
    const std::wstring text =
        ovw::FillIn(Mle_String(IDS_REPLACED_COUNT, L"%s occurrence(s) replaced"), {std::to_wstring(count)});
    MessageBoxW(owner, text.c_str(), Mle_String(IDS_FIND_CAPTION, L"Find Message ...").c_str(),
                MB_OK | MB_ICONINFORMATION);
}

// Passed to the core as its folding function by both the single search and Replace All, so the two
// compare characters alike.
char16_t Fold(char16_t ch) { return char16_t(ToLower(ch)); }

// Null for a dead handle as well as for a window without an editor; IsWindow is tested first so
// that Mle_GetEditor is not asked about a destroyed window.
mle::MleEdit* EditOf(HWND window) {
    MleWindowEdit* w = IsWindow(window) ? Mle_GetEditor(window) : nullptr;
    return w ? w->Edit() : nullptr;
}

std::u16string FindWhat(const FindRecord* r) {
    if (!r->lpstrFindWhat) return {};
    const size_t room = r->wFindWhatLen ? r->wFindWhatLen : 512;
    return std::u16string(reinterpret_cast<const char16_t*>(r->lpstrFindWhat), wcsnlen(r->lpstrFindWhat, room));
}

// Selects a match as the search leaves it: going down the caret at its end, going up at its start.
void ShowMatch(HWND window, mle::MleEdit* e, const mle::MleMatch& m, bool down) {
    Mle_ClearSelection(window);
    mle::MleData& d = e->d;
    const int32_t col = down ? m.endCol : m.col;
    if (m.line >= d.topLine + d.screenLines - 1 || m.line < d.topLine) mle::Mle_VScroll(e, 4, m.line);
    mle::Mle_MoveCaretTo(e, col, m.line);
    // For a match in columns 4 to 7, down selects 4 to 7 and up selects 7 to 4, so the selection's
    // moving end agrees with the caret set above.
    if (down) Mle_SelectRange(window, m.col, m.line, m.endCol, m.line);
    else Mle_SelectRange(window, m.endCol, m.line, m.col, m.line);
}

// The search without its end-of-text questions: 1 found, 0 not, -1 for a record that cannot be searched.
int Search(FindRecord* r, HWND window, mle::MleEdit* e) {
    const std::u16string text = FindWhat(r);
    // Leaves before the selection is touched; the -1 lets callers skip the end-of-text boxes.
    if (text.empty()) return -1;
    HCURSOR keep = SetCursor(LoadCursorW(nullptr, IDC_WAIT));
    mle::MleMatch m{};
    const int found = mle::Mle_FindFrom(e, e->d.caretCol, e->d.caretLine, text.data(), uint32_t(text.size()),
                                        r->Flags, Fold, &m);
    if (found == 1) ShowMatch(window, e, m, r->Flags & FR_DOWN);
    else Mle_ClearSelection(window);
    SetCursor(keep);
    return found < 0 ? -1 : found;
}

// Callers rely on this check to use the result of EditOf without testing it for null again.
bool Searchable(const FindRecord* r) { return r && r->hInstance && EditOf(r->hwndOwner); }

// Puts the replace text in place of the selection; false when there is none or the text cannot change.
bool ReplaceSelection(FindRecord* r, mle::MleEdit* e) {
    mle::MleData& d = e->d;
    if (!d.selFlag) return false;
    // Copied before the selection is cleared below, and ordered because an upward search leaves
    // the anchor behind the end.
    int32_t c1 = d.selAnchorCol, l1 = d.selAnchorLine, c2 = d.selEndCol, l2 = d.selEndLine;
    mle::Mle_OrderPositions(&c1, &l1, &c2, &l2);
    Mle_ClearSelection(r->hwndOwner);
    const std::u16string with(reinterpret_cast<const char16_t*>(r->lpstrReplaceWith),
                              wcsnlen(r->lpstrReplaceWith, r->wReplaceWithLen ? r->wReplaceWithLen : 512));
    const int64_t put = mle::Mle_PutReplacement(e, c1, l1, c2, l2, with.data(), uint32_t(with.size()));
    // The text stayed as it was, so the modified marker is not set; the selection is already gone
    // by now.
    if (put < 0) return false;
    // Searching goes on behind the text put in, wherever the insertion left the caret.
    const uint64_t after = mle::Mle_PosToOffset(e, c1, l1) + uint64_t(put);
    // With 3 characters put in at offset 10, a caret before 13 moves to 13 and one further on
    // stays. Otherwise replacing "a" with "aa" could find its own result again.
    if (mle::Mle_PosToOffset(e, d.caretCol, d.caretLine) < after) mle::Mle_OffsetToPos(e, after, &d.caretCol, &d.caretLine);
    Mle_Host().SetModifiedMarker(r->hwndOwner, 1);
    return true;
}

}  // namespace

void Mle_SetFindResources(HMODULE module) { g_strings = module; }

std::wstring Mle_String(UINT id, const wchar_t* english) {
    std::wstring s = ovw::LoadResourceString(g_strings ? g_strings : GetModuleHandleW(nullptr), id);
    return s.empty() ? english : s;
}

int WINAPI FindUStr(FindRecord* r) {
    if (!Searchable(r)) return 0;
    HWND window = r->hwndOwner;
    mle::MleEdit* e = EditOf(window);
    const int found = Search(r, window, e);
    // A record that cannot be searched (-1) returns 0 without a box; only a real miss goes on.
    if (found != 0) return found > 0 ? 1 : 0;
    // An upward search is never offered the wrap and goes straight to the end message.
    if ((r->Flags & FR_FINDNEXT) && (r->Flags & FR_DOWN) && r->lCustData == 1) {
        if (!AskWrap(window)) return 0;
        r->lCustData = 0;
        mle::Mle_MoveCaretTo(e, 0, 0);
        return Search(r, window, e) == 1 ? 1 : (ReachedEnd(window), 0);
    }
    ReachedEnd(window);
    return 0;
}

int WINAPI Mle_ReplaceUStr(FindRecord* r) {
    if (!r || !IsWindow(r->hwndOwner) || !r->lpstrReplaceWith) return 0;
    // Written into the caller's record, so the flag is still set after the return.
    r->Flags |= FR_DOWN;
    if (!Searchable(r) || FindWhat(r).empty()) return 1;
    HWND window = r->hwndOwner;
    mle::MleEdit* e = EditOf(window);
    if (r->Flags & FR_FINDNEXT) {
        FindUStr(r);
    } else if (r->Flags & FR_REPLACE) {
        // Without a selection this changes nothing, and the step is just a search that selects the
        // next match.
        ReplaceSelection(r, e);
        if (Search(r, window, e) == 0) {
            // Declining the wrap here still brings the end message, unlike in FindUStr, because
            // both conditions share one else.
            if (r->lCustData == 1 && AskWrap(window)) {
                r->lCustData = 0;
                mle::Mle_MoveCaretTo(e, 0, 0);
                if (Search(r, window, e) == 0) ReachedEnd(window);
            } else {
                ReachedEnd(window);
            }
        }
    } else if (r->Flags & FR_REPLACEALL) {
        const std::u16string find = FindWhat(r);
        const std::u16string with(reinterpret_cast<const char16_t*>(r->lpstrReplaceWith),
                                  wcsnlen(r->lpstrReplaceWith, r->wReplaceWithLen ? r->wReplaceWithLen : 512));
        // Where this began: after a wrap, the replacing stops there, so the text put in is never searched.
        mle::MleData& d = e->d;
        int32_t col = d.caretCol, line = d.caretLine;
        // A selection is replaced first and counted, so the start is its earlier end and not the
        // caret.
        if (d.selFlag) {
            int32_t c2 = d.selEndCol, l2 = d.selEndLine;
            col = d.selAnchorCol, line = d.selAnchorLine;
            mle::Mle_OrderPositions(&col, &line, &c2, &l2);
        }
        // Taken before any replacement. The first pass changes text only from here on, so the
        // offset still marks the same place when the wrapped pass uses it as its limit.
        const int64_t start = int64_t(mle::Mle_PosToOffset(e, col, line));
        int replaced = ReplaceSelection(r, e) ? 1 : 0;
        col = d.caretCol, line = d.caretLine;
        int64_t limit = -1;
        replaced += mle::Mle_ReplaceAllFrom(e, &col, &line, find.data(), uint32_t(find.size()), with.data(),
                                            uint32_t(with.size()), r->Flags, Fold, &limit);
        // A start at offset 0 leaves nothing in front to search, so no question is asked.
        if (r->lCustData == 1 && start > 0 && AskWrap(window)) {
            r->lCustData = 0;
            col = 0, line = 0, limit = start;
            // Adds to the same count: a replaced selection, 4 matches below and 2 after the wrap
            // are reported as 7.
            replaced += mle::Mle_ReplaceAllFrom(e, &col, &line, find.data(), uint32_t(find.size()), with.data(),
                                                uint32_t(with.size()), r->Flags, Fold, &limit);
        }
        if (replaced) Mle_Host().SetModifiedMarker(window, 1);
        mle::Mle_MoveCaretTo(e, col, line);
        InvalidateRect(window, nullptr, TRUE);
        ReplacedCount(window, replaced);
    }
    return 1;
}

int SortLines(HWND window) {
    mle::MleEdit* e = EditOf(window);
    if (!e) return 0;
    // A failed sort returns before the modified marker and the repaint.
    if (!mle::Mle_SortLines(e)) return 0;
    Mle_Host().SetModifiedMarker(window, 1);
    InvalidateRect(window, nullptr, TRUE);
    return 1;
}

int Mle_CallContextKeyHelp(HWND window, const char* helpFile, MleHelpViewer viewer) {
    mle::MleEdit* e = EditOf(window);
    if (!e || !helpFile || !*helpFile || !viewer) return 0;
    int32_t start = 0, end = 0;
    // Gives a column range on the caret's line; equal ends mean no word, and the key stays empty.
    mle::Mle_ContextWord(e, &start, &end);
    // The help's keywords are 8-bit text; an empty key opens the search on its whole list.
    std::vector<char> word;
    if (start < end) word = mle::Mle_ToASCII(e, start, e->d.caretLine, end, e->d.caretLine);
    // Ends the key for the viewer, which gets only a pointer; for an empty word this is the entire
    // buffer.
    word.push_back('\0');
    return viewer(window, helpFile, HELP_PARTIALKEY, reinterpret_cast<ULONG_PTR>(word.data())) ? 1 : 0;
}
