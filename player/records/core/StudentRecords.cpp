/*
 * Turns the text of the student and class lists into records, checks a login against them, and
 * reads and builds the lines of the lesson and capture logs. SplitFields() cuts a list into
 * non-empty fields, which the parsers take in groups of fixed size. The attempt counters work on
 * decoded log text and rely on a tab after every field, the form in which the two line builders
 * write. The functions keep nothing between calls; CaptureState alone remembers the previous task.
 */
#include "player/records/core/StudentRecords.h"

#include "player/records/core/PasswordHash.h"

#include <array>
#include <optional>

namespace records {

namespace {

// A space does not separate, so a login or class name may contain one. HashStudentPassword()
// counts fields by its own copy of this set, and the two must change together.
bool IsSeparator(char16_t c) { return c == u',' || c == u'\t' || c == u'\n' || c == u'\v' || c == u'\r'; }

std::u16string Clip(std::u16string s, size_t max) {
    if (s.size() > max) s.resize(max);
    return s;
}

std::u16string Decimal(uint64_t v) {
    const std::string digits = std::to_string(v);
    return std::u16string(digits.begin(), digits.end());
}

// The fields of one log line, each ended by a tab (the text after the last tab is not a field).
std::vector<std::u16string_view> LineFields(std::u16string_view line) {
    // The views point into the log text, so they are valid only as long as it is.
    std::vector<std::u16string_view> fields;
    size_t at = 0;
    for (size_t tab = line.find(u'\t'); tab != std::u16string_view::npos; tab = line.find(u'\t', at)) {
        fields.push_back(line.substr(at, tab - at));
        at = tab + 1;
    }
    return fields;
}

// Blank lines are handed to f too, so it must cope with a line without fields. A final line feed
// does not produce an extra empty line.
template <class F>
void ForEachLine(std::u16string_view log, F f) {
    while (!log.empty()) {
        const size_t end = log.find(u'\n');
        std::u16string_view line = log.substr(0, end);
        if (!line.empty() && line.back() == u'\r') line.remove_suffix(1);
        f(line);
        // Without this break end + 1 would wrap to 0, nothing would be removed, and the last line
        // would be visited forever.
        if (end == std::u16string_view::npos) break;
        log.remove_prefix(end + 1);
    }
}

}  // namespace

// A run of separators counts as one: "a,,b" gives two fields. An empty field therefore cannot be
// written in a list; leaving one out shifts all that follow.
std::vector<std::u16string> SplitFields(std::u16string_view text) {
    std::vector<std::u16string> fields;
    size_t i = 0;
    while (i < text.size()) {
        while (i < text.size() && IsSeparator(text[i])) ++i;
        const size_t start = i;
        while (i < text.size() && !IsSeparator(text[i])) ++i;
        if (i > start) fields.emplace_back(text.substr(start, i - start));
    }
    return fields;
}

std::vector<Student> ParseStudents(std::u16string_view text) {
    const std::vector<std::u16string> f = SplitFields(text);
    std::vector<Student> students;
    // Only whole groups of five count: 12 fields give two students and the last two fields are
    // ignored.
    for (size_t i = 0; i + 5 <= f.size() && students.size() < kMaxStudents; i += 5) {
        Student s;
        // The number is the student's place in the list, from 1, and is not read from the text.
        s.number = Decimal(students.size() + 1);
        s.login = Clip(f[i], kMaxField);
        s.password = Clip(f[i + 1], kMaxField);
        s.className = Clip(f[i + 2], kMaxField);
        s.mode = Clip(f[i + 3], kMaxField);
        s.unused = Clip(f[i + 4], kMaxField);
        students.push_back(std::move(s));
    }
    return students;
}

std::vector<ClassRecord> ParseClasses(std::u16string_view text) {
    const std::vector<std::u16string> f = SplitFields(text);
    std::vector<ClassRecord> classes;
    for (size_t i = 0; i + 4 <= f.size() && classes.size() < kMaxClasses; i += 4)
        classes.push_back({Clip(f[i], kMaxField), Clip(f[i + 1], kMaxField), Clip(f[i + 2], kMaxField),
                           Clip(f[i + 3], kMaxClassNote)});
    return classes;
}

// The first matching entry in list order wins. The result points into students and is valid only
// while that vector is unchanged; null means no match.
const Student* FindStudent(const std::vector<Student>& students, std::u16string_view login,
                           std::u16string_view password) {
    // One attempt derives at most one hash: the one of the first hashed entry of the login. Later entries of
    // the login with the same salt and rounds (as the player writes them) are checked against it; one with
    // others would cost a hash more each, and a list naming one login 500 times would hold the login box for
    // minutes, so it matches nothing.
    std::optional<HashedField> derivedFor;
    std::array<uint8_t, 32> derived{};
    for (const Student& s : students) {
        if (s.login != login) continue;
        if (!IsHashedPassword(s.password)) {
            if (s.password == password) return &s;
            continue;
        }
        const std::optional<HashedField> h = ReadHashedField(s.password);
        // An unreadable hash matches nothing, and it does not become the entry whose salt and
        // rounds the later ones must share.
        if (!h) continue;
        if (!derivedFor) {
            derived = DeriveKey(password, *h);
            derivedFor = h;
        } else if (h->salt != derivedFor->salt || h->iterations != derivedFor->iterations) {
            continue;
        }
        if (DerivedKeyIs(derived, h->stored)) return &s;
    }
    return nullptr;
}

const ClassRecord* FindClass(const std::vector<ClassRecord>& classes, std::u16string_view className) {
    for (const ClassRecord& c : classes)
        if (c.className == className) return &c;
    return nullptr;
}

// Exactly one digit from 1 to 3 is a mode: "2" gives 2, while "4", "12" and an empty text give 0.
int ModeOf(std::u16string_view modeField) {
    if (modeField.size() != 1) return 0;
    const char16_t c = modeField[0];
    return c >= u'1' && c <= u'3' ? int(c - u'0') : 0;
}

// Long division, one decimal at a time, cut off and not rounded. For 21,600,000 of 86,400,000 the
// steps give 2, then 5, then zeros. den must not be 0, and must be small enough that ten times a
// remainder fits in 64 bits.
std::string FractionDigits(uint64_t num, uint64_t den, int digits) {
    std::string out;
    num %= den;
    for (int i = 0; i < digits; ++i) {
        num *= 10;
        out += char('0' + num / den);
        num %= den;
    }
    return out;
}

int64_t DaysSince1899(int year, int month, int day) {
    // Days from 1 March of year 0, counted in 400-year eras, less the same count for 30 December 1899.
    auto civil = [](int64_t y, int64_t m, int64_t d) {
        // January and February count as months of the year before, which puts the leap day at the
        // end of the year. 1 January 1900 becomes day 306 of year 1899 and 30 December 1899 day
        // 304, so the result is 2.
        y -= m <= 2;
        const int64_t era = (y >= 0 ? y : y - 399) / 400;
        const int64_t yoe = y - era * 400;
        const int64_t doy = (153 * (m + (m > 2 ? -3 : 9)) + 2) / 5 + d - 1;
        const int64_t doe = yoe * 365 + yoe / 4 - yoe / 100 + doy;
        return era * 146097 + doe;
    };
    return civil(year, month, day) - civil(1899, 12, 30);
}

// Whole days before the point, the part of the day after it: noon on 1 January 1900 gives "2.5"
// followed by 19 zeros. Integer digits avoid the rounding of a double. A msOfDay of a day or more
// carries into the whole part.
std::u16string DateTimeText(int year, int month, int day, uint32_t msOfDay) {
    constexpr uint64_t kDay = 86'400'000;
    const std::string text = std::to_string(DaysSince1899(year, month, day) + int64_t(msOfDay / kDay)) + "." +
                             FractionDigits(msOfDay, kDay, 20);
    return std::u16string(text.begin(), text.end());
}

// The time in days, so 129,600,000 ms gives "1.5" followed by 29 zeros.
std::u16string TimeOnTaskText(uint64_t ms) {
    constexpr uint64_t kDay = 86'400'000;
    const std::string text = std::to_string(ms / kDay) + "." + FractionDigits(ms, kDay, 30);
    return std::u16string(text.begin(), text.end());
}

std::u16string DecodeLog(ByteSpan bytes) {
    std::u16string text;
    text.reserve(bytes.size() / 2);
    // The bound i + 1 leaves out an odd last byte, as a torn write would leave it.
    for (size_t i = 0; i + 1 < bytes.size(); i += 2) text += char16_t(bytes[i] | bytes[i + 1] << 8);
    if (!text.empty() && text[0] == u'\xFEFF') text.erase(0, 1);
    return text;
}

Bytes EncodeUtf16(std::u16string_view text, bool mark) {
    Bytes out;
    out.reserve(text.size() * 2 + 2);
    if (mark) out.insert(out.end(), {0xFF, 0xFE});
    for (char16_t c : text) {
        out.push_back(uint8_t(c & 0xFF));
        out.push_back(uint8_t(c >> 8));
    }
    return out;
}

std::u16string LessonLogHeader() { return u"USERID\tLESSON_ATTEMPT\tDATE/TIME\tNUMBER_CORRECT\tNUMBER_ATTEMPTED\t\n"; }

std::u16string CaptureLogHeader() {
    return u"USERID\tDATE/TIME\tLESSON_ATTEMPT\tTASK\tTASK_ATTEMPT\tCORRECT/INCORRECT\tACTION\tTIME_ON_TASK\t\n";
}

// One more than the lines already logged for this login: two earlier lines give 3.
uint32_t NextLessonAttempt(std::u16string_view log, std::u16string_view login) {
    uint32_t n = 1;
    ForEachLine(log, [&](std::u16string_view line) {
        const std::vector<std::u16string_view> f = LineFields(line);
        if (!f.empty() && f[0] == login) ++n;
    });
    return n;
}

// Raises the counter past the highest attempt logged for the login and never lowers it: with 3
// passed in, a logged 5 gives 6 and a logged 2 leaves 3.
uint32_t RunCounterAfter(std::u16string_view log, std::u16string_view login, uint32_t counter) {
    ForEachLine(log, [&](std::u16string_view line) {
        const std::vector<std::u16string_view> f = LineFields(line);
        // The third field holds the attempt in the capture log's layout. Nine digits at most keep
        // the number within 32 bits; lines that do not fit are skipped.
        if (f.size() < 3 || f[0] != login || f[2].empty() || f[2].size() > 9) return;
        uint32_t attempt = 0;
        for (char16_t c : f[2]) {
            if (c < u'0' || c > u'9') return;
            attempt = attempt * 10 + uint32_t(c - u'0');
        }
        if (attempt >= counter) counter = attempt + 1;
    });
    return counter;
}

std::u16string LessonLogLine(std::u16string_view login, uint32_t attempt, std::u16string_view dateTime,
                             unsigned correct, unsigned attempted) {
    // These strings need names because the list below holds only views of them.
    const std::u16string attemptText = Decimal(attempt), correctText = Decimal(correct),
                         attemptedText = Decimal(attempted);
    std::u16string line;
    for (std::u16string_view f : {login, std::u16string_view(attemptText), dateTime,
                                  std::u16string_view(correctText), std::u16string_view(attemptedText)})
        (line += f) += u'\t';
    return line + u'\n';
}

std::u16string CaptureLogLine(std::u16string_view login, std::u16string_view dateTime, uint32_t run,
                              std::u16string_view task, uint32_t taskAttempt, std::u16string_view verdict,
                              std::u16string_view action, std::u16string_view timeOnTask) {
    const std::u16string runText = Decimal(run), attemptText = Decimal(taskAttempt);
    std::u16string line;
    for (std::u16string_view f : {login, dateTime, std::u16string_view(runText), task,
                                  std::u16string_view(attemptText), verdict, action, timeOnTask})
        (line += f) += u'\t';
    return line + u'\n';
}

// Counts repeats in a row only: labels A, A, B, A give 1, 2, 1, 1. seenTask makes the first call
// give 1 even if its label equals the initial previousLabel.
uint32_t CaptureState::NextTaskAttempt(std::u16string_view label) {
    taskAttempt = seenTask && label == previousLabel ? taskAttempt + 1 : 1;
    previousLabel = label;
    seenTask = true;
    return taskAttempt;
}

}  // namespace records
