// The task table of the running lesson and its three ordered lists: the play list (the tasks still to be
// played, its head being the task being played), the queue (tasks waiting to become the play list when it
// runs empty) and the reserve (tasks outside the play sequence, reached only by label). One entry per task
// of the lesson and of every glue file added since; the table owns the tasks' compiled bodies.
//
// Indices are u16 and 0 means "no task" everywhere; entry 0 anchors the three lists. A list's head is in
// entry 0's next field of that list, the head's prev holds the tail, and the tail's next is 0. A task is in
// each list at most once: adding a task to a list it is already in moves it there instead of linking it twice.
#pragma once

#include "base/core/ByteCursor.h"
#include "lessonfile/core/TaskFlags.h"

#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace player {

using base::ByteSpan;
using base::Bytes;

// List numbers, which are also the task flags that say a task is in that list.
inline constexpr uint16_t kPlayList = 1;
inline constexpr uint16_t kQueue = 2;
inline constexpr uint16_t kReserve = 4;
inline constexpr uint16_t kFlagLoaded = 0x4000;  // the body is in memory
inline constexpr uint16_t kFlagDone = 0x8000;

// The task flags, answer kinds and outcomes of the compiled lesson.
using namespace lessonfile::flags;

inline constexpr size_t kTaskLabelSize = 16;
inline constexpr size_t kGlueNameSize = 10;

struct TaskListEntry {
    std::optional<Bytes> body;     // the compiled body; none while it is not loaded
    uint16_t bodyLocks = 0;
    uint16_t numberOrSize = 0;     // lesson task: its task number; glue task: its body size; entry 0: N
    char glueName[kGlueNameSize] = {};
    uint32_t bodyOffset = 0;       // glue task: where its body lies in the glue file
    char label[kTaskLabelSize] = {};
    char firstLink[kTaskLabelSize] = {};
    char secondLink[kTaskLabelSize] = {};
    uint16_t flags = 0;
    bool spokenFileJudged = false; // the task's answer from a wave file was judged
    uint16_t prev[3] = {};         // per list: play, queue, reserve
    uint16_t next[3] = {};
};

// Reads a glue task's body from its file. `glueName` is the base name kept in the table; the reader looks
// for "<name>.glu", then "<name>.ovl", in the lesson's folder. Nothing when neither can be read or the bytes
// at the offset are not the whole body.
class GlueBodyReader {
public:
    virtual ~GlueBodyReader() = default;
    virtual std::optional<Bytes> ReadBody(const std::string& glueName, uint32_t offset, uint16_t size) = 0;
};

// The lesson's try counters that scored tasks feed.
struct TryCounters {
    uint32_t first = 0, second = 0, third = 0;
};

class TaskList {
public:
    TaskList() = default;
    TaskList(const TaskList&) = delete;
    TaskList& operator=(const TaskList&) = delete;

    // Called with the operation's name when a link function runs while the table is not locked (a
    // programming error, which the player shows as a message box "wLockCount==0").
    std::function<void(const char* function)> onUnlockedLink;
    GlueBodyReader* glueReader = nullptr;
    TryCounters tries;

    // ---- Table and lifetime
    // A zero-filled table for n tasks, locked once (BuildLists releases it). 0 when n is above the limit.
    int Create(uint16_t n);
    // Stores task `index` (1..N): its body bytes and three labels. Label "0" records the start index, the
    // first label "end" the end index. Requires the table to be locked.
    int AddTask(uint16_t index, std::string_view label, std::string_view firstLink, std::string_view secondLink,
                ByteSpan body);
    // Links the lesson's tasks: those before the start into the reserve, start..end into the play list (task
    // numbers 1, 2, ...), those after the end into the reserve. An "end" before the start is passed over for
    // the first "end" after it (or the last task). Releases the lock of Create.
    int BuildLists();
    // Room for n glue tasks after the present ones; locks the table. 0 when locked, or past the index limit.
    int Grow(uint16_t n);
    // Fills glue entry i (0-based) of the last Grow; the body stays in its file until first used.
    int AddGlueTask(uint16_t i, std::string_view glueName, std::string_view label, std::string_view firstLink,
                    std::string_view secondLink, uint16_t bodySize, uint32_t bodyOffset);
    // Puts the new glue tasks into the reserve and releases the lock of Grow.
    int EndGrowth();
    void FreeBodies();
    void Free();
    void LockTable();
    void UnlockTable();
    bool Exists() const { return !entries_.empty(); }
    uint16_t Count() const { return count_; }
    uint16_t LockCount() const { return locks_; }

    // ---- Bodies
    // The task's body, locked (nested); a glue body is loaded first. Empty span when there is none.
    ByteSpan LockBody(uint16_t task);
    void UnlockBody(uint16_t task);
    int LoadBody(uint16_t task);
    uint16_t BodyLocks(uint16_t task) const;

    // Body header fields; a task without body gives -1 for the signed ones and 0 for the others.
    uint32_t GetFlags(uint16_t task);
    int16_t GetMaxTries(uint16_t task);
    uint16_t GetGiveUpTries(uint16_t task);
    int16_t GetAnswerCount(uint16_t task);
    uint16_t GetMaxAnswerLength(uint16_t task);
    uint16_t GetTaskNumber(uint16_t task);
    void SetTaskNumber(uint16_t task, uint16_t number);
    uint16_t GetTriesUsed(uint16_t task);
    // Stores the tries used and, for a scored task not given up, counts them in `tries`.
    void SetTriesUsed(uint16_t task, uint16_t used);
    uint16_t GetOutcome(uint16_t task);
    void SetOutcome(uint16_t task, uint16_t outcome);
    // An answer spoken in a wave file is judged once per task: the file holds the same words at every try, and
    // the tries after the first are the student's to type. True the first time for a task of the table (which
    // marks it), false after that and for no such task.
    bool FirstSpokenFileAnswer(uint16_t task);

    // A section or list of the body: the bytes from its offset to the end of the body, with the body left
    // locked (end with ReleaseSection). Empty, and no lock left, when the offset is 0 or lies outside.
    ByteSpan GetDirections(uint16_t task) { return Section(task, 34); }
    ByteSpan GetText(uint16_t task) { return Section(task, 36); }
    ByteSpan GetQuestion(uint16_t task) { return Section(task, 38); }
    ByteSpan GetFurtherAnswers(uint16_t task) { return Section(task, 40); }
    ByteSpan GetCorrectAnswers(uint16_t task) { return Section(task, 42); }
    void ReleaseSection(uint16_t task) { UnlockBody(task); }

    // ---- Labels and state
    uint16_t FindLabel(std::string_view label) const;
    std::string GetLabel(uint16_t task) const;
    std::string GetFirstLink(uint16_t task) const;
    std::string GetSecondLink(uint16_t task) const;
    uint16_t FindFirstLink(uint16_t task) const;
    uint16_t FindSecondLink(uint16_t task) const;
    bool IsDone(uint16_t task) const { return (Flags(task) & kFlagDone) != 0; }
    bool InPlayList(uint16_t task) const { return (Flags(task) & kPlayList) != 0; }
    bool InList(uint16_t list, uint16_t task) const;
    uint16_t Flags(uint16_t task) const;
    uint16_t NumberOrSize(uint16_t task) const;
    void SetCurrent(uint16_t task) { current_ = task; }
    uint16_t GetCurrent() const { return current_; }
    const TaskListEntry* Entry(uint16_t task) const;

    // ---- Lists (list = 1, 2 or 4)
    uint16_t GetHead(uint16_t list) const;
    // Single links; each needs the table locked by the caller (else onUnlockedLink and 0).
    uint16_t GetPrevTask(uint16_t list, uint16_t task);
    uint16_t GetNextTask(uint16_t list, uint16_t task);
    int SetPrevTask(uint16_t list, uint16_t task, uint16_t value);
    int SetNextTask(uint16_t list, uint16_t task, uint16_t value);
    int Remove(uint16_t list, uint16_t task);
    // Links the task as the new tail (moving it when it is in the list already).
    int Append(uint16_t list, uint16_t task);
    // Links the task right after `after` (0: as the new head; the tail, or a task not in the list: append).
    int Insert(uint16_t list, uint16_t task, uint16_t after);
    // The tasks of a list from head to tail.
    std::vector<uint16_t> Members(uint16_t list) const;

    // ---- Flow
    uint16_t NextToPlay();
    int MakeCurrent(uint16_t task, uint16_t other, bool moveOther);
    void Retire(uint16_t task);
    // The three label-list operations; with an empty label they step their cursor. The result is the
    // label of the task acted on, nothing when there was none.
    std::optional<std::string> PlayNext(std::string_view label);
    std::optional<std::string> Queue(std::string_view label);
    std::optional<std::string> SetAside(std::string_view label);
    // Rotates the play list until the labelled task is its head; 1 when a rotation happened (the caller
    // then resets the try count of the task being played).
    int SkipTo(std::string_view label);
    int RefillFromQueue();
    int Rotate();
    int RotateBack();
    void QueueOthers(uint16_t firstLinkIndex, uint16_t secondLinkIndex, uint16_t from);

    // Score of a scored task: its tries, its outcome and, for outcome 1, points = 1 / tries. 0 when the task
    // is not scored or has no try recorded.
    int GetScore(uint16_t task, uint16_t* tries, float* points, uint16_t* outcome);

private:
    bool Valid(uint16_t task) const { return task >= 1 && task <= count_ && task < entries_.size(); }
    static int Slot(uint16_t list);
    // The `links` word (prev or next) of `task` in `list` while the table is locked; null for no such list or
    // task, and for an unlocked table, which is reported to onUnlockedLink as `function`'s fault.
    uint16_t* LockedLink(uint16_t list, uint16_t task, uint16_t (TaskListEntry::*links)[3], const char* function);
    // A word of the task's body header: 0 (and *ok false) without a body; a signed one is -1 then.
    uint16_t BodyU16(uint16_t task, size_t at, bool* ok = nullptr);
    int16_t BodyI16(uint16_t task, size_t at);
    void PutBodyU16(uint16_t task, size_t at, uint16_t v);
    ByteSpan Section(uint16_t task, size_t offsetField);
    void Unlink(int slot, uint16_t list, uint16_t task);
    void Link(int slot, uint16_t list, uint16_t task, uint16_t after, bool atHead);
    std::optional<std::string> LabelOp(std::string_view label, uint16_t* cursor, int step);

    std::vector<TaskListEntry> entries_;
    uint16_t locks_ = 0;
    uint16_t start_ = 0;
    uint16_t end_ = 0;
    uint16_t count_ = 0;
    uint16_t firstGlue_ = 0;
    uint16_t current_ = 0;
    uint16_t playNextCursor_ = 0;
    uint16_t queueCursor_ = 0;
    uint16_t setAsideCursor_ = 0;
};

// Substitute labels under which a glue file's "0" and "end" tasks are kept, so that they never start or end
// the running lesson.
inline constexpr char kGlueStartLabel[] = "XXXXXXXXXXXXX0";
inline constexpr char kGlueEndLabel[] = "XXXXXXXXXXXXXe";

}  // namespace player
