#include "editor/docwindows/win/DocumentWindows.h"

#include "base/core/AnsiText.h"
#include "editor/conv/win/DocumentFiles.h"
#include "editor/conv/win/EditorDialogs.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/mle/core/MleDocument.h"
#include "editor/mle/win/MleWindow.h"
#include "compat/win/ResourceText.h"

#include <algorithm>
#include <new>
#include <string>
#include <vector>

namespace conv {
namespace {

int SlotOf(HWND window) {
    const mle::MleData* d = Mle_GetData(window);
    return d && d->paneIndex >= 0 && d->paneIndex < kLessonSlot ? d->paneIndex : 0;
}

std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

// Loads the table of a format-8 document: the one `*choice` names, or, when `ask` or none is named yet, the one
// the user chooses (the named one selected at first), which `*choice` then keeps. False when cancelled or the
// table cannot be had.
bool ChooseTable(HINSTANCE module, HWND window, bool loading, bool ask, int* choice) {
    if (ask || *choice < 0 || *choice >= kConversionCount) {
        const int chosen = ChooseConversion(module, window, loading, *choice);
        if (chosen < 0) return false;
        *choice = chosen;
    }
    std::string box;
    if (IsPairedChoice(*choice) ? LoadPairedConvTable(*choice, &box) : LoadByteConvTable(*choice, &box)) return true;
    const std::wstring caption = ovw::LoadResourceString(module, IDS_PROGRAM_NAME);
    MessageBoxW(window, base::WidenAnsi(box).c_str(), caption.c_str(), MB_OK | MB_ICONSTOP);
    return false;
}

void SetDocumentTitle(HWND window, int slot) {
    wchar_t title[512] = {};
    GetWindowTextW(window, title, 512);
    const std::u16string composed = ComposeDocumentTitle(
        std::u16string_view(reinterpret_cast<const char16_t*>(title)), GetDocSlotTitle(slot));
    SetWindowTextW(window, Wide(composed).c_str());
}

}  // namespace

int LoadTextFile(HINSTANCE module, HWND window, int command, SurrogateMap& map, const wchar_t* name) {
    MleWindowEdit* editor = Mle_GetEditor(window);
    if (!editor) return 0;
    const int slot = SlotOf(window);
    if (name)
        SetDocSlotName(std::u16string_view(reinterpret_cast<const char16_t*>(name)), slot);
    else if (!RunFileDialog(module, window, command, Wide(GetDocSlotPath(slot)).c_str(), slot))
        return 0;
    uint32_t format = GetDocSlotFormat(slot) ? GetDocSlotFormat(slot) : kFormatNative;
    int conversion = GetDocSlot(slot).conversion;
    if (format == kFormatOther && !ChooseTable(module, window, true, true, &conversion)) return 0;
    DocText doc;
    const bool read =
        ReadDocumentFile(module, window, Wide(GetDocSlotPath(slot)), &format, LoadedConvTable(), map, &doc);
    ReleaseConvTable();
    if (!read) return 0;
    GetDocSlot(slot).format = format;
    if (format == kFormatOther) GetDocSlot(slot).conversion = conversion;

    GetDocSlot(slot).lfEnds = HasLfEnds(doc);
    if (!mle::Mle_LoadDocument(editor->Edit(), doc)) return 0;
    SetDocumentTitle(window, slot);
    InvalidateRect(window, nullptr, TRUE);
    return 1;
}

int SaveTextFile(HINSTANCE module, HWND window, int command, bool saveAs, const SurrogateMap& map) {
    MleWindowEdit* editor = Mle_GetEditor(window);
    const int slot = SlotOf(window);
    if (!editor) return 0;
    // Save keeps the document's format, its conversion table included; Save As is where they are chosen.
    const bool choosing = saveAs || GetDocSlotPath(slot).empty();
    if (choosing && !RunFileDialog(module, window, command, Wide(GetDocSlotPath(slot)).c_str(), slot)) return 0;
    const uint32_t format = GetDocSlotFormat(slot) ? GetDocSlotFormat(slot) : kFormatNative;
    int conversion = GetDocSlot(slot).conversion;
    if (format == kFormatOther && !ChooseTable(module, window, false, choosing, &conversion)) return 0;

    const std::vector<DocLine> lines = mle::Mle_StoredDocument(editor->Edit(), GetDocSlot(slot).lfEnds);
    // Characters the format cannot hold would be written as blanks: the user hears how many first.
    if (const size_t lost = CountUnwritableChars(format, lines, LoadedConvTable(), map)) {
        const std::wstring caption = ovw::LoadResourceString(module, IDS_PROGRAM_NAME);
        const std::wstring text =
            ovw::FillIn(ovw::LoadResourceString(module, IDS_SAVE_LOSES_CHARS), {std::to_wstring(lost)});
        if (MessageBoxW(window, text.c_str(), caption.c_str(), MB_OKCANCEL | MB_ICONEXCLAMATION) != IDOK) {
            ReleaseConvTable();
            return 0;
        }
    }
    const bool written =
        WriteDocumentFile(module, window, Wide(GetDocSlotPath(slot)), format, lines, LoadedConvTable(), map);
    ReleaseConvTable();
    if (!written) return 0;
    if (format == kFormatOther) GetDocSlot(slot).conversion = conversion;
    SetDocumentTitle(window, slot);
    return 1;
}

std::unique_ptr<SurrogateMap> AllocConversionState() {
    std::unique_ptr<SurrogateMap> map(new (std::nothrow) SurrogateMap);
    if (!map) {
        MessageBoxW(nullptr, L"Couldn't Allocate Memory\nfor possible UTF-16 processing.", L"Convert Warning",
                    MB_OK | MB_ICONEXCLAMATION);
        return nullptr;
    }
    ClearSurrogateMap(*map);
    return map;
}

namespace {

std::function<bool()> g_lessonModified;

// The edit windows of the frame by pane, null where a pane has none.
struct Panes {
    HWND pane[kLessonSlot] = {};
};

BOOL CALLBACK AddPane(HWND w, LPARAM lp) {
    const mle::MleData* d = Mle_GetData(w);
    if (d && d->paneIndex >= 0 && d->paneIndex < kLessonSlot) reinterpret_cast<Panes*>(lp)->pane[d->paneIndex] = w;
    return TRUE;
}

Panes FindPanes(HWND frame) {
    Panes panes;
    EnumChildWindows(frame, AddPane, reinterpret_cast<LPARAM>(&panes));
    return panes;
}

constexpr int kLastLessonPane = 4;  // the lesson's panes are 0..4; the sixth holds a document of its own

bool LessonModified(const Panes& panes) {
    if (g_lessonModified) return g_lessonModified();
    for (int i = 0; i <= kLastLessonPane; ++i)
        if (panes.pane[i] && Mle_GetModified(panes.pane[i])) return true;
    return false;
}

}  // namespace

void SetLessonModifiedQuery(std::function<bool()> query) { g_lessonModified = std::move(query); }

int AskSaveChangesEx(HINSTANCE module, HWND window, int messageId, bool lesson) {
    HWND frame = GetAncestor(window, GA_ROOT);
    const Panes panes = lesson ? FindPanes(frame) : Panes();
    if (!(lesson ? LessonModified(panes) : Mle_GetModified(window) != 0)) return kSaveNothingModified;
    const int answer = ShowTriWarn(module, window, messageId);
    if (answer == kTriWarnSecond) return kSaveDeclined;
    if (answer != kTriWarnFirst) return kSaveCancelled;
    // The frame answers its save commands with 1 when the save did not happen (cancelled or failed), 0 when
    // it did: only a save that happened lets the close go on.
    const WPARAM command = lesson ? IDM_SAVE_SCRIPT_AS : IDM_SAVE_AS;
    if (SendMessageW(frame, WM_COMMAND, command, lesson ? 0 : reinterpret_cast<LPARAM>(window)) != 0)
        return kSaveCancelled;
    if (lesson) {
        for (int i = 0; i <= kLastLessonPane; ++i)
            if (panes.pane[i]) Mle_SetModified(panes.pane[i], 0);
        HWND last = panes.pane[kLessonSlot - 1];
        if (last && AskSaveChangesEx(module, last, IDS_SAVE_PANE6_PROMPT, false) == kSaveCancelled)
            return kSaveCancelled;
    }
    return kSaveDone;
}

int AskSaveChanges(HINSTANCE module, HWND window, int messageId, bool lesson) {
    return AskSaveChangesEx(module, window, messageId, lesson) != kSaveCancelled;
}

}  // namespace conv
