// Writing cloze tasks: the passage with its blanks, the word list, and each blank's task with its answers
// and responses.
#include "authoring/core/ScriptWriterInternal.h"

namespace ovauthor::scriptwriter {

// Starts from `base` and widens to the longest qualifying answer plus one character. First answers
// and others of kind 0 count only under kAllAnswersWiden, and under kFixedWidth no answer widens
// the blank. The result is returned and also left in the mark's word 4, where DispWidth reads it
// later.
uint16_t Writer::ComputeBlankWidth(LessonNode& mark, const LessonNode& task, uint16_t base) {
    const LessonNode& o = Options(task);
    uint32_t width = base;
    size_t answers = 0;
    for (const NodePtr& a : mark.Children()) {
        if (a->Type() != kAnswerNode) continue;
        ++answers;
        if ((a->Word(0) != 0 || (o.Word(2) & opt2::kAllAnswersWiden)) && !(o.Word(0) & opt0::kFixedWidth))
            width = std::max<uint32_t>(width, uint32_t(TextOf(a.get()).size() + 1));
    }
    // The width is made even first, then one is added for an even number of answers, so the two
    // never end with the same parity. Width 7 with 2 answers becomes 8, then 9; width 7 with 3
    // answers stops at 8. No answers count as even.
    if (o.Word(2) & opt2::kBalancedWidth) {
        if (width % 2) ++width;
        if (answers % 2 == 0) ++width;
    }
    // Capped while still 32 bits wide, so that the narrowing below cannot wrap a very long answer
    // round to a small width.
    width = std::min<uint32_t>(width, kMaxBlankWidth);
    mark.SetWord(4, uint16_t(width));
    return uint16_t(width);
}

// Copies the passage character by character into `line` and puts a named blank wherever a mark's
// span starts. Besides writing, it prepares what follows: it names the marks, sets their widths
// and leaves markCounter_ one past the last blank number. Variables, MarkRanges and the answer
// methods therefore have to run after it.
void Writer::Passage(LessonNode& task, const std::vector<LessonNode*>& list, size_t marks) {
    const LessonNode& o = Options(task);
    std::u16string text = TextOf(MarkedPassageAnswer(task));
    std::u16string lineStart = out_.KeywordText(ss::PassageLine);
    if ((o.Word(3) & opt3::kQuestionPrefixed) && marks <= 1) lineStart += out_.KeywordText(ss::NothingFeedbackFollowsSeparatorDirectly);
    // Mark spans as offsets into the passage.
    struct Span { LessonNode* mark; size_t start, end; };
    std::vector<Span> spans;
    for (LessonNode* m : list) {
        auto [s, e] = MarkSpanOffsets(text, *m);
        // A span whose end lies before its start becomes an empty one. The blank is still written
        // there, and the scan goes on from the same offset without moving back.
        spans.push_back({m, s, std::max(s, e)});
    }
    std::u16string line = lineStart;
    size_t n = 0, next = 0;
    // A line break never moves back into a blank: these are where the line's plain text last began.
    size_t floorLine = lineStart.size(), floorText = 0;
    // Blanks and sub-marks are numbered separately, each from 1 for every task. After a passage
    // with three blanks markCounter_ is 4, which MarkRanges uses as its upper bound.
    markCounter_ = subCounter_ = 1;
    // A line cut at the length limit (or before a blank that no longer fits) goes on in the next script
    // line, marked so that the compiler joins the two; a line end of the passage (CR LF, a lone CR or a lone
    // LF) ends the script line.
    auto endLine = [&](bool lineEnd, size_t textAt, bool cut) {
        if (lineEnd && !cut) line += out_.KeywordText(ss::LineEnd);  // after a cut, the next line's start ends this one
        out_.Wide(line);
        line = lineStart;
        if (cut) line += JoinMark();
        // `n` counts the characters and blank widths that use up the line length. The line's
        // opening keyword, the join mark and the commands around a blank are in `line` but not in
        // `n`.
        n = 0;
        floorLine = line.size();
        floorText = textAt;
    };
    for (size_t i = 0; i < text.size();) {
        while (next < spans.size() && spans[next].start < i) ++next;  // overlapping spans are not written twice
        const char16_t c = text[i];
        // Of two neighbouring opposite embedding characters (U+202A left-to-right, U+202B
        // right-to-left) the first is dropped, as the second overrides it at once. In a longer
        // alternating run only the last one is kept.
        if ((c == 0x202A && i + 1 < text.size() && text[i + 1] == 0x202B) ||
            (c == 0x202B && i + 1 < text.size() && text[i + 1] == 0x202A)) {
            // A span that starts on the dropped character has to move on with the scan. Otherwise
            // its start would lie behind `i` and the loop above would pass over it, losing the
            // blank.
            for (size_t k = next; k < spans.size() && spans[k].start == i; ++k) ++spans[k].start, ++spans[k].end;
            ++i;
            continue;
        }
        if (next < spans.size() && spans[next].start == i) {
            LessonNode& m = *spans[next].mark;
            const bool sub = m.Word(5) == kSubMark;
            // A fixed width comes straight from option word 6 and leaves the mark's word 4 alone.
            // Otherwise the marked text's length plus one, at most 999, is the base that the
            // further answers may widen.
            const uint16_t width = (o.Word(0) & opt0::kFixedWidth) ? std::min(o.Word(6), kMaxBlankWidth) : ComputeBlankWidth(m, task, uint16_t(std::min<size_t>(TextOf(&m).size() + 1, 999)));
            // A blank is never split over two script lines. When it does not fit, the line so far
            // is cut in front of it and the blank opens the continuation, so `n` restarts at the
            // blank's own width.
            if (n + width < kLineLength) {
                n += width;
            } else {
                endLine(false, i, true);
                n = width;
            }
            // The blank's name (at most 9 characters) is kept in the mark while the task is written.
            std::string name;
            for (char16_t ch : out_.Format(sub ? ss::NameSubMark : ss::NameBlank, {sub ? subCounter_++ : markCounter_++})) name.push_back(char(ch));
            m.SetText8At(kMarkNameOffset, kMarkNameCapacity, name);
            line += out_.Format(ss::MarksStartBlank, {name});
            // A sub-mark keeps its text visible in the passage, while a blank shows only
            // underscores. Only the blank gets an end command.
            line += sub ? TextOf(&m) : std::u16string(width, u'_');
            if (!sub) line += out_.Format(ss::MarksEndBlank, {name});
            // Skips the passage text that the blank stands for. The floors then move behind the
            // blank, so that a later back-off can take back only plain characters written after
            // it.
            i = spans[next].end;
            ++next;
            floorLine = line.size();
            floorText = i;
            continue;
        }
        // The CR of a CR LF pair is passed over and the LF ends the line, so the pair counts as
        // one line end. Two line ends in a row still write a line holding just its opening
        // keyword, which keeps empty passage lines.
        if (c == u'\r' && i + 1 < text.size() && text[i + 1] == u'\n') {
            ++i;
            continue;
        }
        if (c == u'\n' || c == u'\r') {  // the next line's start ends this one
            endLine(false, i + 1, false);
            ++i;
            continue;
        }
        if (n == kLineLength) {
            // The back-off is limited to the plain text since the last floor, measured both in the
            // line and in the passage. `i` and `line` step back by the same amount: with a
            // back-off of 3, the last three characters leave this line and are read again as the
            // start of the next.
            const size_t back = std::min({LineBreakBackoff(text, i), line.size() - floorLine, i - floorText});
            i -= back;
            line.resize(line.size() - back);
            endLine(true, i, true);
            continue;
        }
        line.push_back(c);
        ++n;
        ++i;
    }
    // Writes the last line only when it holds something beyond its opening, so a passage that ends
    // in a line break adds no empty line. No further line follows to end this one, so it gets its
    // own line end.
    if (line.size() > lineStart.size() && line != lineStart + JoinMark()) endLine(true, text.size(), false);
}

// Writes each blank's further answers and then its own text as list items. It also changes the
// tree: the copy marks receive the finished item text, and wordOrder_ keeps the order for
// ExtendedAnswers. It must therefore run before any answers are written.
void Writer::WordList(LessonNode& task) {
    const LessonNode& o = Options(task);
    const bool extended = o.Word(0) & opt0::kExtendedAnswers;
    std::vector<uint16_t> order(blankMarks_.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = uint16_t(i);
    // Only the order of the blanks is shuffled. Letters and numbers come from `pos`, the blank's
    // place in the passage, so the second blank has letter b and number 2 wherever it lands in the
    // list.
    if ((o.Word(0) & opt0::kShuffleWords) && ctx_.random) order = ctx_.random->ShuffleIndexes(blankMarks_.size());
    wordOrder_ = order;
    // At least one item per line, since the value divides the item count below. With 3 per line,
    // items 0, 3 and 6 each start a new line.
    const size_t perLine = std::max<uint16_t>(o.Word(7), 1);
    size_t item = 0;
    auto write = [&](const std::u16string& text) {
        if (item % perLine == 0) {
            out_.Keyword(ss::LineEnd);
            out_.TextLines(text, u"/", u"/", u"", kLineLength);
        } else {
            out_.TextLines(text, out_.Format(ss::SetUpLineTaskSeparates, {0u}), out_.Format(ss::SetUpLineTaskSeparates, {0u}), u"", kLineLength);
        }
        ++item;
    };
    for (uint16_t pos : order) {
        LessonNode& m = *blankMarks_[pos];
        const std::u16string letter(1, char16_t(u'a' + pos));
        uint32_t j = 0;
        size_t index = 0;
        for (const NodePtr& x : m.Children()) {
            // The order of the tests matters: `index` moves on only for answer nodes, so the one
            // skipped is the first answer and not merely the first child. Kinds above 3 are not
            // listed.
            if (x->Type() != kAnswerNode || index++ == 0 || x->Word(0) > 3) continue;
            LessonNode* copy = FirstChildOfType(x.get(), kMarkNode);
            if (!copy || copy->Word(5) != 0 || !copy->HasText()) continue;
            // Counts only the items really written. ExtendedAnswers repeats this walk with
            // matching tests to arrive at the same numbers.
            ++j;
            copy->SetWord(4, uint16_t(std::min<size_t>(TextOf(x.get()).size() + 1, 0xFFFF)));
            std::u16string it = out_.KeywordText(ss::MarkNameFollowThreeCharacters) + letter + Dec(j) + out_.KeywordText(ss::ClosesCommandOpenedKeyword) + TextOf(x.get());
            if (extended) it += out_.KeywordText(ss::MarkNameFollowThreeCharacters) + letter + Dec(j) + out_.KeywordText(ss::EndMarkSuffix) + out_.KeywordText(ss::ClosesCommandOpenedKeyword);
            // The item replaces the copy mark's plain text. ForEachFurtherAnswer later takes the
            // character at index 3 of it as the answer's letter.
            copy->SetText(it);
            write(it);
        }
        const uint32_t number = uint32_t(pos + 1);
        std::u16string own = out_.KeywordText(ss::MarkNameFollowThreeCharacters) + out_.KeywordText(ss::Nothing544) + Dec(number) + out_.KeywordText(ss::ClosesCommandOpenedKeyword) + TextOf(&m);
        if (extended) own += out_.KeywordText(ss::MarkNameFollowThreeCharacters) + out_.KeywordText(ss::Nothing544) + Dec(number) + out_.KeywordText(ss::EndMarkSuffix) + out_.KeywordText(ss::ClosesCommandOpenedKeyword);
        m.SetWord(4, uint16_t(std::min<size_t>(TextOf(&m).size() + 1, 0xFFFF)));
        write(own);
    }
}

// The word list comes before the passage, and both write the blanks' word 4. WordList stores the
// text length plus one, and Passage then stores the computed width over it unless the width is
// fixed.
void Writer::PassageBlock(LessonNode& task, const std::vector<LessonNode*>& list, size_t marks) {
    PaneBlock(task, kPane1TextNode);
    if (Options(task).Word(0) & opt0::kKeepAnswers) {
        out_.Keyword(ss::NothingWordListFollows);
        WordList(task);
    } else {
        // A task that keeps no answers still gets the word list keyword, without a list behind it,
        // as soon as one task of the lesson keeps answers. One such task is enough, so the search
        // stops there.
        for (size_t i = 0; i < n_; ++i)
            if (Options(*NthTask(root_, i)).Word(0) & opt0::kKeepAnswers) {
                out_.Keyword(ss::NothingWordListFollows);
                break;
            }
    }
    out_.Keyword(ss::LineEnd);
    Passage(task, list, marks);
}

void Writer::Intro() {
    const std::u16string caption = Replacement(31, ss::ClozeStartButton);
    out_.Keyword(ss::PassageLine);
    out_.Keyword(ss::LineEnd);
    out_.Keyword(ss::StartButtonClozePassageCaption);
    out_.Wide(EscapeInQuotes(caption));
    out_.Char(u'"');
    out_.Keyword(ss::SecondSeparatorFiller);
    out_.Keyword(ss::ButtonKind2);
    out_.Wide(u", ");
    // The button is 9 units per caption character plus 10 wide: a caption of 5 characters gives
    // 55, written as 055. An empty caption would give 10 and gets 85 instead. The cap of 999 keeps
    // the number within its three digits.
    uint32_t width = uint32_t(9 * caption.size() + 10);
    if (width == 10) width = 85;
    width = std::min<uint32_t>(width, 999);
    std::u16string digits = Dec(width);
    while (digits.size() < 3) digits.insert(digits.begin(), u'0');
    out_.Wide(digits);
    out_.Wide(u", 25");
    out_.Keyword(ss::ClosesCommandOpenedKeyword);
    out_.Keyword(ss::LineEnd);
    out_.Keyword(ss::PassageLine);
    out_.Keyword(ss::NothingStartButton);
}

// Writes two passes for each mark, the first with the attribute from option word 0 and the second
// with that from word 1. Each pass holds the blank as spaces and then the marked text between
// attributes. `p` counts sub-marks too, so it can run ahead of the blank numbers used elsewhere.
void Writer::Variables(const LessonNode& task, const std::vector<LessonNode*>& list) {
    const LessonNode& o = Options(task);
    const uint32_t c = TaskNumber(task);
    out_.Keyword(ss::LineEnd);
    uint32_t p = 1;
    for (const LessonNode* m : list) {
        const std::u16string spaces(BlankWidth(*m, task), u' ');
        for (uint32_t pass = 1; pass <= 2; ++pass) {
            const std::u16string attr = Attr(o.Word(pass == 1 ? 0 : 1));
            out_.Line(ss::CommentBlankDisplayText, {c, p, pass, p});
            out_.Wide(spaces);
            out_.Line(ss::CommentText927, {p, p});
            out_.Wide(attr + TextOf(m) + attr);
            out_.Line(ss::Nothing928, {p});
        }
        ++p;
    }
}

uint16_t Writer::DispWidth(const LessonNode& mark, const LessonNode& task) const {
    const LessonNode& o = Options(task);
    const std::u16string& t = TextOf(&mark);
    size_t i = 0;
    // Leading tags in angle brackets do not count towards the visible text, which then runs to the
    // next opening bracket. For "<b>cat</b>" `i` stops at 3, `end` is 6 and `p` is 3. A bracket
    // that is never closed ends the skipping and gives a length of 0.
    while (i < t.size() && t[i] == u'<') {
        size_t close = t.find(u'>', i);
        if (close == std::u16string::npos) break;
        i = close + 1;
    }
    size_t end = t.find(u'<', i);
    const size_t p = (end == std::u16string::npos ? t.size() : end) - i;
    // The fixed width applies only when it exceeds the visible text. Otherwise the mark's word 4
    // is used, which must have been set by WordList or Passage before.
    return std::min<uint16_t>((o.Word(0) & opt0::kFixedWidth) && o.Word(6) > p ? o.Word(6) : mark.Word(4), kMaxBlankWidth);
}

// Puts a run of spaces as wide as the display between two commands that both name the mark.
// Callers append the text to be shown after the second one.
std::u16string Writer::Disp(const LessonNode& mark, const LessonNode& task) const {
    const std::u16string name = Name(mark);
    return out_.KeywordText(ss::ShowsBlankTextWindowMark) + name + out_.KeywordText(ss::ClosesCommandOpenedKeyword) + std::u16string(DispWidth(mark, task), u' ') +
           out_.KeywordText(ss::BackMarkNameFollow) + name + out_.KeywordText(ss::ClosesCommandOpenedKeyword);
}

// Wraps the text in one attribute string, used both to open and to close it. Callers pass option
// word 0 for a correct answer and word 1 for the display on giving up.
std::u16string Writer::Show(const LessonNode& mark, const std::u16string& x, uint16_t attrWord) const {
    const std::u16string name = Name(mark), attr = Attr(attrWord);
    return out_.KeywordText(ss::MarkNameFollowThreeCharacters) + name + out_.KeywordText(ss::EndMarkSuffix) + out_.KeywordText(ss::ClosesCommandOpenedKeyword) + attr + x + attr +
           out_.KeywordText(ss::MarkNameFollowThreeCharacters) + name + out_.KeywordText(ss::ClosesCommandOpenedKeyword);
}

// The name stored under is `r` followed by `i`: the fixed prefix and the blank's number for its
// own text, or a letter and the answer's place for a further answer. Only the length of `x` is
// written, not its text.
std::u16string Writer::Store(const std::u16string& r, uint32_t i, const std::u16string& x) const {
    return out_.KeywordText(ss::CommentStoredAnswerNotUsed) + r + out_.Format(ss::Number, {i}) + out_.KeywordText(ss::CommentText538) + out_.Format(ss::Number, {uint32_t(x.size())}) +
           out_.KeywordText(ss::CommentText539) + out_.KeywordText(ss::BackMarkNameFollow) + r + out_.Format(ss::Number, {i}) + out_.KeywordText(ss::ClosesCommandOpenedKeyword) +
           out_.KeywordText(ss::MarkNameFollowThreeCharacters) + r + out_.Format(ss::Number, {i}) + out_.KeywordText(ss::EndMarkSuffix) + out_.KeywordText(ss::ClosesCommandOpenedKeyword);
}

void Writer::MarkFeedback(const LessonNode& node) {
    const LessonNode* f = FirstChildOfType(&node, kTextItem);
    if (!f || !f->HasText()) return;
    out_.Keyword(ss::FeedbackTextBlankAnswer);
    // A text item that exists but is empty still gets the feedback keyword above, just with no
    // lines after it. Only a missing item or missing text writes nothing at all.
    if (!f->Text()->empty()) out_.TextLines(*f->Text(), u"", u"&", u"", kLineLength);
}

void Writer::BlankLine(const LessonNode& task, const LessonNode& mark) {
    const std::u16string name = Name(mark);
    const std::string name8(name.begin(), name.end());
    out_.Line(ss::MarksBlankBlankOwnTask, {name8});
    out_.Wide(std::u16string(BlankWidth(mark, task), u'_'));
    const bool feedback = !NodeTextEmpty(FirstChildOfType(&mark, kTextItem));
    bool first = false;
    // The closing keyword depends on feedback and child marks together. With feedback an ordinary
    // child mark selects the first keyword; without feedback a sub-mark does.
    for (const NodePtr& s : mark.Children())
        if (s->Type() == kMarkNode && ((s->Word(5) != kSubMark && feedback) || (s->Word(5) == kSubMark && !feedback))) first = true;
    out_.Keyword(first ? ss::Nothing687 : ss::Nothing688);
    out_.Line(ss::MarksBlankBlankOwnTask, {name8});
}

// Each child mark that qualifies writes the task's default response, preceded by the blank's own
// feedback when there is any. Without feedback only sub-marks qualify.
void Writer::ClozeResponse(const LessonNode& mark, const LessonNode& task, const std::u16string& lineType) {
    const std::u16string d = TextOf(ResponseItem(task, 0));
    const std::u16string f = TextOf(FirstChildOfType(&mark, kTextItem));
    const std::u16string attr2 = Attr(Options(task).Word(1));
    bool written = false;
    for (const NodePtr& s : mark.Children()) {
        if (s->Type() != kMarkNode) continue;
        if (s->Word(5) != kSubMark && f.empty()) continue;
        if (f.empty()) {
            out_.TextLines(d, out_.KeywordText(ss::ResponseLineAnyOtherAnswerQuestionWindow503), u"&", lineType, kResponseLineLength);
        } else {
            out_.Keyword(ss::ResponseLineAnyOtherAnswerQuestionWindow501);
            out_.Keyword(ss::NothingFeedbackFollowsSeparatorDirectly);
            out_.TextLines(f, out_.KeywordText(ss::ResponseLineAnyOtherAnswerQuestionWindow503), u"&", attr2 + lineType, kResponseLineLength);
            out_.Keyword(ss::NextResponseLine);
            out_.Keyword(ss::NothingFeedbackFollowsSeparatorDirectly);
            out_.Wide(d);
        }
        written = true;
    }
    // Reached when no child mark led to a response, as for a blank that has no child marks. The
    // replaceable standard text then stands in, so the answer is never left without a response
    // line.
    if (!written) out_.TextLines(Replacement(27, ss::ClozeResponse), out_.KeywordText(ss::ResponseLineAnyOtherAnswerQuestionWindow503), u"&", lineType, kResponseLineLength);
}

void Writer::MarkAnswers(LessonNode& mark, const LessonNode& task) {
    const std::u16string attr2 = Attr(Options(task).Word(1));
    // Any other answer to the blank: the sub-marks' hints shown at their places, the responses, then the
    // sub-marks' own texts, all as feedback lines of that one answer.
    out_.Keyword(ss::AnyOtherAnswerBlankHints);
    for (const NodePtr& s : mark.Children()) {
        if (s->Type() != kMarkNode || s->Word(5) != kSubMark) continue;
        out_.Keyword(ss::FeedbackShowsSubMarkText);
        out_.Wide(Name(*s));
        out_.Keyword(ss::ClosesCommandOpenedKeyword);
        out_.Wide(attr2 + TextOf(s.get()) + attr2);
    }
    ClozeResponse(mark, task, ResponseLineType(task));
    for (const NodePtr& s : mark.Children()) {
        if (s->Type() != kMarkNode || s->Word(5) != kSubMark) continue;
        out_.Keyword(ss::ResponsesSubMarkTextWritten);
        out_.Keyword(ss::CaretLineMarkNumberName);
        out_.Wide(Name(*s));
        out_.Keyword(ss::ClosesCommandOpenedKeyword);
        out_.Wide(TextOf(s.get()));
        // Both loops and the response between them come before this point because the sub-mark's
        // name is needed until its text has been written. After that the name is reset.
        s->SetText8At(kMarkNameOffset, kMarkNameCapacity, "0");
    }
}

// The answer check: the student's answer with its mistakes marked, as the last feedback line of the blank's
// "any other answer", which takes every other text: a separate "any other answer" after it could never be
// reached.
void Writer::AnswerCheck(const LessonNode& task) {
    if (!(Options(task).Word(3) & opt3::kAnswerCheck)) return;
    out_.Keyword(ss::ResponseLineAnyOtherAnswerQuestionWindow501);
    out_.Keyword(ss::NothingFeedbackFollowsSeparatorDirectly);
    out_.Keyword(ss::ResponseAnswerMistakesMarked);
}

// Covers every blank number Passage gave out except the current one: with three blanks and `k` at
// 2, it writes lines for 1 and 3. With a single blank it writes nothing.
void Writer::MarkRanges(uint32_t k, const LessonNode& task) {
    for (uint32_t i = 1; i < markCounter_; ++i) {
        if (i == k) continue;
        out_.Line(ss::TypingAnotherBlankNumberGoes, {i, i});
        out_.Wide(ClozeLabel(task));
        out_.Keyword(ss::SeparatesClozeLabelBlankNumber);
        out_.Wide(Dec(i));
        out_.Keyword(ss::ClosesCommandOpenedKeyword);
    }
}

namespace {

// The keyword that opens an answer of the kind in its word 0: correct, wrong, or feedback that runs or keeps
// the task.
uint16_t AnswerKeyword(uint16_t kind) {
    // Everything from 3 upwards falls to the last keyword. The callers get their answers from
    // ForEachFurtherAnswer, which has already dropped kinds above 3.
    return kind == 0 ? ss::CorrectAnswer
         : kind == 1 ? ss::WrongAnswer
         : kind == 2 ? ss::AnswerShowsFeedbackRunsTask
                     : ss::AnswerShowsFeedbackKeepsTask;
}

// Calls `f(answer, i, r)` for each answer after a blank's first that is of a known kind, has a text and a copy
// mark with a text: `i` is its place among the blank's answers, `r` the letter the copy mark holds.
template <class F>
void ForEachFurtherAnswer(const LessonNode& mark, F f) {
    size_t position = 0;
    for (const NodePtr& x : mark.Children()) {
        if (x->Type() != kAnswerNode) continue;
        // The position moves on for skipped answers as well, so `i` stays the answer's true place
        // under the blank.
        const uint32_t i = uint32_t(position++);
        if (i == 0 || x->Word(0) > 3 || NodeTextEmpty(x.get())) continue;
        const LessonNode* copy = FirstChildOfType(x.get(), kMarkNode);
        if (!copy || NodeTextEmpty(copy)) continue;
        // The letter is there once WordList has rewritten the copy mark; a text of three
        // characters or fewer gives an empty one. The callers use the letter only under
        // kKeepAnswers, the option that also makes PassageBlock run WordList.
        f(*x, i, TextOf(copy).size() > 3 ? TextOf(copy).substr(3, 1) : std::u16string());
    }
}

}  // namespace

void Writer::AnswerLine(uint16_t keyword, const std::u16string& text) {
    out_.Keyword(keyword);
    out_.Wide(AnswerText(text));
    out_.Keyword(ss::SeparatesAnswerFeedback);
}

void Writer::FurtherAnswers(const LessonNode& task, const LessonNode& mark, bool show) {
    const LessonNode& o = Options(task);
    ForEachFurtherAnswer(mark, [&](const LessonNode& x, uint32_t i, const std::u16string& r) {
        const std::u16string& xt = TextOf(&x);
        out_.Keyword(ss::LineEnd);
        AnswerLine(AnswerKeyword(x.Word(0)), xt);
        if (x.Word(0) == 0) {
            std::u16string disp = Disp(mark, task);
            const size_t w6 = std::min(o.Word(6), kMaxBlankWidth);
            // Centres a text shorter than the fixed width: width 12 and a text of 5 give (12 - 5)
            // / 2 = 3 spaces in front. The comparison comes first because the subtraction is
            // unsigned.
            if ((o.Word(0) & opt0::kFixedWidth) && w6 > xt.size()) disp += std::u16string((w6 - xt.size()) / 2, u' ');
            out_.Wide(disp);
            if (show) out_.Wide(Show(mark, xt, o.Word(0)));
            if (o.Word(0) & opt0::kKeepAnswers) out_.Wide(Store(r, i, xt));
        }
        MarkFeedback(x);
    });
}

// Lets a blank be answered by a reference to a word list item instead of typed text. The blank's
// own item is correct, its further answers keep their kinds, and the items of all other blanks are
// wrong. It needs the kept answers as well as the extended ones, since the references point into
// the list WordList wrote.
void Writer::ExtendedAnswers(const LessonNode& task, const LessonNode& mark, uint32_t k, bool show) {
    const LessonNode& o = Options(task);
    if (!(o.Word(0) & opt0::kKeepAnswers) || !(o.Word(0) & opt0::kExtendedAnswers)) return;
    const std::u16string& t = TextOf(&mark);
    const std::u16string ref544 = out_.KeywordText(ss::Nothing544) + Dec(k);
    auto reference = [&](const std::u16string& ref) {
        out_.Keyword(ss::CommentWordListReferenceNot);
        out_.Wide(ref);
        out_.Keyword(ss::SecondSeparatorFiller);
        out_.Wide(ref);
        out_.Keyword(ss::EndMarkSuffix);
        out_.Keyword(ss::ClosesCommandOpenedKeyword);
        out_.Keyword(ss::SeparatesAnswerFeedback);
    };
    out_.Keyword(ss::CorrectAnswer);
    reference(ref544);
    out_.Wide(Disp(mark, task));
    if (show) out_.Wide(Show(mark, t, o.Word(0)));
    out_.Wide(Store(out_.KeywordText(ss::Nothing544), k, t));
    MarkFeedback(mark);
    ForEachFurtherAnswer(mark, [&](const LessonNode& x, uint32_t i, const std::u16string& r) {
        out_.Keyword(ss::LineEnd);
        out_.Keyword(ss::LineEnd);
        out_.Keyword(AnswerKeyword(x.Word(0)));
        reference(r + Dec(i));
        if (x.Word(0) == 0) {
            out_.Wide(Disp(mark, task));
            if (show) out_.Wide(Show(mark, TextOf(&x), o.Word(0)));
            out_.Wide(Store(r, i, TextOf(&x)));
        }
        MarkFeedback(x);
    });
    // Goes through the other blanks in the order of the word list. A blank at position 2 with two
    // listed further answers gives the references c1 and c2, then its own number 3.
    for (uint16_t pos : wordOrder_) {
        const LessonNode& m = *blankMarks_[pos];
        if (&m == &mark) continue;
        const std::u16string letter(1, char16_t(u'a' + pos));
        uint32_t j = 0;
        size_t index = 0;
        for (const NodePtr& x : m.Children()) {
            if (x->Type() != kAnswerNode || index++ == 0 || x->Word(0) > 3) continue;
            const LessonNode* copy = FirstChildOfType(x.get(), kMarkNode);
            if (!copy || copy->Word(5) != 0 || NodeTextEmpty(copy)) continue;
            ++j;
            out_.Keyword(ss::WrongAnswer);
            reference(letter + Dec(j));
        }
        out_.Keyword(ss::WrongAnswer);
        reference(out_.KeywordText(ss::Nothing544) + Dec(uint32_t(pos + 1)));
    }
}

// The second default response after the blank was shown: when the display left the Text window current,
// the response starts a feedback line of its own, so that it is not written into the passage.
void Writer::ClosingResponses(const LessonNode& task, bool fromTextWindow) {
    const std::u16string second = TextOf(ResponseItem(task, 2));
    if (!second.empty()) {
        out_.Keyword(ss::NothingFeedbackFollowsSeparatorDirectly);
        out_.TextLines(second, fromTextWindow ? out_.KeywordText(ss::FeedbackTextBlankAnswer) : u"", u"&", u"", kLineLength);
    }
}

// The first 400-byte response block of the task's (else the lesson's) response texts.
static std::u16string ResponseBlock(const LessonNode* responses) {
    std::u16string s;
    if (!responses) return s;
    // Each character is two bytes, low byte first, so 0x41 0x00 is "A". A zero character ends the
    // text early, and the bound on `i + 1` keeps the pair inside the block.
    for (size_t i = 0; i + 1 < kResponseBlockBytes; i += 2) {
        char16_t c = char16_t(responses->ByteAt(i) | responses->ByteAt(i + 1) << 8);
        if (!c) break;
        s.push_back(c);
    }
    return s;
}

// The blank's line and the ranges of the other blanks; false when a part of the blank has no text.
bool Writer::BlankAndRanges(const LessonNode& task, const LessonNode& mark, uint32_t k) {
    BlankLine(task, mark);
    // The blank's line is already out when a sub-mark without text is found. The false travels up
    // through the caller to Cloze, which then leaves its loop over the blanks.
    for (const NodePtr& s : mark.Children())
        if (s->Type() == kMarkNode && s->Word(5) == kSubMark && !s->HasText()) return false;
    MarkRanges(k, task);
    return true;
}

// The blank's display, padded to centre its text in the display width.
std::u16string Writer::PaddedDisp(const LessonNode& mark, const LessonNode& task) const {
    const std::u16string& t = TextOf(&mark);
    const uint16_t w = DispWidth(mark, task);
    // A width of 10 and a text of 4 give 3 spaces. A text as wide as the display or wider gets
    // none, which also keeps the unsigned subtraction from wrapping.
    return Disp(mark, task) + std::u16string(w > t.size() ? (w - t.size()) / 2 : 0, u' ');
}

// What follows the blank's correct answer and its display: the answer kept, its feedback, the further answers,
// the responses to any other answer, and the keyword of the display shown on giving up.
void Writer::BlankAnswers(LessonNode& task, LessonNode& mark, uint32_t k, bool show) {
    const std::u16string& t = TextOf(&mark);
    if (Options(task).Word(0) & opt0::kKeepAnswers) out_.Wide(Store(out_.KeywordText(ss::Nothing544), k, t));
    MarkFeedback(mark);
    FurtherAnswers(task, mark, show);
    ExtendedAnswers(task, mark, k, show);
    // Answers are tried in their order: the responses to any other answer come after the blank's own answers.
    MarkAnswers(mark, task);
    std::u16string block = ResponseBlock(FirstChildOfType(&task, kResponseTexts));
    if (block.empty()) block = ResponseBlock(FirstChildOfType(&root_, kResponseTexts));
    if (!block.empty()) out_.TextLines(block, out_.KeywordText(ss::ResponseLineAnyOtherAnswerQuestionWindow501), u"&", ResponseLineType(task), kResponseLineLength);
    AnswerCheck(task);
    // Has to be the last thing written here, because both callers go straight on with the display
    // that belongs to it.
    out_.Keyword(ss::GivingUpShowsAnswerDisplay);
}

// Writes one blank as a task of its own inside the group that Cloze opens and closes. The header
// refers to the group's opener and closer through the same cloze label, so the labels there and
// here must agree.
bool Writer::MarkSubtask(LessonNode& task, LessonNode& mark, uint32_t k) {
    const LessonNode& o = Options(task);
    const std::u16string L = ClozeLabel(task);
    const std::u16string& t = TextOf(&mark);
    out_.Keyword(ss::StartsTaskBlankLabelFollows);
    out_.Wide(L);
    out_.Line(ss::LabelPartLongestAnswerBlank, {k, uint32_t(BlankWidth(mark, task))});
    out_.Keyword(ss::TaskGroupOpenerCloserJumble);
    out_.Keyword(ss::LabelPartGroupOpenerTask);
    out_.Wide(L);
    out_.Keyword(ss::OperandSeparator);
    out_.Keyword(ss::LabelPartGroupCloserTask);
    out_.Wide(L);
    out_.Keyword(ss::ClosesCommandOpenedKeyword);
    if (o.Word(3) & opt3::kRepeatable) out_.Keyword(ss::OptionTaskMayRunAgain);
    if (!(o.Word(0) & opt0::kFixedWidth) || OwnOptions(task)) FurtherOptionWords(o, false);
    MarkingOptionsLine(task, true);
    out_.Keyword(ss::LineEnd);
    out_.Keyword(ss::QuestionWindowLine);
    if (!BlankAndRanges(task, mark, k)) return false;
    const std::u16string dispT = PaddedDisp(mark, task);
    const std::u16string digit = TaskNumberText(task).substr(0, 1);
    AnswerLine(ss::CorrectAnswer, t);
    out_.Line(ss::Nothing452, {digit, k, 1u});
    out_.Wide(dispT + Show(mark, t, o.Word(0)));
    BlankAnswers(task, mark, k, true);
    // The same line as for the correct answer, with 2 in place of 1 as its last number. The text
    // after it takes its attribute from option word 1 instead of word 0.
    out_.Line(ss::Nothing452, {digit, k, 2u});
    out_.Wide(dispT + Show(mark, t, o.Word(1)));
    ClosingResponses(task, true);
    // The name is cleared only now, since Disp and Show read it for every display above.
    mark.SetText8At(kMarkNameOffset, kMarkNameCapacity, "");
    return true;
}

// A single blank needs no group and no task of its own: the answers follow the passage directly.
// The text is shown with plain attributes in place of the Show commands, and `show` is false for
// the further answers.
bool Writer::OneMarkAnswer(LessonNode& task, LessonNode& mark, uint32_t k) {
    const LessonNode& o = Options(task);
    const std::u16string& t = TextOf(&mark);
    Intro();
    out_.Keyword(ss::LineEnd);
    out_.Keyword(ss::LineEnd);
    out_.Keyword(ss::QuestionWindowLine);
    if (!BlankAndRanges(task, mark, k)) return false;
    const std::u16string dispT = PaddedDisp(mark, task);
    const std::u16string attr1 = Attr(o.Word(0)), attr2 = Attr(o.Word(1));
    AnswerLine(ss::CorrectAnswer, t);
    out_.Wide(dispT + attr1 + t + attr1);
    BlankAnswers(task, mark, k, false);
    out_.Wide(dispT + attr2 + t + attr2);
    out_.Keyword(ss::FeedbackTextBlankAnswer);
    out_.Keyword(ss::NothingFeedbackFollowsSeparatorDirectly);
    out_.Wide(Replacement(15, ss::ClozeSolution));
    out_.Keyword(ss::NextResponseLine);
    out_.Keyword(ss::NothingFeedbackFollowsSeparatorDirectly);
    out_.Wide(t);
    // False because the feedback keyword was already written ahead of the solution, so the closing
    // response need not open such a line again.
    ClosingResponses(task, false);
    mark.SetText8At(kMarkNameOffset, kMarkNameCapacity, "");
    out_.Keyword(ss::LineEnd);
    out_.Keyword(ss::LineEnd);
    out_.Keyword(ss::LineEnd);
    return true;
}

// Writes two or more marks as a group with an opener, one task per blank and a closer, and a
// single mark as one task. Without marks nothing is written, though the delimiters are still
// stripped.
void Writer::Cloze(LessonNode& task, const LessonNode* previous) {
    LessonNode* a0 = MarkedPassageAnswer(task);
    if (!a0) return;
    const size_t m = CountMarks(task);
    // The marks are collected while the passage still has its delimiters. Passage reads the text
    // only after they have been stripped.
    const std::vector<LessonNode*> list = CollectMarksInOrder(*a0, TextOf(a0));
    // Both lists are members that outlast the task, so the previous task's marks have to go first.
    // The order starts as 0, 1, 2 and so on, until WordList puts its own in place.
    blankMarks_.clear();
    for (LessonNode* mk : list)
        if (mk->Word(5) == kBlankMark) blankMarks_.push_back(mk);
    wordOrder_.clear();
    for (size_t i = 0; i < blankMarks_.size(); ++i) wordOrder_.push_back(uint16_t(i));
    StripPassageDelimiters(task);
    if (m >= 2) {
        const uint32_t c = TaskNumber(task);
        if (root_.Word(1) & rootflag::kRandomOrder) out_.Line(ss::NothingCompilerKnowsBlanks, {c, ctx_.labelPrefix, ctx_.labelPrefix, c});
        out_.Keyword(ss::LineEnd);
        out_.Keyword(ss::StartsGroupOpenerCloserTask);
        out_.Keyword(ss::LabelPartGroupOpenerTask);
        out_.Line(ss::TaskLabel, {ctx_.labelPrefix, c});
        out_.Keyword(ss::OptionsGroupOpenerTask);
        PaneBlock(task, kDirectionsNode);
        TaskMedia(task, kDirectionsNode);
        // The cloze task's own tutorial references, pane-4 text and pane media belong to its opener.
        TaskExtras(task, previous);
        out_.Keyword(ss::PassageFollows);
        // Must come before Variables and the blanks' tasks, which rely on the names, widths and
        // blank count it sets up.
        PassageBlock(task, list, m);
        Intro();
        Variables(task, list);
        uint32_t k = 0;
        for (LessonNode* mk : list) {
            if (mk->Word(5) != kBlankMark) continue;
            // `k` counts blanks only, in the order Passage numbers them. A blank that fails ends
            // the loop, but the closer below is still written, so the group is always closed.
            if (!MarkSubtask(task, *mk, ++k)) break;
        }
        out_.Keyword(ss::StartsClozeTaskCloserLabel);
        out_.Keyword(ss::LabelPartGroupCloserTask);
        out_.Wide(ClozeLabel(task));
        out_.Keyword(ss::NothingCloserLabel);
        out_.Line(ss::CloserTaskOptions, {454u});
        ContinuePrompt();
    } else if (!list.empty()) {
        // One blank: the passage block once (its lines start with their own window marker, so nothing
        // separates it from what came before; the lesson picture's string is no separator), then the blank's
        // answers.
        PassageBlock(task, list, m);
        uint32_t k = 0;
        for (LessonNode* mk : list)
            if (mk->Word(5) == kBlankMark && !OneMarkAnswer(task, *mk, ++k)) break;
    }
}

}  // namespace ovauthor::scriptwriter
