// Names of the files that a lesson names itself (glue, include and media files, recordings): checked to stay
// inside the lesson's folder, and given the extension the player looks for.
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace lessonfile {

// True when `name` is a relative name below the lesson's folder: not empty, no colon (drive or stream), no
// leading separator, and every component a plain name: not "." or "..", no trailing dot or space, no
// wildcard or control character, not a device name such as CON or LPT1. Otherwise `why` says what is wrong.
bool IsConfinedName(std::string_view name, std::string* why);

// A media name a lesson may open: a confined name of at most 259 characters.
bool IsLessonMediaName(std::string_view name, std::string* why);
// A name a lesson may record into or delete: a lesson media name of a wave file (".wav" after a title), so
// that a lesson can neither write nor remove its own files, the student's records or anything but recordings.
bool IsRecordingName(std::string_view name, std::string* why);
// The page file that an HTML view address of a lesson names, as the view opens it: the address's "%XX" escapes
// read as UTF-8 bytes, the way a web address is ("p%C3%A1gina%202.htm" is "página 2.htm"), and the result judged
// as a lesson media name. A name whose reading still leaves an escape ("%252e" gives "%2e") is refused: whatever
// read it once more would open a name nobody judged. The name in UTF-8, else nothing and `why` says why.
std::optional<std::string> PageFileName(std::string_view address, std::string* why);

// The part of a name after its last folder separator (base::FileNameOf).
std::string_view FileTitle(std::string_view name);

// The name with the extension of its file-name part (from that part's last '.') replaced by `extension`,
// which carries its own dot. Dots in folder names are kept.
std::string WithExtension(std::string_view name, std::string_view extension);

// The name without the extension of its file-name part.
std::string WithoutExtension(std::string_view name);

// `folder` and `name` joined with one separator, the folder's own kind ('\' unless it has only '/'); `name`
// alone when `folder` is empty (base::JoinPath).
std::string JoinPath(std::string_view folder, std::string_view name);

}  // namespace lessonfile
