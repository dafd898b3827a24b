// The records of the lesson node types, their constructors, and the model operations that build a lesson:
// a new lesson with its single empty task slot, appending tasks, answers, feedback, groups and media.
#pragma once

#include "authoring/core/LessonNode.h"
#include "lessonfile/core/TaskTypes.h"

#include <cstddef>
#include <cstdint>
#include <string>

namespace ovauthor {

// Script flags of the lesson root (word 1).
namespace rootflag {
constexpr uint16_t kRandomOrder = 0x01;         // tasks run in random order within their ranges
constexpr uint16_t kCentredDescription = 0x02;  // the lesson description is written centred
constexpr uint16_t kTaskMenu = 0x04;            // the lesson opens with a menu of its tasks
constexpr uint16_t kWriteLanguage = 0x08;       // the script names the lesson's keyboard language
constexpr uint16_t kNewLesson = 0x10;           // set when the lesson is made
}  // namespace rootflag

// Bits of the marking options' words, one namespace per word (MarkingOptionsRecord::words[n]).
namespace opt0 {  // how cloze blanks are shown; bits 0-11 pick attribute words
constexpr uint16_t kFixedWidth = 0x1000;        // every blank is word 6 wide, raised to the longest answer
constexpr uint16_t kKeepAnswers = 0x2000;       // each blank's answer is kept in a variable
constexpr uint16_t kExtendedAnswers = 0x4000;   // with kKeepAnswers: the blanks' answers are written again
constexpr uint16_t kShuffleWords = 0x8000;      // the word list is shuffled
}  // namespace opt0
namespace opt1 {  // bits 0-11 pick attribute words of the responses
constexpr uint16_t kKeepPunctuation = 0x1000;   // a new mark keeps the punctuation at its ends
}  // namespace opt1
namespace opt2 {
constexpr uint16_t kAllAnswersWiden = 0x01;     // right answers widen a blank too, not only the others
constexpr uint16_t kBalancedWidth = 0x02;       // the width is evened out around the answers
}  // namespace opt2
namespace opt3 {  // the task options of the options dialog
constexpr uint16_t kScored = 0x0001;
constexpr uint16_t kShowSolution = 0x0002;
constexpr uint16_t kPassAllowed = 0x0004;
constexpr uint16_t kAnswerCheck = 0x0008;       // the student's answer is shown with its mistakes marked
constexpr uint16_t kGiveUpAllowed = 0x0010;
constexpr uint16_t kAllAnswers = 0x0020;        // every correct answer is asked for
constexpr uint16_t kClearQuestion = 0x0040;
constexpr uint16_t kDefaultVerdict = 0x0080;
constexpr uint16_t kShowCaret = 0x0100;
constexpr uint16_t kAnswerBlank = 0x0200;       // the Question gets a blank as long as the answer
constexpr uint16_t kQuestionPrefixed = 0x0400;  // Question lines after the first carry the line keyword
constexpr uint16_t kFeedbackMarkers = 0x0800;   // feedback and response texts start with the marker
constexpr uint16_t kDirectionsPrefixed = 0x1000;  // the same for Directions lines
constexpr uint16_t kTextPrefixed = 0x2000;      // the same for Text window lines
constexpr uint16_t kRepeatable = 0x4000;
constexpr uint16_t kShuffleChoices = 0x8000;
}  // namespace opt3
namespace opt9 {  // the further options
constexpr uint16_t kRepeatable = 0x0001;
constexpr uint16_t kUngrouped = 0x0004;         // clear: the task stays with its group
constexpr uint16_t kAnswersAsked = 0x0008;      // word 10 answers are asked for
constexpr uint16_t kPunctuationFree = 0x0010;   // clear: punctuation counts
constexpr uint16_t kCaseCounts = 0x0020;
constexpr uint16_t kAccentsCount = 0x0040;
constexpr uint16_t kLongestAnswer = 0x0080;     // answers are at most word 11 long
constexpr uint16_t kQuestionInPlace = 0x0100;   // the Question lines follow without their window line
constexpr uint16_t kTextInPlace = 0x0200;       // the same for Text window lines
constexpr uint16_t kDirectionsInPlace = 0x0400; // the same for Directions lines
constexpr uint16_t kQuestionFeedback = 0x0800;  // feedback goes to the Question window
}  // namespace opt9

// Record layouts, for reference: records are read and written through LessonNode's accessors at the
// offsets below, never by copying bytes over these structs. All fields are little-endian and byte-packed.
#pragma pack(push, 1)
struct LessonRootRecord {
    uint16_t language;      // index into the installed-language table (0: none)
    uint16_t scriptFlags;   // rootflag bits
    uint16_t unused;
    uint16_t taskCount;     // as last stored; readers count the tasks in the tree
    uint16_t currentTask;   // 0-based
};
struct TaskRecord {
    uint16_t index;         // as last stored; readers take the task's position in the tree
    uint16_t taskType;      // 0 not chosen, 1, 2, 3, 4, 8 question types, 7 jumble, 9 matching, 32 cloze
    uint16_t currentAnswer;
    uint16_t answerCount;
};
struct AnswerRecord {
    uint16_t kind;          // 0 right "+", 1 wrong "-", 2 "=", 3 "$"
    uint16_t index;
};
struct MarkRecord {
    uint16_t startColumn, startLine, endColumn, endLine;  // span in the clean passage, end exclusive
    uint16_t blankWidth;
    uint16_t kind;          // 0 blank mark, 1 sub-mark, 2 text copy
    uint16_t ordinal;       // blank marks the passage had when this one was added
    uint16_t currentAlternative;
    uint16_t alternativeCount;
    char name[10];          // the blank's name while the script is written
};
struct MarkingOptionsRecord {
    uint16_t words[25];
};
struct TaskGroupRecord {
    uint16_t words[15];     // 0 group number, 2 first task number, 3 last task number
};
struct PanePlacementRecord {
    char placement[80];
};
struct VideoClipRecord {
    uint16_t playback;      // 0: radio group 510-516 (bit i = button 510 + i)
    char name[20];          // 2
    uint8_t unused1[5];
    uint16_t display;       // 27: radio group 500-503
    uint8_t unused2[2];
    uint16_t source;        // 31: radio group 520-522
    uint16_t sound;         // 33: radio group 523-526
    uint16_t controls;      // 35: radio group 527-528
    uint16_t crop[4];       // 37: left, top, width, height
    uint8_t unused3[10];
    uint16_t rect[4];       // 55: customised size: left, top, width, height
    uint8_t unused4[10];
    uint16_t position[2];   // 73
    uint8_t unused5[48];
};
struct AudioClipRecord {
    char name[20];          // 0: clip name
    uint8_t unused1[8];
    uint16_t playFile;      // 28: bit 0 plays a file
    uint16_t mode;          // 30: radio group 1200-1204
    uint8_t unused2[10];
    char recordFile[20];    // 42
    uint8_t seconds;        // 62: recording length
    uint8_t unused3[19];
    char text703[20];       // 82
    char text704[20];       // 102
    char playFileName[20];  // 122
    uint8_t unused4[80];
};
struct TutorialRefsRecord {
    char names[10][50];
    char seconds[10][50];
};
struct ResponseTextsRecord {
    uint8_t blocks[3][400]; // UTF-16 texts of up to 200 units
};
struct PictureRecord {
    uint8_t unused[40];
    char picture[256];
};
struct PaneItemRecord {
    uint16_t words[13];     // 0 item number, 3 kind bits, 6 reference, 7 repeat, 8 size, 9-10 width and height,
                            // 11 place, 12 state
    uint32_t colour2;       // 26 (words 13-14)
    uint32_t colour1;       // 30 (words 15-16)
    uint8_t unused[248];
    uint16_t flags[3];      // 282: bit 0x8000, 0x4000 and 0x2000 of the three words
    uint8_t unused2[2];
};
#pragma pack(pop)

static_assert(sizeof(LessonRootRecord) == RecordSizeOf(kLessonRoot), "on-disk layout");
static_assert(sizeof(TaskRecord) == RecordSizeOf(kTaskNode), "on-disk layout");
static_assert(sizeof(AnswerRecord) == RecordSizeOf(kAnswerNode), "on-disk layout");
static_assert(sizeof(MarkRecord) == RecordSizeOf(kMarkNode), "on-disk layout");
static_assert(sizeof(MarkingOptionsRecord) == RecordSizeOf(kMarkingOptions), "on-disk layout");
static_assert(sizeof(TaskGroupRecord) == RecordSizeOf(kTaskGroup), "on-disk layout");
static_assert(sizeof(PanePlacementRecord) == RecordSizeOf(kPanePlacement), "on-disk layout");
static_assert(sizeof(VideoClipRecord) == RecordSizeOf(kVideoClip), "on-disk layout");
static_assert(sizeof(AudioClipRecord) == RecordSizeOf(kAudioClip), "on-disk layout");
static_assert(sizeof(TutorialRefsRecord) == RecordSizeOf(kTutorialRefs), "on-disk layout");
static_assert(sizeof(ResponseTextsRecord) == RecordSizeOf(kResponseTexts), "on-disk layout");
static_assert(sizeof(PictureRecord) == RecordSizeOf(kPictureNode), "on-disk layout");
static_assert(sizeof(PaneItemRecord) == RecordSizeOf(kPaneItem), "on-disk layout");

// Byte offsets used by the accessors.
namespace video {
constexpr size_t kPlayback = offsetof(VideoClipRecord, playback);
constexpr size_t kName = offsetof(VideoClipRecord, name);
constexpr size_t kDisplay = offsetof(VideoClipRecord, display);
constexpr size_t kSource = offsetof(VideoClipRecord, source);
constexpr size_t kSound = offsetof(VideoClipRecord, sound);
constexpr size_t kControls = offsetof(VideoClipRecord, controls);
constexpr size_t kCrop = offsetof(VideoClipRecord, crop);
constexpr size_t kRect = offsetof(VideoClipRecord, rect);
constexpr size_t kPosition = offsetof(VideoClipRecord, position);
static_assert(kDisplay == 27 && kSource == 31 && kCrop == 37 && kRect == 55 && kPosition == 73, "clip layout");
}  // namespace video
namespace audio {
constexpr size_t kName = offsetof(AudioClipRecord, name);
constexpr size_t kPlayFile = offsetof(AudioClipRecord, playFile);
constexpr size_t kMode = offsetof(AudioClipRecord, mode);
constexpr size_t kRecordFile = offsetof(AudioClipRecord, recordFile);
constexpr size_t kSeconds = offsetof(AudioClipRecord, seconds);
constexpr size_t kText703 = offsetof(AudioClipRecord, text703);
constexpr size_t kPlayFileName = offsetof(AudioClipRecord, playFileName);
static_assert(kPlayFile == 28 && kRecordFile == 42 && kSeconds == 62 && kText703 == 82 && kPlayFileName == 122,
              "clip layout");
}  // namespace audio
constexpr size_t kClipNameCapacity = 20;
constexpr size_t kMarkNameOffset = offsetof(MarkRecord, name);
constexpr size_t kMarkNameCapacity = 10;
constexpr size_t kPictureOffset = offsetof(PictureRecord, picture);
constexpr size_t kPictureCapacity = 256;
constexpr size_t kPaneItemColour2 = offsetof(PaneItemRecord, colour2);
constexpr size_t kPaneItemColour1 = offsetof(PaneItemRecord, colour1);
constexpr size_t kPaneItemFlags = offsetof(PaneItemRecord, flags);
constexpr size_t kTutorialRefCount = 10;
constexpr size_t kTutorialFieldCapacity = 50;   // 49 characters and the terminator
constexpr size_t kResponseBlockBytes = 400;
constexpr size_t kPanePlacementCapacity = 80;

// Task types: the lesson file's own, named here as the rest of the model names them.
using lessonfile::TaskType;
using enum lessonfile::TaskType;

// Texts a new lesson takes from the program's resources: the default response (the author's replacement
// text 26, else IDS_DEFAULT_RESPONSE) and the default file names of a new audio clip (IDS_AUDIO_RECORD_FILE and
// IDS_AUDIO_PLAY_FILE).
struct LessonStrings {
    std::u16string defaultResponse = u"Not quite. Try again.";
    std::string audioRecordFile = "record.wav";
    std::string audioPlayFile = "sound.wav";
};

NodePtr NewMarkingOptions();
NodePtr NewResponseTexts(const LessonStrings& strings);
LessonNode& NewVideoClip(LessonNode& parent);
LessonNode& NewAudioClip(LessonNode& parent, const LessonStrings& strings);

// A task with its Directions, pane-1, main and pane-4 text nodes and its empty 25-unit text.
NodePtr NewTask();

// The empty lesson: marking options, response texts, lesson text, and one task, the empty slot.
NodePtr NewLesson(const LessonStrings& strings = {});

// Appends a new empty task (the next slot) with its own response texts; returns it.
LessonNode& AppendTask(LessonNode& root, const LessonStrings& strings = {});

// Completing the task in the last slot appends the next empty slot; a task that is not last changes nothing.
void CompleteTask(LessonNode& root, LessonNode& task, const LessonStrings& strings = {});

// The task's pane node of a type (kDirectionsNode, kPane1TextNode, kMainTextNode, kPane4TextNode), created
// when missing.
LessonNode& TaskPane(LessonNode& task, NodeType paneType);
void SetPaneText(LessonNode& task, NodeType paneType, std::u16string text);

void SetTaskType(LessonNode& task, TaskType type);

// The feedback node of an answer (its first TextItem), created when missing.
LessonNode& AnswerFeedback(LessonNode& answer);

// Appends an answer of a kind with its text and feedback text.
LessonNode& AddAnswer(LessonNode& task, uint16_t kind, std::u16string text, std::u16string feedback = {});

// The task group that begins at a task (number, first and last task numbers, 1-based).
LessonNode& SetTaskGroup(LessonNode& task, uint16_t number, uint16_t first, uint16_t last);

// The lesson directions: the root's task group whose text they are.
LessonNode& SetLessonDirections(LessonNode& root, std::u16string text, uint16_t currentTaskNumber);

// Tutorial reference i (1..10): a name and a second text, each cut to 49 characters.
void SetTutorialRef(LessonNode& task, size_t i, const std::string& name, const std::string& second);

// The task's own marking options (a copy of the lesson's when it has none yet).
LessonNode& OwnMarkingOptions(LessonNode& root, LessonNode& task);

}  // namespace ovauthor
