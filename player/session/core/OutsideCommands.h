// What the picture, field, object, help, include, glue and save commands read from their blocks, and the
// decisions about names and bytes they make before anything touches a window or a file. Every file a lesson
// names stays in the lesson's folder by the one rule of lessonfile::IsConfinedName.
#pragma once

#include "player/session/core/Interpreter.h"
#include "lessonfile/core/LessonLoad.h"

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace player {

// Names of fields, objects and pictures: 8-bit, at most 11 characters.
inline constexpr size_t kMaxObjectName = 11;
// Texts of fields copied into work buffers of 60 characters (59 and the terminator).
inline constexpr size_t kMaxFieldText = 59;
// The longest text a window gives to the save command, in UTF-16 units.
inline constexpr size_t kMaxSavedText = 10000;
// The window colour of an object definition: the window's own text or background colour.
inline constexpr uint32_t kWindowColour = 0xFFFFFFFF;

// 8-bit narrowing of a lesson's name: characters above 0xFF become '?', the text is cut at `max` bytes.
std::string NarrowName(const std::u16string& text, size_t max = SIZE_MAX);

// A file name a lesson gives, once narrowed to the 8-bit code page (a character that the code page has not got
// standing as '?'): the name when it is confined to the lesson's folder, else nothing and `why` says what is
// wrong.
std::optional<std::string> LessonFileName(std::string_view name, std::string* why = nullptr);
// The same for a name a lesson wrote as `name` and that reaches the file functions as `narrowed` (its bytes in
// the system's code page): the folders and plain names are judged on the characters written, the length and
// the letters lost ('?') on the bytes.
std::optional<std::string> LessonFileName(std::u16string_view name, std::string_view narrowed,
                                          std::string* why = nullptr);

enum class PictureType { Bitmap, Jpeg, Png, Metafile, Unknown };
// By the text after the last '.' of the file-name part, in any case; a name without one is a bitmap.
PictureType PictureTypeOf(const std::string& file);

// File names stay UTF-16 as the lesson gives them: the Windows layer narrows them to the code page.
struct PictureOperand {
    std::u16string file;
    std::string name;  // at most kMaxObjectName; empty: none
};
// 0x60F: UTF-16 file name, then optionally the picture's UTF-16 name.
std::optional<PictureOperand> ReadPicture(ByteSpan block);

struct ScaledPictureOperand {
    uint16_t heightPercent = 0, widthPercent = 0;
    std::u16string file;
};
// 0x619: u16 height percent, u16 width percent, UTF-16 file name.
std::optional<ScaledPictureOperand> ReadScaledPicture(ByteSpan block);
// The scaled size in a client area: integer shares of its height and width.
inline int ScaledExtent(int client, uint16_t percent) { return int(int64_t(client) * percent / 100); }

// What a field command asks of the rich-text window.
enum class FieldCall { None, Define, SetWord, SetLong, SetValue, SetText, SetFlag };
struct FieldOperand {
    uint16_t window = 0;
    std::string name;
    uint16_t kind = 0;
    FieldCall call = FieldCall::None;
    std::u16string text;    // Define, SetText
    int a = 0, b = 0, c = 0;  // Define
    uint32_t value = 0;     // SetWord, SetLong, SetValue, SetFlag
};
// 0x613: u16 window, UTF-16 name, u16 kind, the kind's arguments. Kinds 0-8; any other kind calls nothing.
std::optional<FieldOperand> ReadField(ByteSpan block);

struct ObjectOperand {
    uint16_t window = 0;
    std::string name;
    int a = 0, b = 0, c = 0, d = 0, e = 0;
    uint32_t textColour = 0, backColour = 0;  // kWindowColour: the window's own
};
// 0x623: u16 window, UTF-16 name, u16 A, B, C, D, u32 text colour, u32 background colour, u16 E.
std::optional<ObjectOperand> ReadObject(ByteSpan block);

// 0x607: u16 window, UTF-16 file name.
struct IncludeOperand {
    uint16_t window = 0;
    std::u16string file;
};
std::optional<IncludeOperand> ReadInclude(ByteSpan block);

// 0x614: the author's help file, a UTF-16 name in a block of 1 to 31 bytes; any other length is refused.
std::optional<std::u16string> ReadHelpFile(ByteSpan block);

// 0x622: empty (the player's own help), or a UTF-16 file name and a u16 topic. The file is the name with
// ".hlp" in place of its extension.
struct HelpOperand {
    bool own = true;
    std::u16string file;
    uint16_t topic = 0;
};
std::optional<HelpOperand> ReadHelp(ByteSpan block);

// 0x61E: u16 window, u16 mode (0 append, else create anew), UTF-16 file name.
struct SaveOperand {
    uint16_t window = 0;
    bool append = false;
    std::u16string file;
};
std::optional<SaveOperand> ReadSave(ByteSpan block);

// MAIL: the window whose text is sent (as for SAVE), then the recipient's address. The recipient field holds
// "SMTP:", the address and a terminator in 255 bytes: an address past kMaxMailAddress characters, or with a
// character outside printable ASCII, leaves `address` empty. Nothing when the window word is missing.
inline constexpr size_t kMaxMailAddress = 249;
struct MailOperand {
    uint16_t window = 0;
    std::string address;
};
std::optional<MailOperand> ReadMail(ByteSpan block);

// HTML: the address of the page, a UTF-16 text of at most kMaxHtmlAddress characters, all printable ASCII
// (longer or other ones leave nothing: no cut address opens another page). A second character "_" stands for
// ":", so that a lesson can give a drive as "c_\\...". Nothing when the block holds no address.
inline constexpr size_t kMaxHtmlAddress = 259;
std::optional<std::string> ReadHtmlAddress(ByteSpan block);
// What the HTML view opens for an address read by ReadHtmlAddress: a web page (http or https) as it stands,
// or a page file of the lesson's folder by its name with its escapes read (lessonfile::PageFileName, UTF-8).
// Any other address (another scheme, a drive, a path from the root, a name that leaves the folder) is refused:
// nothing, and `why` says why.
struct HtmlPage {
    bool web = false;
    std::string target;
};
std::optional<HtmlPage> HtmlPageOf(std::string_view address, std::string* why = nullptr);

// The 6-byte signature that begins the suite's UTF-16 text files.
inline constexpr uint8_t kUnicodeFileSignature[6] = {0xFF, 0xFE, 'O', 0x00, 'V', 0x00};
// The bytes a saved text adds to a file: the signature first when the file is made anew, then the text's
// UTF-16LE units without a terminator, at most kMaxSavedText of them.
base::Bytes SavedTextBytes(const std::u16string& text, bool withSignature);
// The bytes SAVE APPEND adds to a file that holds `file`: the text as above, on a line of its own (a CR LF
// before it when the file's text does not end a line), so that the windows saved one after another stay apart.
base::Bytes AppendedTextBytes(const base::Bytes& file, const std::u16string& text);

// The Select Window dialog's choices: which lesson windows exist, which buttons that enables and which the
// dialog starts on.
struct WindowsPresent {
    bool text = false, question = false, directions = false;
    bool tutorials[12] = {};
};
enum class WindowChoice { None, Text, Question, Directions, Tutorial };
struct SelectionStart {
    bool text = false, question = false, directions = false, tutorial = false;  // buttons enabled
    WindowChoice checked = WindowChoice::None;  // None: nothing to save
};
// The first present of Text, Question, Directions in this order, else Tutorial (its window 1 when it is there).
SelectionStart StartSelection(const WindowsPresent& present);
// The tutorial number typed: 1 to 12 of a Tutorial window that exists, else nothing.
std::optional<int> TutorialChoice(std::string_view typed, const WindowsPresent& present);

}  // namespace player
