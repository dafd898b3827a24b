// Files from outside read as a document in each format: the checks of the start, line assembly, folding and
// shaping, and the save of what was read.
#include "editor/conv/core/TextDocument.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size < 1) return 0;
    const uint32_t format = 1 + data[0] % 7;
    const int answer = (data[0] >> 3) % 3 == 0 ? conv::kAnswerFirst : conv::kAnswerSecond;
    const base::ByteSpan file(data + 1, size - 1);
    conv::SurrogateMap map;
    conv::ClearSurrogateMap(map);
    const conv::DocStart start = conv::CheckDocumentStart(format, file, [&](int) { return answer; });
    if (start.cancelled) return 0;
    const conv::ConvTable none;
    const auto lines = conv::DecodeDocument(file, start, none, map).Lines();
    conv::EncodeDocument(start.format, lines, none, map);
    return 0;
}
