// Fuzz target: the lesson object file reader on any bytes. A tree it accepts must save, what it saves must
// read back into a tree that saves to the same bytes, and the script writer must write it.
#include "authoring/core/ObjectFile.h"
#include "authoring/core/ScriptWriter.h"

#include <cstdlib>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovauthor::ObjectFileError error;
    ovauthor::NodePtr root = ovauthor::DecodeObjectFile(std::span<const uint8_t>(data, size), &error);
    if (!root) return 0;
    std::optional<std::vector<uint8_t>> saved = ovauthor::EncodeObjectFile(*root, &error);
    if (!saved) std::abort();
    ovauthor::NodePtr again = ovauthor::DecodeObjectFile(*saved, &error);
    if (!again) std::abort();
    std::optional<std::vector<uint8_t>> resaved = ovauthor::EncodeObjectFile(*again, &error);
    if (!resaved || *resaved != *saved) std::abort();
    // The script writer copes with every lesson the reader accepts.
    ovauthor::LessonRandom random(1);
    ovauthor::ScriptContext context;
    context.random = &random;
    if (!ovauthor::BuildScript(*root, context, nullptr)) std::abort();
    return 0;
}
