// The rules of lesson packaging and upload that need no window: the packing call's block and file list, and
// how a typed upload site splits into the server and the folder the files go to.
#pragma once

#include "compat/zip/core/Dzip.h"

#include <string>
#include <string_view>
#include <vector>

namespace package {

// At most this many files go into one archive, and their joined list holds at most this many characters.
inline constexpr size_t kMaxPackageFiles = 63;
inline constexpr size_t kMaxFileListChars = 2047;

// The block's fixed fields: size, the options the packer is always given, and `tempFolder` as its work folder.
void InitZipParams(zip::ZipParamBlock* block, const char* tempFolder);

// The file list of the packing call: the first path, then a blank and each further one, and a final blank when
// there are two or more. A path that holds a blank stands in double quotation marks. False (and `list` empty)
// for no path, more than kMaxPackageFiles paths or a list longer than kMaxFileListChars.
bool JoinFileList(const std::vector<std::string>& paths, std::string* list);

// Packs `paths` into `archivePath` through dzip: its result, or kListTooLong when JoinFileList refuses them.
inline constexpr int kListTooLong = -1;
int ZipFileList(const std::vector<std::string>& paths, const std::string& archivePath, const char* tempFolder);

// A typed upload site: a server (with an optional ":port"), then optionally '/' or '\' and a folder on the
// server, whose components may be separated by either; the folder comes back with '/' between them and no
// separator at either end.
struct UploadSite {
    std::string server, folder;
};
UploadSite SplitUploadSite(std::string_view site);

// The request object of an HTTP upload of `name` (UTF-8) into `folder` (as SplitUploadSite gives it): "/",
// the folder and "/" when there is one, and the name, with every byte outside letters, digits, "-._~" and the
// folder's "/" written as "%XX".
std::string HttpObject(std::string_view folder, std::string_view name);

}  // namespace package
