/*
 * Turns the parts of a score transcript into UTF-16 text, one function per part, each returning a
 * new string. Nothing is kept between calls, so the caller joins the parts in order and supplies
 * the task and response numbers. Windows text is limited in length here, while names, answers and
 * responses go in at full length.
 */
#include "player/records/core/Transcript.h"

#include "lessonfile/core/LessonNames.h"

namespace records {

namespace {

constexpr std::u16string_view kEol = u"\r\n";

std::u16string Decimal(long long v) {
    const std::string digits = std::to_string(v);
    return std::u16string(digits.begin(), digits.end());
}

bool FitsPlainName(char16_t c) {
    if (c < 0x20 || c == 0x7F) return false;
    // The dot is refused too, so the only dot in a file name is the one before "scr".
    return std::u16string_view(u"\\/:*?\"<>|.").find(c) == std::u16string_view::npos;
}

}  // namespace

// Takes at most four units from each part, so "Alexandra" and "1234567" give "Alex1234.scr"; a
// shorter part is used whole.
std::u16string TranscriptFileName(std::u16string_view name, std::u16string_view id) {
    std::u16string stem(name.substr(0, 4));
    stem += id.substr(0, 4);
    for (char16_t& c : stem)
        if (c == u' ' || !FitsPlainName(c)) c = u'_';
    std::u16string file = stem + u".scr";
    // CON, PRN, AUX, NUL, COM1 and the others are devices whatever their extension.
    std::string check;
    for (char16_t c : file) check += c < 0x80 ? char(c) : 'x';
    // The joined name is tested because a device name can arise only from the join: "COM" and "1"
    // give "_COM1.scr".
    if (!lessonfile::IsConfinedName(check, nullptr)) file.insert(0, u"_");
    return file;
}

std::u16string TranscriptLessonHeader(std::u16string_view lesson, std::u16string_view name, std::u16string_view id) {
    std::u16string t;
    ((((t += kEol) += kEol) += lesson) += kEol);
    (t += std::u16string(41, u'"')) += kEol;
    ((t += name) += kEol);
    ((t += id) += kEol);
    return t;
}

std::u16string TranscriptTaskHeader(int taskNumber) {
    return std::u16string(33, u'#') + std::u16string(kEol) + u"Task Number : " + Decimal(taskNumber) +
           std::u16string(kEol);
}

std::u16string TranscriptWindowSection(std::u16string_view text, std::u16string_view prefix, char16_t fill,
                                       uint16_t count) {
    text = text.substr(0, kMaxSectionText);
    if (text.empty()) return {};
    std::u16string t;
    if (fill != 0 && count != 0) (t += std::u16string(count, fill)) += kEol;
    ((t += prefix) += text) += kEol;
    return t;
}

std::u16string TranscriptCorrectResponses(const std::vector<std::u16string>& answers) {
    std::u16string t(kEol);
    for (size_t i = 0; i < answers.size(); ++i)
        ((t += u"Correct Response [" + Decimal(static_cast<long long>(i + 1)) + u"] : ") += answers[i]) += kEol;
    return t += kEol;
}

std::u16string TranscriptStudentResponse(std::u16string_view response, int number) {
    std::u16string t = u"Student Response [" + Decimal(number) + u"] : ";
    return (t += response) += kEol;
}

std::u16string TranscriptScore(unsigned total, unsigned score) {
    return std::u16string(37, u'*') + std::u16string(kEol) + u"Score : " + Decimal(score) + u" out of " +
           Decimal(total) + std::u16string(kEol);
}

// Stops at the first empty answer: "a", zero, "b", zero, zero, "c" gives "a" and "b".
std::vector<std::u16string> SplitAnswerList(std::u16string_view list) {
    std::vector<std::u16string> answers;
    while (!list.empty()) {
        const size_t end = list.find(u'\0');
        const std::u16string_view answer = list.substr(0, end);
        if (answer.empty()) break;
        answers.emplace_back(answer);
        // Must leave before the next line: npos + 1 wraps to 0, nothing would be removed and the
        // loop would never end.
        if (end == std::u16string_view::npos) break;
        list.remove_prefix(end + 1);
    }
    return answers;
}

}  // namespace records
