// Writing media clips (video and audio) and the pane items of a task.
#include "authoring/core/ScriptWriterInternal.h"

#include "authoring/core/MediaCommands.h"
#include "authoring/core/ScriptColours.h"

namespace ovauthor {

namespace ss = ovscript::ss;

// The commands come out in a fixed order: size, then position or place, play, sound, controls and
// crop. The rule affects the choice between position and place and nothing else.
void WriteVideoCommands(ScriptOutput& out_, const LessonNode& v, VideoPositionRule rule) {
    // Writes count consecutive 16-bit fields, two bytes apart, and closes the command, so the
    // opening keyword must be written before the call. Four numbers from kRect are read at kRect +
    // 0, 2, 4 and 6.
    auto numbers = [&](size_t at, size_t count) {
        for (size_t i = 0; i < count; ++i) {
            if (i) out_.Keyword(ss::OperandSeparator);
            out_.Number(v.U16At(at + 2 * i));
        }
        out_.Keyword(ss::ClosesCommandOpenedKeyword);
    };
    // The values 0, 0, 100, 100 stand for the whole and need no command. Four zeros do not count
    // as the whole and are written out.
    auto isFull = [&](size_t at) {
        return v.U16At(at) == 0 && v.U16At(at + 2) == 0 && v.U16At(at + 4) == 100 && v.U16At(at + 6) == 100;
    };
    // Gives the number of the lowest set bit below count, or -1 when none is set; 0x06 gives 1.
    // The callers add it to the first keyword of a group, so the keywords of a group must have
    // consecutive codes in the order of the bits.
    auto lowest = [](uint16_t bits, int count) {
        for (int b = 0; b < count; ++b)
            if (bits & (1u << b)) return b;
        return -1;
    };
    const bool rect = !isFull(video::kRect);
    if (rect) {
        out_.Keyword(ss::VideoRectangleFourNumbersFollow);
        numbers(video::kRect, 4);
    } else if (int b = lowest(v.U16At(video::kDisplay), 4); b >= 0) {
        out_.Keyword(uint16_t(ss::VideoSizeVideoHalf + b));
    }
    const uint16_t playback = v.U16At(video::kPlayback);
    // One coordinate other than 0 is enough, so 0, 0 means that no position is set.
    const bool position = v.U16At(video::kPosition) || v.U16At(video::kPosition + 2);
    // The dialog writes a position whenever there is one and a place only at the picture's own size; the
    // script writes a position only beside a rectangle and a place otherwise.
    const bool writePosition = rule == VideoPositionRule::kDialog ? position : rect && position;
    // For a position of 40, 30 without a rectangle, the dialog writes the position and no place,
    // the script the place and no position. With a rectangle and no position the dialog writes
    // neither, while the script still writes the place.
    const bool writePlace = rule == VideoPositionRule::kDialog ? !position && !rect : !writePosition;
    if (writePosition) {
        out_.Keyword(ss::VideoPositionCodesTwoNumbers);
        numbers(video::kPosition, 2);
    } else if (!writePlace) {
    } else if (int b = lowest(playback, 3); b >= 0) {
        out_.Keyword(uint16_t(ss::VideoPlaceVideoTopLeft + b));
    } else if ((playback & 0x08) && !(v.U16At(video::kDisplay) & 0x01)) {
        // 0x08 counts just when display bit 0x01 is clear; otherwise the bits 0x10 to 0x40 still
        // get their turn.
        out_.Keyword(ss::VideoPlaceVideoMiddle);
    } else if (playback & 0x10) {
        out_.Keyword(ss::VideoPlaceVideoBottomLeft);
    } else if (playback & 0x20) {
        out_.Keyword(ss::VideoPlaceVideoBottomCentre);
    } else if (playback & 0x40) {
        out_.Keyword(ss::VideoPlaceVideoBottomRight);
    }
    const std::string name = v.Text8At(video::kName, kClipNameCapacity);
    // The play command needs both a source bit and a name; if either is missing, the other
    // settings are still written.
    if (int b = lowest(v.U16At(video::kSource), 3); b >= 0 && !name.empty()) {
        out_.Keyword(uint16_t(ss::PlaysVideoClipNameFollow + b));
        out_.Wide(QuoteOperand(base::Widen(name)));
        out_.Keyword(ss::ClosesCommandOpenedKeyword);
    }
    if (int b = lowest(v.U16At(video::kSound), 4); b >= 0) out_.Keyword(uint16_t(ss::VideoSoundVideoMute + b));
    const uint16_t controls = v.U16At(video::kControls);
    if (controls & 0x01) out_.Keyword(ss::ShowsMediaControls);
    else if (controls & 0x02) out_.Keyword(ss::HidesMediaControls);
    if (!isFull(video::kCrop)) {
        out_.Keyword(ss::VideoCropFourNumbersFollow);
        numbers(video::kCrop, 4);
    }
}

// At most one of three actions is written, in this order of precedence: record, play a file, play
// a clip. A clip without a name writes nothing.
void WriteAudioCommands(ScriptOutput& out_, const LessonNode& a) {
    const uint16_t mode = a.U16At(audio::kMode);
    if (mode & 0x08) {
        out_.Keyword(ss::RecordsFileMillisecondsFollow);
        out_.Line(ss::FileClipName, {QuoteOperand(base::Widen(a.Text8At(audio::kRecordFile, kClipNameCapacity)))});
        out_.Keyword(ss::SecondSeparatorFiller);
        // The field is one byte of seconds and the command takes milliseconds: 12 gives 12000, and
        // the largest value, 255, gives 255000.
        out_.Line(ss::RecordingLength, {uint32_t(a.ByteAt(audio::kSeconds)) * 1000u});
        out_.Keyword(ss::ClosesCommandOpenedKeyword);
    } else if (a.U16At(audio::kPlayFile) & 0x01) {
        out_.Keyword(ss::PlaysFileNameFollow);
        out_.Line(ss::FileClipName, {QuoteOperand(base::Widen(a.Text8At(audio::kPlayFileName, kClipNameCapacity)))});
        out_.Keyword(ss::ClosesCommandOpenedKeyword);
    } else if (const std::string name = a.Text8At(audio::kName, kClipNameCapacity); !name.empty()) {
        // Unlike the video sound, where the lowest bit wins, every set bit of these three writes
        // its own keyword, ahead of the play command.
        for (int b = 0; b < 3; ++b)
            if (mode & (1u << b)) out_.Keyword(uint16_t(ss::SoundChannelSoundLeft + b));
        out_.Keyword(ss::PlaysClipNameFollow);
        out_.Line(ss::FileClipName, {QuoteOperand(base::Widen(name))});
        out_.Keyword(ss::ClosesCommandOpenedKeyword);
    }
}

}  // namespace ovauthor

namespace ovauthor::scriptwriter {

void Writer::VideoClip(const LessonNode& v) { WriteVideoCommands(out_, v, VideoPositionRule::kScript); }
void Writer::AudioClip(const LessonNode& a) { WriteAudioCommands(out_, a); }

void Writer::PaneItems(const LessonNode& owner, NodeType paneType) {
    // Pane items hang under the task's pane node of the type, else under the lesson's.
    const LessonNode* pane = owner.Type() == paneType ? &owner : FirstChildOfType(&owner, paneType);
    // A pane without items counts as no pane, so the lesson's items then stand in for the task's.
    if (!pane || CountChildrenOfType(pane, kPaneItem) == 0) pane = FirstChildOfType(&root_, paneType);
    if (!pane) return;
    std::vector<const LessonNode*> items;
    for (const NodePtr& c : pane->Children())
        if (c->Type() == kPaneItem) items.push_back(c.get());
    const uint16_t window = paneType == kMainTextNode ? ss::QuestionWindowLine : paneType == kPane1TextNode ? ss::TextWindowLine
                          : paneType == kDirectionsNode ? ss::DirectionsLine : ss::LineLessonOpeningText;
    for (size_t p = 0; p < items.size(); ++p) {
        const LessonNode& item = *items[p];
        const LessonNode* answer = FirstChildOfType(&item, kAnswerNode);
        if (!answer) continue;  // an item without its answer has nothing to show
        // Text item 1 of the answer names the button and text item 0 is the feedback used further
        // down; their order alone tells them apart.
        const std::u16string name = QuoteOperand(TextOf(NodeNthChildOfType(answer, 1, kTextItem)));
        const uint16_t f8000 = item.U16At(kPaneItemFlags), f4000 = item.U16At(kPaneItemFlags + 2),
                       f2000 = item.U16At(kPaneItemFlags + 4);
        const bool flag8000 = f8000 & 0x8000, flag4000 = f4000 & 0x4000, flag2000 = f2000 & 0x2000;
        out_.Keyword(window);
        if (flag4000 || (!flag8000 && !flag2000)) {
            out_.Keyword(ss::CaretLineMarkNumberName);
            out_.Number(item.Word(6));
            out_.Keyword(ss::ClosesCommandOpenedKeyword);
        } else {
            // Looks back from the item before this one to the nearest with the same Word(6) and
            // refers to it by its place number. With the values 5, 9, 5 the third item refers to
            // the first; if none matches, no line mark is written here.
            for (size_t q = p; q-- > 0;) {
                if (items[q]->Word(6) != item.Word(6)) continue;
                out_.Keyword(ss::CaretLineMarkNumberName);
                out_.Keyword(ss::PaneItemMark);
                out_.Wide(Dec(uint32_t(items[q]->Word(0)) + 1));
                out_.Keyword(ss::ClosesCommandOpenedKeyword);
                break;
            }
        }
        if (item.Word(8)) {
            out_.Keyword(ss::OpensButtonCommand);
            out_.Keyword(ss::TextSizeCommandPaneItem);
            out_.Keyword(ss::CommandName);
            out_.Number(item.Word(8));
            out_.Keyword(ss::ClosesCommandOpenedKeyword);
        }
        for (uint16_t r = 0; r < std::min<uint16_t>(item.Word(7), ss::Colour14); ++r) out_.Keyword(ss::SecondSeparatorFiller);
        // Opens a button command up to its name and leaves it open, so each use must add its
        // operands and the closing keyword.
        auto head = [&] {
            out_.Keyword(ss::OpensButtonCommand);
            out_.Keyword(ss::ButtonCommandName);
            out_.Keyword(ss::CommandName);
            out_.Keyword(ss::SecondSeparatorFiller);
            out_.Wide(name);
        };
        auto sep = [&] {
            out_.Keyword(ss::OperandSeparator);
            out_.Keyword(ss::SecondSeparatorFiller);
        };
        head();
        sep();
        out_.Keyword(ss::CreatesButton);
        sep();
        out_.Keyword(ss::AroundCaption);
        out_.Wide(EscapeInQuotes(TextOf(answer)));
        out_.Keyword(ss::AroundCaption);
        sep();
        // A kind other than 1, 2 or 4 leaves this operand empty; the separators on both sides are
        // still written, so the numbers after it keep their places.
        const uint16_t kind = item.Word(3);
        if (kind == 1) out_.Keyword(ss::ButtonKind1);
        if (kind == 2) out_.Keyword(ss::ButtonKind2);
        if (kind == 4) out_.Keyword(ss::ButtonKind4);
        sep();
        out_.Number(item.Word(9));
        sep();
        out_.Number(item.Word(10));
        out_.Keyword(ss::ClosesCommandOpenedKeyword);
        for (auto [verb, offset] : {std::pair<uint16_t, size_t>{ss::CaptionColourPaneItem, kPaneItemColour1}, {ss::ButtonColourPaneItem, kPaneItemColour2}}) {
            const std::string_view colour = ColourNameByValue(item.U32At(offset));
            if (colour.empty()) continue;  // a value outside the table has no name to write
            head();
            sep();
            out_.Keyword(verb);
            sep();
            out_.Wide(base::Widen(colour));
            out_.Keyword(ss::ClosesCommandOpenedKeyword);
        }
        if (flag8000 || flag4000) {
            out_.Keyword(ss::MarksPaneItemPlaceNumber);
            // The script counts places from 1, so Word(0) of 0 is written as 1. The look-back
            // above writes the same sum, and the two must change together or its references miss
            // their mark.
            out_.Wide(Dec(uint32_t(item.Word(0)) + 1));
            out_.Keyword(ss::ClosesCommandOpenedKeyword);
        }
        out_.Keyword(ss::CaretLineMarkNumberName);
        out_.Number(item.Word(11));
        out_.Keyword(ss::ClosesCommandOpenedKeyword);
        if (p + 1 == items.size()) out_.Keyword(ss::SecondSeparatorFiller);
        out_.Keyword(ss::NothingFeedbackFollowsSeparatorDirectly);
        out_.Keyword(ss::LineEnd);
        // For these two panes the item ends with its line; the others go on to the feedback and
        // get a further line end even when there is none.
        if (paneType == kDirectionsNode || paneType == kLessonTextNode) continue;
        const LessonNode* feedback = NodeNthChildOfType(answer, 0, kTextItem);
        if (answer->Word(0) <= 3 && !NodeTextEmpty(feedback)) {
            out_.Char(KindMark(answer->Word(0)));
            head();
            out_.Keyword(ss::ClosesCommandOpenedKeyword);
            out_.Keyword(ss::SeparatesAnswerFeedback);
            head();
            sep();
            out_.Keyword(ss::ButtonState);
            out_.Keyword(ss::SecondSeparatorFiller);
            out_.Number(item.Word(12));
            out_.Keyword(ss::ClosesCommandOpenedKeyword);
            out_.TextLines(TextOf(feedback), u"", u"&", u"", kLineLength);
        }
        out_.Keyword(ss::LineEnd);
    }
}

}  // namespace ovauthor::scriptwriter
