// Judging and marking answers: 10,000 random answers of up to 99 characters against patterns of eight
// alternatives, and patterns built to make a backtracking matcher try every split. Besides the usual timing,
// each run reports the median and the worst time of one answer (judging plus marking).
#include "AnswerMatcher.h"
#include "ErrorMarker.h"

#include <benchmark/benchmark.h>

#include <algorithm>
#include <chrono>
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

// Eight alternatives, each with an optional group and a choice, some with wildcards.
std::vector<Pair> RandomPairs(size_t count) {
    std::mt19937 rng(12345);
    std::vector<Pair> pairs;
    pairs.reserve(count);
    for (size_t k = 0; k < count; ++k) {
        Pair p;
        size_t len = 1 + rng() % 99;
        std::u16string base = RandomWordText(rng, len);
        for (int alt = 0; alt < 8; ++alt) {
            if (alt) p.pattern += u'|';
            std::u16string a = base;
            size_t at = rng() % (a.size() + 1);
            a.insert(at, u"{s|es|}");
            if (alt % 4 == 3) a.insert(rng() % (a.size() / 2 + 1), u"&");
            if (alt % 4 == 2 && !a.empty()) a[rng() % a.size()] = u'^';
            p.pattern += a;
        }
        p.response = base;
        for (int e = int(rng() % 4); e-- > 0 && !p.response.empty();) p.response[rng() % p.response.size()] = u'x';
        pairs.push_back(std::move(p));
    }
    return pairs;
}

std::vector<Pair> AdversarialPairs() {
    std::vector<Pair> pairs;
    std::u16string aaa(99, u'a');
    std::u16string p1, p2, p3, p4, p5;
    for (int i = 0; i < 49; ++i) p1 += u"&a";
    for (int i = 0; i < 49; ++i) p2 += u"*a";
    for (int i = 0; i < 30; ++i) p3 += u"{a|aa|}";
    for (int i = 0; i < 20; ++i) p4 += u"{&a|a&}";
    for (int i = 0; i < 14; ++i) p5 += u"{a|b|}{a|}";  // optional groups: 3*2 choices each for the marker
    pairs.push_back({p1 + u"b", aaa});
    pairs.push_back({p2 + u"b", aaa});
    pairs.push_back({p3 + u"b", aaa});
    pairs.push_back({p4 + u"b", aaa});
    pairs.push_back({p5 + u"b", aaa.substr(0, 40)});
    std::u16string eight;
    for (int alt = 0; alt < 8; ++alt) eight += (alt ? u"|" : u"") + p5 + u"c";
    pairs.push_back({eight, aaa.substr(0, 40)});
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

void Run(benchmark::State& state, const std::vector<Pair>& pairs) {
    std::vector<double> perAnswer;
    for (auto _ : state) {
        perAnswer.clear();
        for (const Pair& p : pairs) {
            auto t0 = std::chrono::steady_clock::now();
            JudgeAndMark(p);
            perAnswer.push_back(std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - t0).count());
        }
    }
    std::sort(perAnswer.begin(), perAnswer.end());
    state.counters["median_us"] = perAnswer[perAnswer.size() / 2];
    state.counters["worst_us"] = perAnswer.back();
    state.SetItemsProcessed(int64_t(state.iterations() * pairs.size()));
}

void BM_RandomAnswers(benchmark::State& state) {
    static const std::vector<Pair> pairs = RandomPairs(10000);
    Run(state, pairs);
}
BENCHMARK(BM_RandomAnswers)->Unit(benchmark::kMillisecond);

void BM_AdversarialAnswers(benchmark::State& state) {
    static const std::vector<Pair> pairs = AdversarialPairs();
    Run(state, pairs);
}
BENCHMARK(BM_AdversarialAnswers)->Unit(benchmark::kMicrosecond);

}  // namespace

BENCHMARK_MAIN();
