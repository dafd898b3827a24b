// Feeds lesson operands to the variable, condition, label-list and summary code.
#include "player/flow/core/Scoring.h"
#include "player/flow/core/TaskSequence.h"
#include "player/flow/core/Variables.h"

#include <cstddef>
#include <cstdint>

// Reads one input both as UTF-16 text and as raw bytes; the results are dropped, so only a crash,
// hang or sanitizer report shows a failure.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    using namespace player::flow;
    std::u16string text;
    // Low byte first, so 6E 00 gives 'n'; an odd last byte is left out.
    for (size_t i = 0; i + 1 < size; i += 2) text.push_back(char16_t(data[i] | data[i + 1] << 8));
    VariableTable vars;
    vars.Add("n", kVarInteger, 3);
    vars.Add("s", kVarString, 0, u"abc");
    vars.CreateSystem();
    // An assignment that succeeds changes the values Condition and Show then read.
    vars.Assign(text);
    vars.Condition(text, [](const std::string&, int) { return true; });
    vars.Show(text);
    ParseLabelList(player::ByteSpan(data, size));
    SkipListEntries(std::string_view(reinterpret_cast<const char*>(data), size));
    LessonProgress p;
    FormatSummary(AuthorSummaryFormat(text), p);
    return 0;
}
