// Edit windows of both classes for tests: a frame with an MDI client holding a pane of class "OAMDIChild", and a
// dialog holding two fields of class "OADLGChild" (ids 124 and 201); typing, loading and reading their text.
#pragma once

#include <windows.h>

#include <string>
#include <vector>

namespace mletest {

struct EditFixture {
    HWND frame = nullptr, client = nullptr, pane = nullptr;
    HWND dialog = nullptr, field = nullptr, field2 = nullptr;

    EditFixture();
    ~EditFixture();
    EditFixture(const EditFixture&) = delete;
    EditFixture& operator=(const EditFixture&) = delete;
    void Focus(HWND w);
    static void Type(HWND w, const std::wstring& text);
    // The commands the frame received, in order.
    static std::vector<WPARAM>& FrameCommands();
};

// The whole text with CR LF at hard ends, as the window shows it (joined forms, embeddings).
std::wstring Text(HWND w);
// The whole text as the window gives it to its readers: the letters the cells stand for.
std::wstring StoredText(HWND w);
void Load(HWND w, const std::wstring& text);
// A selection made as the author makes it (the caret at its end), and the caret put at the end of the text with
// no selection.
void Select(HWND w, int startCol, int startLine, int endCol, int endLine);
void CaretToEnd(HWND w);
// Pixels of one colour inside an area of the window.
int CountPixels(HWND w, uint32_t colour, RECT area);

}  // namespace mletest
