// The texts of the commands that the authoring program's command dialogs and menus put into the lesson texts:
// buttons, text links, drawings, commands around a selection, numbered tags, picture sizes and caret moves. The
// keywords and formats come from the program's strings (ScriptStrings); only the picture-size and cursor
// commands are literal. Platform-neutral: the dialogs read their fields and hand them over as text.
#pragma once

#include "authoring/core/LessonNode.h"
#include "suite/ovtxt/compiler/core/OrvanKeywords.h"
#include "authoring/core/ScriptOutput.h"

#include <cstdint>
#include <string>
#include <string_view>

namespace ovauthor {

// The lists of the command dialogs: text styles, button kinds and button events. The dialogs show them from the
// program's strings in the author's language and write the lesson by index.
constexpr int kTextStyleCount = 5;   // Underline, Bold, Italic, Strikeout, Plain
constexpr int kButtonKindCount = 7;  // 3-D and 2-D Unicode, Windows text, with graphic, check box, group box, radio
constexpr int kButtonEventCount = 5; // Clicked, Checked, Unchecked, Drag and Drop, No Action
constexpr int kButtonKindGraphic = 3;
constexpr int kButtonKindGroupBox = 5;
constexpr int kButtonEventDragDrop = 3;
constexpr int kButtonEventNone = 4;
constexpr int kStylePlain = 4;

// The command list: item 0 is "No command", item n (1..213) the string kCommandListBase + n.
constexpr int kCommandListItems = 214;
constexpr uint16_t kCommandListBase = ovscript::ss::CommandListStyleBold - 1;

// A number field's text "0" (exactly) marks an absent operand.
bool IsAbsentOperand(std::u16string_view field);

// The node type of the pane a button is made in chooses its label prefix and the pane word of its Drag and
// Drop event.
uint16_t ButtonLabelPrefixId(int paneNodeType);

// What the button dialog holds when OK is pressed.
struct ButtonFields {
    int kind = 0;                 // index into the button kinds
    int event = 0;                // index into the button events
    std::u16string label;         // field 708
    std::u16string text;          // edit 124
    std::u16string width = u"105", height = u"25";  // 701, 702
    std::u16string size = u"0";   // 703
    std::u16string pairA = u"0", pairB = u"0";      // 705, 704
    std::u16string state = u"0";  // 706: the extra command's operand
    std::u16string extra = u"0";  // 707
    int buttonColour = 22, captionColour = 2;       // lists 216, 217
    std::u16string picture;       // list 100
    std::u16string paneWord;      // the label prefix of the pane the dialog was opened in
    std::u16string command;       // edit 125
};

struct ButtonTexts {
    std::u16string commands;  // inserted at the caret
    std::u16string answer;    // the button's answer (empty for "No Action")
    std::u16string feedback;  // the command that runs when the student uses the button
};

struct DrawFields {
    int shape = 0;  // 0 line, 1 box, 2 ellipse, -1 none
    std::u16string name;
    std::u16string a = u"100", b = u"100", pen = u"2";
    std::u16string size = u"0", pairA = u"0", pairB = u"0", extra = u"0";
    int colour = 2, secondColour = 22;
    bool filled = false;
};

struct LinkTexts {
    std::u16string text;    // replaces the selection
    std::u16string answer;  // the link's answer
};

// Builds command texts from the program's strings.
class CommandComposer {
public:
    explicit CommandComposer(const ScriptStrings& strings) : out_(strings) {}

    // String `id` widened; empty when missing.
    std::u16string S(uint16_t id) const { return out_.KeywordText(id); }
    std::u16string Format(uint16_t id, const std::vector<ScriptArg>& args) const { return out_.Format(id, args); }

    // The optional operands: a pair from two fields (CaretPosition), a size (NothingPicturesKeepTheirOwn),
    // an extra operand (CaretPosition with an empty second value); each empty when its fields are absent.
    std::u16string PairOperand(std::u16string_view a, std::u16string_view b) const;
    std::u16string SizeOperand(std::u16string_view value) const;
    std::u16string ExtraOperand(std::u16string_view value) const;

    // The head that every command of one button starts with, without and with the separator.
    std::u16string ButtonHead(std::u16string_view label) const;
    ButtonTexts Button(const ButtonFields& f) const;
    std::u16string Draw(const DrawFields& f) const;
    // A text link numbered `n` around `text`, with a colour (index of the script colour table, -1 none) and a
    // style (0..3, anything else none).
    LinkTexts TextLink(int colour, int style, uint32_t n, std::u16string_view text) const;
    // The opening and closing numbered tags with an optional command (id 0: none).
    std::u16string NumberedTagOpen(uint16_t commandId, uint32_t n) const;
    std::u16string NumberedTagClose(uint16_t commandId, uint32_t n) const;

    // Where the numbers of buttons, drawings, links and numbered tags already used in a lesson start.
    std::u16string LinkNumberPrefix() const;
    std::u16string TagNumberPrefix() const { return S(ovscript::ss::OpensNumberedTagNumberFollow); }

private:
    ScriptOutput out_;
};

// `open` + `selected` + `close`; with nothing selected `open` + `close` (enclosing) or `open` alone.
std::u16string EncloseText(std::u16string_view open, std::u16string_view selected, std::u16string_view close,
                           bool hasSelection, bool twiceWhenEmpty);

// The picture-size command. `placement` is 0..3 (high, low, left, right) or -1 when none is chosen.
struct SizeFields {
    bool automatic = false;
    bool textPlacement = false;
    int placement = -1;
    uint32_t x = 0, y = 0, width = 0, height = 0;
};
// Empty when the text placement is asked for without a place.
std::u16string SizeCommandText(const SizeFields& f);

// The caret command: to a named place, or to coordinates each absolute or relative with a sign.
struct CursorFields {
    bool named = true;
    bool coordinates = false;
    std::u16string name;
    std::u16string x = u"1", y = u"1";
    bool firstRelative = false, firstMinus = false;
    bool secondRelative = false, secondMinus = false;
};
std::u16string CursorCommandText(const CursorFields& f);

// The highest number that follows `prefix` anywhere in the lesson's texts; 0 when none does.
uint32_t HighestNumberAfter(const LessonNode& root, std::u16string_view prefix);

// A command name or label may only hold letters, digits and "_" (it stands unquoted inside a command).
bool IsPlainName(std::u16string_view name);

}  // namespace ovauthor
