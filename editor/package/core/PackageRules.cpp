/*
 * Prepares packages for archiving and uploading. ZipFileList joins the paths into one
 * blank-separated list, puts it into a parameter block and runs dzip on it. For uploads,
 * SplitUploadSite parts a site into server and folder, and HttpObject builds the escaped request
 * path from a folder and a file name.
 */
#include "editor/package/core/PackageRules.h"

#include <cstring>

namespace package {

void InitZipParams(zip::ZipParamBlock* block, const char* tempFolder) {
    // Fields not set below stay 0. The block only points at tempFolder, which must outlive it.
    std::memset(block, 0, sizeof *block);
    block->size = sizeof *block;
    block->compressionLevel = 5;
    block->keepPaths = 1;
    block->tempFolder = tempFolder;
    block->overwrite = 1;
    block->noDirectoryEntries = 1;
    block->quiet = 1;
}

bool JoinFileList(const std::vector<std::string>& paths, std::string* list) {
    list->clear();
    if (paths.empty() || paths.size() > kMaxPackageFiles) return false;
    for (size_t i = 0; i < paths.size(); ++i) {
        if (i) *list += ' ';
        // The paths "a b" and "c" become "a b" c with the first in quotes and, as there are two, a
        // blank at the end.
        const bool quote = paths[i].find(' ') != std::string::npos;
        *list += quote ? "\"" + paths[i] + "\"" : paths[i];
    }
    if (paths.size() >= 2) *list += ' ';
    if (list->size() > kMaxFileListChars) {
        list->clear();
        return false;
    }
    return true;
}

int ZipFileList(const std::vector<std::string>& paths, const std::string& archivePath, const char* tempFolder) {
    std::string list;
    // The same code answers an empty list and too many files.
    if (!JoinFileList(paths, &list)) return kListTooLong;
    zip::ZipParamBlock block;
    InitZipParams(&block, tempFolder);
    block.action = zip::kZipCreate;
    block.archivePath = archivePath.c_str();
    // list and archivePath must live until dzip returns.
    block.fileList = list.c_str();
    return dzip(&block);
}

UploadSite SplitUploadSite(std::string_view site) {
    UploadSite out;
    const size_t cut = site.find_first_of("/\\");
    out.server = std::string(site.substr(0, cut));
    if (cut == std::string_view::npos) return out;
    // "host\a\b/" gives server host and folder a/b.
    for (char c : site.substr(cut + 1)) out.folder += c == '\\' ? '/' : c;
    while (!out.folder.empty() && out.folder.front() == '/') out.folder.erase(0, 1);
    while (!out.folder.empty() && out.folder.back() == '/') out.folder.pop_back();
    return out;
}

std::string HttpObject(std::string_view folder, std::string_view name) {
    auto escaped = [](std::string_view text, bool keepSlash) {
        static const char kHex[] = "0123456789ABCDEF";
        std::string out;
        for (unsigned char c : text) {
            const bool plain = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') ||
                               std::strchr("-._~", c) || (keepSlash && c == '/');
            // strchr also matches the terminator, so a zero byte is excluded here and becomes %00.
            if (plain && c) {
                out += char(c);
            } else {
                out += '%';
                out += kHex[c >> 4];
                out += kHex[c & 15];
            }
        }
        return out;
    };
    std::string object = "/";
    if (!folder.empty()) object += escaped(folder, true) + "/";
    // A slash survives in the folder but not in the name: "a b" and "c/d" give /a%20b/c%2Fd.
    return object + escaped(name, false);
}

}  // namespace package
