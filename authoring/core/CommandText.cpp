// Command texts of the authoring program's command dialogs and menus.
#include "authoring/core/CommandText.h"

#include "authoring/core/ScriptColours.h"

#include <algorithm>

namespace ovauthor {
namespace {

namespace ss = ovscript::ss;

// Builds the command texts that the dialogs insert into a lesson, as UTF-16 strings.
// CommandComposer fetches keywords and formats by string id and joins them with operands cut to
// their field length, while the free functions write the picture-size and caret commands
// literally. No result is kept between calls, so a caller that needs a fresh number gets it from
// the lesson itself: LinkNumberPrefix or TagNumberPrefix gives the text to look for, and
// HighestNumberAfter scans the tree for the largest number behind it.
std::u16string Widened(std::string_view s) { return std::u16string(s.begin(), s.end()); }

std::u16string Dec(uint32_t v) { return Widened(std::to_string(v)); }

// The sign is tested before the cast, because -1 would turn into a huge size_t. A negative index,
// or one without a table entry, gives an empty operand.
std::u16string ColourName(int index) {
    const ScriptColour* c = index >= 0 ? ColourByIndex(size_t(index)) : nullptr;
    return c ? Widened(c->name) : std::u16string();
}

// The number fields hold at most four characters.
std::u16string Field(std::u16string_view text, size_t most = 4) { return std::u16string(text.substr(0, most)); }

// The test sees the whole field and the cut comes afterwards, so "00000" counts as present and
// becomes "0000".
std::u16string Present(std::u16string_view field) {
    return IsAbsentOperand(field) ? std::u16string() : Field(field);
}

// Indexed by ButtonFields::kind, so the order must match the dialog's list. Kinds 1 and 3 share a
// word; the GRAPHIC command that Button adds tells them apart.
constexpr uint16_t kButtonKindWords[] = {ss::ButtonKind2,        ss::ButtonKind4,        ss::ButtonKind1,
                                         ss::ButtonKind4,        ss::ButtonKindCheckBox, ss::ButtonKindGroupBox,
                                         ss::ButtonKindRadio};
// Indexed by ButtonFields::event. "No Action" (4) has no entry, because Button returns before the
// lookup.
constexpr uint16_t kButtonEventWords[] = {ss::EventClicked, ss::EventChecked, ss::EventUnchecked, ss::EventDragDrop};

}  // namespace

// An empty field or "00" is not absent and still produces its command.
bool IsAbsentOperand(std::u16string_view field) { return field == u"0"; }

uint16_t ButtonLabelPrefixId(int paneNodeType) {
    switch (paneNodeType) {
    case kPane1TextNode: return ss::ButtonLabelText;
    case kDirectionsNode: return ss::ButtonLabelDirections;
    case kLessonTextNode: return ss::ButtonLabelLessonText;
    default: return ss::ButtonLabelQuestion;
    }
}

// One present field is enough for the command: "5" and "0" pass "5" and an empty string to the
// format.
std::u16string CommandComposer::PairOperand(std::u16string_view a, std::u16string_view b) const {
    if (IsAbsentOperand(a) && IsAbsentOperand(b)) return {};
    return Format(ss::CaretPosition, {Present(a), Present(b)});
}

std::u16string CommandComposer::SizeOperand(std::u16string_view value) const {
    if (IsAbsentOperand(value)) return {};
    return Format(ss::NothingPicturesKeepTheirOwn, {Field(value)});
}

std::u16string CommandComposer::ExtraOperand(std::u16string_view value) const {
    if (IsAbsentOperand(value)) return {};
    return Format(ss::CaretPosition, {Field(value), std::u16string()});
}

std::u16string CommandComposer::ButtonHead(std::u16string_view label) const {
    return S(ss::OpensButtonCommand) + S(ss::ButtonCommandName) + S(ss::CommandName) + u" " + std::u16string(label);
}

// The commands are joined in a fixed order: pair, size, creation, colours, picture, extra operand.
// Answer and feedback are filled only when the button has an event.
ButtonTexts CommandComposer::Button(const ButtonFields& f) const {
    // Keeps the index into kButtonKindWords in range; a kind of 9 is treated as 6.
    const int kind = std::clamp(f.kind, 0, 6);
    const bool graphic = kind == kButtonKindGraphic;
    const std::u16string sep = S(ss::OperandSeparator) + u" ";
    const std::u16string close = S(ss::ClosesCommandBuiltDialog);
    // The answer continues the head with a space and the event word, so it needs the form without
    // separator; the other commands use `h`.
    const std::u16string h0 = ButtonHead(f.label);
    const std::u16string h = h0 + sep;

    ButtonTexts t;
    std::u16string& out = t.commands;
    out += PairOperand(f.pairA, f.pairB);
    out += SizeOperand(f.size);
    out += h;
    // The author's text stands in double quotes: a quote or backslash of its own is escaped.
    out += S(ss::CreatesButton) + sep + u"\"" + (graphic ? std::u16string() : EscapeInQuotes(f.text)) + u"\"" + sep;
    // A graphic button has empty text and "0" for width and height, whatever the fields hold.
    out += S(kButtonKindWords[kind]) + sep + (graphic ? u"0" : Field(f.width)) + sep +
           (graphic ? u"0" : Field(f.height)) + close;
    if (kind == 0 || kind == 1) {
        out += h + S(ss::ButtonColour) + sep + ColourName(f.buttonColour) + close;
        out += h + S(ss::CaptionColour) + sep + ColourName(f.captionColour) + close;
    }
    if (graphic) {
        // Without a chosen picture a placeholder name goes into the command, so that its operand
        // is never empty.
        const std::u16string picture = f.picture.empty() ? u"filename.bmp" : f.picture.substr(0, 255);
        out += h + u"GRAPHIC " + QuoteOperand(picture) + close;
    }
    out += ExtraOperand(f.extra);

    if (f.event == kButtonEventNone) return t;
    std::u16string event = u" ";
    // An event outside the list, such as -1 or 7, is written as Clicked.
    event += S(f.event >= 0 && f.event < 4 ? kButtonEventWords[f.event] : kButtonEventWords[0]);
    if (f.event == kButtonEventDragDrop) event += u" " + f.paneWord + u"n";
    event += close;
    t.answer = h0 + event;
    // With state "0" the feedback is the author's command alone; otherwise the state command runs
    // in front of it.
    t.feedback = IsAbsentOperand(f.state) ? f.command
                                          : h + S(ss::ButtonState) + u" " + Field(f.state) + close + f.command;
    return t;
}

std::u16string CommandComposer::Draw(const DrawFields& f) const {
    std::u16string out = PairOperand(f.pairA, f.pairB) + SizeOperand(f.size);
    out += S(ss::DrawingCommand) + u" " + f.name.substr(0, 49) + u" ";
    static constexpr uint16_t kShapeWords[] = {ss::ShapeLine, ss::ShapeBox, ss::ShapeEllipse};
    // Shape -1 writes no shape word, but the operands still follow.
    if (f.shape >= 0 && f.shape < 3) out += S(kShapeWords[f.shape]) + u" ";
    const std::u16string sep = S(ss::OperandSeparator);
    out += Field(f.a) + sep + Field(f.b) + sep + Field(f.pen, 1) + sep + ColourName(f.colour);
    // Filled takes precedence over the second colour. A line (shape 0) gets no second colour,
    // while shape -1 does.
    if (f.filled) out += u" " + S(ss::FilledShape);
    else if (f.shape != 0) out += u" " + ColourName(f.secondColour);
    out += S(ss::ClosesCommandBuiltDialog) + ExtraOperand(f.extra);
    return out;
}

LinkTexts CommandComposer::TextLink(int colour, int style, uint32_t n, std::u16string_view text) const {
    std::u16string colourWord, styleWord;
    // Colour 22 has a string id of its own. The others are reached by offset, so the ids from
    // Colour0 and from Colour8 must stay consecutive: colour 10 is Colour8 + 2.
    if (colour == 22) colourWord = S(ss::Colour22TextLinksItem);
    else if (colour >= 0 && colour <= 7) colourWord = S(uint16_t(ss::Colour0 + colour));
    else if (colour >= 8 && colour <= 21) colourWord = S(uint16_t(ss::Colour8 + (colour - 8)));
    if (style >= 0 && style <= 3) styleWord = S(uint16_t(ss::StyleUnderline + style));
    LinkTexts t;
    // The closing format takes its arguments in reverse order, so that style and colour close from
    // the inside outwards.
    t.text = Format(ss::OpensTextLinkN, {colourWord, styleWord, n}) + std::u16string(text) +
             Format(ss::ClosesTextLinkN, {n, styleWord, colourWord});
    t.answer = Format(ss::TextLinkAnswerLastCharacter, {n, n});
    // The answer is the formatted string without its last character. The test is needed because
    // pop_back on an empty string is undefined.
    if (!t.answer.empty()) t.answer.pop_back();
    return t;
}

// The command stands before the opening tag and, in NumberedTagClose, after the closing one, so
// the numbered pair nests inside the command pair.
std::u16string CommandComposer::NumberedTagOpen(uint16_t commandId, uint32_t n) const {
    return (commandId ? S(commandId) : std::u16string()) + S(ss::OpensNumberedTagNumberFollow) + Dec(n) +
           S(ss::ClosesCommandOpenedKeyword);
}

std::u16string CommandComposer::NumberedTagClose(uint16_t commandId, uint32_t n) const {
    return S(ss::ClosesNumberedTagNumberFollow) + Dec(n) + S(ss::ClosesCommandOpenedKeyword) +
           (commandId ? S(commandId) : std::u16string());
}

std::u16string CommandComposer::LinkNumberPrefix() const {
    // The opening of a link without colour and style, up to its number.
    const std::u16string opening = Format(ss::OpensTextLinkN, {std::u16string(), std::u16string(), uint32_t(7)});
    // The sample number 7 marks where the format puts its number. Searching from the end skips a 7
    // that the format might contain earlier.
    const size_t at = opening.rfind(u'7');
    return at == std::u16string::npos ? std::u16string() : opening.substr(0, at);
}

std::u16string EncloseText(std::u16string_view open, std::u16string_view selected, std::u16string_view close,
                           bool hasSelection, bool twiceWhenEmpty) {
    std::u16string out(open);
    if (hasSelection) out += selected;
    if (hasSelection || twiceWhenEmpty) out += close;
    return out;
}

// Automatic takes precedence over text placement. Offsets are left out only when both are zero: x
// 10 and y 0 give "<SIZE: AUTO 10,0>".
std::u16string SizeCommandText(const SizeFields& f) {
    if (f.automatic) {
        if (f.x == 0 && f.y == 0) return u"<SIZE: AUTO>";
        return u"<SIZE: AUTO " + Dec(f.x) + u"," + Dec(f.y) + u">";
    }
    if (!f.textPlacement)
        return u"<SIZE: " + Dec(f.x) + u"," + Dec(f.y) + u"," + Dec(f.width) + u"," + Dec(f.height) + u">";
    static constexpr const char16_t* kPlaces[] = {u"HIGH", u"LOW", u"LEFT", u"RIGHT"};
    if (f.placement < 0 || f.placement > 3) return {};
    return std::u16string(u"<SIZE TEXT: ") + kPlaces[f.placement] + u">";
}

// A named place takes precedence over coordinates, and with neither the result is empty. A first
// value relative with minus, x "3" and an absolute y "1" give "<CUR: -3,1>".
std::u16string CursorCommandText(const CursorFields& f) {
    if (f.named) return u"<CUR:" + f.name + u">";
    if (!f.coordinates) return {};
    std::u16string out = !f.firstRelative ? u"<CUR: " : f.firstMinus ? u"<CUR: -" : u"<CUR: +";
    out += f.x + u",";
    if (f.secondRelative) out += f.secondMinus ? u"-" : u"+";
    out += f.y + u">";
    return out;
}

uint32_t HighestNumberAfter(const LessonNode& root, std::u16string_view prefix) {
    // An empty prefix would match at every position and count unrelated numbers.
    if (prefix.empty()) return 0;
    uint32_t highest = 0;
    if (const auto& text = root.Text()) {
        for (size_t at = text->find(prefix); at != std::u16string::npos; at = text->find(prefix, at + 1)) {
            uint64_t n = 0;
            size_t i = at + prefix.size();
            bool digits = false;
            // Reading stops once the value exceeds 32 bits, so the 64-bit sum cannot overflow; the
            // result is then capped at 0xFFFFFFFF. A prefix without a digit behind it is ignored.
            for (; i < text->size() && (*text)[i] >= u'0' && (*text)[i] <= u'9' && n <= 0xFFFFFFFFu; ++i, digits = true)
                n = n * 10 + uint64_t((*text)[i] - u'0');
            if (digits) highest = std::max<uint32_t>(highest, uint32_t(std::min<uint64_t>(n, 0xFFFFFFFFu)));
        }
    }
    for (const NodePtr& child : root.Children()) highest = std::max(highest, HighestNumberAfter(*child, prefix));
    return highest;
}

// Only ASCII letters pass; accented ones and the empty name are refused.
bool IsPlainName(std::u16string_view name) {
    if (name.empty()) return false;
    for (char16_t c : name)
        if (!((c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z') || (c >= u'0' && c <= u'9') || c == u'_'))
            return false;
    return true;
}

}  // namespace ovauthor
