// The rules of the lesson selection window that need no window: the kind of a lesson file by its name, the
// list's filter, and the window's layout.
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace player {

// Filter commands of the selection window's menu, which are also the kinds of lesson file.
enum LessonFileKind : int { kKindOther = 0, kKindCompiled = 201, kKindScript = 204, kKindArchive = 205, kKindAll = 206 };

// 201 for ".ovl", 204 for ".zel", 205 for ".zip" (any case), else 0; the extension is the text after the last
// dot of the file name (a dot in a folder name is not one).
int LessonKindOfName(std::u16string_view path);

// The path with its extension (from the last dot of the file name) replaced by `extension`; a path without
// one gets it appended.
std::u16string WithExtension(std::u16string_view path, std::u16string_view extension);

// The filter of `ListBoxDisplay`: 0-3 choose 201, 204, 205, 206; anything else keeps 206.
int FilterOfListBoxDisplay(long value);
// The blank-separated extensions the list shows under a filter command ("ZEL OVL ZIP" for 206).
std::string_view FilterText(int filter);
// Whether a file of this name is listed under `filterText`: its extension, upper-cased, is at least three
// characters long and is one of the filter's whole words.
bool FilterAccepts(std::u16string_view fileName, std::string_view filterText);
// Which of a folder's files the list shows under `filterText`, by position: those the filter takes, each lesson
// once. A compiled lesson is left out when the script of the same name (either case) stands beside it and the
// filter lists scripts: Run on the script compiles it into that very file and runs it, so the lesson the
// student starts is always its script as last written.
std::vector<bool> ListedFiles(const std::vector<std::u16string>& fileNames, std::string_view filterText);

struct SelectRect {
    int x = 0, y = 0, width = 0, height = 0;
    bool operator==(const SelectRect&) const = default;
};
// Where the selection window's children go in a client area of cx by cy; hw is half the font's widest
// character, hh half its height. The description pane is centred inside `top`; the label's text starts at
// labelX, labelY.
struct SelectLayout {
    SelectRect top, combo, up, download, list, folderPane, run, exit;
    int labelX = 0, labelY = 0;
};
SelectLayout ComputeSelectLayout(int cx, int cy, int hw, int hh);

}  // namespace player
