// Reading a response list, finding the entry for an action, describing actions and judging them.
#include "player/answers/core/ResponseList.h"

#include "base/core/ByteCursor.h"

namespace ovanswers {

namespace {

using Cursor = base::LeCursor;

// Applied to the finished description, so the limit covers the framing words too, and an overlong
// text loses its end, closing quote included.
std::u16string Cut(std::u16string s) {
    if (s.size() > kMaxActionText) s.resize(kMaxActionText);
    return s;
}

std::u16string Quoted(std::u16string_view s) { return u"\"" + std::u16string(s) + u"\""; }

// Names of the keys that are neither letters nor digits (the compiler's key names, lower-cased as the
// letters are).
const char16_t* KeyName(uint8_t vk) {
    // Plain Enter, Pass and Pass Back never get here, since DescribeKey answers them first. Their
    // rows serve the same keys with a modifier: 0x16B gives "Press SHIFT '+' Key".
    static const struct {
        uint8_t vk;
        const char16_t* name;
    } kNames[] = {
        {0x08, u"backspace"}, {0x09, u"tab"}, {0x0D, u"enter"}, {0x1B, u"esc"}, {0x20, u"space"},
        {0x25, u"left"}, {0x26, u"up"}, {0x27, u"right"}, {0x28, u"down"},
        {0x70, u"f1"}, {0x71, u"f2"}, {0x72, u"f3"}, {0x73, u"f4"}, {0x74, u"f5"}, {0x75, u"f6"},
        {0x76, u"f7"}, {0x77, u"f8"}, {0x78, u"f9"}, {0x79, u"f10"}, {0x7A, u"f11"}, {0x7B, u"f12"},
        {0x6B, u"+"}, {0x6D, u"-"},
    };
    for (const auto& k : kNames)
        if (k.vk == vk) return k.name;
    return nullptr;
}

}  // namespace

bool ReadResponses(const uint8_t* data, size_t size, std::vector<ResponseEntry>& out) {
    // `out` is filled only after the whole list has been read, so a failure at a late entry does
    // not leave the earlier ones behind.
    out.clear();
    if (!data) return false;
    Cursor c(base::ByteSpan(data, size));
    const uint16_t count = c.U16();
    std::vector<ResponseEntry> list;
    for (uint16_t k = 0; k < count && c.Ok(); ++k) {
        ResponseEntry e;
        e.offset = c.Pos();
        e.kind = c.U16();
        e.value = c.U16();
        e.verdict = c.U8();
        e.used = c.U8() != 0;
        e.secondary = c.U16();
        e.window = c.U16();
        e.dataLength = c.U16();
        e.dataOffset = c.Skip(e.dataLength);
        // Taken before the length word is read. For an entry at offset 2 with 4 data bytes, the
        // data is at 14, this offset is 18 and the feedback bytes start at 22, after the length
        // and section words.
        e.feedbackOffset = c.Pos();
        e.feedbackLength = c.U16();
        c.U16();
        c.Skip(e.feedbackLength);
        if (!c.Ok()) break;
        // Tested only once the entry is known to lie within the list, so a truncated entry is
        // refused for its length.
        if (e.verdict > kNeutral) return false;
        list.push_back(e);
    }
    if (!c.Ok()) return false;
    out = std::move(list);
    return true;
}

std::vector<std::string> ResponseNames(const uint8_t* data, const ResponseEntry& e, size_t count, size_t* rest) {
    std::vector<std::string> names;
    Cursor c(base::ByteSpan(data + e.dataOffset, e.dataLength));
    while (names.size() < count && !c.AtEnd()) names.push_back(c.Text8(79));
    // The cursor counts from the entry's data, so the data's own offset is added to give a
    // position in the whole list.
    if (rest) *rest = e.dataOffset + c.Pos();
    return names;
}

std::u16string ResponseConditionText(const uint8_t* data, const ResponseEntry& e) {
    return Cursor(base::ByteSpan(data + e.dataOffset, e.dataLength)).Text16(512);
}

bool ResponseGuardHolds(const std::vector<ResponseEntry>& list, size_t i, const ResponseCondition& holds) {
    if (i + 1 >= list.size() || list[i + 1].kind != kResponseCondition) return true;
    const ResponseEntry& guard = list[i + 1];
    if (guard.value == 0) return true;
    // Empty data is ruled out before `holds` is called. Without an evaluator a guarded entry does
    // not match.
    return guard.dataLength != 0 && holds && holds(guard);
}

int FindResponse(const std::vector<ResponseEntry>& list, uint16_t kind, uint16_t value,
                 const ResponseCondition& holds) {
    for (size_t i = 0; i < list.size(); ++i) {
        const ResponseEntry& e = list[i];
        // The modifiers are part of the comparison: 0x141 does not match an entry for 0x41. As the
        // first match wins, an unguarded kAnyKey entry hides later entries of its kind.
        if (e.kind != kind || (e.value != value && e.value != kAnyKey)) continue;
        // Such an entry is tested by its own condition, and a condition entry after it does not
        // guard it.
        if (kind == kResponseCondition && value == 0) {
            if (e.dataLength != 0 && holds && holds(e)) return int(i);
            continue;
        }
        if (ResponseGuardHolds(list, i, holds)) return int(i);
    }
    return -1;
}

int ResponseFeedbackEntry(const std::vector<ResponseEntry>& list, size_t i) {
    if (i >= list.size()) return -1;
    if (list[i].feedbackLength != 0) return int(i);
    // Across the links that follow: the first entry of the group with a section.
    for (size_t k = i + 1; k + 1 < list.size() && list[k].kind == kResponseLink; k += 2) {
        // Entries and links alternate, so `k` stands on a link and `k + 1` on the entry it joins.
        // The link's own section comes first.
        if (list[k].feedbackLength != 0) return int(k);
        if (list[k + 1].feedbackLength != 0) return int(k + 1);
    }
    if (i + 1 < list.size() && list[i + 1].kind == kResponseCondition && list[i + 1].feedbackLength != 0)
        return int(i + 1);
    return -1;
}

void MarkResponseGroupUsed(std::vector<ResponseEntry>& list, size_t i) {
    if (i >= list.size()) return;
    // Links sit between entries, so the walk goes back two at a time. With links at 5 and 7, entry
    // 8 leads to 6 and then 4, and 4 to 8 are marked.
    size_t first = i;
    while (first >= 2 && list[first - 1].kind == kResponseLink) first -= 2;
    size_t k = first;
    list[k].used = true;
    while (k + 2 < list.size() && list[k + 1].kind == kResponseLink) {
        list[k + 1].used = true;
        list[k + 2].used = true;
        k += 2;
    }
}

CorrectCount CountCorrectResponses(const std::vector<ResponseEntry>& list) {
    CorrectCount c;
    for (const ResponseEntry& e : list) {
        // A guard takes its entry's verdict but is no answer of its own: counting it would ask for an answer
        // that cannot be given.
        if (e.verdict != kCorrect || e.secondary != 0 || e.kind == kResponseLink ||
            (e.kind == kResponseCondition && e.value != 0))
            continue;
        // Linked entries count one by one: two linked Correct entries and a single one make 3
        // correct, and answering either of the pair makes 2 used.
        ++c.correct;
        c.used += e.used;
    }
    return c;
}

std::u16string DescribeKey(uint16_t value, bool given, const ActionTexts& t) {
    // These four compare the whole value, so a modifier sends even Enter on to the general form:
    // 0x10D gives "Press SHIFT 'enter' Key".
    if (value == kAnyKey) return given ? t.pressedAnyKey : t.pressAnyKey;
    if (value == kKeyEnter) return given ? t.pressedEnter : t.pressEnter;
    if (value == kKeyPass) return given ? t.pressedPass : t.pressPass;
    if (value == kKeyPassBack) return given ? t.pressedPassBack : t.pressPassBack;
    std::u16string s = given ? t.pressed : t.press;
    if (value & kKeyShift) s += u"SHIFT ";
    if (value & kKeyCtrl) s += u"CONTROL ";
    if (value & kKeyAlt) s += u"ALT ";
    if (value & kKeyAnyModifier) s += u"ANY ";
    s += u'\'';
    const uint8_t vk = uint8_t(value & 0xFF);
    if ((vk >= u'A' && vk <= u'Z') || (vk >= u'0' && vk <= u'9')) {
        s += char16_t(vk >= u'A' && vk <= u'Z' ? vk - u'A' + u'a' : vk);
    } else if (const char16_t* name = KeyName(vk)) {
        s += name;
    } else {
        s += char16_t(vk);
    }
    s += u'\'';
    s += t.key;
    return Cut(std::move(s));
}

std::u16string DescribeSpan(std::u16string_view text, bool given, const ActionTexts& t) {
    // The text is not shortened beforehand: with the default "Click on", one of more than 244
    // units loses its closing quote.
    return Cut((given ? t.clickedOn : t.clickOn) + u" " + Quoted(text));
}

std::u16string DescribeHotspot(bool given, const ActionTexts& t) { return given ? t.clickedHotspot : t.clickHotspot; }

std::u16string DescribeObject(std::u16string_view caption, bool given, const ActionTexts& t) {
    // The caption is cut before it is quoted, so the closing quote and the button word stay after
    // a long one.
    return Cut((given ? t.clickedOn : t.clickOn) + u" " + Quoted(caption.substr(0, kMaxObjectCaption)) + t.button);
}

std::u16string DescribeDrag(std::u16string_view caption, std::u16string_view target, bool given,
                            const ActionTexts& t) {
    return Cut((given ? t.dragged : t.drag) + u" " + Quoted(caption.substr(0, kMaxObjectCaption)) + t.button +
               u" onto " + u" " + Quoted(target.substr(0, kMaxObjectCaption)) + t.button);
}

TypedVerdict JudgeAction(std::vector<ResponseEntry>& list, size_t i, TaskAnswerState& task) {
    TypedVerdict v;
    // FindResponse's -1, converted to size_t, ends here too: the verdict has no entry and no try
    // is counted.
    if (i >= list.size()) return v;
    v.entry = int(i);
    v.kind = list[i].verdict;
    // Must come before CompleteCorrect, which takes this try back when the task still wants more
    // answers.
    CountTry(task, v.kind);
    if (v.kind == kNeutral) {
        v.keepWaiting = true;
        return v;
    }
    if (v.kind != kCorrect) return v;
    if (list[i].used && !(task.flags & kTaskRepeatable)) {
        // As for typed answers: the repeated action keeps its try and changes nothing else.
        v.alreadyUsed = true;
        v.keepWaiting = true;
        return v;
    }
    // Marked before counting, so that the count includes this answer; otherwise the last answer of
    // a multi-answer task would not complete it.
    MarkResponseGroupUsed(list, i);
    const CorrectCount c = CountCorrectResponses(list);
    CompleteCorrect(v, task, c.correct + task.otherCorrect, c.used + task.otherCorrectUsed);
    return v;
}

}  // namespace ovanswers
