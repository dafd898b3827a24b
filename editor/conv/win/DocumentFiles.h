// Text documents on disk for the editors: reading a file with the checks of its start and the editor's boxes
// for what fails, and saving that never leaves a broken file.
#pragma once
#include "editor/conv/core/TextDocument.h"

#include <windows.h>

#include <string>
#include <vector>

namespace conv {

// Reads the document at `path` in `*format` (0 taken as 1): the start checks ask through the three-button
// warning, whose answers may change `*format`; format 8 reads through `table`, loaded by the caller. False,
// with nothing read, when the file cannot be opened (after message 303, 304 or "Could not open\nfile '%s'%s"
// with the system's reason) or a warning is cancelled.
bool ReadDocumentFile(HINSTANCE module, HWND owner, const std::wstring& path, uint32_t* format,
                      const ConvTable& table, SurrogateMap& map, DocText* doc);
// Writes the lines in a format beside `path` and replaces the file with the result. On failure the old file
// stays as it was and message 300 names the path.
bool WriteDocumentFile(HINSTANCE module, HWND owner, const std::wstring& path, uint32_t format,
                       const std::vector<DocLine>& lines, const ConvTable& table, const SurrogateMap& map);

}  // namespace conv
