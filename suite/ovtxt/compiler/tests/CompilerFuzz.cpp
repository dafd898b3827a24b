// Fuzz target: any bytes as a lesson script, a folder description and a clip file. The compiler must refuse
// or compile without reading or writing out of bounds, and whatever it writes must read back.
#include "suite/ovtxt/compiler/core/LessonCompiler.h"
#include "lessonfile/core/LessonReader.h"

#include <cstdint>
#include <cstdlib>
#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::span<const uint8_t> in(data, size);
    // Scripts need the signature: give every input one, so the fuzzer works on the text.
    std::vector<uint8_t> script = {0xFF, 0xFE, 'O', 0, 'V', 0};
    script.insert(script.end(), data, data + size);
    if (script.size() % 2) script.pop_back();
    ovscript::CompileResult r = ovscript::CompileLesson(script);
    if (r.output) {
        lessonfile::ReadError e;
        if (!lessonfile::ReadLesson(*r.output, &e)) std::abort();
    }
    ovscript::CompileResult inc = ovscript::CompileInclude(in);
    if (inc.output) {
        lessonfile::ReadError e;
        if (!lessonfile::ReadInclude(*inc.output, &e)) std::abort();
    }
    ovscript::CompileClipList(in);
    return 0;
}
