// Reading the blocks of the picture, field, object, help, include and save commands.
#include "player/session/core/OutsideCommands.h"

#include "lessonfile/core/LessonNames.h"
#include "base/core/PathNames.h"
#include "base/core/TextHelpers.h"

#include <algorithm>

namespace player {

// Turns the operand block of each command into a filled operand or nothing, and settles names,
// addresses and saved bytes before a window or file is involved. The readers take fields in the
// order the block holds them, so the order of the calls is the block's format and must not change.
// File names stay in UTF-16 there and are judged separately by LessonFileName, while field, object
// and picture names are narrowed at once. An address goes through ReadHtmlAddress first and then
// HtmlPageOf.
std::string NarrowName(const std::u16string& text, size_t max) {
    std::string out;
    for (char16_t ch : text) {
        if (out.size() >= max) break;
        out.push_back(ch <= 0xFF ? char(ch) : '?');
    }
    return out;
}

namespace {

// `bytes` as the file name, when it fits, lost no letter, and `shape` (the name as characters) stays inside the
// lesson's folder.
std::optional<std::string> JudgedName(std::string_view shape, std::string_view bytes, std::string* why) {
    std::string reason;
    if (bytes.size() > lessonfile::kMaxPath) {
        reason = "a name longer than " + std::to_string(lessonfile::kMaxPath) + " characters";
    } else if (bytes.find('?') != std::string_view::npos) {
        reason = "a character that no file name holds";  // a '?' of its own or a letter the narrowing lost
    } else if (lessonfile::IsConfinedName(shape, &reason)) {
        // The bytes are returned, not the shape, which may hold an 'x' where the name has another
        // letter.
        return std::string(bytes);
    }
    if (why) *why = reason;
    return std::nullopt;
}

// Whether an address is printable ASCII throughout, without blanks.
bool PlainAddress(std::u16string_view address) {
    // An empty address passes too, so a caller that needs one has to test for that itself.
    return std::all_of(address.begin(), address.end(), [](char16_t c) { return c > 0x20 && c <= 0x7E; });
}

}  // namespace

std::optional<std::string> LessonFileName(std::string_view name, std::string* why) {
    return JudgedName(name, name, why);
}

std::optional<std::string> LessonFileName(std::u16string_view name, std::string_view narrowed, std::string* why) {
    // Every character beyond ASCII stands as a plain letter: in a double-byte code page the second byte of a
    // character can read as a '\' or a '/', which the name as written does not hold.
    std::string shape(name.size(), 'x');
    for (size_t i = 0; i < name.size(); ++i)
        if (name[i] < 0x80) shape[i] = char(name[i]);
    // The shape keeps the dots and separators that were really written, while length and lost
    // letters are judged on the narrowed bytes.
    return JudgedName(shape, narrowed, why);
}

PictureType PictureTypeOf(const std::string& file) {
    if (!base::HasExtension(file)) return PictureType::Bitmap;
    const std::string ext = base::LowerAscii(std::string(base::ExtensionOf(file)));
    if (ext == "bmp") return PictureType::Bitmap;
    if (ext == "jpg" || ext == "jpeg") return PictureType::Jpeg;
    if (ext == "png") return PictureType::Png;
    if (ext == "wmf") return PictureType::Metafile;
    return PictureType::Unknown;
}

std::optional<PictureOperand> ReadPicture(ByteSpan block) {
    OperandReader r(block);
    PictureOperand p;
    // One character more than the limit is asked for, so that a name that is too long still shows
    // as such later instead of passing as its own cut beginning.
    p.file = r.Text16(lessonfile::kMaxPath + 1);
    // A block that ends after the file name is valid and leaves the picture without a name.
    if (!r.AtEnd()) p.name = NarrowName(r.Text16(kMaxObjectName), kMaxObjectName);
    if (!r.Ok() || p.file.empty()) return std::nullopt;
    return p;
}

std::optional<ScaledPictureOperand> ReadScaledPicture(ByteSpan block) {
    OperandReader r(block);
    ScaledPictureOperand p;
    p.heightPercent = r.U16();
    p.widthPercent = r.U16();
    p.file = r.Text16(lessonfile::kMaxPath + 1);
    if (!r.Ok() || p.file.empty()) return std::nullopt;
    return p;
}

std::optional<FieldOperand> ReadField(ByteSpan block) {
    OperandReader r(block);
    FieldOperand f;
    f.window = r.U16();
    f.name = NarrowName(r.Text16(kMaxObjectName), kMaxObjectName);
    f.kind = r.U16();
    // The window, name and kind are checked before the kind decides which arguments follow.
    if (!r.Ok() || f.name.empty()) return std::nullopt;
    switch (f.kind) {
    case 0:
        f.call = FieldCall::Define;
        f.text = r.Text16(kMaxFieldText);
        f.a = r.U16();
        f.b = r.U16();
        f.c = r.U16();
        break;
    case 1: f.call = FieldCall::SetWord; f.value = r.U16(); break;
    // Kinds 2 and 3 take 32 bits where kinds 1 and 6 take 16; all four share `value`, and `call`
    // tells them apart.
    case 2: f.call = FieldCall::SetLong; f.value = r.U32(); break;
    case 3: f.call = FieldCall::SetValue; f.value = r.U32(); break;
    case 4: f.call = FieldCall::SetText; f.text = r.Text16(kMaxFieldText); break;
    case 6: f.call = FieldCall::SetFlag; f.value = r.U16(); break;
    case 7:
        f.call = FieldCall::Define;
        // Kind 7 brings no text and only two words; the first number of the definition is fixed at
        // 7.
        f.a = 7;
        f.b = r.U16();
        f.c = r.U16();
        break;
    case 8: f.call = FieldCall::Define; f.text = r.Text16(kMaxFieldText); break;
    default: break;  // kind 5 and unknown kinds: nothing
    }
    // This second test covers the arguments read in the switch. A kind without arguments still
    // returns its operand, with `call` left at None.
    if (!r.Ok()) return std::nullopt;
    return f;
}

std::optional<ObjectOperand> ReadObject(ByteSpan block) {
    OperandReader r(block);
    ObjectOperand o;
    o.window = r.U16();
    o.name = NarrowName(r.Text16(kMaxObjectName), kMaxObjectName);
    o.a = r.U16();
    o.b = r.U16();
    o.c = r.U16();
    o.d = r.U16();
    o.textColour = r.U32();
    o.backColour = r.U32();
    o.e = r.U16();
    if (!r.Ok() || o.name.empty()) return std::nullopt;
    return o;
}

std::optional<IncludeOperand> ReadInclude(ByteSpan block) {
    OperandReader r(block);
    IncludeOperand i;
    i.window = r.U16();
    i.file = r.Text16(lessonfile::kMaxPath + 1);
    if (!r.Ok() || i.file.empty()) return std::nullopt;
    return i;
}

std::optional<std::u16string> ReadHelpFile(ByteSpan block) {
    // At two bytes a unit, 31 bytes hold at most 15 whole units, so the limit of 31 characters
    // below never cuts the name.
    if (block.empty() || block.size() > 31) return std::nullopt;
    OperandReader r(block);
    std::u16string name = r.Text16(31);
    if (!r.Ok() || name.empty()) return std::nullopt;
    return name;
}

std::optional<HelpOperand> ReadHelp(ByteSpan block) {
    HelpOperand h;
    // An empty block is a valid request, answered with the defaults (`own` true), not a refusal.
    if (block.empty()) return h;
    OperandReader r(block);
    h.own = false;
    h.file = r.Text16(lessonfile::kMaxPath + 1);
    h.topic = r.U16();
    if (!r.Ok() || h.file.empty()) return std::nullopt;
    // ".hlp" in place of the extension of the file-name part (after its last dot, as a lesson's other file
    // names); dots in folder names are kept.
    h.file = base::WithExtension(h.file, u"hlp");
    return h;
}

std::optional<SaveOperand> ReadSave(ByteSpan block) {
    OperandReader r(block);
    SaveOperand s;
    s.window = r.U16();
    s.append = r.U16() == 0;
    s.file = r.Text16(lessonfile::kMaxPath + 1);
    if (!r.Ok() || s.file.empty()) return std::nullopt;
    return s;
}

std::optional<MailOperand> ReadMail(ByteSpan block) {
    OperandReader r(block);
    MailOperand m;
    m.window = r.U16();
    // Tested before the address is read, so that trouble with the address leaves the operand
    // standing with its window and an empty address.
    if (!r.Ok()) return std::nullopt;
    const std::u16string address = r.Text16(kMaxMailAddress + 1);
    if (address.size() > kMaxMailAddress || !PlainAddress(address)) return m;
    m.address = base::Narrow(address);
    return m;
}

std::optional<std::string> ReadHtmlAddress(ByteSpan block) {
    OperandReader r(block);
    // With one character over the limit asked for, an address of 300 characters comes back as 260
    // and is refused below.
    const std::u16string address = r.Text16(kMaxHtmlAddress + 1);
    if (address.empty() || address.size() > kMaxHtmlAddress || !PlainAddress(address)) return std::nullopt;
    std::string narrow = base::Narrow(address);
    // Done before HtmlPageOf sees the address, so that "c_/a.htm" is judged as the drive path
    // "c:/a.htm".
    if (narrow.size() > 1 && narrow[1] == '_') narrow[1] = ':';
    return narrow;
}

std::optional<HtmlPage> HtmlPageOf(std::string_view address, std::string* why) {
    for (std::string_view scheme : {"http://", "https://"})
        if (address.size() > scheme.size() && base::EqualNoCase(address.substr(0, scheme.size()), scheme))
            return HtmlPage{true, std::string(address)};
    if (auto page = lessonfile::PageFileName(address, why)) return HtmlPage{false, std::move(*page)};
    return std::nullopt;
}

base::Bytes SavedTextBytes(const std::u16string& text, bool withSignature) {
    base::Bytes out;
    if (withSignature) out.assign(std::begin(kUnicodeFileSignature), std::end(kUnicodeFileSignature));
    // The limit counts UTF-16 units, not bytes: 10000 units make 20000 bytes, besides the
    // signature.
    const size_t n = std::min(text.size(), kMaxSavedText);
    out.reserve(out.size() + 2 * n);
    for (size_t i = 0; i < n; ++i) {
        // Low byte first: 0x20AC is written as 0xAC, 0x20.
        out.push_back(uint8_t(text[i] & 0xFF));
        out.push_back(uint8_t(text[i] >> 8));
    }
    return out;
}

base::Bytes AppendedTextBytes(const base::Bytes& file, const std::u16string& text) {
    // The size is compared first, since std::equal would otherwise read past the end of a shorter
    // file.
    const bool hasSignature = file.size() >= sizeof kUnicodeFileSignature &&
                              std::equal(std::begin(kUnicodeFileSignature), std::end(kUnicodeFileSignature), file.begin());
    // A file that holds nothing but the signature counts as having no text, so the first text
    // added gets no line break before it.
    const size_t textBytes = file.size() - (hasSignature ? sizeof kUnicodeFileSignature : 0);
    // A finished line ends in the bytes 0x0A, 0x00. Requiring two bytes of text keeps the index
    // size() - 2 inside the file.
    const bool endsLine = textBytes >= 2 && file[file.size() - 2] == '\n' && file.back() == 0;
    base::Bytes out;
    // An empty text adds nothing at all, not even the line break.
    if (!text.empty() && textBytes >= 2 && !endsLine) out = {'\r', 0, '\n', 0};
    const base::Bytes more = SavedTextBytes(text, false);
    out.insert(out.end(), more.begin(), more.end());
    return out;
}

SelectionStart StartSelection(const WindowsPresent& present) {
    SelectionStart s;
    s.text = present.text;
    s.question = present.question;
    s.directions = present.directions;
    s.tutorial = std::any_of(std::begin(present.tutorials), std::end(present.tutorials), [](bool b) { return b; });
    // Several buttons can be enabled but one choice is checked: with a question window and
    // tutorial 3 present, both are enabled and Question is checked.
    s.checked = s.text ? WindowChoice::Text
              : s.question ? WindowChoice::Question
              : s.directions ? WindowChoice::Directions
              : s.tutorial ? WindowChoice::Tutorial
                           : WindowChoice::None;
    return s;
}

std::optional<int> TutorialChoice(std::string_view typed, const WindowsPresent& present) {
    while (!typed.empty() && typed.front() == ' ') typed.remove_prefix(1);
    while (!typed.empty() && typed.back() == ' ') typed.remove_suffix(1);
    // Two characters at most keep the number below 100, so the sum cannot overflow; "07" is taken
    // as 7, "007" is refused.
    if (typed.empty() || typed.size() > 2) return std::nullopt;
    int n = 0;
    for (char c : typed) {
        if (c < '0' || c > '9') return std::nullopt;
        n = n * 10 + (c - '0');
    }
    // The range is tested before the array is indexed. "12" gives 1 * 10 + 2 = 12 and looks at
    // tutorials[11].
    if (n < 1 || n > 12 || !present.tutorials[n - 1]) return std::nullopt;
    return n;
}

}  // namespace player
