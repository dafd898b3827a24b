// Fuzz target: every reader of compiled lesson and include files must survive any bytes, and whatever a
// reader accepts must lay out again into a file that reads back the same.
#include "lessonfile/core/LessonReader.h"
#include "lessonfile/core/LessonWriter.h"

#include <cstdlib>

using namespace lessonfile;

namespace {

void Check(bool condition) {
    if (!condition) std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const ByteSpan file(data, size);
    (void)ReadGlue(file, nullptr);
    if (auto description = ReadDescription(file, nullptr); description && description->size != 0)
        (void)DecodeSection(description->Bytes(file));

    if (auto lesson = DecodeLesson(file, nullptr)) {
        // Groups of odd length come back padded, so compare from the first rewrite on.
        if (auto bytes = WriteLesson(*lesson, nullptr)) {
            auto again = DecodeLesson(*bytes, nullptr);
            Check(again.has_value());
            auto rewritten = WriteLesson(*again, nullptr);
            Check(rewritten && *rewritten == *bytes);
        }
    }

    if (auto include = DecodeInclude(file, nullptr)) {
        auto bytes = WriteInclude(*include, nullptr);
        Check(bytes.has_value());
        auto again = DecodeInclude(*bytes, nullptr);
        Check(again && *again == *include);
    }
    (void)ReadInclude(file, nullptr);
    return 0;
}
