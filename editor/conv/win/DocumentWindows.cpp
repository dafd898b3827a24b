#include "DocumentWindows.h"

#include "AnsiText.h"
#include "DocumentFiles.h"
#include "EditorDialogs.h"
#include "EditorSetIds.h"
#include "MleWindow.h"
#include "ResourceText.h"

#include <algorithm>
#include <string>
#include <vector>

namespace conv {
namespace {

int SlotOf(HWND window) {
    const mle::MleData* d = Mle_GetData(window);
    return d && d->paneIndex >= 0 && d->paneIndex < kLessonSlot ? d->paneIndex : 0;
}

std::wstring Wide(std::u16string_view text) { return std::wstring(text.begin(), text.end()); }

// Format 8 asks for its conversion and loads the table; false when cancelled or the table cannot be had.
bool ChooseTable(HINSTANCE module, HWND window, bool loading) {
    const int choice = ChooseConversion(module, window, loading);
    if (choice < 0) return false;
    std::string box;
    if (IsPairedChoice(choice) ? LoadPairedConvTable(choice, &box) : LoadByteConvTable(choice, &box)) return true;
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
    (void)command;  // the open dialog of commands 24 and 27 runs only when no name is given
    MleWindowEdit* editor = Mle_GetEditor(window);
    if (!editor || !name) return 0;
    const int slot = SlotOf(window);
    SetDocSlotName(std::u16string_view(reinterpret_cast<const char16_t*>(name)), slot);
    uint32_t format = GetDocSlotFormat(slot) ? GetDocSlotFormat(slot) : kFormatNative;
    if (format == kFormatOther && !ChooseTable(module, window, true)) return 0;
    std::vector<DocLine> lines;
    const bool read =
        ReadDocumentFile(module, window, Wide(GetDocSlotPath(slot)), &format, LoadedConvTable(), map, &lines);
    ReleaseConvTable();
    if (!read) return 0;
    GetDocSlot(slot).format = format;

    // The engine's lines: a line longer than a line can hold goes on in pieces that end softly; the last line
    // of the file has no end, so a file without a final line end comes back without one.
    std::u16string text;
    std::vector<mle::MleTextLine> engineLines;
    for (size_t i = 0; i < lines.size(); ++i) {
        const DocLine& line = lines[i];
        size_t from = 0;
        do {
            const size_t n = std::min<size_t>(line.text.size() - from, mle::kMaxLineLength);
            const bool last = from + n == line.text.size();
            const uint16_t end = !last ? mle::kEndSoft
                                 : line.hardEnd ? mle::kEndHard
                                 : i + 1 == lines.size() ? mle::kEndEmpty
                                                         : mle::kEndSoft;
            engineLines.push_back({text.size() + from, n, end, false});
            from += n;
        } while (from < line.text.size());
        text += line.text;
    }
    if (!mle::Mle_SetTextLines(editor->Edit(), text.data(), engineLines)) return 0;
    SetDocumentTitle(window, slot);
    InvalidateRect(window, nullptr, TRUE);
    return 1;
}

int SaveTextFile(HINSTANCE module, HWND window, int command, bool saveAs, const SurrogateMap& map) {
    (void)command;  // the save dialog of commands 25 and 28 runs only for a slot without a path, or save-as
    MleWindowEdit* editor = Mle_GetEditor(window);
    const int slot = SlotOf(window);
    if (!editor || saveAs || GetDocSlotPath(slot).empty()) return 0;
    const uint32_t format = GetDocSlotFormat(slot) ? GetDocSlotFormat(slot) : kFormatNative;
    if (format == kFormatOther && !ChooseTable(module, window, false)) return 0;

    mle::MleEdit* e = editor->Edit();
    std::vector<DocLine> lines;
    for (int32_t l = 0; l < e->d.numLines; ++l) {
        const mle::MleLine* line = mle::Mle_GetLnRec(e, l);
        DocLine out;
        for (uint32_t k = 0; line && k < line->length; ++k) out.text.push_back(char16_t(line->cells[k].ch));
        out.hardEnd = mle::Mle_GetLnEnd(e, l) == mle::kEndHard;
        lines.push_back(std::move(out));
    }
    const bool written =
        WriteDocumentFile(module, window, Wide(GetDocSlotPath(slot)), format, lines, LoadedConvTable(), map);
    ReleaseConvTable();
    if (!written) return 0;
    SetDocumentTitle(window, slot);
    return 1;
}

}  // namespace conv
