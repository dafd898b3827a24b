// Lesson packaging and upload, the File Management commands that move a finished lesson to its students: the
// dialog that packs chosen files into a zip archive, and the dialog that sends files to a server by FTP or by
// an HTTP PUT request. Both dialogs come from an editor module (its templates 76 and 77), whose strings they
// use.
#pragma once

#include <windows.h>
#include <wininet.h>

namespace package {

// "Package Lesson Files in Zip Archive": chooses files, names the archive, creates it in the files' folder.
// Ends with 1 (Cancel).
INT_PTR CALLBACK ZipFilesDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// "Upload Files to the Internet". Initial parameter: the settings file (const wchar_t*) whose key
// DefaultFTPSite of section WinOrvan gives the site shown first, or 0. Ends with 1 (Cancel).
INT_PTR CALLBACK UploadDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);

// The commands: run the dialogs of `module` over `owner`; the dialogs' end value, -1 when they could not be
// shown.
INT_PTR ShowZipFilesDialog(HINSTANCE module, HWND owner);
INT_PTR ShowUploadDialog(HINSTANCE module, HWND owner, const wchar_t* settingsFile);

}  // namespace package
