// Loading and typing against the size of the text: a keystroke, Enter, the joins of two lines by Backspace and
// by Delete, and a pasted line break in a 10 MB window beside a 1 KB one, and loading 10 MB beside 1 MB (linear
// loading gives a ratio near 10). The engine alone: the view and the undo recorder are the silent defaults. A
// test run's brief pass takes a tenth of the large sizes.
#include "editor/mle/core/MleKeys.h"
#include "editor/mle/tests/MleTestSupport.h"

#include <benchmark/benchmark.h>

#include <cstdlib>
#include <string>

using namespace mle;

namespace {

// The large window's size in bytes.
int64_t Large() { return std::getenv("OV_BENCH_BRIEF") ? 1 << 20 : 10 << 20; }

// Lines of mixed Latin and Hebrew text, CR LF between them, about `units` UTF-16 units in all; made once.
const std::u16string& Document(size_t units) {
    static std::u16string small, big;
    std::u16string& text = units > size_t(Large() / 20) ? big : small;
    if (text.size() >= units && text.size() < units + 100) return text;
    const std::u16string line = u"The lesson text, with \u05E9\u05DC\u05D5\u05DD in it, and a tab\there.\r\n";
    text.clear();
    text.reserve(units + line.size());
    while (text.size() < units) text += line;
    return text;
}

// A window holding a document of the given size, loaded once and kept for every run.
mletest::Engine& Loaded(size_t bytes) {
    static mletest::Engine* small = nullptr;
    static mletest::Engine* big = nullptr;
    mletest::Engine*& t = bytes > (1u << 10) ? big : small;
    if (!t) {
        t = new mletest::Engine;
        t->e.view = nullptr;
        t->e.undo = nullptr;
        const std::u16string& text = Document(bytes / 2);
        Mle_SetText(&t->e, text.data(), text.size());
    }
    return *t;
}

void Load(benchmark::State& state) {
    const std::u16string& text = Document(size_t(state.range(0)) / 2);
    for (auto _ : state) {
        mletest::Engine t;
        Mle_SetText(&t.e, text.data(), text.size());
        benchmark::DoNotOptimize(t.e.d.numLines);
    }
    state.SetBytesProcessed(int64_t(state.iterations()) * state.range(0));
}
BENCHMARK(Load)->Arg(Large() / 10)->Arg(Large())->Unit(benchmark::kMillisecond)->Iterations(1);

// One character typed at the caret in the middle of the text, as typing inserts it, and taken out again.
void Keystroke(benchmark::State& state) {
    mletest::Engine& t = Loaded(size_t(state.range(0)));
    Mle_MoveCaretTo(&t.e, 5, t.e.d.numLines / 2);
    for (auto _ : state) {
        Mle_Replace(&t.e, t.e.d.caretCol, t.e.d.caretLine, 0, 0, u"x", 1, 0, nullptr, 0x110);
        Mle_Replace(&t.e, t.e.d.caretCol, t.e.d.caretLine, 0, 0, nullptr, 0, 1, nullptr, 0x82);
    }
}
BENCHMARK(Keystroke)->Arg(1 << 10)->Arg(Large());

// Enter in the middle of a line, and the line joined again.
void EnterAndJoin(benchmark::State& state) {
    mletest::Engine& t = Loaded(size_t(state.range(0)));
    const int32_t line = t.e.d.numLines / 2;
    Mle_MoveCaretTo(&t.e, 5, line);
    for (auto _ : state) {
        t.SetCaret(5, line);
        Mle_NewLnCreate(&t.e, 13, 0x80);
        Mle_Delete(&t.e, 5, line, 0, line + 1, 0, 0x84);
    }
}
BENCHMARK(EnterAndJoin)->Arg(1 << 10)->Arg(Large());

// Enter alone, timed; the line is joined again outside the timing.
void Enter(benchmark::State& state) {
    mletest::Engine& t = Loaded(size_t(state.range(0)));
    const int32_t line = t.e.d.numLines / 2;
    t.SetCaret(5, line);
    for (auto _ : state) {
        Mle_NewLnCreate(&t.e, 13, 0x80);
        state.PauseTiming();
        Mle_Delete(&t.e, 5, line, 0, line + 1, 0, 0x84);
        t.SetCaret(5, line);
        state.ResumeTiming();
    }
}
BENCHMARK(Enter)->Arg(1 << 10)->Arg(Large());

// A line split outside the timing and joined again by the key: Backspace at the start of the second part, or
// Delete at the end of the first.
void Join(benchmark::State& state, bool backspace) {
    mletest::Engine& t = Loaded(size_t(state.range(0)));
    const int32_t line = t.e.d.numLines / 2;
    for (auto _ : state) {
        state.PauseTiming();
        t.SetCaret(5, line);
        Mle_NewLnCreate(&t.e, 13, 0x80);
        if (!backspace) t.SetCaret(5, line);
        state.ResumeTiming();
        if (backspace) Mle_vkBack(&t.e, nullptr);
        else Mle_vkDelete(&t.e, kNoUndo);
    }
}
void JoinByBackspace(benchmark::State& state) { Join(state, true); }
void JoinByDelete(benchmark::State& state) { Join(state, false); }
BENCHMARK(JoinByBackspace)->Arg(1 << 10)->Arg(Large());
BENCHMARK(JoinByDelete)->Arg(1 << 10)->Arg(Large());

// A pasted text that holds a line break, and the same range deleted again.
void PasteLines(benchmark::State& state) {
    mletest::Engine& t = Loaded(size_t(state.range(0)));
    const int32_t line = t.e.d.numLines / 2;
    for (auto _ : state) {
        t.SetCaret(5, line);
        Mle_Replace(&t.e, 5, line, 0, 0, u"ab\r\ncd", 6, 0, nullptr, kInsSplit | kNoUndo);
        Mle_Delete(&t.e, 5, line, 2, line + 1, 0, kDelForward | kNoUndo);
    }
}
BENCHMARK(PasteLines)->Arg(1 << 10)->Arg(Large());

}  // namespace

BENCHMARK_MAIN();
