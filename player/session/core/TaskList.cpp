// The task table and its lists.
#include "player/session/core/TaskList.h"

#include "lessonfile/core/Lesson.h"
#include "lessonfile/core/LessonNames.h"
#include "lessonfile/core/LessonReader.h"

#include <cstring>

namespace player {
namespace {

// Offsets of the body header fields.
constexpr size_t kFlagsAt = 16, kMaxTriesAt = 20, kGiveUpAt = 22, kAnswersAt = 24, kMaxLengthAt = 26,
                 kNumberAt = 28, kTriesUsedAt = 30, kOutcomeAt = 32;
// A body shorter than this header counts as having no fields at all: BodyU16, PutBodyU16 and
// Section test against it before they index any header offset.
constexpr size_t kBodyHeaderSize = lessonfile::kTaskBodyHeaderSize;

// Fills the whole field with zeros first, so the text is zero-terminated and no bytes of an
// earlier value remain. At most size - 1 bytes are kept: a 16-byte label field holds 15
// characters, the 10-byte glue name 9.
void CopyField(char* field, size_t size, std::string_view text) {
    std::memset(field, 0, size);
    std::memcpy(field, text.data(), text.size() < size - 1 ? text.size() : size - 1);
}

// Stops at the first zero or at the end of the field, so even a field without a terminator is not
// read past its size. The view points into the entry and lasts only as long as the entry stays
// where it is.
std::string_view FieldText(const char* field, size_t size) {
    size_t n = 0;
    while (n < size && field[n]) ++n;
    return std::string_view(field, n);
}

}  // namespace

// Maps a list's flag bit to its index in prev and next. Anything but exactly one known bit gives
// -1, which callers must test before they index.
int TaskList::Slot(uint16_t list) {
    switch (list) {
    case kPlayList: return 0;
    case kQueue: return 1;
    case kReserve: return 2;
    default: return -1;
    }
}

int TaskList::Create(uint16_t n) {
    if (n > lessonfile::kMaxTasks) return 0;
    // Drops the previous lesson's entries together with its start, end and cursors; a start index
    // left over would otherwise be taken for the new lesson's in BuildLists.
    Free();
    // One entry more than there are tasks, because entry 0 holds the list heads and the tasks
    // begin at 1.
    entries_.assign(size_t(n) + 1, TaskListEntry{});
    entries_[0].numberOrSize = n;
    count_ = n;
    locks_ = 1;
    return 1;
}

int TaskList::AddTask(uint16_t index, std::string_view label, std::string_view firstLink,
                      std::string_view secondLink, ByteSpan body) {
    if (!Exists() || locks_ == 0 || !Valid(index)) return 0;
    TaskListEntry& e = entries_[index];
    // The table takes its own copy of the bytes, so the caller's buffer may go away and later
    // writes to the header fields do not reach it.
    e.body = Bytes(body.begin(), body.end());
    e.bodyLocks = 0;
    CopyField(e.label, sizeof e.label, label);
    CopyField(e.firstLink, sizeof e.firstLink, firstLink);
    CopyField(e.secondLink, sizeof e.secondLink, secondLink);
    e.flags |= kFlagLoaded;
    // With several tasks labelled "0" the last one stored sets the start, while for "end" the
    // first one stored counts. Whether the two are in a sensible order is settled later, in
    // BuildLists.
    if (label == "0") start_ = index;
    if (label == "end" && end_ == 0) end_ = index;
    return 1;
}

// Needs the lock that Create took, and gives it back at the end, so a second call without a new
// lock returns 0. Example: with 5 tasks, "0" at 2 and "end" at 4, the play list becomes 2, 3, 4
// with task numbers 1, 2, 3, and the reserve becomes 1, 5.
int TaskList::BuildLists() {
    if (!Exists() || locks_ == 0) return 0;
    if (start_ == 0) start_ = 1;
    if (end_ == 0 || end_ < start_) {
        // An "end" before the start cannot end the sequence: the first "end" after the start does, else the
        // last task.
        end_ = 0;
        for (uint16_t i = start_; i <= count_ && end_ == 0; ++i)
            if (FieldText(entries_[i].label, kTaskLabelSize) == "end") end_ = i;
        if (end_ == 0) end_ = count_;
    }
    for (int s = 0; s < 3; ++s) entries_[0].next[s] = 0;
    if (count_ > 0) {
        for (uint16_t i = 1; i < start_; ++i) Append(kReserve, i);
        uint16_t number = 0;
        for (uint16_t i = start_; i <= end_; ++i) {
            Append(kPlayList, i);
            entries_[i].numberOrSize = ++number;
            // The number goes into the body header as well as the table entry, since GetTaskNumber
            // reads the body. A task whose body has no full header keeps only the number in its
            // entry.
            SetTaskNumber(i, number);
        }
        // The test for 0 ends the loop should the 16-bit index wrap after 65535.
        for (uint16_t i = uint16_t(end_ + 1); i <= count_ && i != 0; ++i) Append(kReserve, i);
    }
    entries_[0].numberOrSize = count_;
    --locks_;
    return 1;
}

// Works only on an unlocked table that already exists. Resizing may move the entries, so a pointer
// obtained from Entry() must not be kept across this call. Example: with 20 tasks, Grow(3) makes
// 21 the first glue index and 23 the new count.
int TaskList::Grow(uint16_t n) {
    if (!Exists() || locks_ != 0) return 0;
    if (uint32_t(count_) + n > lessonfile::kMaxTasks) return 0;
    const uint16_t old = count_;
    entries_.resize(size_t(old) + n + 1);
    firstGlue_ = uint16_t(old + 1);
    count_ = uint16_t(old + n);
    entries_[0].numberOrSize = count_;
    locks_ = 1;
    return 1;
}

int TaskList::AddGlueTask(uint16_t i, std::string_view glueName, std::string_view label,
                          std::string_view firstLink, std::string_view secondLink, uint16_t bodySize,
                          uint32_t bodyOffset) {
    if (!Exists() || locks_ == 0 || firstGlue_ == 0) return 0;
    // Added in 32 bits, so a large i cannot wrap round to a low index and overwrite a lesson task;
    // it fails the range test instead.
    const uint32_t index = uint32_t(firstGlue_) + i;
    if (index > count_) return 0;
    TaskListEntry& e = entries_[index];
    e = TaskListEntry{};
    // The extension of the file-name part goes; dots in folder names stay.
    CopyField(e.glueName, sizeof e.glueName, lessonfile::WithoutExtension(glueName));
    e.numberOrSize = bodySize;
    e.bodyOffset = bodyOffset;
    // FindLabel searches the whole table, so a glue task that kept "0" or "end" could be found
    // under the lesson's own marker labels.
    if (label == "0") label = kGlueStartLabel;
    else if (label == "end") label = kGlueEndLabel;
    CopyField(e.label, sizeof e.label, label);
    CopyField(e.firstLink, sizeof e.firstLink, firstLink);
    CopyField(e.secondLink, sizeof e.secondLink, secondLink);
    return 1;
}

// Every entry made by Grow goes into the reserve, in index order. Clearing firstGlue_ makes
// AddGlueTask and a repeated EndGrowth return 0 until the next Grow.
int TaskList::EndGrowth() {
    if (!Exists() || firstGlue_ == 0) return 0;
    for (uint32_t i = firstGlue_; i <= count_; ++i) Append(kReserve, uint16_t(i));
    if (locks_ > 0) --locks_;
    firstGlue_ = 0;
    return 1;
}

// Frees bodies without regard to their lock counts, so spans from LockBody or the section getters
// must no longer be in use. A glue body can be read again at the next LockBody; a lesson task has
// no glue name, so LoadBody cannot bring its body back.
void TaskList::FreeBodies() {
    for (size_t i = 1; i < entries_.size(); ++i) {
        TaskListEntry& e = entries_[i];
        if (e.flags & kFlagLoaded) {
            e.body.reset();
            e.bodyLocks = 0;
        }
    }
}

// Also the first step of Create. The try counters, the glue reader and the callback are not
// touched.
void TaskList::Free() {
    entries_.clear();
    locks_ = start_ = end_ = count_ = firstGlue_ = current_ = 0;
    playNextCursor_ = queueCursor_ = setAsideCursor_ = 0;
}

void TaskList::LockTable() {
    if (Exists()) ++locks_;
}

void TaskList::UnlockTable() {
    if (locks_ > 0) --locks_;
}

// ---- Bodies

int TaskList::LoadBody(uint16_t task) {
    // Only glue tasks can be loaded here: the entry must carry a glue name, and its numberOrSize
    // is then the body size, not a task number. The entry changes only after the checks have
    // passed, so a failed read leaves it as it was.
    if (!Valid(task) || !glueReader) return 0;
    TaskListEntry& e = entries_[task];
    std::string name(FieldText(e.glueName, sizeof e.glueName));
    if (name.empty()) return 0;
    std::optional<Bytes> body = glueReader->ReadBody(name, e.bodyOffset, e.numberOrSize);
    if (!body || body->size() != e.numberOrSize) return 0;
    // The file may have changed since its directory was read: the body is checked again.
    lessonfile::ReadError error;
    if (!lessonfile::ReadTaskBody(*body, &error)) return 0;
    e.body = std::move(*body);
    e.bodyLocks = 0;
    e.flags |= kFlagLoaded;
    return 1;
}

// The span points into the body owned by the table and stays usable until that body is freed or
// replaced. Unlocking only lowers the count; the bytes stay in memory, so a glue file is not read
// again for each field.
ByteSpan TaskList::LockBody(uint16_t task) {
    if (!Valid(task)) return {};
    TaskListEntry& e = entries_[task];
    if (!e.body && !LoadBody(task)) return {};
    ++e.bodyLocks;
    return *e.body;
}

void TaskList::UnlockBody(uint16_t task) {
    if (!Valid(task)) return;
    TaskListEntry& e = entries_[task];
    if (e.bodyLocks > 0) --e.bodyLocks;
}

uint16_t TaskList::BodyLocks(uint16_t task) const { return Valid(task) ? entries_[task].bodyLocks : 0; }

uint16_t TaskList::BodyU16(uint16_t task, size_t at, bool* ok) {
    ByteSpan b = LockBody(task);
    const bool there = b.size() >= kBodyHeaderSize;
    if (ok) *ok = there;
    // Header words are stored low byte first: the bytes 2C 01 give 0x012C, which is 300.
    uint16_t v = there ? uint16_t(b[at] | b[at + 1] << 8) : 0;
    if (!b.empty()) UnlockBody(task);
    return v;
}

// The ok flag separates a missing body from a stored 0, which BodyU16 alone reports alike.
int16_t TaskList::BodyI16(uint16_t task, size_t at) {
    bool ok = false;
    const uint16_t v = BodyU16(task, at, &ok);
    return ok ? int16_t(v) : int16_t(-1);
}

void TaskList::PutBodyU16(uint16_t task, size_t at, uint16_t v) {
    if (LockBody(task).size() >= kBodyHeaderSize) {
        Bytes& b = *entries_[task].body;
        b[at] = uint8_t(v);
        b[at + 1] = uint8_t(v >> 8);
    }
    // LockBody raised the count whenever a body is present, even one too short to write to, so the
    // unlock depends on the body and not on the write.
    if (Valid(task) && entries_[task].body) UnlockBody(task);
}

// The 32-bit flags lie as two words, the low one first, at offsets 16 and 18. Without a body the
// result is 0, so every flag test on such a task fails.
uint32_t TaskList::GetFlags(uint16_t task) {
    bool ok = false;
    uint32_t lo = BodyU16(task, kFlagsAt, &ok);
    uint32_t hi = BodyU16(task, kFlagsAt + 2, &ok);
    return ok ? lo | hi << 16 : 0;
}

int16_t TaskList::GetMaxTries(uint16_t task) { return BodyI16(task, kMaxTriesAt); }

uint16_t TaskList::GetGiveUpTries(uint16_t task) { return BodyU16(task, kGiveUpAt); }

int16_t TaskList::GetAnswerCount(uint16_t task) { return BodyI16(task, kAnswersAt); }

uint16_t TaskList::GetMaxAnswerLength(uint16_t task) { return BodyU16(task, kMaxLengthAt); }

uint16_t TaskList::GetTaskNumber(uint16_t task) { return BodyU16(task, kNumberAt); }

void TaskList::SetTaskNumber(uint16_t task, uint16_t number) { PutBodyU16(task, kNumberAt, number); }

uint16_t TaskList::GetTriesUsed(uint16_t task) { return BodyU16(task, kTriesUsedAt); }

// The outcome is read here, so SetOutcome must come before this call for a given-up task to stay
// uncounted. Each call with 1, 2 or 3 adds to a counter, even when the same value is stored again;
// higher values are stored but not counted.
void TaskList::SetTriesUsed(uint16_t task, uint16_t used) {
    PutBodyU16(task, kTriesUsedAt, used);
    const uint32_t flags = GetFlags(task);
    // A given-up task is counted at no try; one that ran out of tries counts under the try it ended on.
    // A task that wants several answers counts once, under its try, as any other.
    if (!(flags & kTaskScored) || GetOutcome(task) == 2) return;
    if (used == 1) ++tries.first;
    else if (used == 2) ++tries.second;
    else if (used == 3) ++tries.third;
}

uint16_t TaskList::GetOutcome(uint16_t task) { return BodyU16(task, kOutcomeAt); }

void TaskList::SetOutcome(uint16_t task, uint16_t outcome) { PutBodyU16(task, kOutcomeAt, outcome); }

bool TaskList::FirstSpokenFileAnswer(uint16_t task) {
    if (!Valid(task) || entries_[task].spokenFileJudged) return false;
    entries_[task].spokenFileJudged = true;
    return true;
}

// On success the lock from LockBody is passed on to the caller, who gives it back through
// ReleaseSection; the failing paths for a non-empty body release it here. The span runs to the end
// of the body and not to the end of the section, so the reader must find that end itself.
ByteSpan TaskList::Section(uint16_t task, size_t offsetField) {
    ByteSpan b = LockBody(task);
    if (b.size() < kBodyHeaderSize) {
        if (!b.empty()) UnlockBody(task);
        return {};
    }
    const size_t offset = size_t(b[offsetField] | b[offsetField + 1] << 8);
    if (offset == 0 || offset >= b.size()) {
        UnlockBody(task);
        return {};
    }
    return b.subspan(offset);
}

// ---- Labels and state

uint16_t TaskList::FindLabel(std::string_view label) const {
    // An empty name would otherwise match the first task without a label, and every task with an
    // empty link would seem to lead there.
    if (label.empty()) return 0;
    // The lowest index wins among equal labels, so a lesson task is found before a glue task added
    // later under the same label.
    for (uint16_t i = 1; i <= count_ && i < entries_.size(); ++i)
        if (FieldText(entries_[i].label, kTaskLabelSize) == label) return i;
    return 0;
}

std::string TaskList::GetLabel(uint16_t task) const {
    return Valid(task) ? std::string(FieldText(entries_[task].label, kTaskLabelSize)) : std::string();
}
std::string TaskList::GetFirstLink(uint16_t task) const {
    return Valid(task) ? std::string(FieldText(entries_[task].firstLink, kTaskLabelSize)) : std::string();
}
std::string TaskList::GetSecondLink(uint16_t task) const {
    return Valid(task) ? std::string(FieldText(entries_[task].secondLink, kTaskLabelSize)) : std::string();
}
uint16_t TaskList::FindFirstLink(uint16_t task) const { return FindLabel(GetFirstLink(task)); }
uint16_t TaskList::FindSecondLink(uint16_t task) const { return FindLabel(GetSecondLink(task)); }

uint16_t TaskList::Flags(uint16_t task) const { return Valid(task) ? entries_[task].flags : 0; }
uint16_t TaskList::NumberOrSize(uint16_t task) const {
    // Unlike the other getters this one accepts entry 0, whose value is the number of tasks.
    return task < entries_.size() ? entries_[task].numberOrSize : 0;
}
const TaskListEntry* TaskList::Entry(uint16_t task) const { return Valid(task) ? &entries_[task] : nullptr; }

// Slot refuses combined bits: a list value of 3 would otherwise be true for a task in either the
// play list or the queue.
bool TaskList::InList(uint16_t list, uint16_t task) const { return Slot(list) >= 0 && (Flags(task) & list) != 0; }

// ---- Lists

uint16_t TaskList::GetHead(uint16_t list) const {
    int s = Slot(list);
    return s >= 0 && Exists() ? entries_[0].next[s] : 0;
}

// Entry 0 is allowed as a task here, so the next link of task 0 is the list's head. The lock is
// tested first, so an unlocked table is reported even when the list or task is wrong too.
uint16_t* TaskList::LockedLink(uint16_t list, uint16_t task, uint16_t (TaskListEntry::*links)[3], const char* function) {
    const int s = Slot(list);
    if (locks_ == 0) {
        if (onUnlockedLink) onUnlockedLink(function);
        return nullptr;
    }
    return s >= 0 && task < entries_.size() ? &(entries_[task].*links)[s] : nullptr;
}

uint16_t TaskList::GetPrevTask(uint16_t list, uint16_t task) {
    const uint16_t* link = LockedLink(list, task, &TaskListEntry::prev, "Tl_GetPrevTask");
    return link ? *link : 0;
}

uint16_t TaskList::GetNextTask(uint16_t list, uint16_t task) {
    const uint16_t* link = LockedLink(list, task, &TaskListEntry::next, "Tl_GetNextTask");
    return link ? *link : 0;
}

// Writes this one link only. The neighbour's opposite link and the task's list flag stay as they
// are, so a caller who relinks by hand must keep them matching. A value of 0 is accepted.
int TaskList::SetPrevTask(uint16_t list, uint16_t task, uint16_t value) {
    uint16_t* link = LockedLink(list, task, &TaskListEntry::prev, "Tl_SetPrevTask");
    if (!link || value > count_) return 0;
    *link = value;
    return 1;
}

int TaskList::SetNextTask(uint16_t list, uint16_t task, uint16_t value) {
    uint16_t* link = LockedLink(list, task, &TaskListEntry::next, "Tl_SetNextTask");
    if (!link || value > count_) return 0;
    *link = value;
    return 1;
}

// The task must be in the list. Example with 3, 5, 7, where the prev of 3 is the tail 7: taking
// out 3 makes 5 the head and hands it 7 as prev; taking out 7 instead sets the prev of 3 to 5 and
// the next of 5 to 0.
void TaskList::Unlink(int s, uint16_t list, uint16_t task) {
    TaskListEntry& e = entries_[task];
    uint16_t& head = entries_[0].next[s];
    if (head == task) {
        head = e.next[s];
        if (head != 0) entries_[head].prev[s] = e.prev[s];
    } else {
        const uint16_t p = e.prev[s], n = e.next[s];
        if (n != 0) entries_[n].prev[s] = p;
        else if (head != 0) entries_[head].prev[s] = p;
        if (p != 0) entries_[p].next[s] = n;
    }
    // The links are cleared here, so a loop that removes tasks as it walks has to read the next
    // link beforehand.
    e.prev[s] = e.next[s] = 0;
    e.flags = uint16_t(e.flags & ~list);
}

// The task must not be in the list yet, and `after` must be 0 or a member; Append and Insert see
// to both. Each branch keeps the head's prev pointing at the tail, which is what makes appending
// possible without a walk.
void TaskList::Link(int s, uint16_t list, uint16_t task, uint16_t after, bool atHead) {
    TaskListEntry& e = entries_[task];
    uint16_t& head = entries_[0].next[s];
    e.flags |= list;
    if (head == 0) {  // an empty list: the task is head and tail
        head = task;
        e.prev[s] = task;
        e.next[s] = 0;
        return;
    }
    const uint16_t tail = entries_[head].prev[s];
    if (atHead) {
        // The tail does not change here, so its index moves from the old head's prev to the new
        // head's. In a list of one the old head is itself the tail, and its prev becomes the new
        // task.
        e.prev[s] = tail;
        e.next[s] = head;
        entries_[head].prev[s] = task;
        head = task;
    } else if (after == 0 || after == tail) {  // append
        e.prev[s] = tail;
        e.next[s] = 0;
        entries_[tail].next[s] = task;
        entries_[head].prev[s] = task;
    } else {
        // Never 0, because the case where `after` is the tail was taken by the branch above;
        // otherwise the next lines would write into entry 0.
        const uint16_t n = entries_[after].next[s];
        e.prev[s] = after;
        e.next[s] = n;
        entries_[n].prev[s] = task;
        entries_[after].next[s] = task;
    }
}

int TaskList::Remove(uint16_t list, uint16_t task) {
    int s = Slot(list);
    if (s < 0 || !Valid(task) || !(entries_[task].flags & list)) return 0;
    Unlink(s, list, task);
    return 1;
}

int TaskList::Append(uint16_t list, uint16_t task) {
    int s = Slot(list);
    if (s < 0 || !Valid(task)) return 0;
    if (entries_[task].flags & list) Unlink(s, list, task);
    Link(s, list, task, 0, false);
    return 1;
}

int TaskList::Insert(uint16_t list, uint16_t task, uint16_t after) {
    int s = Slot(list);
    // A task cannot follow itself: it is unlinked before it is linked again, and the anchor would
    // be gone.
    if (s < 0 || !Valid(task) || after == task) return 0;
    if (entries_[task].flags & list) Unlink(s, list, task);
    if (after != 0 && !(Valid(after) && (entries_[after].flags & list))) Link(s, list, task, 0, false);
    else Link(s, list, task, after, after == 0);
    return 1;
}

std::vector<uint16_t> TaskList::Members(uint16_t list) const {
    std::vector<uint16_t> out;
    int s = Slot(list);
    if (s < 0 || !Exists()) return out;
    // The size test ends the walk after count_ + 1 steps should links set by hand form a ring. The
    // result is a copy, so callers may relink the tasks while going through it.
    for (uint16_t t = entries_[0].next[s]; t != 0 && out.size() <= count_; t = entries_[t].next[s]) out.push_back(t);
    return out;
}

// ---- Flow

uint16_t TaskList::NextToPlay() {
    if (!Exists()) return 0;
    // Every pass takes one task out of the play list or refills it from the queue once, so this ends.
    for (;;) {
        uint16_t head = GetHead(kPlayList);
        if (head == 0) {
            RefillFromQueue();
            head = GetHead(kPlayList);
            if (head == 0) return 0;
        }
        if ((GetFlags(head) & kTaskRepeatable) || !IsDone(head)) return head;
        Remove(kPlayList, head);
        if (!InList(kReserve, head)) Append(kReserve, head);
    }
}

// Example: with the play list 4, 5, 6, MakeCurrent(9, 4, true) first moves 4 to the tail and then
// puts 9 in front, giving 9, 5, 6, 4. A task brought in from the reserve stays linked there as
// well.
int TaskList::MakeCurrent(uint16_t task, uint16_t other, bool moveOther) {
    if (!Valid(task) || GetHead(kPlayList) == task) return 0;
    if (moveOther && Valid(other)) Append(kPlayList, other);
    Insert(kPlayList, task, 0);
    return 1;
}

void TaskList::Retire(uint16_t task) {
    if (!Valid(task)) return;
    entries_[task].flags |= kFlagDone;
    Remove(kPlayList, task);
    // Append would move a task already in the reserve to its end; the test lets it keep its place.
    if (!InList(kReserve, task)) Append(kReserve, task);
}

// A label sets the cursor to its task, and an empty label continues from there. With the cursor at
// 5, play next acts on 4 and leaves 4, queue acts on 6 and leaves 6, and set aside acts on 5 and
// leaves 6. An unknown label leaves the cursor alone.
std::optional<std::string> TaskList::LabelOp(std::string_view label, uint16_t* cursor, int step) {
    uint16_t task = 0;
    if (!label.empty()) {
        task = FindLabel(label);
        if (task == 0) return std::nullopt;
        *cursor = task;
        return std::string(label);
    }
    if (step < 0) {  // play next: one step back
        if (*cursor < 2) return std::nullopt;
        --*cursor;
        task = *cursor;
    } else if (step > 0) {  // queue: one step forward
        if (*cursor == 0) return std::nullopt;
        ++*cursor;
        task = *cursor;
    } else {  // set aside: this one, then step forward
        if (*cursor == 0) return std::nullopt;
        task = (*cursor)++;
    }
    // Past the last task the cursor goes back to 0, so further empty labels give nothing until a
    // label sets it again.
    if (task > count_) {
        *cursor = 0;
        return std::nullopt;
    }
    return GetLabel(task);
}

// Stepping back suits insertion at the head: "the label of 5" followed by two empty labels acts on
// 5, 4 and 3, and the play list then begins 3, 4, 5. A task that is also in the queue stays there.
std::optional<std::string> TaskList::PlayNext(std::string_view label) {
    if (!Exists()) return std::nullopt;
    auto result = LabelOp(label, &playNextCursor_, -1);
    if (!result) return std::nullopt;
    const uint16_t task = label.empty() ? playNextCursor_ : FindLabel(label);
    if (!Valid(task)) return std::nullopt;
    Insert(kPlayList, task, 0);  // a task already in the play list moves to its head
    Remove(kReserve, task);
    return result;
}

// Steps forward because tasks are appended: a label for task 5 and two empty labels queue 5, 6, 7
// in that order. A task in the play list stays in it.
std::optional<std::string> TaskList::Queue(std::string_view label) {
    if (!Exists()) return std::nullopt;
    auto result = LabelOp(label, &queueCursor_, 1);
    if (!result) return std::nullopt;
    const uint16_t task = label.empty() ? queueCursor_ : FindLabel(label);
    if (!Valid(task)) return std::nullopt;
    Append(kQueue, task);  // a task already queued moves to the end of the queue
    Remove(kReserve, task);
    return result;
}

std::optional<std::string> TaskList::SetAside(std::string_view label) {
    if (!Exists()) return std::nullopt;
    // LabelOp moves this cursor past the task it acts on, so the index has to be saved before the
    // call.
    const uint16_t before = setAsideCursor_;
    auto result = LabelOp(label, &setAsideCursor_, 0);
    if (!result) return std::nullopt;
    const uint16_t task = label.empty() ? before : FindLabel(label);
    if (!Valid(task)) return std::nullopt;
    Remove(kPlayList, task);
    Remove(kQueue, task);
    if (!InList(kReserve, task)) Append(kReserve, task);
    if (GetHead(kPlayList) == 0) RefillFromQueue();
    return result;
}

int TaskList::SkipTo(std::string_view label) {
    const uint16_t task = FindLabel(label);
    // The play-list test is what lets the loop below end: each rotation brings up the next member,
    // so a member must reach the head. Example: 2, 3, 4, 5 skipped to 4 becomes 4, 5, 2, 3.
    if (!Valid(task) || !InPlayList(task) || GetHead(kPlayList) == task) return 0;
    while (GetHead(kPlayList) != task) Rotate();
    return 1;
}

// Clears the play list even when the queue turns out to be empty, and the tasks cleared do not go
// to the reserve. NextToPlay and SetAside call it only with an empty play list. The queue's order
// is kept.
int TaskList::RefillFromQueue() {
    if (!Exists()) return 0;
    for (uint16_t t : Members(kPlayList)) Remove(kPlayList, t);
    std::vector<uint16_t> queued = Members(kQueue);
    if (queued.empty()) return 0;
    for (uint16_t t : queued) {
        Remove(kQueue, t);
        Append(kPlayList, t);
    }
    return 1;
}

int TaskList::Rotate() {
    const uint16_t head = GetHead(kPlayList);
    if (head == 0 || entries_[head].next[0] == 0) return 0;
    Append(kPlayList, head);
    return 1;
}

// The head's prev is the tail, which becomes the new head: 2, 3, 4 turns into 4, 2, 3. An empty
// list or a single task gives 0, as in Rotate.
int TaskList::RotateBack() {
    const uint16_t head = GetHead(kPlayList);
    if (head == 0 || entries_[head].next[0] == 0) return 0;
    Insert(kPlayList, entries_[head].prev[0], 0);
    return 1;
}

// Goes through the play list after `from`, or all of it when `from` is not in it. Grouped tasks
// whose two links lead to the given indices stay; the others move to the front of the queue in
// their order. Example: play list 1 to 5, from 1, only 3 matching, queue 8: the play list becomes
// 1, 3 and the queue 2, 4, 5, 8.
void TaskList::QueueOthers(uint16_t firstLinkIndex, uint16_t secondLinkIndex, uint16_t from) {
    if (!Exists()) return;
    uint16_t t = Valid(from) && InPlayList(from) ? entries_[from].next[0] : GetHead(kPlayList);
    uint16_t lastQueued = 0;
    while (t != 0) {
        const uint16_t next = entries_[t].next[0];
        if (FindFirstLink(t) == firstLinkIndex && FindSecondLink(t) == secondLinkIndex &&
            (GetFlags(t) & kTaskGrouped)) {
            from = t;
        } else {
            Remove(kPlayList, t);
            // The first task moved has lastQueued 0 and becomes the queue's head; each later one
            // follows the one before, so they do not end up reversed.
            Insert(kQueue, t, lastQueued);
            lastQueued = t;
        }
        t = next;
    }
}

int TaskList::GetScore(uint16_t task, uint16_t* triesOut, float* points, uint16_t* outcome) {
    if (!(GetFlags(task) & kTaskScored) || !triesOut) return 0;
    *triesOut = GetTriesUsed(task);
    // The tries have been stored by now, even when the result is 0. Refusing a count of 0 also
    // protects the division below: outcome 1 after 2 tries gives 0.5, any other outcome 0.
    if (*triesOut < 1 || !points) return 0;
    const uint16_t o = GetOutcome(task);
    if (outcome) *outcome = o;
    *points = o == 1 ? 1.0f / float(*triesOut) : 0.0f;
    return 1;
}

}  // namespace player
