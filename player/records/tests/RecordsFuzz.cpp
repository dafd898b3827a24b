// Class files and logs as any bytes: nothing read past its end, counts and lengths stay in their limits.
#include "player/records/core/StudentRecords.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const std::u16string text = records::DecodeLog(base::ByteSpan(data, size));
    const auto students = records::ParseStudents(text);
    const auto classes = records::ParseClasses(text);
    if (students.size() > records::kMaxStudents || classes.size() > records::kMaxClasses) std::abort();
    for (const auto& s : students)
        if (s.login.size() > records::kMaxField || s.password.size() > records::kMaxField) std::abort();
    if (!students.empty()) {
        (void)records::FindStudent(students, students[0].login, students[0].password);
        (void)records::NextLessonAttempt(text, students[0].login);
        (void)records::RunCounterAfter(text, students[0].login, 1);
    }
    if (!classes.empty()) (void)records::FindClass(classes, classes[0].className);
    return 0;
}
