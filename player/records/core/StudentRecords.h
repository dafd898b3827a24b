// Student records: the class files that name the students and their classes, and the two logs written per
// lesson file in a class's records folder (one line per lesson run, one line per judged action).
//
// Every text here is UTF-16. The class files have no byte-order mark; the logs begin with one. Nothing here
// touches the file system: the Windows side reads and appends the files and hands their text in.
#pragma once

#include "base/core/ByteCursor.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace records {

using base::Bytes;
using base::ByteSpan;

inline constexpr size_t kMaxStudents = 500;
inline constexpr size_t kMaxClasses = 100;
inline constexpr size_t kMaxField = 255;
inline constexpr size_t kMaxClassNote = 20;   // the fourth field of a class record
// A login may be as long as the list's field: a shorter limit in the login box cut long logins, which then
// never matched.
inline constexpr size_t kMaxLogin = kMaxField;
inline constexpr size_t kMaxPassword = 20;

struct Student {
    std::u16string number;     // "1" for the first student of the file, then "2", "3", ...
    std::u16string login, password, className, mode, unused;
};

struct ClassRecord {
    std::u16string className, lessonFolder, recordsFolder, note;
};

// The fields of a class file: the runs between commas, tabs, line feeds, vertical tabs and carriage returns
// (a run of several separators separates once, so there are no empty fields).
std::vector<std::u16string> SplitFields(std::u16string_view text);

// Every five fields form a student, every four a class, counted across lines. Each field keeps at most 255
// characters (the class note 20); at most 500 students and 100 classes are kept and an incomplete last
// group is dropped.
std::vector<Student> ParseStudents(std::u16string_view text);
std::vector<ClassRecord> ParseClasses(std::u16string_view text);

// The first student whose login equals the typed one (case counts) and whose password field keeps the typed
// password (hashed, or as text until the student's first login); null for none. A hashed entry of the login
// whose salt or rounds differ from those of the login's first hashed entry is not checked (see PasswordHash.h).
const Student* FindStudent(const std::vector<Student>& students, std::u16string_view login,
                           std::u16string_view password);
// The first class record, in file order, whose class is the student's class itself; null for none.
const ClassRecord* FindClass(const std::vector<ClassRecord>& classes, std::u16string_view className);

// The logs a student's mode asks for: 1 the lesson log, 2 the capture log, 3 both, anything else none.
int ModeOf(std::u16string_view modeField);
inline bool KeepsLessonLog(int mode) { return mode == 1 || mode == 3; }
inline bool KeepsCaptureLog(int mode) { return mode == 2 || mode == 3; }

// The decimal digits of num / den after the point, exactly (long division), `digits` of them.
std::string FractionDigits(uint64_t num, uint64_t den, int digits);
// Whole days from 30 December 1899 to the given date of the proleptic Gregorian calendar.
int64_t DaysSince1899(int year, int month, int day);
// A log's DATE/TIME: the day number, a point, and the part of the day since midnight in 20 digits.
std::u16string DateTimeText(int year, int month, int day, uint32_t msOfDay);
// A capture line's TIME_ON_TASK: the milliseconds as a part of a day, "0." and 30 digits (whole days in
// front of the point for a task left open longer than that).
std::u16string TimeOnTaskText(uint64_t ms);

// A log's text without its byte-order mark (an odd last byte is dropped).
std::u16string DecodeLog(ByteSpan bytes);
// UTF-16LE bytes of `text`; with `mark`, the byte-order mark first.
Bytes EncodeUtf16(std::u16string_view text, bool mark = false);

std::u16string LessonLogHeader();
std::u16string CaptureLogHeader();

// 1 + the number of lines of `log` whose first field is the login.
uint32_t NextLessonAttempt(std::u16string_view log, std::u16string_view login);
// The lesson run counter after reading a capture log: for each of the login's lines whose LESSON_ATTEMPT is at
// least the counter, the counter becomes that attempt + 1.
uint32_t RunCounterAfter(std::u16string_view log, std::u16string_view login, uint32_t counter);

std::u16string LessonLogLine(std::u16string_view login, uint32_t attempt, std::u16string_view dateTime,
                             unsigned correct, unsigned attempted);
std::u16string CaptureLogLine(std::u16string_view login, std::u16string_view dateTime, uint32_t run,
                              std::u16string_view task, uint32_t taskAttempt, std::u16string_view verdict,
                              std::u16string_view action, std::u16string_view timeOnTask);

// The capture log's state over one lesson run.
struct CaptureState {
    std::u16string previousLabel;
    uint32_t taskAttempt = 1;
    uint32_t runCounter = 1;
    bool opened = false;
    bool seenTask = false;

    // The task attempt of a line for the task `label`: 1 for a new task, one more while it stays the same.
    uint32_t NextTaskAttempt(std::u16string_view label);
    // A new lesson run: counters from 1, the log to be read again, and no task seen yet.
    void Reset() { *this = CaptureState{}; }
};

}  // namespace records
