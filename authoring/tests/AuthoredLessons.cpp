// Fixture lessons built through the model.
#include "authoring/tests/AuthoredLessons.h"

#include "authoring/core/ClozeMarks.h"
#include "authoring/core/NodeTypes.h"

namespace ovauthor::test {
namespace {

// The task in the last slot, given its type and made complete (the next slot is appended).
LessonNode& NextTask(LessonNode& root, TaskType type) {
    // The slot is found by counting, so a builder must call CompleteTask before it asks for
    // another task; until a new slot is appended, a second call would return the same task and
    // change its type. NewLesson has to supply the first slot, since a count of 0 would wrap to a
    // huge index.
    LessonNode& task = *NthTask(root, CountTasks(root) - 1);
    SetTaskType(task, type);
    return task;
}

NodePtr FreeAnswers() {
    NodePtr root = NewLesson();
    FindOrCreateChild(*root, kLessonTextNode).SetText(u"Capitals of Europe\nA short lesson.");
    SetLessonDirections(*root, u"Answer in English.", 1);
    LessonNode& t1 = NextTask(*root, kTaskFree);
    SetPaneText(t1, kDirectionsNode, u"Type the capital.");
    SetPaneText(t1, kMainTextNode, u"What is the capital of France?");
    SetPaneText(t1, kPane4TextNode, u"<FS LARGE>");
    // The second argument is the kind of answer, 0 for a right one and 1 for a wrong one. The
    // three answers here use kinds 0, 1 and 2, so the lesson holds one of each.
    AddAnswer(t1, 0, u"Paris", u"Right!");
    AddAnswer(t1, 1, u"London", u"No, London is in England.");
    AddAnswer(t1, 2, u"Lyon", u"Think of the biggest city.");
    // The title holds quotes and angle brackets on purpose: both are also part of the syntax of
    // script commands.
    SetTutorialRef(t1, 1, "notes.ovi", "Grammar \"notes\" <1>");
    LessonNode& clip = NewAudioClip(TaskPane(t1, kMainTextNode), {});
    clip.SetText8At(0, 20, "hello");
    CompleteTask(*root, t1);
    LessonNode& t2 = NextTask(*root, kTaskFree);
    // Texts longer than a script line: the writer cuts them (inside the bold, and inside a command) and the
    // compiler joins them again.
    SetPaneText(t2, kMainTextNode,
                u"Translate: the cat. <BO>The cat is an animal that many people keep in their homes; it sleeps a "
                u"great deal, it likes to sit in the sun, and it catches mice when it can. Cats were kept in many "
                u"old cultures, and in some of them they were held in high regard.<BO> <PICTURE cat.bmp, "
                u"kitten>");
    SetPaneText(t2, kPane4TextNode, u"<FS LARGE>");
    AddAnswer(t2, 0, u"le chat|chat", u"");
    AddAnswer(t2, 1, u"&",
              u"Try again. Think of the word that you would use for a small animal with whiskers, soft fur and "
              u"sharp claws, which says miaow and likes milk, and which is kept by many families as a pet; the "
              u"word is short and begins with the letter c, and it has an article before it.");
    CompleteTask(*root, t2);
    return root;
}

NodePtr Choices() {
    NodePtr root = NewLesson();
    LessonNode& mc = NextTask(*root, kTaskChoice);
    SetPaneText(mc, kMainTextNode, u"Which one is a building?");
    // A wrong answer comes first, so the first right one is at index 1. The last answer is also of
    // kind 0 but is a key command instead of words, so kind 0 occurs twice in this task.
    AddAnswer(mc, 1, u"a mouse", u"");
    AddAnswer(mc, 0, u"a house", u"Yes.");
    AddAnswer(mc, 1, u"a horse", u"No, it runs.");
    AddAnswer(mc, 0, u"<KEY F2>", u"You asked for a hint.");
    CompleteTask(*root, mc);
    LessonNode& ab = NextTask(*root, kTaskTwoChoice);
    SetPaneText(ab, kMainTextNode, u"Which word is a verb?");
    AddAnswer(ab, 0, u"Run", u"Right, to run.");
    AddAnswer(ab, 1, u"Table", u"");
    CompleteTask(*root, ab);
    LessonNode& tf = NextTask(*root, kTaskTrueFalse);
    SetPaneText(tf, kMainTextNode, u"Paris is in France.");
    AddAnswer(tf, 0, u"True", u"");
    AddAnswer(tf, 1, u"False", u"It is.");
    CompleteTask(*root, tf);
    LessonNode& alt = NextTask(*root, kTaskTrueFalseAlt);
    SetPaneText(alt, kMainTextNode, u"\u00C9t\u00E9 is summer.");
    // The two answers begin with letters outside ASCII, and the reply listed for this task in
    // FixtureLessons is the small form of the first one's capital.
    AddAnswer(alt, 0, u"\u00C9vidently", u"Yes.");
    AddAnswer(alt, 1, u"\u0416no", u"");
    CompleteTask(*root, alt);
    return root;
}

// A jumble and a matching task, each in a group of its own (opener with directions, closer with the
// continue prompt), as the generators leave them.
NodePtr JumbleMatching() {
    NodePtr root = NewLesson();
    LessonNode& j = NextTask(*root, kTaskJumble);
    // The numbers are the group's own number, its first task and its last task. First and last are
    // equal here because the group holds this one task.
    SetTaskGroup(j, 1, 1, 1);
    SetPaneText(j, kDirectionsNode, u"Put the words in order.");
    SetPaneText(j, kMainTextNode,
                u"<CUR: 4,5><BUTTON; 1a, CREATE \"cat\", OWNERDRAW 105, 25>\n"
                u"<CUR: 4,20><BUTTON; 2a, CREATE \"the\", OWNERDRAW 105, 25>\n"
                u"<CUR:12,5><BUTTON; 1b, CREATE \"1\", OWNERDRAW 105, 25>\n"
                u"<CUR:12,20><BUTTON; 2b, CREATE \"2\", OWNERDRAW 105, 25>");
    // Button 1a is "cat" and 2a is "the", while 1b and 2b are the first and second places. "the
    // cat" therefore needs 2a on 1b and 1a on 2b; the wrong answer below puts "cat" in the first
    // place.
    AddAnswer(j, 0, u"<BUTTON: 2a DRAGDROP 1b>", u"");
    AddAnswer(j, 0, u"<BUTTON: 1a DRAGDROP 2b>", u"");
    AddAnswer(j, 1, u"<BUTTON: 1a DRAGDROP 1b>", u"Not first.");
    CompleteTask(*root, j);
    LessonNode& m = NextTask(*root, kTaskMatching);
    SetTaskGroup(m, 2, 2, 2);
    SetPaneText(m, kMainTextNode,
                u"<CUR: 4,5><BUTTON; 1a, CREATE \"dog\", OWNERDRAW 105, 25>\n"
                u"<CUR:12,5><BUTTON; 1b, CREATE \"chien\", OWNERDRAW 105, 25>");
    AddAnswer(m, 0, u"<BUTTON: 1a DRAGDROP 1b>", u"Bien.");
    CompleteTask(*root, m);
    return root;
}

NodePtr ClozeOne() {
    NodePtr root = NewLesson();
    LessonNode& t = NextTask(*root, kTaskCloze);
    SetPaneText(t, kMainTextNode, u"The cat sat on the mat.");
    ClozeEditor ed(*root, t);
    ed.Begin();
    MarkResult r = ed.AddMark({8, 0, 11, 0}, u"Well done.");
    ed.AddAlternative(*r.mark, 0, u"lay", u"Also right.");
    ed.AddAlternative(*r.mark, 1, u"sit", u"Mind the tense.");
    ed.Finish();
    return root;
}

// A free task, then a cloze task of two blanks (the second with a sub-mark as a hint), the first blank with
// alternatives, and the word list shown.
NodePtr ClozeMulti() {
    NodePtr root = NewLesson();
    // This plain task comes first so that the cloze task is number 2 and its blanks get the labels
    // 2.1 and 2.2. No group is set in this builder, yet FixtureLessons lists G2 and E2 for the
    // lesson.
    LessonNode& f = NextTask(*root, kTaskFree);
    SetPaneText(f, kMainTextNode, u"Ready?");
    AddAnswer(f, 0, u"yes", u"Good.");
    CompleteTask(*root, f);
    LessonNode& t = NextTask(*root, kTaskCloze);
    SetPaneText(t, kDirectionsNode, u"Fill in the blanks.");
    SetPaneText(t, kMainTextNode, u"The cat sat on the mat.\nIt was very happy there.");
    // The whole word is replaced, not combined with the bits it held before.
    OwnMarkingOptions(*root, t).SetWord(0, uint16_t(1 | 0x2000));
    ClozeEditor ed(*root, t);
    ed.Begin();
    MarkResult first = ed.AddMark({8, 0, 11, 0}, u"Yes, it sat.");
    ed.AddAlternative(*first.mark, 0, u"lay", u"Also right.");
    ed.AddAlternative(*first.mark, 1, u"sit", u"Mind the tense.");
    // In the plain sentence "mat" starts at column 19. The delimiters put around "sat" add four
    // characters to the line, which gives 23 to 26, so this range holds only while the first mark
    // is added before it.
    ed.AddMark({23, 0, 26, 0});  // "mat", behind the first mark's delimiters
    ed.AddSubMark({7, 1, 11, 1});
    ed.Finish();
    return root;
}

// Groups of ordinary tasks, a label prefix and the lesson language; ranges by groups.
NodePtr Groups() {
    NodePtr root = NewLesson();
    // Language index 2 is the one index for which FixtureContext returns a name.
    root->SetWord(0, 2);
    // The flags are added to those NewLesson set, which stay as they were.
    root->SetWord(1, uint16_t(root->Word(1) | 0x08 | 0x02));
    FindOrCreateChild(*root, kLessonTextNode).SetText(u"Numbers");
    for (int i = 1; i <= 4; ++i) {
        LessonNode& t = NextTask(*root, kTaskFree);
        // Task 1 stays outside the groups. Group 1 runs from task 2 to task 3, and group 2 begins
        // at task 4 with 0 as its last task, which means it is still open.
        if (i == 2) SetTaskGroup(t, 1, 2, 3);
        if (i == 4) SetTaskGroup(t, 2, 4, 0);
        // The digit is made by adding to the character 0, so it works for one-digit numbers only;
        // kWords, with its four entries, also limits the loop.
        SetPaneText(t, kMainTextNode, u"Write the number " + std::u16string(1, char16_t(u'0' + i)) + u" in words.");
        if (i == 2) SetPaneText(t, kDirectionsNode, u"Numbers in words.");
        static const char16_t* kWords[] = {u"one", u"two", u"three", u"four"};
        AddAnswer(t, 0, kWords[i - 1], u"");
        CompleteTask(*root, t);
    }
    return root;
}

// The menu of task orders, a video on the lesson text, and a pane item button with its answer.
NodePtr MenuMedia() {
    NodePtr root = NewLesson();
    root->SetWord(1, uint16_t(root->Word(1) | 0x04));
    LessonNode& text = FindOrCreateChild(*root, kLessonTextNode);
    text.SetText(u"Media");
    LessonNode& v = NewVideoClip(text);
    v.SetText8At(2, 20, "intro");
    // The offsets are in bytes and odd, with neighbouring 16-bit values two apart, so the record
    // is packed without padding.
    v.SetU16At(55, 10);
    v.SetU16At(57, 10);
    v.SetU16At(59, 50);
    v.SetU16At(61, 40);
    v.SetU16At(73, 42);
    v.SetU16At(75, 24);
    LessonNode& t = NextTask(*root, kTaskFree);
    SetPaneText(t, kMainTextNode, u"Press the button.");
    LessonNode& item = *NodeAppendChild(TaskPane(t, kMainTextNode), NodeCreate(kPaneItem));
    item.SetWord(3, 2);
    item.SetWord(6, 3);
    item.SetWord(8, 2);
    item.SetWord(9, 105);
    item.SetWord(10, 25);
    item.SetWord(11, 4);
    item.SetWord(12, 1);
    item.SetU32At(30, 0x000000);
    item.SetU32At(26, 0x123456);  // not a table colour: left out
    // This answer hangs under the pane item, apart from the task's own answer added at the end.
    LessonNode& answer = *NodeAppendChild(item, NodeCreate(kAnswerNode));
    answer.SetText(u"Press \"me\"");
    // The order of the two text items matters, as the first one under an answer is its feedback.
    NodeAppendChild(answer, NodeCreate(kTextItem))->SetText(u"Pressed.");
    NodeAppendChild(answer, NodeCreate(kTextItem))->SetText(u"ok");
    AddAnswer(t, 0, u"ok", u"");
    CompleteTask(*root, t);
    return root;
}

}  // namespace

const std::vector<FixtureLesson>& FixtureLessons() {
    // Each row gives the name, the builder, the label prefix, the labels expected in the script
    // and replies paired with labels. The table stores the builders as functions, so no lesson is
    // built until a caller runs one. Group labels carry the number of the group's first task, not
    // of the group: groups 1 and 2 of the "groups" lesson are Gn2 and Gn4.
    static const std::vector<FixtureLesson> lessons = {
        {"free_answers", FreeAnswers, "", {"1", "2", "0"}, {{"1", u"Paris"}}},
        {"choices", Choices, "", {"1", "2", "3", "4", "0"}, {{"1", u"c"}, {"2", u"r"}, {"3", u"t"}, {"4", u"\u00E9"}}},
        {"jumble_matching", JumbleMatching, "", {"1", "2", "G1", "E1", "G2", "E2", "0"}, {{"E1", u"c"}}},
        {"cloze_one", ClozeOne, "", {"1", "0"}, {{"1", u"sat"}, {"1", u"lay"}}},
        {"cloze_multi", ClozeMulti, "", {"1", "2.1", "2.2", "G2", "E2", "0"}, {{"2.1", u"sat"}, {"2.1", u"lay"}, {"2.2", u"mat"}}},
        {"groups", Groups, "n", {"n1", "n2", "n3", "n4", "Gn2", "Gn4", "0"}, {{"n2", u"two"}}},
        {"menu_media", MenuMedia, "", {"1", "0"}, {{"1", u"ok"}}},
    };
    return lessons;
}

ScriptContext FixtureContext(const std::string& labelPrefix, LessonRandom* random) {
    ScriptContext ctx;
    ctx.labelPrefix = labelPrefix;
    // Only the pointer is kept, so the caller's random source must outlive the context.
    ctx.random = random;
    // The return type is spelled out because the two returns have different types, which a lambda
    // could not deduce by itself.
    ctx.languageName = [](uint16_t index) -> std::optional<std::string> {
        if (index == 2) return std::string("Western European");
        return std::nullopt;
    };
    return ctx;
}

}  // namespace ovauthor::test
