/*
 * Sets up an edit engine without a window and reads its state back as strings that tests can
 * compare. The constructor clears the engine-wide globals, points the record at the fakes and then
 * creates the text; the helpers load, type or move the caret by working on that same record.
 * CheckInvariants reads the record too and reports the first rule it finds broken.
 */
#include "editor/mle/tests/MleTestSupport.h"

#include <cstdio>

namespace mletest {

int FixedMeasurer::Advance(char16_t ch) {
    if (mle::Mle_IsHaraka(ch)) return 0;
    return ch == 0xE000 ? 1000 : wide;
}

void FixedMeasurer::Metrics(char16_t ch, int* height, int* descent) {
    // Ideographs and Hangul syllables stand in a taller font.
    const bool tall = (ch >= 0x3000 && ch < 0xA000) || (ch >= 0xAC00 && ch <= 0xD7A3);
    *height = tall ? 20 : 16;
    *descent = tall ? 5 : 4;
}

Engine::Engine() {
    // The globals outlive an engine, so word wrap set by one test would otherwise carry into the
    // next.
    mle::Globals() = mle::MleGlobals{};
    e.measure = &measure;
    e.language = &plainLanguage;
    e.view = &view;
    e.undo = &undo;
    e.hooks.host = this;
    e.hooks.EditorError = [](void* host, const char* tag) { static_cast<Engine*>(host)->errors.push_back(tag); };
    e.hooks.OutOfResources = [](void* host) { ++static_cast<Engine*>(host)->outOfResources; };
    mle::Mle_AllocInitNumLns(&e, 25);
    mle::Mle_Create(&e);
}

Engine::~Engine() { mle::Mle_FreeText(&e); }

std::u16string Engine::Text(int mode) {
    std::vector<char16_t> v = mle::Mle_ToUnicode(&e, 0, 0, 0, 0, mode);
    // The last unit is a terminator and is left off, so the vector must hold at least that one
    // unit.
    return std::u16string(v.data(), v.size() - 1);
}

std::vector<std::string> Engine::Lines() {
    std::vector<std::string> out;
    for (int32_t l = 0; l < e.d.numLines; ++l) {
        const mle::MleLine& ln = e.d.lineTable[l];
        std::u16string s;
        for (uint32_t i = 0; i < ln.length; ++i) s += char16_t(ln.cells[i].ch);
        out.push_back(Show(s) + "|" + std::to_string(ln.cells[ln.length].ch));
    }
    return out;
}

void Engine::Load(const std::u16string& text) { mle::Mle_SetText(&e, text.data(), text.size()); }

void Engine::SetCaret(int32_t col, int32_t line) {
    // Nothing is clamped here, so the position must exist in the text. The level is worked out
    // after both fields are set.
    e.d.caretCol = col;
    e.d.caretLine = line;
    mle::Mle_Eval_Level(&e);
}

void Engine::Type(char16_t ch) {
    mle::MleTypedInput in{};
    in.count = 1;
    in.chars[0] = ch;
    mle::Mle_Eval_Level(&e);
    // The rule may add to the input, such as an embedding control before a change of direction, so
    // the insertion takes in.count and not 1.
    mle::Mle_ApplyTypingRule(&e, &in);
    mle::Mle_Replace(&e, e.d.caretCol, e.d.caretLine, 0, 0, in.chars, in.count, 0, nullptr, 0x110);
}

std::string Show(const std::u16string& s) {
    std::string out;
    for (char16_t ch : s) {
        if (ch >= 0x20 && ch < 0x7F) {
            out += char(ch);
        } else {
            char buf[8];
            std::snprintf(buf, sizeof buf, "<%04X>", unsigned(ch));
            out += buf;
        }
    }
    return out;
}

std::string CheckInvariants(mle::MleEdit* e) {
    const mle::MleData& d = e->d;
    if (!d.lineTable) return "no line table";
    if (d.numLines < 1 || d.numLines > d.allocLines) return "line count " + std::to_string(d.numLines);
    if (d.allocLines % 25) return "allocated lines not a multiple of 25";
    if (d.numLines != d.lineTable.Lines() || d.allocLines != d.lineTable.Capacity())
        return "counts of the block " + std::to_string(d.numLines) + "/" + std::to_string(d.allocLines) + " and the table " +
               std::to_string(d.lineTable.Lines()) + "/" + std::to_string(d.lineTable.Capacity()) + " differ";
    for (int32_t l = 0; l < d.numLines; ++l) {
        const mle::MleLine& ln = d.lineTable[l];
        if (!ln.cells) return "line " + std::to_string(l) + " has no cells";
        // The end cell sits after the characters: a line of length 3 needs a capacity of 4.
        if (ln.capacity < uint32_t(ln.length) + 1) return "line " + std::to_string(l) + " cells too few";
        const uint16_t end = ln.cells[ln.length].ch;
        const bool last = l + 1 == d.numLines;
        // A zero end cell may stand on the last line alone, though a last line may also have one
        // of the other ends.
        if (!(end == 13 || end == 10 || end == 0x2029 || (end == 0 && last)))
            return "line " + std::to_string(l) + " end cell " + std::to_string(end);
        if (ln.height == 0) return "line " + std::to_string(l) + " height 0";
        if (ln.direction < -1 || ln.direction > 1) return "line " + std::to_string(l) + " direction";
    }
    if (d.caretLine < 0 || d.caretLine >= d.numLines) return "caret line " + std::to_string(d.caretLine);
    // A column equal to the length is valid, just before the end cell. The caret's line was
    // checked first, so the table index is in range.
    if (d.caretCol < 0 || d.caretCol > int32_t(d.lineTable[d.caretLine].length))
        return "caret column " + std::to_string(d.caretCol);
    if (d.topLine < 0 || d.topLine >= d.numLines) return "top line " + std::to_string(d.topLine);
    return {};
}

}  // namespace mletest
