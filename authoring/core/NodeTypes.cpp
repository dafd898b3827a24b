// Constructors of the lesson node types and the model operations that build a lesson.
#include "authoring/core/NodeTypes.h"

namespace ovauthor {
namespace {

// Builds the nodes of a lesson tree and gives them their starting values. NewLesson puts together
// a root with one empty task; AppendTask and CompleteTask then keep an empty slot at the end, and
// the other functions fill in a task or an answer. State lives in the nodes' records, addressed by
// word index or byte offset. A new node belongs to the parent it is appended to, so the references
// returned here do not own it.
constexpr uint16_t kMarkingDefaults[14] = {1, 2, 0, 0x9FDF, 99, 1, 19, 7, 5, 0x717, 0, 0, 1, 0};

}  // namespace

NodePtr NewMarkingOptions() {
    NodePtr n = NodeCreate(kMarkingOptions);
    // Words 14 to 24 of the record are not written here and stay as NodeCreate left them. In word
    // 3, 0x9FDF sets each opt3 bit except kAllAnswers, kTextPrefixed and kRepeatable.
    for (size_t i = 0; i < std::size(kMarkingDefaults); ++i) n->SetWord(i, kMarkingDefaults[i]);
    return n;
}

NodePtr NewResponseTexts(const LessonStrings& strings) {
    NodePtr n = NodeCreate(kResponseTexts);
    // The three items differ only by position, so their order matters; the default response
    // belongs to the first.
    NodeAppendChild(*n, NodeCreate(kTextItem))->SetText(strings.defaultResponse);
    NodeAppendChild(*n, NodeCreate(kTextItem));
    NodeAppendChild(*n, NodeCreate(kTextItem));
    return n;
}

LessonNode& NewVideoClip(LessonNode& parent) {
    LessonNode& v = *NodeAppendChild(parent, NodeCreate(kVideoClip));
    // These are byte offsets, not word indexes, because fields such as display (27) and crop (37)
    // start at odd bytes.
    v.SetU16At(video::kPlayback, 0x08);
    v.SetU16At(video::kDisplay, 0x02);
    v.SetU16At(video::kSource, 0x01);
    v.SetU16At(video::kSound, 0x01);
    v.SetU16At(video::kControls, 0x01);
    const uint16_t full[4] = {0, 0, 100, 100};
    // Left, top, width and height go to bytes 37, 39, 41 and 43 for the crop and 55, 57, 59 and 61
    // for the rect.
    for (size_t i = 0; i < 4; ++i) {
        v.SetU16At(video::kCrop + 2 * i, full[i]);
        v.SetU16At(video::kRect + 2 * i, full[i]);
    }
    return v;
}

LessonNode& NewAudioClip(LessonNode& parent, const LessonStrings& strings) {
    LessonNode& a = *NodeAppendChild(parent, NodeCreate(kAudioClip));
    a.SetU16At(audio::kMode, 0x01);
    a.SetText8At(audio::kRecordFile, kClipNameCapacity, strings.audioRecordFile);
    a.SetByteAt(audio::kSeconds, 5);
    a.SetText8At(audio::kText703, kClipNameCapacity, strings.audioRecordFile);
    a.SetText8At(audio::kPlayFileName, kClipNameCapacity, strings.audioPlayFile);
    return a;
}

NodePtr NewTask() {
    NodePtr task = NodeCreate(kTaskNode);
    for (NodeType pane : {kDirectionsNode, kPane1TextNode, kMainTextNode, kPane4TextNode})
        NodeAppendChild(*task, NodeCreate(pane));
    task->SetText(std::u16string());
    return task;
}

NodePtr NewLesson(const LessonStrings& strings) {
    NodePtr root = NodeCreate(kLessonRoot);
    NodeAppendChild(*root, NewMarkingOptions());
    NodeAppendChild(*root, NewResponseTexts(strings));
    NodeAppendChild(*root, NodeCreate(kLessonTextNode));
    NodeAppendChild(*root, NewTask());
    // OR keeps whatever other script flags the root already has.
    root->SetWord(1, uint16_t(root->Word(1) | rootflag::kNewLesson));
    root->SetWord(3, 0);
    root->SetWord(4, 0);
    return root;
}

LessonNode& AppendTask(LessonNode& root, const LessonStrings& strings) {
    NodeLock(&root, kLessonRoot);
    // Counted before the append, so the count is the new task's 0-based index: with 3 tasks
    // present it stores index 3 and task count 4.
    const size_t index = CountTasks(root);
    LessonNode& task = *NodeAppendChild(root, NewTask());
    NodeAppendChild(task, NewResponseTexts(strings));
    task.SetWord(0, uint16_t(index));
    root.SetWord(3, uint16_t(index + 1));
    return task;
}

void CompleteTask(LessonNode& root, LessonNode& task, const LessonStrings& strings) {
    std::optional<size_t> index = TaskIndexOf(root, &task);
    // With 3 tasks, index 2 appends a slot and index 1 does not. A second call for the same task
    // does nothing, since it is no longer last; a task not found under the root is ignored too.
    if (index && *index + 1 == CountTasks(root)) AppendTask(root, strings);
}

LessonNode& TaskPane(LessonNode& task, NodeType paneType) {
    return FindOrCreateChild(NodeLock(&task, kTaskNode), paneType);
}

void SetPaneText(LessonNode& task, NodeType paneType, std::u16string text) {
    TaskPane(task, paneType).SetText(std::move(text));
}

void SetTaskType(LessonNode& task, TaskType type) { NodeLock(&task, kTaskNode).SetWord(1, type); }

LessonNode& AnswerFeedback(LessonNode& answer) {
    return FindOrCreateChild(NodeLock(&answer, kAnswerNode), kTextItem);
}

LessonNode& AddAnswer(LessonNode& task, uint16_t kind, std::u16string text, std::u16string feedback) {
    LessonNode& a = AddTaskAnswer(task);
    a.SetWord(0, kind);
    a.SetText(std::move(text));
    // The feedback node is made even when the feedback text is empty.
    AnswerFeedback(a).SetText(std::move(feedback));
    return a;
}

LessonNode& SetTaskGroup(LessonNode& task, uint16_t number, uint16_t first, uint16_t last) {
    LessonNode& g = FindOrCreateChild(NodeLock(&task, kTaskNode), kTaskGroup);
    g.SetWord(0, number);
    g.SetWord(2, first);
    g.SetWord(3, last);
    return g;
}

LessonNode& SetLessonDirections(LessonNode& root, std::u16string text, uint16_t currentTaskNumber) {
    LessonNode* g = FirstChildOfType(&NodeLock(&root, kLessonRoot), kTaskGroup);
    if (!g) {
        g = NodeAppendChild(root, NodeCreate(kTaskGroup));
        // The range is set only on creation. A first call with task 3 stores 3 to 3; a later call
        // with 5 replaces the text and leaves the range.
        g->SetWord(2, currentTaskNumber);
        g->SetWord(3, currentTaskNumber);
    }
    g->SetText(std::move(text));
    return *g;
}

void SetTutorialRef(LessonNode& task, size_t i, const std::string& name, const std::string& second) {
    // Checked before the lookup, so a bad number adds no node to the task.
    if (i < 1 || i > kTutorialRefCount) throw TreeError(kErrNodeUnlockable, "tutorial reference out of range");
    LessonNode& refs = FindOrCreateChild(NodeLock(&task, kTaskNode), kTutorialRefs);
    refs.SetText8At((i - 1) * kTutorialFieldCapacity, kTutorialFieldCapacity, name);
    // The second texts start at byte 500, after ten names of 50 bytes: reference 3 uses bytes 100
    // and 600.
    refs.SetText8At(500 + (i - 1) * kTutorialFieldCapacity, kTutorialFieldCapacity, second);
}

LessonNode& OwnMarkingOptions(LessonNode& root, LessonNode& task) {
    if (LessonNode* own = FirstChildOfType(&NodeLock(&task, kTaskNode), kMarkingOptions)) return *own;
    LessonNode& lessons = FindOrCreateChild(NodeLock(&root, kLessonRoot), kMarkingOptions);
    NodePtr copy = NodeCreate(kMarkingOptions);
    // Only the record is carried over, not text or children.
    copy->SetRecord(lessons.Record());
    return *NodeAppendChild(task, std::move(copy));
}

}  // namespace ovauthor
