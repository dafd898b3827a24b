// Judging and marking answers: 10,000 random answers of up to 99 characters against patterns of eight
// alternatives (500 in a test run's brief pass), and the longest pattern the compiler accepts of each family
// built to make matching or marking slow. Besides the usual timing, each run reports the median and the worst
// time of one answer (judging, then marking by characters and by words), in processor time of the thread; and
// a search by mutation for the pattern slowest to judge reports the worst it found.
#include "player/answers/core/AnswerMatcher.h"
#include "player/answers/core/ErrorMarker.h"
#include "lessonfile/core/AnswerLimits.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <ctime>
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

// A search for the slowest pattern to judge: patterns the compiler accepts (within the answer limits, no ";"
// that would end the pattern), mutated from the slowest known shapes for a few seconds (a tenth of that in a
// brief run); each mutant that judges slower than its parent replaces it. Reports the slowest found.
void BM_WorstJudgingSearch(benchmark::State& state) {
    const std::u16string aaa(99, u'a');
    std::u16string words, mixed, dots(99, u'.');
    for (int i = 0; i < 50; ++i) words += i ? u" a" : u"a";
    for (int i = 0; i < 99; ++i) mixed.push_back(i % 3 == 2 ? u' ' : u"ab"[i % 2]);
    const std::vector<std::u16string> responses = {aaa, words, mixed, dots};

    std::u16string seedDots = u"&{" + Repeat(u".|", 97) + u".}";
    seedDots += std::u16string(lessonfile::kMaxAnswerPattern - 1 - seedDots.size(), u'.') + u"b";
    std::vector<std::u16string> pool = {seedDots, Repeat(u"{a|b} ", 50), Longest(u"&a", u"b"),
                                        Longest(u"{a|aa|}", u"b"), Longest(u"*a", u"b"),
                                        Longest(u"&[abcdefghijklmnopqrstuvwxyz]")};
    std::vector<double> cost;
    for (const std::u16string& p : pool) cost.push_back(JudgeMicros(p, responses));

    static const char16_t alphabet[] = u"&*^{}|[]\\-.ab ";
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
                const char16_t ch = alphabet[rng() % (std::size(alphabet) - 1)];
                switch (rng() % 4) {
                case 0: if (!p.empty()) p[at] = ch; break;
                case 1: p.insert(p.begin() + ptrdiff_t(at), ch); break;
                case 2: if (!p.empty()) p.erase(at, 1); break;
                default: {  // a piece copied elsewhere: repeats what is slow
                    const size_t len = 1 + rng() % 8, from = p.empty() ? 0 : rng() % p.size();
                    p.insert(at, p.substr(from, len));
                }
                }
            }
            if (!lessonfile::WithinAnswerLimits(p)) continue;
            ++tried;
            const double c = JudgeMicros(p, responses);
            if (c > cost[parent]) {
                pool[parent] = std::move(p);
                cost[parent] = c;
            }
        }
    }
    const size_t worst = size_t(std::max_element(cost.begin(), cost.end()) - cost.begin());
    // The slowest pattern found, for whoever looks into a figure that grew.
    std::string shown;
    for (char16_t c : pool[worst].substr(0, 120)) shown.push_back(c < 0x80 ? char(c) : '?');
    state.SetLabel(shown + (pool[worst].size() > 120 ? "..." : ""));
    state.counters["worst_us"] = cost[worst];
    state.counters["patterns_tried"] = double(tried);
}
BENCHMARK(BM_WorstJudgingSearch)->Unit(benchmark::kMillisecond)->Iterations(1);

}  // namespace

BENCHMARK_MAIN();
