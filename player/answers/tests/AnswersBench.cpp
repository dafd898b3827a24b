// Judging and marking answers: 10,000 random answers of up to 99 characters against patterns of eight
// alternatives (500 in a test run's brief pass), and the longest pattern the compiler accepts of each family
// built to make matching or marking slow. Besides the usual timing, each run reports the median and the worst
// time of one answer (judging, then marking by characters and by words), in processor time of the thread; and
// a search by mutation for the pattern slowest to judge reports the worst it found. Answers of letters that
// decompose (Greek, Vietnamese, Hangul, letters with marks) are timed alike, with a search of their own for the
// pattern slowest to judge and mark. A run by hand ends with an error where a worst time passes 1 ms.
#include "player/answers/core/AnswerMatcher.h"
#include "player/answers/core/ErrorMarker.h"
#include "lessonfile/core/AnswerLimits.h"
#include "testing/bench/BenchBounds.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

using namespace ovanswers;

namespace {

struct Pair {
    std::u16string pattern, response;
};

std::u16string RandomWordText(std::mt19937& rng, size_t len) {
    static const char16_t letters[] = u"abcdeilnorst";
    std::u16string s;
    while (s.size() < len) s.push_back(rng() % 6 == 0 ? u' ' : letters[rng() % 12]);
    return s;
}

// Eight alternatives, each with an optional group and a choice. Half the patterns are plain text, groups and
// choices, which the marker aligns in both modes; the other half hold "&" or "^" (judged only: the marker
// leaves wildcards alone).
std::vector<Pair> RandomPairs(size_t count) {
    std::mt19937 rng(12345);
    std::vector<Pair> pairs;
    pairs.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        Pair p;
        size_t len = 1 + rng() % 99;
        std::u16string base = RandomWordText(rng, len);
        const bool wild = k % 2 == 1;
        for (int alt = 0; alt < 8; ++alt) {
            if (alt) p.pattern += u'|';
            std::u16string a = base;
            a.insert(rng() % (a.size() + 1), u"{s|es|}");
            if (alt % 2 == 1) a.insert(rng() % (a.size() / 2 + 1), u"{le |la |l'}");
            if (wild && alt % 4 == 3) a.insert(rng() % (a.size() / 2 + 1), u"&");
            if (wild && alt % 4 == 2 && !a.empty()) a[rng() % a.size()] = u'^';
            p.pattern += a;
        }
        p.response = base;
        for (int e = int(rng() % 4); e-- > 0 && !p.response.empty();) p.response[rng() % p.response.size()] = u'x';
        pairs.push_back(std::move(p));
    }
    return pairs;
}

std::u16string Repeat(std::u16string_view unit, size_t times) {
    std::u16string s;
    for (size_t i = 0; i < times; ++i) s += unit;
    return s;
}

// `unit` repeated as often as the compiler allows, followed by `tail` and as many `close` as units.
std::u16string Longest(std::u16string_view unit, std::u16string_view tail = u"", std::u16string_view close = u"") {
    std::u16string best;
    for (size_t k = 1;; ++k) {
        std::u16string s = Repeat(unit, k) + std::u16string(tail) + Repeat(close, k);
        if (!lessonfile::WithinAnswerLimits(s)) return best;
        best = std::move(s);
    }
}

// Eight alternatives of `unit` repeated as often as the compiler allows, each ended by `tail`.
std::u16string LongestEight(std::u16string_view unit, std::u16string_view tail) {
    std::u16string best;
    for (size_t k = 1;; ++k) {
        std::u16string s;
        for (int alt = 0; alt < 8; ++alt) s += (alt ? u"|" : u"") + Repeat(unit, k) + std::u16string(tail);
        if (!lessonfile::WithinAnswerLimits(s)) return best;
        best = std::move(s);
    }
}

// The longest pattern of each family that the compiler accepts, against full-length answers.
std::vector<Pair> AdversarialPairs() {
    std::vector<Pair> pairs;
    const std::u16string aaa(99, u'a');
    std::u16string words;
    for (int i = 0; i < 50; ++i) words += i ? u" a" : u"a";
    // Wildcards that make a backtracking matcher try every split.
    pairs.push_back({Longest(u"&a", u"b"), aaa});
    pairs.push_back({Longest(u"*a", u"b"), aaa});
    pairs.push_back({Longest(u"&", u"b"), aaa});
    pairs.push_back({Longest(u"^", u"b"), aaa});
    pairs.push_back({Longest(u"[abcdefghij]"), aaa});
    pairs.push_back({Longest(u"&[abcdefghijklmnopqrstuvwxyz]"), aaa});
    // Groups: choices that overlap, optional parts, nesting as deep as the limits allow.
    pairs.push_back({Longest(u"{a|aa|}", u"b"), aaa});
    pairs.push_back({Longest(u"{&a|a&}", u"b"), aaa});
    pairs.push_back({Longest(u"{a|b|}{a|}", u"b"), aaa.substr(0, 40)});
    pairs.push_back({Longest(u"{", u"a", u"}"), u"a"});
    pairs.push_back({Longest(u"{", u"a", u"}"), aaa});
    pairs.push_back({Longest(u"{a|", u"b", u"}"), aaa});
    pairs.push_back({Longest(u"{aaaaaaaaaaaaaaaaaaa|", u"b", u"}"), aaa});
    // Many one-character choices before a long tail that every choice leads into.
    {
        std::u16string p = u"&{" + Repeat(u".|", 97) + u".}";
        p += std::u16string(lessonfile::kMaxAnswerPattern - 1 - p.size(), u'.') + u"b";
        pairs.push_back({p, aaa});
    }
    // The word marker: many optional words against many answer words.
    pairs.push_back({Longest(u"{a|b} "), words});
    pairs.push_back({Longest(u"{a|b|c|d} "), words});
    pairs.push_back({Longest(u"{a |}"), words});
    pairs.push_back({Longest(u"{ab cd|ab |cd }"), words});
    // Ordinary patterns at full length: eight alternatives of text with choices, no wildcards.
    std::mt19937 rng(7);
    for (int k = 0; k < 4; ++k) {
        Pair p;
        const std::u16string base = RandomWordText(rng, lessonfile::kMaxAnswerPattern / 8 - 25);
        for (int alt = 0; alt < 8; ++alt) {
            std::u16string a = base;
            a.insert(rng() % (a.size() + 1), u"{s|es|}");
            a.insert(rng() % (a.size() + 1), u"{un |une |}");
            p.pattern += (alt ? u"|" : u"") + a;
        }
        p.response = RandomWordText(rng, 99);
        pairs.push_back(std::move(p));
    }
    pairs.push_back({LongestEight(u"{a|b|}{a|}", u"c"), aaa.substr(0, 40)});
    pairs.push_back({LongestEight(u"{le |la |}chat ", u"noir"), RandomWordText(rng, 99)});
    for (const Pair& p : pairs)
        if (!lessonfile::WithinAnswerLimits(p.pattern)) std::abort();
    return pairs;
}

void JudgeAndMark(const Pair& p) {
    bool ok = AnsMatch(p.pattern, p.response, 0);
    benchmark::DoNotOptimize(ok);
    ErrorMarker m;
    m.Reset();
    // The answer display marks every alternative of the correct answer, by characters and by words.
    m.MarkAnswer(p.pattern, p.response, 0);
    m.MarkAnswer(p.pattern, p.response, 1);
    benchmark::DoNotOptimize(m.Best(0).distance);
    benchmark::DoNotOptimize(m.Best(1).distance);
}

// The processor time of this thread in microseconds: what one answer costs, whatever else the machine runs.
double ThreadMicros() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e6 + double(t.tv_nsec) / 1e3;
}

// No answer takes longer to judge and mark, whatever the pattern the compiler accepts (checked in a run by
// hand: a brief run's figures come from a machine busy with the other tests).
constexpr double kMostMicros = 1000;

void CheckBound(benchmark::State& state, double worstMicros) {
    ovtest::CheckBenchBound(state, worstMicros, kMostMicros, "the worst answer's microseconds");
}

// Each answer is judged and marked three times and counts at its fastest: on a busy machine the other two
// absorb what other programs cost this one (caches, a shared core), so the figure is the answer's own work.
void Run(benchmark::State& state, const std::vector<Pair>& pairs) {
    // One untimed pass first: the worst answer is the work of judging and marking, not a first page fault.
    for (const Pair& p : pairs) JudgeAndMark(p);
    std::vector<double> perAnswer;
    for (auto _ : state) {
        perAnswer.clear();
        for (const Pair& p : pairs) {
            double fastest = 1e30;
            for (int k = 0; k < 3; ++k) {
                const double t0 = ThreadMicros();
                JudgeAndMark(p);
                fastest = std::min(fastest, ThreadMicros() - t0);
            }
            perAnswer.push_back(fastest);
        }
    }
    std::sort(perAnswer.begin(), perAnswer.end());
    state.counters["median_us"] = perAnswer[perAnswer.size() / 2];
    state.counters["worst_us"] = perAnswer.back();
    CheckBound(state, perAnswer.back());
    state.SetItemsProcessed(int64_t(state.iterations() * pairs.size()));
}

void BM_RandomAnswers(benchmark::State& state) {
    static const std::vector<Pair> pairs = RandomPairs(std::getenv("OV_BENCH_BRIEF") ? 500 : 10000);
    Run(state, pairs);
}
BENCHMARK(BM_RandomAnswers)->Unit(benchmark::kMillisecond);

void BM_AdversarialAnswers(benchmark::State& state) {
    static const std::vector<Pair> pairs = AdversarialPairs();
    Run(state, pairs);
}
BENCHMARK(BM_AdversarialAnswers)->Unit(benchmark::kMicrosecond);

// Judging alone, in processor time of the thread: the fastest of three runs, against the slowest of a few
// full-length answers.
double JudgeMicros(std::u16string_view pattern, const std::vector<std::u16string>& responses) {
    double worst = 0;
    for (const std::u16string& r : responses) {
        double fastest = 1e30;
        for (int k = 0; k < 3; ++k) {
            const double t0 = ThreadMicros();
            bool ok = AnsMatch(pattern, r, 0);
            benchmark::DoNotOptimize(ok);
            fastest = std::min(fastest, ThreadMicros() - t0);
        }
        worst = std::max(worst, fastest);
    }
    return worst;
}

// The processor time of judging and marking one answer, the fastest of three runs, against the slowest of a
// few full-length answers.
double JudgeAndMarkMicros(std::u16string_view pattern, const std::vector<std::u16string>& responses) {
    double worst = 0;
    for (const std::u16string& r : responses) {
        const Pair p{std::u16string(pattern), r};
        double fastest = 1e30;
        for (int k = 0; k < 3; ++k) {
            const double t0 = ThreadMicros();
            JudgeAndMark(p);
            fastest = std::min(fastest, ThreadMicros() - t0);
        }
        worst = std::max(worst, fastest);
    }
    return worst;
}

using CostOf = double (*)(std::u16string_view pattern, const std::vector<std::u16string>& responses);

// A search for the slowest pattern: patterns the compiler accepts (within the answer limits, no ";" that would
// end the pattern), mutated from `pool` with pieces of `alphabet` for a few seconds (a tenth of that in a brief
// run); each mutant that costs more than its parent replaces it. Reports the costliest found.
void MutationSearch(benchmark::State& state, std::vector<std::u16string> pool, const std::vector<std::u16string>& responses,
                    const std::vector<std::u16string>& alphabet, CostOf costOf) {
    std::vector<double> cost;
    for (const std::u16string& p : pool) cost.push_back(costOf(p, responses));
    const double seconds = std::getenv("OV_BENCH_BRIEF") ? 0.3 : 4.0;
    std::mt19937 rng(2024);
    size_t tried = 0;
    for (auto _ : state) {
        const double until = ThreadMicros() + seconds * 1e6;
        while (ThreadMicros() < until) {
            const size_t parent = rng() % pool.size();
            std::u16string p = pool[parent];
            for (int edits = 1 + int(rng() % 4); edits-- > 0;) {
                const size_t at = p.empty() ? 0 : rng() % p.size();
                const std::u16string& piece = alphabet[rng() % alphabet.size()];
                switch (rng() % 4) {
                case 0: if (!p.empty()) p.replace(at, std::min(piece.size(), p.size() - at), piece); break;
                case 1: p.insert(at, piece); break;
                case 2: if (!p.empty()) p.erase(at, 1 + rng() % 4); break;
                default: {  // a piece copied elsewhere: repeats what is slow
                    const size_t len = 1 + rng() % 8, from = p.empty() ? 0 : rng() % p.size();
                    p.insert(at, p.substr(from, len));
                }
                }
            }
            if (!lessonfile::WithinAnswerLimits(p)) continue;
            ++tried;
            const double c = costOf(p, responses);
            if (c > cost[parent]) {
                pool[parent] = std::move(p);
                cost[parent] = c;
            }
        }
    }
    const size_t worst = size_t(std::max_element(cost.begin(), cost.end()) - cost.begin());
    // The costliest pattern found, for whoever looks into a figure that grew (letters beyond ASCII as U+XXXX).
    std::string shown;
    for (char16_t c : pool[worst].substr(0, 60)) {
        char hex[8];
        std::snprintf(hex, sizeof hex, "U+%04X", unsigned(c));
        shown += c < 0x80 ? std::string(1, char(c)) : std::string(hex);
    }
    state.SetLabel(shown + (pool[worst].size() > 60 ? "..." : ""));
    state.counters["worst_us"] = cost[worst];
    state.counters["patterns_tried"] = double(tried);
    CheckBound(state, cost[worst]);
}

// The slowest pattern to judge, searched among the pattern signs and a few letters.
void BM_WorstJudgingSearch(benchmark::State& state) {
    const std::u16string aaa(99, u'a');
    std::u16string words, mixed, dots(99, u'.');
    for (int i = 0; i < 50; ++i) words += i ? u" a" : u"a";
    for (int i = 0; i < 99; ++i) mixed.push_back(i % 3 == 2 ? u' ' : u"ab"[i % 2]);
    std::u16string seedDots = u"&{" + Repeat(u".|", 97) + u".}";
    seedDots += std::u16string(lessonfile::kMaxAnswerPattern - 1 - seedDots.size(), u'.') + u"b";
    std::vector<std::u16string> alphabet;
    for (char16_t c : std::u16string_view(u"&*^{}|[]\\-.ab ")) alphabet.emplace_back(1, c);
    MutationSearch(state,
                   {seedDots, Repeat(u"{a|b} ", 50), Longest(u"&a", u"b"), Longest(u"{a|aa|}", u"b"),
                    Longest(u"*a", u"b"), Longest(u"&[abcdefghijklmnopqrstuvwxyz]")},
                   {aaa, words, mixed, dots}, alphabet, JudgeMicros);
}
BENCHMARK(BM_WorstJudgingSearch)->Unit(benchmark::kMillisecond)->Iterations(1);

// Letters that decompose into several characters (polytonic Greek, Vietnamese, Hangul syllables, letters with
// combining marks typed as such): the answer limits count the pattern as typed, while judging and marking
// compare the canonical forms. Each is given precomposed and as its decomposition.
const std::vector<std::u16string>& DecomposingLetters() {
    static const std::vector<std::u16string> letters = {
        u"\u1F82", u"\u03B1\u0313\u0300\u0345", u"\u1F8F", u"\u1FF7", u"\u03C9\u0342\u0345\u0308",
        u"\u1EAD", u"a\u0323\u0302", u"\u1EDF", u"o\u031B\u0309", u"\u1EF1",
        u"\uAC01", u"\u1100\u1161\u11A8", u"\uD7A3", u"\u1112\u1175",
        u"e\u0301\u0323\u0304", u"\u05E9\u05C1\u05B8", u"\u0628\u064E\u0651", u"\u0915\u093C\u094D",
    };
    return letters;
}

// Answers of 99 units of letters of one kind against patterns that spell 1,000 units of them, plain and in the
// pattern forms that make judging and marking work (groups, choices, wildcards, words).
std::vector<Pair> DecomposingPairs() {
    std::vector<Pair> pairs;
    for (const std::u16string& letter : DecomposingLetters()) {
        // As many whole letters as the answer field takes.
        const std::u16string answer = Repeat(letter, 99 / letter.size());
        auto longest = [&](std::u16string_view unit) {
            std::u16string s;
            while (lessonfile::WithinAnswerLimits(s + std::u16string(unit))) s += unit;
            return s;
        };
        pairs.push_back({longest(letter), answer});
        pairs.push_back({longest(u"{" + letter + u"|" + letter + letter + u"|}"), answer});
        pairs.push_back({longest(letter + u" "), Repeat(letter + u" ", 99 / (letter.size() + 1))});
        pairs.push_back({longest(u"&" + letter), answer});
    }
    return pairs;
}

void BM_DecomposingAnswers(benchmark::State& state) {
    static const std::vector<Pair> pairs = DecomposingPairs();
    Run(state, pairs);
}
BENCHMARK(BM_DecomposingAnswers)->Unit(benchmark::kMillisecond);

// The slowest pattern to judge and mark, searched among decomposing letters, their marks and the pattern
// signs, against answers of the same letters.
void BM_WorstDecomposingSearch(benchmark::State& state) {
    const std::vector<std::u16string>& letters = DecomposingLetters();
    std::vector<std::u16string> alphabet = letters, pool, responses;
    for (const std::u16string& l : letters)
        for (char16_t c : l) alphabet.emplace_back(1, c);
    for (char16_t c : std::u16string_view(u"&*^{}|[] ")) alphabet.emplace_back(1, c);
    for (size_t k = 0; k < letters.size(); k += 3) {
        std::u16string plain, grouped;
        while (lessonfile::WithinAnswerLimits(plain + letters[k])) plain += letters[k];
        const std::u16string group = u"{" + letters[k] + u"|" + letters[(k + 1) % letters.size()] + u"|}";
        while (lessonfile::WithinAnswerLimits(grouped + group)) grouped += group;
        pool.push_back(plain);
        pool.push_back(grouped);
        responses.push_back(Repeat(letters[k], 99 / letters[k].size()));
    }
    MutationSearch(state, pool, responses, alphabet, JudgeAndMarkMicros);
}
BENCHMARK(BM_WorstDecomposingSearch)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

int main(int argc, char** argv) { return ovtest::RunBenchmarks(argc, argv); }
