// Writing a lesson as OrvanScript: the lesson part, the task part and the answers by task type; cloze
// tasks and media are written by ClozeWriter.cpp and MediaWriter.cpp.
#include "authoring/core/ScriptWriterInternal.h"

#include <algorithm>

#include "authoring/core/ObjectFile.h"
#include "suite/ovtxt/compiler/core/OrvanKeywords.h"

namespace ovauthor::scriptwriter {

// Turns a lesson tree into script text. BuildScript checks the label prefix, copies the tree and
// runs a Writer on the copy; Run writes the lesson part and the task order, then AllTasks writes
// the tasks up to the one before the last, choosing the answer writer by task type. The methods
// append to one shared output in call order, so the place of a call decides which script line its
// text lands on. Cloze passages are rewritten in the copy before anything is written, and keyword
// ids that could not be found are returned with the text.
char16_t KindMark(uint16_t kind) {
    switch (kind) {
    case 1: return u'-';
    case 2: return u'=';
    case 3: return u'$';
    default: return u'+';
    }
}

namespace {

// Covers the ASCII and Latin-1 capitals, whose small letters lie 0x20 higher: 0xC9 becomes 0xE9.
// 0xD7 lies among them but is the multiplication sign, so it is left alone.
char16_t ToLowerChar(char16_t c) {
    if ((c >= u'A' && c <= u'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7)) return char16_t(c + 0x20);
    return c;
}

// The script of one character: a character set, kLatinLetters, kNoLetters (digits, punctuation, blanks,
// combining and direction marks) or kMixedLetters (a letter of a script without a character set here).
int CharScript(char16_t c) {
    // The tests run mostly upwards through the code points and lean on the ones before: `c <=
    // 0x52F` means 0x400 to 0x52F only because the lower values have already returned. Keep the
    // order when adding a range.
    if ((c >= u'A' && c <= u'Z') || (c >= u'a' && c <= u'z')) return kLatinLetters;
    if (c < 0xC0) return kNoLetters;
    // 0xD7 and 0xF7 are the multiplication and division signs, which sit among the accented Latin
    // letters.
    if (c <= 0x24F) return c == 0xD7 || c == 0xF7 ? kNoLetters : kLatinLetters;
    if (c < 0x370) return kNoLetters;   // spacing modifiers, combining marks
    if (c <= 0x3FF || (c >= 0x1F00 && c <= 0x1FFF)) return 161;
    if (c <= 0x52F) return 204;
    if (c >= 0x591 && c <= 0x5FF) return 177;
    if ((c >= 0x600 && c <= 0x6FF) || (c >= 0x750 && c <= 0x77F) || (c >= 0x8A0 && c <= 0x8FF)) return 178;
    if (c >= 0x1E00 && c <= 0x1EFF) return kLatinLetters;
    if (c >= 0x2000 && c <= 0x2BFF) return kNoLetters;   // punctuation, direction marks, symbols
    if (c >= 0xFB1D && c <= 0xFB4F) return 177;
    if ((c >= 0xFB50 && c <= 0xFDFF) || (c >= 0xFE70 && c <= 0xFEFE)) return 178;
    if (c >= 0xFE00 && c <= 0xFE6F) return kNoLetters;
    if (c >= 0xFF01 && c <= 0xFF20) return kNoLetters;
    // Whatever no range above claims counts as a letter of an unsupported script, which makes
    // AnswerCharSet give up on the whole text.
    return kMixedLetters;
}

}  // namespace

int AnswerCharSet(std::u16string_view text) {
    int script = kNoLetters;
    for (size_t i = 0; i < text.size(); ++i) {
        if (text[i] == u'<' && !(i + 1 < text.size() && text[i + 1] == u'<')) {
            // Letters inside a command are not letters of the answer, so the scan jumps to its
            // ">". If there is none, the scan stops and the script found so far stands.
            const size_t end = text.find(u'>', i);
            if (end == std::u16string_view::npos) break;
            i = end;
            continue;
        }
        const int s = CharScript(text[i]);
        if (s == kNoLetters || s == script) continue;
        // The first letter with a script sets it; a later letter of a different one makes the text
        // mixed. Latin counts as a script here, so a Greek word beside an English one is mixed.
        if (script != kNoLetters || s == kMixedLetters) return kMixedLetters;
        script = s;
    }
    return script;
}

std::u16string Dec(uint32_t v) { return base::Widen(std::to_string(v)); }

// Gives callers a reference in every case: a null node or one without text yields the shared empty
// string, which lives as long as the program.
const std::u16string& TextOf(const LessonNode* node) {
    static const std::u16string empty;
    return node && node->HasText() ? *node->Text() : empty;
}

// An answer's text as it goes before its ";": a ";" of a typed answer is escaped (an answer that begins with
// a command keeps its commands as they are), and line ends become blanks.
// A choice shown on one line of the question: each line break of the author's text becomes a blank.
std::u16string OneLine(std::u16string_view text) {
    // Line ends are unified first so that CR LF becomes one blank and not two.
    std::u16string out = TextWithLineFeeds(text);
    std::replace(out.begin(), out.end(), u'\n', u' ');
    return out;
}

std::u16string AnswerText(std::u16string_view text) {
    std::u16string out;
    // A text that begins with a single "<" is taken as a command and keeps its semicolons bare;
    // "<<" begins ordinary text, whose semicolons are escaped.
    const bool action = !text.empty() && text[0] == u'<' && !(text.size() > 1 && text[1] == u'<');
    for (size_t i = 0; i < text.size(); ++i) {
        char16_t c = text[i];
        if (c == u'\n' || c == u'\r') c = u' ';
        // A backslash and the character after it pass through as a pair. So "a\;b" stays as it is,
        // while "a;b" becomes "a\;b"; without this step an escape typed by the author would be
        // escaped twice.
        if (c == u'\\' && i + 1 < text.size()) {
            out.push_back(c);
            out.push_back(text[++i]);
            continue;
        }
        if (c == u';' && !action) out.push_back(u'\\');
        out.push_back(c);
    }
    return out;
}

// The number of blank marks of a cloze task's first answer.
size_t CountMarks(const LessonNode& task) {
    const LessonNode* a0 = MarkedPassageAnswer(task);
    size_t m = 0;
    // A task without a marked passage counts as having no blanks. Callers compare the result with
    // 2: from two blanks on, a cloze task has no label of its own and is named through its blanks.
    if (a0)
        for (const NodePtr& c : a0->Children())
            if (c->Type() == kMarkNode) ++m;
    return m;
}

ScriptResult Writer::Run() {
    // The count includes the last slot, which is not written; that is why the task loops below
    // stop before n_.
    n_ = CountTasks(root_);
    // Has to come before any output, since the later steps read the passages from the tree.
    NormaliseCloze();
    LessonHeader();
    const LessonNode* lessonText = FirstChildOfType(&root_, kLessonTextNode);
    if (const LessonNode* a = FirstChildOfType(lessonText, kAudioClip)) {
        out_.Keyword(ss::LineLessonOpeningTextSound);
        AudioClip(*a);
    }
    // Unlike the sound above, a video begins on a line of its own, so the current line is ended
    // and a new opening-text line started first.
    if (const LessonNode* v = FirstChildOfType(lessonText, kVideoClip)) {
        out_.Keyword(ss::LineEnd);
        out_.Keyword(ss::LineLessonOpeningText);
        VideoClip(*v);
        out_.Keyword(ss::NothingLessonTextVideo495);
        out_.Keyword(ss::NothingLessonTextVideo496);
    }
    if (std::optional<std::string> name = LessonLanguage())
        out_.Line(ss::KeyboardLanguageLesson, {FreeCommandText(base::Widen(*name))});
    // This keyword opens the settings line and the one after the option words closes it; what is
    // written between them becomes part of that line.
    out_.Keyword(ss::OpensLessonSettingsLine);
    MarkingOptionsLine(root_, false);
    OptionWords(LessonOptions(), true);
    out_.Keyword(ss::EndsLessonSettingsLine);
    LessonDirections();
    if (const LessonNode* g = FirstChildOfType(&root_, kTaskGroup)) {
        if (const LessonNode* a = FirstChildOfType(g, kAudioClip)) {
            out_.Keyword(ss::DirectionsLineSound);
            AudioClip(*a);
        }
        if (const LessonNode* v = FirstChildOfType(g, kVideoClip)) {
            out_.Keyword(ss::LineEnd);
            out_.Keyword(ss::DirectionsLine);
            VideoClip(*v);
        }
    }
    // The order of the tasks is written before the tasks themselves; its lines refer to them by
    // label.
    TaskFlow();
    out_.Keyword(ss::TasksFollow);
    MarkCountLines();
    AllTasks();
    ScriptResult r;
    r.text = out_.Text();
    // The ids come from a set, so they arrive sorted and without duplicates. Each stands for a
    // keyword that was written as nothing, so a caller that needs a complete script has to look at
    // this list.
    r.missingIds.assign(out_.MissingIds().begin(), out_.MissingIds().end());
    return r;
}

std::optional<std::string> Writer::LessonLanguage() const {
    const uint16_t language = root_.Word(0);
    // Three things are needed for a name: a language number other than 0, the lesson's flag to
    // write it, and a lookup supplied by the context.
    if (language == 0 || !(root_.Word(1) & rootflag::kWriteLanguage) || !ctx_.languageName) return std::nullopt;
    return ctx_.languageName(language);
}

// The object file keeps no keyboard for an answer, so a typed-answer task's language is read from its
// answers' letters: when every answer that has letters is in one script other than Latin, and an installed
// language is of that script and is not the lesson's own, the task's Question line names it and the student
// answers on its keyboard. Mixed scripts, Latin only or no letters name nothing.
std::u16string Writer::TaskLanguageCommand(const LessonNode& task) const {
    // Applies to typed answers only, and only when the context can map a character set to a
    // language; otherwise the Question gets no language command.
    if (task.Word(1) != kTaskFree || !ctx_.languageOfCharSet) return {};
    int script = kNoLetters;
    for (const NodePtr& a : task.Children()) {
        if (a->Type() != kAnswerNode || !a->HasText()) continue;
        const int s = AnswerCharSet(*a->Text());
        if (s == kNoLetters) continue;
        // One answer in Latin or mixed letters, or in a second script, settles it for the whole
        // task. Answers in Cyrillic and "42" give 204, as the digits are passed over; Cyrillic and
        // "yes" give nothing.
        if (s == kLatinLetters || s == kMixedLetters || (script != kNoLetters && s != script)) return {};
        script = s;
    }
    if (script == kNoLetters) return {};
    const std::optional<std::string> name = ctx_.languageOfCharSet(uint8_t(script));
    // Without a written lesson language LessonLanguage is empty and differs from any name found,
    // so the task's language is then written.
    if (!name || name->empty() || name == LessonLanguage()) return {};
    std::u16string command = out_.KeywordText(ss::CommandListLanguage);   // "<LANGUAGE >"
    // The name is inserted just before the closing ">", so the keyword must end in one. From
    // "<LANGUAGE >" and Greek comes "<LANGUAGE Greek>". A missing keyword yields an empty text and
    // is caught here as well.
    if (command.size() < 2 || command.back() != u'>') return {};
    command.insert(command.size() - 1, FreeCommandText(base::Widen(*name)));
    return command;
}

// Every cloze task with marks is written from its clean passage (the tree is a copy; the lesson keeps its
// marked passage).
void Writer::NormaliseCloze() {
    for (const NodePtr& t : root_.Children()) {
        // The mark count also guards a0 below: it is 0 when there is no marked passage, so a0 is
        // not null once this test is passed.
        if (t->Type() != kTaskNode || t->Word(1) != kTaskCloze || CountMarks(*t) == 0) continue;
        LessonNode* a0 = MarkedPassageAnswer(*t);
        LessonNode* a1 = CleanPassageAnswer(*t);
        if (!a1) continue;
        // The order matters: the passage goes into the clean answer first, the delimiters are
        // stripped, and only then is the result copied back over the marked answer. Copying back
        // earlier would leave the delimiters in the text that is written.
        a1->SetText(TextOf(a0));
        StripPassageDelimiters(*t);
        a0->SetText(a1->Text());
    }
}

void Writer::LessonHeader() {
    const LessonNode* node = FirstChildOfType(&root_, kLessonTextNode);
    if (!node) return;
    const bool centred = root_.Word(1) & rootflag::kCentredDescription;
    const std::u16string header = out_.Format(centred ? ss::FirstLineLessonDescriptionCentred : ss::FirstLineLessonDescription);
    // TextLines puts `header` before the first line of the description and `next` before each
    // further one.
    const std::u16string next = centred ? out_.KeywordText(ss::FurtherLineCentredLessonDescription) : u"C";
    if (!NodeTextEmpty(node)) out_.TextLines(TextOf(node), header, next, u"", kLineLength);
    if (const LessonNode* picture = FirstChildOfType(node, kPictureNode)) {
        const std::string p = picture->Text8At(kPictureOffset, kPictureCapacity);
        if (!p.empty()) out_.Line(ss::PictureLessonTextWrittenOnly, {QuoteOperand(base::Widen(p))});
    }
    out_.Keyword(ss::LineEnd);
    PaneItems(*node, kLessonTextNode);
    out_.Keyword(ss::LineEnd);
}

void Writer::MarkingOptionsLine(const LessonNode& owner, bool task) {
    const LessonNode* o = FirstChildOfType(&owner, kMarkingOptions);
    if (!o) return;
    const uint16_t w3 = o->Word(3);
    // These options work in reverse: a word is written for each bit that is clear. A lesson with
    // all seven bits set writes nothing from this table.
    const std::pair<uint16_t, uint16_t> cleared[] = {
        {opt3::kScored, ss::OptionNotScored},         {opt3::kShowSolution, ss::OptionNoSolutionEnd},   {opt3::kPassAllowed, ss::OptionNoPassing},
        {opt3::kGiveUpAllowed, ss::OptionNoGivingUp},  {opt3::kClearQuestion, ss::OptionKeepQuestionWindow}, {opt3::kDefaultVerdict, ss::OptionNoDefaultVerdict},
        {opt3::kShowCaret, ss::OptionNoCaret}};
    for (auto [bit, id] : cleared)
        if (!(w3 & bit)) out_.Keyword(id);
    if (w3 & opt3::kAllAnswers) out_.Keyword(ss::OptionEveryCorrectAnswerAsked);
    // For a task, 99 tries writes no limit at all; for the lesson the line is written whatever the
    // number.
    if (!(task && o->Word(4) == 99)) out_.Line(ss::Tries, {uint32_t(o->Word(4)), uint32_t(o->Word(5))});
}

void Writer::OptionWords(const LessonNode& o, bool withLength) {
    if (o.Word(3) & opt3::kRepeatable) out_.Keyword(ss::OptionTaskMayRunAgain);
    FurtherOptionWords(o, withLength);
}

void Writer::FurtherOptionWords(const LessonNode& o, bool withLength) {
    const uint16_t w9 = o.Word(9);
    if (w9 & opt9::kRepeatable) out_.Keyword(ss::OptionTaskMayRunAgain);
    if (w9 & opt9::kCaseCounts) out_.Keyword(ss::OptionCaseCounts);
    if (w9 & opt9::kAccentsCount) out_.Keyword(ss::OptionAccentsCount);
    // The bit says that punctuation is free, so the word that makes it count is written when the
    // bit is clear.
    if (!(w9 & opt9::kPunctuationFree)) out_.Keyword(ss::OptionPunctuationCounts);
    if (w9 & opt9::kAnswersAsked) {
        // The first keyword opens a command and the last closes it, with the number between them;
        // the three calls must stay together and in this order.
        out_.Keyword(ss::OptionAnswersAskedNumberFollow);
        out_.Number(o.Word(10));
        out_.Keyword(ss::ClosesCommandOpenedKeyword);
    }
    if (withLength && (w9 & opt9::kLongestAnswer)) {
        out_.Keyword(ss::OptionLongestAnswerNumberFollow);
        out_.Number(o.Word(11));
        out_.Keyword(ss::ClosesCommandOpenedKeyword);
    }
    if (w9 & opt9::kQuestionFeedback) out_.Keyword(ss::OptionFeedbackQuestionWindow);
}

void Writer::LessonDirections() {
    const LessonNode* g = FirstChildOfType(&root_, kTaskGroup);
    if (!g || !g->HasText()) return;
    const LessonNode& o = LessonOptions();
    // `a` picks the prefixed form and `b` the in-place form, which gives four headers: both 518,
    // `a` alone 522, `b` alone 478, neither 523.
    const bool a = o.Word(3) & opt3::kDirectionsPrefixed, b = o.Word(9) & opt9::kDirectionsInPlace;
    const uint16_t header = a ? (b ? ss::FirstDirectionsLine518 : ss::FirstDirectionsLine522) : (b ? ss::FirstDirectionsLine478 : ss::FirstDirectionsLine523);
    const std::u16string next = a ? out_.KeywordText(ss::FurtherDirectionsLine) : u"!";
    if (!NodeTextEmpty(g)) out_.TextLines(TextOf(g), out_.Format(header, {1u}), next, u"", kLineLength);
    // Unless the directions stay in place, a fresh directions line follows them, even when the
    // text itself was empty.
    if (!b) {
        out_.Keyword(ss::LineEnd);
        out_.Keyword(ss::DirectionsLine);
    }
}

// Queues the blanks of one cloze task. The label is written twice, once for each end of the range;
// only the last blank's number is computed, as it equals the number of marks.
void Writer::ClozeRangeLine(const LessonNode& task) {
    out_.Keyword(ss::LineEnd);
    out_.Keyword(ss::QuestionWindowLine);
    out_.Keyword(ss::QueuesBlanksClozeTaskLabel);
    out_.Wide(ClozeLabel(task));
    out_.Keyword(ss::ClozeRangeFirstBlankLabel);
    out_.Wide(ClozeLabel(task));
    out_.Keyword(ss::ClozeRangeLastBlankNumber);
    out_.Wide(Dec(uint32_t(CountMarks(task))));
    out_.Keyword(ss::ClosesCommandOpenedKeyword);
}

// A range of task numbers. A cloze task of two or more blanks has no task of its own number (its blanks are
// tasks "c.1" .. "c.m"), so the range is written in runs of other tasks, and each such cloze task by its
// blank range, in task order.
void Writer::RangeLines(uint32_t first, uint32_t last, bool random) {
    // Example: in tasks 1 to 6 where task 4 is a cloze of three blanks, the loop flushes 1 to 3,
    // writes the blank range of task 4, restarts at 5, and the final flush writes 5 to 6.
    uint32_t runStart = first;
    auto flush = [&](uint32_t end) {
        // Drops empty runs, which arise when such a cloze task is the first or last of the range
        // or directly follows another one.
        if (runStart == 0 || end < runStart) return;
        // The random form also carries how many tasks to play, here the whole run: 3 for tasks 1
        // to 3. Each run is a line of its own, so the shuffle does not cross a cloze task written
        // between two runs.
        if (random) out_.Line(ss::PlaysCountTasksFirstLast, {end - runStart + 1, ctx_.labelPrefix, runStart, ctx_.labelPrefix, end});
        else out_.Line(ss::PlaysTasksFirstLast, {ctx_.labelPrefix, runStart, ctx_.labelPrefix, end});
    };
    for (uint32_t c = first; c <= last; ++c) {
        const LessonNode* t = NthTask(root_, c - 1);
        if (t && t->Word(1) == kTaskCloze && CountMarks(*t) >= 2) {
            flush(c - 1);
            ClozeRangeLine(*t);
            runStart = c + 1;
        }
    }
    flush(last);
}

void Writer::TaskFlow() {
    const uint16_t flags = root_.Word(1);
    // The last slot is left out; the test for 0 keeps the unsigned subtraction from wrapping in a
    // lesson without tasks.
    const uint32_t written = n_ > 0 ? uint32_t(n_ - 1) : 0;
    // With a menu the order is left to its three choices, so this branch returns before the range
    // lines are written.
    if (flags & rootflag::kTaskMenu) {
        out_.Keyword(ss::LineEnd);
        out_.Keyword(ss::QuestionWindowLine);
        out_.Keyword(ss::MenuPrologueHeading);
        const std::u16string all = Replacement(30, ss::MenuPrologue);
        for (uint16_t k = 0; k < 2; ++k) {
            // The keywords of the second choice are reached by adding 1 to those of the first, so
            // both pairs of ids must stay consecutive.
            out_.Keyword(uint16_t(ss::MenuPrologueFirstChoice545 + k));
            out_.Wide(all);
            out_.Keyword(uint16_t(ss::MenuPrologueFirstChoice923 + k));
            out_.Keyword(ss::LineEnd);
            out_.Keyword(ss::QuestionWindowLine);
        }
        out_.Keyword(ss::MenuPrologueThirdChoice547);
        out_.Wide(all);
        out_.Keyword(ss::MenuPrologueThirdChoice925);
        out_.Keyword(ss::QuestionWindowLine);
        // The choices run from the first task to the last, each named by its label; a cloze task of several
        // blanks has no task of its own label, so it is named by its first or last blank.
        auto endLabel = [&](uint32_t c, bool first) {
            // `c` is 0 when no task is written; the null task then falls through to the plain
            // label.
            const LessonNode* t = c ? NthTask(root_, c - 1) : nullptr;
            if (t && t->Word(1) == kTaskCloze && CountMarks(*t) >= 2)
                return ClozeLabel(*t) + out_.KeywordText(ss::SeparatesClozeLabelBlankNumber) + Dec(first ? 1u : uint32_t(CountMarks(*t)));
            return Label(c);
        };
        const std::u16string first = endLabel(1, true), last = endLabel(written, false);
        // The three answers differ only in their opening keyword: each names the same first and
        // last task and is closed by the same keyword.
        for (uint16_t id : {ss::MenuPrologueAnswer1Last, ss::MenuPrologueAnswer2Last, ss::MenuPrologueAnswer3Last}) {
            out_.Keyword(ss::CorrectAnswer);
            out_.Line(id, {first});
            out_.Wide(last);
            out_.Keyword(ss::ClosesCommandOpenedKeyword);
        }
        return;
    }
    if (written == 0) return;
    const bool random = flags & rootflag::kRandomOrder;
    // Ranges follow the groups as the tree holds them: the tasks before the first group, then each group
    // from its first task to the task before the next group (or the last written task).
    std::vector<uint32_t> starts;
    for (uint32_t c = 1; c <= written; ++c)
        if (FirstChildOfType(NthTask(root_, c - 1), kTaskGroup)) starts.push_back(c);
    if (starts.empty()) {
        RangeLines(1, written, random);
        return;
    }
    // With ten written tasks and groups that open at 3 and 7, the ranges are 1 to 2, 3 to 6 and 7
    // to 10. Keeping the groups apart means a random order shuffles within a group and not across
    // groups.
    if (starts.front() > 1) RangeLines(1, starts.front() - 1, random);
    for (size_t i = 0; i < starts.size(); ++i)
        RangeLines(starts[i], i + 1 < starts.size() ? starts[i + 1] - 1 : written, random);
}

void Writer::MarkCountLines() {
    out_.Keyword(ss::LineEnd);
    for (uint32_t c = 1; c < n_; ++c) {
        const LessonNode* t = NthTask(root_, c - 1);
        const size_t m = CountMarks(*t);
        // One line for each blank: task 4 with three blanks gives the pairs 4 and 1, 4 and 2, 4
        // and 3. Tasks with fewer than two marks write nothing here.
        if (t->Word(1) == kTaskCloze && m >= 2)
            for (uint32_t j = 1; j <= m; ++j) out_.Line(ss::NothingClozeMarksCountedCompiler, {c, j});
    }
}

// ---- task part

void Writer::PaneBlock(const LessonNode& task, NodeType pane) {
    // Writes one pane's text with the prefixes its options ask for. Three settings decide them:
    // `a` (prefixed), `b` (in place) and N, a number from word 13 that is 0 when unused.
    const LessonNode& o = Options(task);
    const uint16_t w3 = o.Word(3), w9 = o.Word(9), N = o.Word(13);
    // What differs between the three panes: the option bits to test, the keywords for each
    // combination of a, b and N, and the plain character that marks further lines. With these in a
    // table, the choice below is written once for all panes.
    struct Scheme {
        uint16_t aBit, bBit, window, k, numbered, bothN0, aOnlyN0, aOnlyN, noneN, bOnlyN0, noneN0, plainNext;
        char16_t marker;
        bool numberedHeaders;  // the unnumbered headers take 1 (pane 0: word 12)
    };
    static const Scheme kDirections{opt3::kDirectionsPrefixed, opt9::kDirectionsInPlace,
                                    ss::DirectionsLine, ss::FurtherDirectionsLineTutorialWindow, ss::FirstDirectionsLineShownTutorial, ss::FirstDirectionsLine518, ss::FirstDirectionsLine522, ss::FirstLineShownTutorialWindow, ss::FirstLineShownTutorialWindow, ss::FirstDirectionsLine478, ss::FirstDirectionsLine523, ss::FurtherDirectionsLine, u'!', true};
    static const Scheme kPane1{opt3::kTextPrefixed, opt9::kTextInPlace,
                               ss::TextWindowLine, ss::FurtherTextLineTutorialWindow, ss::FirstTextLineShownTutorial, ss::FirstTextWindowLine526, ss::FirstTextWindowLine528, ss::FirstTextLineShownTutorial, ss::FirstTextLineShownTutorial, ss::FirstTextWindowLine529, ss::FirstTextWindowLine530, ss::FurtherTextWindowLine, u'/', false};
    static const Scheme kPane0{opt3::kQuestionPrefixed, opt9::kQuestionInPlace,
                               ss::QuestionWindowLine, ss::FurtherQuestionLineTutorialWindow, ss::FirstLineShownTutorialWindow, ss::FirstQuestionLine516, ss::FirstQuestionLine521, ss::FirstLineShownTutorialWindow, ss::FirstLineShownTutorialWindow, ss::FirstQuestionLine423, ss::FirstQuestionLine520, ss::FurtherQuestionLine, u'?', true};
    // Any pane other than Directions and pane 1 uses the third scheme, so callers must pass one of
    // the three node types.
    const Scheme& s = pane == kDirectionsNode ? kDirections : pane == kPane1TextNode ? kPane1 : kPane0;
    const bool a = w3 & s.aBit, b = w9 & s.bBit;
    std::u16string header, next;
    const std::u16string marker(1, s.marker);
    const uint32_t one = pane == kMainTextNode ? o.Word(12) : 1u;
    // Some headers of pane 1 are plain keywords without a number, so the value is passed only
    // where the pattern takes one.
    auto head = [&](uint16_t id, uint32_t value) {
        return s.numberedHeaders || id == s.numbered || id == s.aOnlyN ? out_.Format(id, {value}) : out_.Format(id);
    };
    // Once N is set, `a` no longer matters: N with `b` ends here and N without `b` in the fourth
    // branch. With N = 2 the further lines start with the k keyword, "2" and its closing keyword.
    if ((a || N) && b && N) {
        header = out_.Format(s.numbered, {uint32_t(N)});
        next = out_.KeywordText(s.k) + Dec(N) + out_.KeywordText(ss::ClosesCommandOpenedKeyword);
    } else if ((a || N) && b) {
        header = head(s.bothN0, one);
        next = out_.KeywordText(s.plainNext);
    } else if (a && !b && !N) {
        header = head(s.aOnlyN0, 1);
        next = out_.KeywordText(s.plainNext);
    } else if (N && !b) {
        header = out_.Format(s.aOnlyN, {uint32_t(N)});
        next = marker;
    } else if (b) {
        header = head(s.bOnlyN0, 1);
        next = marker;
    } else {
        header = head(s.noneN0, 1);
        next = marker;
    }
    const LessonNode* node = FirstChildOfType(&task, pane);
    // The task's own language opens its Question, so the student's keyboard is set before the answer is typed.
    const std::u16string language = pane == kMainTextNode ? TaskLanguageCommand(task) : std::u16string();
    // The language command is put in front of the text and not into the header, so it counts
    // towards the length of the first line.
    if (!NodeTextEmpty(node)) out_.TextLines(language + TextOf(node), header, next, u"", kLineLength);
    // The Question's sound and the answer blank go on at the end of the Question's last line: without a
    // Question (and without its window line) they need a Question line of their own, or they would begin a
    // line with a command, which the compiler refuses.
    else if (!language.empty() || (b && pane == kMainTextNode &&
             (FirstChildOfType(node, kAudioClip) || (task.Word(1) == kTaskFree && (w3 & opt3::kAnswerBlank)))))
        out_.Wide(header + language);
    // Same rule as in LessonDirections: text that does not stay in place is followed by a fresh
    // line of the same window, which whatever is written next continues.
    if (!b) {
        out_.Keyword(ss::LineEnd);
        out_.Keyword(s.window);
    }
}

// The pane-4 text is written for the first task and whenever it differs from the previous task's in tree
// order.
void Writer::Pane4Text(const LessonNode& task, const LessonNode* previous) {
    const LessonNode* node = FirstChildOfType(&task, kPane4TextNode);
    if (!node) return;
    if (previous) {
        const LessonNode* before = FirstChildOfType(previous, kPane4TextNode);
        if (!before || TextOf(before) == TextOf(node)) return;
    }
    out_.Keyword(ss::LineEnd);
    if (!NodeTextEmpty(node)) out_.TextLines(TextOf(node), out_.Format(ss::SetUpLineTaskSeparates, {0u}), u" ", u"", kLineLength);
}

void Writer::TutorialRefs(const LessonNode& task) {
    const LessonNode* refs = FirstChildOfType(&task, kTutorialRefs);
    if (!refs) return;
    for (uint32_t i = 1; i <= kTutorialRefCount; ++i) {
        // The node holds two blocks of fixed-width fields, names from byte 0 and titles from byte
        // 500; entry i lies at i - 1 field widths in both. An entry without a name is skipped even
        // if it has a title.
        const std::string name = refs->Text8At((i - 1) * kTutorialFieldCapacity, kTutorialFieldCapacity);
        const std::string second = refs->Text8At(500 + (i - 1) * kTutorialFieldCapacity, kTutorialFieldCapacity);
        if (name.empty()) continue;
        // The file name is an operand and brings its own quotes when it needs them; the title goes
        // between quotes that the keyword supplies, so it is only escaped.
        const std::u16string file = QuoteOperand(base::Widen(name));
        if (!second.empty()) out_.Line(ss::TutorialWindowITitleShows, {i, i, EscapeInQuotes(base::Widen(second)), i, file});
        else out_.Line(ss::TutorialWindowIShowsInclude, {i, i, file});
    }
}

// Media of a pane: Directions audio 487 and video 448 482; pane 1 audio 488 and video 448 493 … 497; pane 0
// audio without keyword and video 448 491.
void Writer::TaskMedia(const LessonNode& task, NodeType pane) {
    const LessonNode* node = FirstChildOfType(&task, pane);
    if (!node) return;
    if (const LessonNode* a = FirstChildOfType(node, kAudioClip)) {
        // The question's sound has no keyword of its own: it goes on at the end of the line
        // PaneBlock left, so it must be written right after the question.
        if (pane == kDirectionsNode) out_.Keyword(ss::DirectionsLineSound);
        if (pane == kPane1TextNode) out_.Keyword(ss::TextWindowLineSound);
        AudioClip(*a);
    }
    if (const LessonNode* v = FirstChildOfType(node, kVideoClip)) {
        out_.Keyword(ss::LineEnd);
        out_.Keyword(pane == kDirectionsNode ? ss::DirectionsLine : pane == kPane1TextNode ? ss::TextWindowLine : ss::QuestionWindowLine);
        VideoClip(*v);
        if (pane == kPane1TextNode) out_.Keyword(ss::NothingTextWindowVideo);
    }
}

void Writer::TaskExtras(const LessonNode& task, const LessonNode* previous) {
    TutorialRefs(task);
    Pane4Text(task, previous);
    // A cloze task's pane texts are not written here, but its sounds and videos still are.
    const bool cloze = task.Word(1) == kTaskCloze;
    if (!cloze) PaneBlock(task, kPane1TextNode);
    TaskMedia(task, kPane1TextNode);
    // The question comes last because AllTasks may put the answer blank at the end of its final
    // line.
    if (!cloze) PaneBlock(task, kMainTextNode);
    TaskMedia(task, kMainTextNode);
}

void Writer::AllTasks() {
    size_t groups = 0;
    for (size_t i = 0; i < n_; ++i)
        if (FirstChildOfType(NthTask(root_, i), kTaskGroup)) ++groups;
    const LessonNode* lastGroup = nullptr;
    for (uint32_t c = 1; c < n_; ++c) {
        // `c` is the 1-based number used in labels, while NthTask counts from 0. The loop stops
        // before n_, so the task exists.
        LessonNode& task = *NthTask(root_, c - 1);
        const LessonNode* previous = c > 1 ? NthTask(root_, c - 2) : nullptr;
        const uint16_t type = task.Word(1);
        const LessonNode& o = Options(task);
        const uint16_t w3 = o.Word(3);
        // A cloze task of two or more blanks is written entirely by Cloze. One with fewer goes
        // through the common path below like other types and reaches Cloze in the switch.
        if (type == kTaskCloze && CountMarks(task) >= 2) {
            Cloze(task, previous);
            continue;
        }
        const LessonNode* group = FirstChildOfType(&task, kTaskGroup);
        if (group) {
            lastGroup = group;
            out_.Keyword(ss::LineEnd);
            out_.Keyword(ss::StartsGroupOpenerCloserTask);
            out_.Keyword(ss::LabelPartGroupOpenerTask);
            out_.Line(ss::TaskLabel, {ctx_.labelPrefix, uint32_t(group->Word(2))});
            out_.Keyword(ss::OptionsGroupOpenerTask);
        }
        // The Directions of a task that opens a group belong to the group's opener, written just above; any
        // other task's Directions follow its label line, since lines before a label belong to the task before.
        if (group) {
            PaneBlock(task, kDirectionsNode);
            TaskMedia(task, kDirectionsNode);
        }
        out_.Line(ss::StartsTaskLineLabelFollows, {ctx_.labelPrefix});
        out_.Line(ss::NumberPartTaskLabel, {c});
        // A task without a group of its own belongs to the last group begun before it, while that group
        // lasts (a last task of 0 leaves it open).
        const LessonNode* member = group;
        // Example: a group opened at task 3 with last task 5 takes in 4 and 5, while task 6 gets
        // no group line.
        if (!member && groups && lastGroup && (lastGroup->Word(3) == 0 || c <= lastGroup->Word(3))) member = lastGroup;
        if (member) {
            if (type == kTaskCloze) {
                const LessonNode* first = FirstChildOfType(MarkedPassageAnswer(task), kMarkNode);
                // The answer length is the fixed width from word 6 when that option is set, else
                // word 4 of the first mark, else 0.
                out_.Line(ss::LongestAnswerClozeTask, {uint32_t((o.Word(0) & opt0::kFixedWidth) ? o.Word(6) : first ? first->Word(4) : 0)});
            }
            out_.Keyword(ss::TaskGroupOpenerCloserJumble);
            out_.Keyword(ss::LabelPartGroupOpenerTask);
            out_.Line(ss::TaskLabel, {ctx_.labelPrefix, uint32_t(member->Word(2))});
            // The opener of a jumble or matching group also names the closer task. JumbleAnswers
            // writes that closer with the same number from the group's word 2, so both places must
            // change together.
            if (group && (type == kTaskJumble || type == kTaskMatching)) {
                out_.Keyword(ss::OperandSeparator);
                out_.Keyword(ss::LabelPartGroupCloserTask);
                out_.Line(ss::TaskLabel, {ctx_.labelPrefix, uint32_t(group->Word(2))});
            }
            out_.Keyword(ss::ClosesCommandOpenedKeyword);
            // Another option in reverse: the word is written when kUngrouped is clear.
            if (!(o.Word(9) & opt9::kUngrouped)) out_.Keyword(ss::TaskStaysGroup);
            if (w3 & opt3::kRepeatable) out_.Keyword(ss::OptionTaskMayRunAgain);
            if (OwnOptions(task)) OptionWords(o, true);
        }
        if (OwnOptions(task)) MarkingOptionsLine(task, true);
        if (!group) {
            PaneBlock(task, kDirectionsNode);
            TaskMedia(task, kDirectionsNode);
        }
        TaskExtras(task, previous);
        switch (type) {
        case kTaskTrueFalse:
        case kTaskTrueFalseAlt:
        case kTaskTwoChoice:
            // The letters passed here are fallback keys, used when a choice is empty or begins
            // with a character above 0xFF.
            if (type == kTaskTwoChoice) TwoChoiceAnswers(task, u'a', u'b');
            else TwoChoiceAnswers(task, u't', u'f');
            if (w3 & opt3::kRepeatable) out_.Line(ss::AnyOtherAnswerQueuesTask, {ctx_.labelPrefix, c});
            out_.Keyword(ss::LineEnd);
            break;
        case kTaskFree:
            if (w3 & opt3::kAnswerBlank) out_.Keyword(ss::AnswerBlankLongAnswer);
            out_.Keyword(ss::LineEnd);
            // FreeAnswers stands first in the condition because it writes the answers, which must
            // happen whether or not the check is wanted. The separate check line follows only if
            // no answer took the check into its feedback.
            if (!FreeAnswers(task) && (w3 & opt3::kAnswerCheck)) {
                out_.Keyword(ss::AnyOtherAnswer);
                out_.Keyword(ss::SeparatesAnswerFeedback);
                out_.Keyword(ss::FeedbackAnswerMistakesMarked);
            }
            out_.Keyword(ss::LineEnd);
            if (w3 & opt3::kRepeatable) out_.Line(ss::AnyOtherAnswerQueuesTask, {ctx_.labelPrefix, c});
            out_.Keyword(ss::LineEnd);
            break;
        case kTaskChoice:
            out_.Keyword(ss::LineEnd);
            ChoiceAnswers(task);
            if (w3 & opt3::kRepeatable) out_.Line(ss::AnyOtherAnswerQueuesTask, {ctx_.labelPrefix, c});
            out_.Keyword(ss::LineEnd);
            break;
        case kTaskJumble:
        case kTaskMatching:
            JumbleAnswers(task);
            break;
        case kTaskCloze:
            Cloze(task, previous);
            break;
        // A task of another type keeps its label and panes but gets no answers.
        default:
            break;
        }
    }
}

// ---- answers

void Writer::FeedbackBlock(const std::u16string& text, uint16_t w3, bool twoChoice) {
    // The first prefix is empty because the feedback goes on directly behind the answer's
    // separator. Further lines need a continuation prefix: the marker format in marker mode, a
    // bare "&" for two-choice answers, else the continuation keyword.
    if (w3 & opt3::kFeedbackMarkers) {
        out_.Keyword(ss::NothingFeedbackFollowsSeparatorDirectly);
        out_.TextLines(text, u"", out_.Format(ss::FeedbackContinuationLineMarkerMode, {0u}), u"", kLineLength);
    } else {
        out_.TextLines(text, u"", twoChoice ? u"&" : out_.KeywordText(ss::FeedbackContinuationLineAnswerVideo), u"", kLineLength);
    }
}

// A default response, raw; its own line feeds continue the feedback.
void Writer::MarkedText(const std::u16string& text, uint16_t w3) {
    if (text.empty()) return;
    if (w3 & opt3::kFeedbackMarkers) out_.Keyword(ss::NothingFeedbackFollowsSeparatorDirectly);
    const std::u16string next = (w3 & opt3::kFeedbackMarkers) ? out_.Format(ss::FeedbackContinuationLineMarkerMode, {0u}) : out_.KeywordText(ss::FeedbackContinuationLineAnswerVideo);
    // Goes character by character and not through TextLines, so a long line is not cut; only the
    // text's own line ends start a continuation line.
    for (char16_t c : TextWithLineFeeds(text)) {
        if (c != u'\n') {
            out_.Char(c);
            continue;
        }
        out_.Keyword(ss::LineEnd);
        out_.Wide(next);
    }
}

void Writer::AnswerMedia(const LessonNode* feedback) {
    if (!feedback) return;
    // A sound goes on at the end of the current feedback line; a video needs a continuation line
    // of its own.
    if (const LessonNode* a = FirstChildOfType(feedback, kAudioClip)) AudioClip(*a);
    if (const LessonNode* v = FirstChildOfType(feedback, kVideoClip)) {
        out_.Keyword(ss::LineEnd);
        out_.Keyword(ss::FeedbackContinuationLineAnswerVideo);
        VideoClip(*v);
    }
}

// An answer whose text is "&" alone takes any text the answers before it did not.
static bool IsCatchAll(const LessonNode& answer) {
    if (answer.Word(0) > 3 || !answer.HasText()) return false;
    const std::u16string& t = TextOf(&answer);
    // Equal first and last positions mean that exactly one character is neither blank nor tab: " &
    // " counts as a catch-all, "&&" does not.
    const size_t first = t.find_first_not_of(u" \t"), last = t.find_last_not_of(u" \t");
    return first != std::u16string::npos && first == last && t[first] == u'&';
}

void Writer::AnswerEntry(const LessonNode& task, const LessonNode& x, bool withCheck) {
    const LessonNode* fx = FirstChildOfType(&x, kTextItem);
    // Without a feedback item the whole answer is left out, its text included. FreeAnswers tests
    // for the item beforehand for this reason.
    if (!fx) return;
    const uint16_t kind = x.Word(0), w3 = Options(task).Word(3);
    if (!NodeTextEmpty(&x)) {
        if (kind <= 3) {
            out_.Char(KindMark(kind));
            out_.Wide(AnswerText(TextOf(&x)));
        }
        out_.Keyword(ss::SeparatesAnswerFeedback);
    }
    switch (kind) {
    case 0:
    case 1:
        // Kinds 0 and 1 fall back on the task's default responses 1 and 2 when the answer has no
        // feedback of its own; kinds 2 and 3 have no such default and then write none.
        if (NodeTextEmpty(fx)) MarkedText(TextOf(ResponseItem(task, kind == 0 ? 1 : 2)), w3);
        else FeedbackBlock(TextOf(fx), w3, false);
        break;
    case 2:
    case 3:
        if (!NodeTextEmpty(fx)) FeedbackBlock(TextOf(fx), w3, false);
        break;
    default:
        out_.Keyword(ss::LineEnd);
        return;
    }
    AnswerMedia(fx);
    // The check goes on a continuation line after the author's feedback and media, so it stays
    // part of the same answer.
    if (withCheck) {
        out_.Keyword(ss::LineEnd);
        out_.Keyword(ss::FeedbackContinuationLineAnswerVideo);
        out_.Keyword(ss::FeedbackAnswerMistakesMarked);
    }
    out_.Keyword(ss::LineEnd);
}

bool Writer::FreeAnswers(const LessonNode& task) {
    // The answer check belongs to the first "any other answer" of the author's when there is one: a
    // separate check line after it could never be reached.
    bool checked = !(Options(task).Word(3) & opt3::kAnswerCheck);
    bool inFeedback = false;
    for (const NodePtr& a : task.Children()) {
        if (a->Type() != kAnswerNode || !a->HasText()) continue;
        // The feedback item is required because AnswerEntry writes nothing without one, and the
        // check would vanish with it. Only the first match takes the check, since `checked` then
        // stays true.
        const bool here = !checked && IsCatchAll(*a) && FirstChildOfType(a.get(), kTextItem);
        if (here) checked = inFeedback = true;
        AnswerEntry(task, *a, here);
    }
    PaneItems(task, kMainTextNode);
    PaneItems(task, kPane1TextNode);
    out_.Keyword(ss::LineEnd);
    // Tells the caller whether the check is already in an answer, so that it is not written a
    // second time.
    return inFeedback;
}

void Writer::TwoChoiceAnswers(const LessonNode& task, char16_t key1, char16_t key2) {
    const LessonNode* a0 = NodeNthChildOfType(&task, 0, kAnswerNode);
    const LessonNode* a1 = NodeNthChildOfType(&task, 1, kAnswerNode);
    // Needs two answer nodes; with fewer, nothing is written, neither the choices nor the
    // reminder.
    if (!a0 || !a1) return;
    const uint16_t w3 = LessonOptions().Word(3);
    const std::u16string t0 = OneLine(TextOf(a0));
    const std::u16string t1 = OneLine(TextOf(a1));
    // An empty choice has no first character: its key is the fallback key.
    // The first character stands between brackets of its own: a "<" there is written as a literal "<".
    auto first = [](const std::u16string& t) {
        return t.empty() ? std::u16string() : t[0] == u'<' ? std::u16string(u"<<") : t.substr(0, 1);
    };
    auto rest = [](const std::u16string& t) { return t.size() > 1 ? t.substr(1) : std::u16string(); };
    auto key = [](const std::u16string& t, char16_t fallback) {
        // The key is the choice's first character in lower case: "True" is shown as "T" and "rue"
        // and answered with "t". A choice in Cyrillic begins above 0xFF and takes the fallback.
        if (t.empty() || t[0] > 0xFF) return fallback;
        return ToLowerChar(t[0]);
    };
    out_.Keyword(ss::TwoChoiceLineFirstKey);
    out_.Wide(first(t0));
    out_.Keyword(ss::TwoChoiceLineRestChoice);
    out_.Wide(rest(t0));
    out_.Keyword(ss::TwoChoiceLineSecondKey);
    out_.Wide(first(t1));
    out_.Keyword(ss::TwoChoiceLineRestChoice);
    out_.Wide(rest(t1));
    out_.Keyword(ss::TwoChoiceLineEnds);
    const char16_t mark0 = KindMark(a0->Word(0));
    // A second answer whose kind lies above 3 takes over the mark of the first.
    const char16_t mark1 = a1->Word(0) <= 3 ? KindMark(a1->Word(0)) : mark0;
    const char16_t keys[2] = {key(t0, key1), key(t1, key2)};
    const LessonNode* answers[2] = {a0, a1};
    for (int i = 0; i < 2; ++i) {
        out_.Line(i == 0 ? ss::TwoChoiceFirstChoiceAnswer : ss::TwoChoiceSecondChoiceAnswer, {i == 0 ? mark0 : mark1, keys[i]});
        const LessonNode* fx = FirstChildOfType(answers[i], kTextItem);
        if (!NodeTextEmpty(fx)) {
            FeedbackBlock(TextOf(fx), w3, true);
            AnswerMedia(fx);
        } else {
            MarkedText(TextOf(ResponseItem(task, size_t(i + 1))), w3);
            AnswerMedia(fx);
        }
    }
    PaneItems(task, kMainTextNode);
    PaneItems(task, kPane1TextNode);
    out_.Keyword(ss::LineEnd);
    size_t index = 0;
    for (const NodePtr& a : task.Children()) {
        if (a->Type() != kAnswerNode) continue;
        // The first two answers were written as the choices above, so only further ones with text
        // become entries. The index counts empty answers as well, because it has to match the
        // positions used to find a0 and a1.
        if (index++ >= 2 && !NodeTextEmpty(a.get())) AnswerEntry(task, *a);
    }
    out_.Keyword(ss::AnyOtherTextThanChoice);
    out_.Wide(Replacement(25, ss::TwoMultipleChoiceReminder));
}

void Writer::ChoiceAnswers(const LessonNode& task) {
    // Empty answers are dropped before the shuffle, so they use up no letters.
    std::vector<const LessonNode*> listed;
    for (const NodePtr& a : task.Children())
        if (a->Type() == kAnswerNode && !NodeTextEmpty(a.get())) listed.push_back(a.get());
    std::vector<uint16_t> order(listed.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = uint16_t(i);
    const LessonNode& o = Options(task);
    // Without the option or a random source the answers keep their tree order. The result is used
    // directly as indexes into `listed`, so it must hold values below its size.
    if ((o.Word(3) & opt3::kShuffleChoices) && ctx_.random) order = ctx_.random->ShuffleIndexes(listed.size());
    uint32_t number = 1;
    std::vector<const LessonNode*> commands;
    for (uint16_t pos : order) {
        const LessonNode& x = *listed[pos];
        // Reading the first character relies on the filter above having dropped empty answers. An
        // answer that begins with "<" is no choice on the screen: it gets no letter and is written
        // after the choices.
        if (TextOf(&x)[0] == u'<') {
            commands.push_back(&x);
            continue;
        }
        if (number > 26) break;  // letters run out at "z"
        // 96 lies just before "a" (97), so number 1 gives "a" and number 26 gives "z".
        const char16_t letter = char16_t(96 + number++);
        const uint16_t kind = x.Word(0);
        if (kind <= 3) {
            out_.Line(ss::MultipleChoiceLine, {uint32_t(o.Word(8)), letter, letter});
            out_.Wide(OneLine(TextOf(&x)));
            out_.Line(ss::AfterChoice, {letter});
        }
        const LessonNode* fx = FirstChildOfType(&x, kTextItem);
        if (!NodeTextEmpty(fx)) {
            out_.Line(ss::MultipleChoiceLetterAnswer, {KindMark(kind), letter, letter, letter});
            FeedbackBlock(TextOf(fx), o.Word(3), false);
        } else {
            out_.Line(ss::MultipleChoiceLetterAnswer, {KindMark(kind), letter, letter, letter});
            // The default responses serve kinds 0 and 1 only, as in AnswerEntry.
            if (kind <= 1) MarkedText(TextOf(ResponseItem(task, kind == 0 ? 1 : 2)), o.Word(3));
        }
        if (fx) {
            if (const LessonNode* a = FirstChildOfType(fx, kAudioClip)) AudioClip(*a);
            if (const LessonNode* v = FirstChildOfType(fx, kVideoClip)) {
                out_.Keyword(ss::LineEnd);
                out_.Keyword(ss::FeedbackContinuationLineAnswerVideo);
                VideoClip(*v);
            }
        }
        out_.Keyword(ss::LineEnd);
    }
    PaneItems(task, kMainTextNode);
    PaneItems(task, kPane1TextNode);
    for (const LessonNode* x : commands) AnswerEntry(task, *x);
    out_.Keyword(ss::AnyOtherTextThanChoice);
    out_.Wide(Replacement(25, ss::TwoMultipleChoiceReminder));
}

void Writer::ContinuePrompt() {
    // Replacement text 24 from the context wins over the built-in prompt, and the key below is
    // read from whichever was used.
    const auto given = ctx_.replacementTexts.find(24);
    const std::u16string text = given != ctx_.replacementTexts.end() ? given->second : out_.KeywordText(ss::ContinuePrompt);
    out_.Wide(text);
    out_.Keyword(ss::ContinuePromptKeyLetterFollows);
    // The key is the character after the first ">" that no "<" follows; else the keyword's default key.
    char16_t key = 0;
    // In "<B><U>E" the first ">" is followed by another command and is passed over; the second
    // gives the key "E". The bound i + 1 leaves out a ">" that ends the text.
    for (size_t i = 0; i + 1 < text.size(); ++i)
        if (text[i] == u'>' && text[i + 1] != u'<') {
            key = text[i + 1];
            break;
        }
    // A key from 0x100 up is not used; the default keyword takes its place, as it does when none
    // was found.
    if (key != 0 && key < 0x100) out_.Char(key);
    else out_.Keyword(ss::ContinueKey);
    out_.Keyword(ss::ContinuePromptEnds);
}

void Writer::JumbleAnswers(const LessonNode& task) {
    out_.Keyword(ss::LineEnd);
    for (const NodePtr& a : task.Children()) {
        if (a->Type() != kAnswerNode) continue;
        out_.Char(KindMark(a->Word(0)));
        out_.Wide(AnswerText(TextOf(a.get())));
        const LessonNode* fx = FirstChildOfType(a.get(), kTextItem);
        if (fx && fx->HasText()) {
            out_.Keyword(ss::SeparatesAnswerFeedback);
            out_.Wide(u"<" + base::Widen(ovscript::Text(ovscript::Kw::Centre)) + u">");
            // The 0 stands for the option word: it switches marker mode off, so further lines get
            // the ordinary continuation keyword whatever the task's options say.
            MarkedText(TextOf(fx), 0);   // its own line breaks continue the feedback
        }
        out_.Keyword(ss::LineEnd);
    }
    // The closer task ends the group: only a task that begins a group has one.
    const LessonNode* group = FirstChildOfType(&task, kTaskGroup);
    if (!group) return;
    out_.Keyword(ss::LineEnd);
    out_.Keyword(ss::StartsGroupOpenerCloserTask);
    out_.Keyword(ss::LabelPartGroupCloserTask);
    // Has to be the same label that AllTasks gave as the closer on the opening task's group line.
    out_.Line(ss::TaskLabel, {ctx_.labelPrefix, uint32_t(group->Word(2))});
    out_.Keyword(ss::CloserTaskOptionsPromptLine);
    ContinuePrompt();
}

}  // namespace ovauthor::scriptwriter

namespace ovauthor {

using scriptwriter::Writer;


// An empty prefix is valid, as it passes both the length test and the loop.
bool IsValidLabelPrefix(const std::string& prefix) {
    if (prefix.size() > 10) return false;
    for (char c : prefix)
        if (!((c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z') || (c >= '0' && c <= '9') || c == '_')) return false;
    return true;
}

std::optional<ScriptResult> BuildScript(const LessonNode& root, const ScriptContext& context, std::string* error) {
    if (!IsValidLabelPrefix(context.labelPrefix)) {
        if (error) *error = "the task label prefix may hold only letters, digits and _ (at most 10)";
        return std::nullopt;
    }
    NodeLock(&root, kLessonRoot);
    // The writer changes cloze passages as it goes, so it works on a copy and the caller's lesson
    // stays as it was.
    NodePtr copy = NodeCopyTree(root);
    KeywordTableStrings table;
    // The output object keeps a reference to the strings, so `table` is declared before the writer
    // and outlives it. It is used only when the context brings no strings of its own.
    Writer w(*copy, context, context.strings ? *context.strings : table);
    return w.Run();
}

// Returns the 1-based number of the last slot when the author has put something into it, which the
// script would leave out, and 0 when it is empty or the lesson has no tasks.
size_t TypedTaskLeftOutOfScript(const LessonNode& root) {
    const size_t n = CountTasks(root);
    const LessonNode* slot = n ? NthTask(root, n - 1) : nullptr;
    if (!slot) return 0;
    for (NodeType pane : {kDirectionsNode, kPane1TextNode, kMainTextNode})
        if (!NodeTextEmpty(FirstChildOfType(slot, pane))) return n;
    // The set-up text carries over from task to task: only one of the slot's own counts.
    const LessonNode* setUp = FirstChildOfType(slot, kPane4TextNode);
    // With a single task there is none before it, so any set-up text in the slot counts.
    const LessonNode* before = n > 1 ? FirstChildOfType(NthTask(root, n - 2), kPane4TextNode) : nullptr;
    if (!NodeTextEmpty(setUp) && !(before && scriptwriter::TextOf(before) == scriptwriter::TextOf(setUp))) return n;
    for (const NodePtr& a : slot->Children())
        if (a->Type() == kAnswerNode && (!NodeTextEmpty(a.get()) || !NodeTextEmpty(FirstChildOfType(a.get(), kTextItem))))
            return n;
    return 0;
}

std::vector<uint8_t> ScriptFileBytes(std::u16string_view text) {
    // The file starts with the UTF-16 little-endian byte order mark and the letters "OV". The text
    // follows with the low byte of each unit first, so "A" becomes 41 00.
    std::vector<uint8_t> bytes = {0xFF, 0xFE, 'O', 0x00, 'V', 0x00};
    for (char16_t c : text) {
        bytes.push_back(uint8_t(c));
        bytes.push_back(uint8_t(c >> 8));
    }
    return bytes;
}

bool WriteScriptFile(const LessonNode& root, const std::filesystem::path& path, const ScriptContext& context,
                     std::string* error) {
    std::optional<ScriptResult> r = BuildScript(root, context, error);
    // When the script cannot be built, BuildScript has already filled in `error`, and the function
    // returns before any file is written.
    if (!r) return false;
    return WriteFileReplacing(WithLessonExtension(path, ".ZEL"), ScriptFileBytes(r->text), error);
}

}  // namespace ovauthor
