/*
 * Runs the common file dialogs for a fixed set of commands. The command picks a table row with the
 * title, the filter and the direction; the initial name goes through a shared buffer into the
 * dialog, and the chosen path comes back in that buffer. For document commands the choice is then
 * stored in the slot, so later loading and saving find path and format there. The next call
 * overwrites the returned text.
 */
#include "editor/conv/win/FileDialogs.h"

#include <algorithm>

#include "resources/editorset/EditorSetIds.h"
#include "compat/win/ResourceText.h"
#include "compat/win/FileChooser.h"
#include "editor/conv/core/TextDocument.h"

#include <commdlg.h>

#include <string>

namespace conv {
namespace {

struct DialogKind {
    int command;
    UINT title, filter;
    bool open;
};
// A command without a row here shows no dialog and gives null.
constexpr DialogKind kDialogs[] = {
    {kCmdOpenDocument, IDS_TITLE_OPEN_LESSON, IDS_FILTER_LESSON, true},
    {kCmdSaveDocument, IDS_TITLE_SAVE_LESSON, IDS_FILTER_LESSON, false},
    {kCmdKeyboardFile, IDS_TITLE_SAVE_KEYBOARD, IDS_FILTER_KEYBOARD, false},
    {kCmdOpenActive, IDS_TITLE_OPEN_INTO_WINDOW, IDS_FILTER_FORMATS, true},
    {kCmdSaveActive, IDS_TITLE_SAVE_WINDOW, IDS_FILTER_FORMATS, false},
    {kCmdCharInfoFile, IDS_TITLE_SAVE_CHAR_INFO, IDS_FILTER_CHAR_INFO, false},
};

// The shared dialog record's file-name buffer.
wchar_t g_ownBuffer[MAX_PATH];
wchar_t* g_buffer = g_ownBuffer;
DWORD g_bufferSize = MAX_PATH;

}  // namespace

// The buffer is used in place, so it must outlive the dialogs and the pointers they return. A null
// buffer or a size of 0 selects the built-in one.
void SetFileDlgBuffer(wchar_t* buffer, DWORD size) {
    g_buffer = buffer && size ? buffer : g_ownBuffer;
    g_bufferSize = buffer && size ? size : MAX_PATH;
}

const wchar_t* RunFileDialog(HINSTANCE module, HWND owner, int command, const wchar_t* initialName, int slot) {
    const DialogKind* kind = nullptr;
    for (const DialogKind& k : kDialogs)
        if (k.command == command) kind = &k;
    if (!kind) return nullptr;
    const bool formats = kind->filter == IDS_FILTER_FORMATS;
    const std::wstring filter = ovw::LoadResourceFilter(module, kind->filter);
    const std::wstring title = ovw::LoadResourceString(module, kind->title);

    std::wstring initial = initialName ? initialName : L"";
    // A name that does not fit with its terminator is dropped whole, not cut: with 260 units, 259
    // characters fit and 260 do not.
    if (initial.size() >= g_bufferSize) initial.clear();
    initial.copy(g_buffer, initial.size());
    // std::wstring::copy writes no terminator.
    g_buffer[initial.size()] = L'\0';
    const uint32_t format = GetDocSlotFormat(slot);
    // Filter indexes count from 1 as the formats do, so the slot's format serves as the index
    // directly; an empty slot's 0 falls back to 1.
    ovw::FileChoice choice{.owner = owner,
                           .title = title,
                           .filter = filter,
                           .filterIndex = formats && format >= kFormatNative && format <= kFormatOther ? format : 1,
                           .file = initial,
                           // The current folder stays where the program put it: the editors read their data
                           // files from there.
                           .flags = DWORD(OFN_EXPLORER | OFN_HIDEREADONLY | OFN_PATHMUSTEXIST | OFN_SHOWHELP |
                                          OFN_NOCHANGEDIR | (kind->open ? OFN_FILEMUSTEXIST : OFN_OVERWRITEPROMPT)),
                           .capacity = g_bufferSize};
    if (!(kind->open ? ovw::ChooseOpenFile(choice) : ovw::ChooseSaveFile(choice))) return nullptr;
    // Leaves room for the terminator if the buffer is smaller than the path.
    const size_t length = std::min<size_t>(choice.file.size(), g_bufferSize - 1);
    choice.file.copy(g_buffer, length);
    g_buffer[length] = L'\0';

    if (command != kCmdKeyboardFile && command != kCmdCharInfoFile) {
        const std::u16string_view path(reinterpret_cast<const char16_t*>(g_buffer));
        // The lesson slot takes the path by name, which gives it the lesson extension, while the
        // returned buffer keeps the name as chosen.
        if (slot == kLessonSlot)
            SetDocSlotName(path, slot);
        else
            SetDocSlotFile(slot, path, formats ? choice.filterIndex : uint32_t(kFormatNative));
    }
    return g_buffer;
}

}  // namespace conv
