/*
 * Turns the text of an edit window into a keyboard or character-information file. The two public
 * functions differ only in the source kind they pass to Compile, which settles the output path,
 * collects the text through WindowSource, compiles it in memory and only then writes the bytes.
 * Each way out before the file is written returns 0, and compile and write errors are reported in
 * a message box first.
 */
#include "editor/shell/win/KeyboardCompile.h"

#include <filesystem>
#include <string>
#include <vector>

#include "base/core/AnsiText.h"
#include "editor/host/win/AuthorHost.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/conv/win/FileDialogs.h"
#include "base/core/FileIO.h"
#include "editor/kbdcompile/core/MapCompiler.h"
#include "editor/mle/core/MleDocument.h"
#include "editor/mle/win/MleWindow.h"
#include "compat/win/ResourceText.h"
#include "editor/shell/win/ShellDialogs.h"
#include "editor/conv/core/TextDocument.h"
#include "compat/win/TextFit.h"

namespace {

// The window's text as 8-bit characters (a character past 0xFF a blank), with CR LF at the end of every line of
// the document: the rows a wrapped line is shown in are one line to the compiler, as they are to a saved file.
std::string WindowSource(HWND window) {
    // Stays empty when the window has no editor object.
    std::string text;
    MleWindowEdit* editor = Mle_GetEditor(window);
    if (!editor) return text;
    for (const conv::DocLine& line : mle::Mle_StoredDocument(editor->Edit(), false)) {
        // Each 16-bit unit gives exactly one byte, so positions within a line are kept: U+00E9
        // becomes byte 0xE9, and U+3042 becomes a blank.
        for (char16_t ch : line.text) text.push_back(ch > 0xFF ? ' ' : char(ch));
        if (line.hardEnd) text += "\r\n";
    }
    return text;
}

int Compile(HINSTANCE module, HWND window, int command, const wchar_t* output, kbdcompile::SourceKind kind,
            uint8_t headerMark) {
    if (!window || !Mle_GetData(window)) return 0;
    const bool keyboard = kind == kbdcompile::SourceKind::Keyboard;
    std::wstring path = output ? output : L"";
    if (path.empty()) {
        const mle::MleData* d = Mle_GetData(window);
        // The slot supplies the document name that the dialog starts from; a pane index outside 0
        // to kLessonSlot - 1 falls back to slot 0.
        const int slot = d->paneIndex >= 0 && d->paneIndex < conv::kLessonSlot ? d->paneIndex : 0;
        const std::u16string initial = conv::ReplaceExtension(conv::GetDocSlotPath(slot), keyboard ? u".OVK" : u".OGI");
        const std::wstring initialName(initial.begin(), initial.end());
        const wchar_t* chosen = conv::RunFileDialog(module, GetParent(window), command, initialName.c_str(), slot);
        // A null result means no file was chosen, and the command ends without a message.
        if (!chosen) return 0;
        path = chosen;
    }
    // The message boxes need an owner even when there is no main frame, so the edit window's
    // parent takes its place.
    HWND frame = GetMainFrame() ? GetMainFrame() : GetParent(window);
    // Compiling comes before any file access, so a source with an error never touches the existing
    // file.
    const kbdcompile::CompileOutput result = kbdcompile::Compile(kind, WindowSource(window), headerMark);
    if (!result.ok) {
        KeyboardMessageBox(module, frame, IDS_PARSE_ERROR, base::WidenAnsi(result.error.word),
                           std::to_wstring(result.error.line));
        return 0;
    }
    std::string error;
    // The path goes through std::filesystem::path as wide text, so names outside the ANSI code
    // page keep their characters.
    if (!base::WriteFileReplacing(std::filesystem::path(path), result.bytes, &error)) {
        MessageBoxFromString(module, IDS_CANNOT_OPEN, MB_OK | MB_ICONSTOP, {path});
        return 0;
    }
    const std::wstring done = ovw::LoadResourceString(module, keyboard ? IDS_KEYBOARD_CREATED : IDS_CHAR_INFO_CREATED);
    ovw::FittedMessageBox(frame, done.c_str(), ovw::LoadResourceString(module, IDS_KEYBOARD_CAPTION).c_str(),
                          MB_OK | MB_ICONINFORMATION);
    return 1;
}

}  // namespace

int CompileKeyboardFile(HINSTANCE module, HWND window, int command, const wchar_t* output, uint8_t headerMark) {
    return Compile(module, window, command, output, kbdcompile::SourceKind::Keyboard, headerMark);
}

int CompileCharInfoFile(HINSTANCE module, HWND window, int command, const wchar_t* output, uint8_t headerMark) {
    return Compile(module, window, command, output, kbdcompile::SourceKind::CharInfo, headerMark);
}
