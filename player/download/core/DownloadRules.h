// The rules of the exercise download that need no network: which names are lesson files, how a typed FTP or
// HTTP address splits, which links of a web page name lessons, and which names may become local files.
#pragma once

#include "base/core/TextHelpers.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace download {

// A lesson file by the last three letters of its name: "ovl", "zel" or "zip" in any case.
bool IsLessonName(std::string_view name);

// A name from a server or a page that may become a file of the download folder: one plain component (no
// folder separator, drive, "." or "..", wildcard, control character or device name).
bool IsPlainFileName(std::string_view name);

// The host part of an address may carry a port (base::SplitHostPort).
using base::SplitHostPort;

// An FTP address as typed (without the scheme): the server before the first "/" (or backslash when there is
// no "/"); then, when the rest ends in a lesson name, the file after the last separator and the folder
// between; otherwise the rest is the folder.
struct FtpTarget {
    std::string server, folder, file;
};
FtpTarget SplitFtpAddress(std::string_view text);

// An HTTP address as typed (without "http://"): host, port (0 for the default) and the object, which starts
// with "/". The object of a page (not a lesson name) ends in "/". False when there is no host or the port is
// bad.
struct HttpTarget {
    std::string host;
    uint16_t port = 0;
    std::string object;
    // The lesson file the object names, empty for a page.
    std::string File() const;
};
bool SplitHttpAddress(std::string_view text, HttpTarget* out);

// The file name of the next lesson link of a page line, taken out of `line` so that the next call continues
// after it; empty when the line has no further link or its next link is not to a lesson file.
std::string ExtractLessonLink(std::string& line);
// Every lesson link of a page, line by line (a line longer than 1023 characters is read in pieces), in page
// order; names that could not be local files are left out.
std::vector<std::string> LessonLinks(std::string_view page);

}  // namespace download
