// 10 MB of text through the line converters as a document load and save feed them (line by line), and whole
// documents loaded as an editor opens them, each beside the C library's iconv converting the same bytes in one
// call. Run by hand for the figures; the ratio is ours / iconv. The documents are timed in pairs (ours, then
// iconv's, in processor time of the thread) and their ratio is the median of the pairs' ratios; a run by hand
// reports an error where it passes its bound.
#include "editor/conv/core/ConvTable.h"
#include "base/core/FileIO.h"
#include "editor/conv/core/LineCodecs.h"
#include "editor/conv/core/TextDocument.h"
#include "testing/bench/BenchBounds.h"
#include "testing/paths/TestPaths.h"

#include <benchmark/benchmark.h>
#include <iconv.h>

#include <algorithm>
#include <cstdlib>
#include <ctime>
#include <iterator>
#include <map>
#include <string>
#include <vector>

using namespace conv;

namespace {

constexpr size_t kSize = 10 << 20;

// Sample text: a mixed line repeated to 10 MB of the encoding's bytes.
std::u16string SampleText(std::u16string_view line) {
    std::u16string text;
    while (text.size() * 2 < kSize) text.append(line).append(u"\r\n");
    return text;
}

const ConvTable& Table(int choice) {
    static std::map<int, ConvTable> tables;
    ConvTable& t = tables[choice];
    if (!t.Loaded()) {
        base::Bytes bytes;
        ConvLoadError error;
        const std::filesystem::path folder = std::filesystem::path(ovtest::EnvPath("OV_DATA_DIR")) / "conversions";
        base::ReadFileBytes(folder / ConvTableFileName(choice), 1 << 20, &bytes);
        t.Parse(choice, bytes, &error);
    }
    return t;
}

std::u16string_view LineOf(int kind) {
    switch (kind) {
    case 0: return u"Grüße aus Köln: 東京 и Москва — «αβγ» 中文 text, line of a lesson.";
    case 1: return u"Grüße aus Köln: 東京 и Москва — «αβγ» 中文 text, line of a lesson.";
    case 2: return u"Grüße aus Köln, déjà vu: ça coûte 5 € – «naïve» façade, zürich.";
    default: return u"日本語のテキスト、ひらがな・カタカナ・漢字。ﾊﾝｶｸ text 123.";
    }
}

const char* IconvName(int kind) { return kind == 0 ? "UTF-8" : kind == 1 ? "UTF-7" : kind == 2 ? "CP1252" : "SHIFT_JIS"; }

void EncodeLine(int kind, std::u16string_view line, std::string& out) {
    switch (kind) {
    case 0: EncodeUtf8(line, true, out); break;
    case 1: EncodeUtf7(line, true, out); break;
    case 2: EncodeByteLine(Table(30), line, true, out); break;
    default: EncodeDoubleByteLine(Table(62), line, true, out); break;
    }
}

std::string Encoded(int kind) {
    std::string out;
    const std::u16string text = SampleText(LineOf(kind));
    size_t from = 0;
    for (size_t at; (at = text.find(u"\r\n", from)) != std::u16string::npos; from = at + 2)
        EncodeLine(kind, std::u16string_view(text).substr(from, at - from), out);
    return out;
}

void Ours_Decode(benchmark::State& state) {
    const int kind = int(state.range(0));
    const std::string bytes = Encoded(kind);
    std::u16string out;
    for (auto _ : state) {
        size_t from = 0, units = 0;
        const auto* data = reinterpret_cast<const uint8_t*>(bytes.data());
        while (from < bytes.size()) {
            size_t to = bytes.find('\n', from);
            if (to == std::string::npos) to = bytes.size();
            const size_t len = to > from && bytes[to - 1] == '\r' ? to - from - 1 : to - from;
            out.clear();
            const Line line(data + from, len);
            switch (kind) {
            case 0: DecodeUtf8(line, out); break;
            case 1: DecodeUtf7(line, out); break;
            case 2: DecodeByteLine(Table(30), line, out); break;
            default: DecodeDoubleByteLine(Table(62), line, out); break;
            }
            units += out.size();
            from = to + 1;
        }
        benchmark::DoNotOptimize(units);
    }
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
    state.SetLabel(IconvName(kind));
}

void Ours_Encode(benchmark::State& state) {
    const int kind = int(state.range(0));
    const std::u16string text = SampleText(LineOf(kind));
    std::string out;
    for (auto _ : state) {
        out.clear();
        size_t from = 0;
        for (size_t at; (at = text.find(u"\r\n", from)) != std::u16string::npos; from = at + 2)
            EncodeLine(kind, std::u16string_view(text).substr(from, at - from), out);
        benchmark::DoNotOptimize(out.data());
    }
    state.SetBytesProcessed(int64_t(state.iterations() * out.size()));
    state.SetLabel(IconvName(kind));
}

void IconvRun(benchmark::State& state, const char* to, const char* from, const std::string& in, size_t outSize) {
    iconv_t cd = iconv_open(to, from);
    std::string out(outSize, '\0');
    for (auto _ : state) {
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* ip = const_cast<char*>(in.data());
        size_t il = in.size();
        char* op = out.data();
        size_t ol = out.size();
        iconv(cd, &ip, &il, &op, &ol);
        benchmark::DoNotOptimize(op);
    }
    iconv_close(cd);
}

void Iconv_Decode(benchmark::State& state) {
    const int kind = int(state.range(0));
    const std::string bytes = Encoded(kind);
    IconvRun(state, "UTF-16LE", IconvName(kind), bytes, bytes.size() * 2 + 16);
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
    state.SetLabel(IconvName(kind));
}

void Iconv_Encode(benchmark::State& state) {
    const int kind = int(state.range(0));
    const std::u16string text = SampleText(LineOf(kind));
    const std::string in(reinterpret_cast<const char*>(text.data()), text.size() * 2);
    const std::string encoded = Encoded(kind);
    IconvRun(state, (std::string(IconvName(kind)) + "//TRANSLIT").c_str(), "UTF-16LE", in, text.size() * 8 + 16);
    state.SetBytesProcessed(int64_t(state.iterations() * encoded.size()));
    state.SetLabel(IconvName(kind));
}

// Documents as an editor opens them: a line of the script the encoding is for, repeated to 10 MB of the
// encoding's bytes with CR LF ends, read into the document's lines (shaping, placeholders and all). Arabic
// documents come mixed with Latin, wholly Arabic (with and without vowel marks) and wholly Latin.
struct DocKind {
    const char* iconvName;
    uint32_t format;
    int choice;  // the conversion table of format 8
    std::u16string_view line;
    bool bounded = false;  // held to kMostOverIconv
};

constexpr std::u16string_view kArabicOnly = u"مرحباً بكم في الدرس الأول، اقرأ النص ثم أجب عن الأسئلة بالعربية الفصحى.";
constexpr std::u16string_view kArabicBare = u"قال المعلم للطلاب اكتبوا الكلمات الجديدة في دفاتركم واحفظوها جيدا";

constexpr DocKind kDocKinds[] = {
    {"SHIFT_JIS", kFormatOther, 62, u"日本語のテキスト、ひらがな・カタカナ・漢字。ﾊﾝｶｸ text 123."},
    {"BIG5", kFormatOther, 56, u"繁體中文的課文，學生練習閱讀與書寫。第十二課：臺北的天氣 text 123."},
    {"CP1256", kFormatOther, 34, u"مرحباً بكم في الدرس الأول: اقرأ النص ثم أجب عن الأسئلة. Lesson 1, page 23, café.", true},
    {"CP1256", kFormatOther, 34, kArabicOnly, true},
    {"CP1256", kFormatOther, 34, kArabicBare, true},
    {"CP1256", kFormatOther, 34, u"Lesson 1, page 23: read the text, then answer the questions (café, déjà vu).", true},
    {"GOST_19768-74", kFormatOther, 37, u"Здравствуйте! Урок 5: прочитайте текст и ответьте на вопросы."},
    {"UTF-7", kFormatUtf7, 0, u"Grüße aus Köln: 東京 и Москва — «αβγ» 中文 text, line of a lesson."},
    {"UTF-8", kFormatUtf8, 0, u"Grüße aus Köln: 東京 и Москва — «αβγ» 中文 text, line of a lesson.", true},
    {"UTF-8", kFormatUtf8, 0, kArabicOnly, true},
    {"UTF-8", kFormatUtf8, 0, kArabicBare, true},
    {"UTF-8", kFormatUtf8, 0, u"مرحباً بكم في الدرس الأول: اقرأ النص ثم أجب عن الأسئلة. Lesson 1, page 23, café.", true},
    {"UTF-8", kFormatUtf8, 0, u"Lesson 1, page 23: read the text, then answer the questions (café, déjà vu).", true},
};

const ConvTable& DocTable(const DocKind& k) {
    static const ConvTable none;
    return k.format == kFormatOther ? Table(k.choice) : none;
}

const std::string& DocBytes(int index) {
    static std::map<int, std::string> made;
    std::string& out = made[index];
    if (!out.empty()) return out;
    const DocKind& k = kDocKinds[index];
    const size_t size = std::getenv("OV_BENCH_BRIEF") ? kSize / 10 : kSize;
    std::string line;
    switch (k.format) {
    case kFormatUtf8: EncodeUtf8(k.line, true, line); break;
    case kFormatUtf7: EncodeUtf7(k.line, true, line); break;
    default:
        if (DocTable(k).Kind() == ConvKind::SingleByte) EncodeByteLine(DocTable(k), k.line, true, line);
        else EncodeDoubleByteLine(DocTable(k), k.line, true, line);
        break;
    }
    while (out.size() < size) out += line;
    return out;
}

// The processor time of this thread in milliseconds: what a load costs, whatever else the machine runs.
double ThreadMillis() {
    timespec t{};
    clock_gettime(CLOCK_THREAD_CPUTIME_ID, &t);
    return double(t.tv_sec) * 1e3 + double(t.tv_nsec) / 1e6;
}

double Median(std::vector<double> v) {
    std::sort(v.begin(), v.end());
    return v.empty() ? 0 : v.size() % 2 ? v[v.size() / 2] : (v[v.size() / 2 - 1] + v[v.size() / 2]) / 2;
}

// A load of Windows-1256 or UTF-8 loses to iconv by at most this much (checked in a run by hand; a brief run's
// small documents say little).
constexpr double kMostOverIconv = 1.5;

// Each iteration is a pair: the document loaded by us, then the same bytes converted by iconv in one call,
// both timed alike in processor time of this thread; the ratio is taken pair by pair and its median reported,
// so that a machine whose speed drifts during the run moves both sides of a pair together.
void Paired_LoadDocument(benchmark::State& state) {
    const DocKind& k = kDocKinds[state.range(0)];
    const std::string& bytes = DocBytes(int(state.range(0)));
    const base::ByteSpan file(reinterpret_cast<const uint8_t*>(bytes.data()), bytes.size());
    const ConvTable& table = DocTable(k);
    iconv_t cd = iconv_open("UTF-16LE", k.iconvName);
    std::string out(bytes.size() * 2 + 16, '\0');
    std::vector<double> ours, theirs, ratios;
    {  // once untimed: the tables that shaping builds on first use are no part of a load
        SurrogateMap map;
        ClearSurrogateMap(map);
        benchmark::DoNotOptimize(DecodeDocument(file, DocStart{false, k.format, 0, false}, table, map));
    }
    for (auto _ : state) {
        double t0 = ThreadMillis();
        {
            SurrogateMap map;
            ClearSurrogateMap(map);
            auto doc = DecodeDocument(file, DocStart{false, k.format, 0, false}, table, map);
            benchmark::DoNotOptimize(doc);
        }
        ours.push_back(ThreadMillis() - t0);
        t0 = ThreadMillis();
        iconv(cd, nullptr, nullptr, nullptr, nullptr);
        char* ip = const_cast<char*>(bytes.data());
        size_t il = bytes.size();
        char* op = out.data();
        size_t ol = out.size();
        iconv(cd, &ip, &il, &op, &ol);
        benchmark::DoNotOptimize(op);
        theirs.push_back(ThreadMillis() - t0);
        ratios.push_back(ours.back() / std::max(theirs.back(), 1e-6));
    }
    iconv_close(cd);
    state.counters["ours_ms"] = Median(ours);
    state.counters["iconv_ms"] = Median(theirs);
    state.counters["ratio"] = Median(ratios);
    state.SetBytesProcessed(int64_t(state.iterations() * bytes.size()));
    std::string label = k.iconvName;
    for (char16_t c : k.line.substr(0, 12)) label += c < 0x80 ? char(c) : c >= 0x600 && c < 0x700 ? 'A' : '?';
    state.SetLabel(label);
    if (k.bounded) ovtest::CheckBenchBound(state, Median(ratios), kMostOverIconv, ("load over iconv, " + label).c_str());
}

}  // namespace

constexpr int kLastDocKind = int(std::size(kDocKinds)) - 1;
// A fixed count of pairs, so that the bound is checked once, on the pairs reported.
BENCHMARK(Paired_LoadDocument)
    ->DenseRange(0, kLastDocKind)
    ->Unit(benchmark::kMillisecond)
    ->Iterations(std::getenv("OV_BENCH_BRIEF") ? 3 : 21);
BENCHMARK(Ours_Decode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(Iconv_Decode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(Ours_Encode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);
BENCHMARK(Iconv_Encode)->DenseRange(0, 3)->Unit(benchmark::kMillisecond);

int main(int argc, char** argv) { return ovtest::RunBenchmarks(argc, argv); }
