// Makes the Chinese library's data files from published word lists.
//   mkpinyin dict <pinyin dictionary .dict.yaml> <Unihan_Variants.txt.bz2> <tagged word list> <folder>
//            <copyright>...
//     writes pinyin.idx, pinyin.ptr, ovchnmem.dic, ovchnptr.dic, ovchndsk.dic with its index ovchnidx.dic,
//     chinese.ini and pinyin.txt (where the words come from, with the sources' copyright files)
//   mkpinyin cangjie <Unihan_DictionaryLikeData.txt.bz2> <unicj.inx> <copyright>
//     writes the Cangjie code table and unicj.txt beside it
//   mkpinyin net <tagger transitions .py> <tagger start figures .py> <tagged word list> <ovchnbpw.dat> <copyright>
//     writes the word-class predictor's network and ovchnbpw.txt beside it
//
// Words, readings and traditional forms come from the pinyin dictionary (word TAB syllables with tone digits
// [TAB share of the reading]); the simplified forms from Unihan's simplified variants; frequencies and parts
// of speech from the tagged word list (word SPACE frequency SPACE tag), which give each word its priority,
// its default mark for its reading and its word class.
#include "base/core/FileIO.h"
#include "scripts/chinese/core/PinyinBuilder.h"
#include "scripts/chinese/core/PinyinDictionary.h"
#include "scripts/chinese/core/WordClassPredictor.h"
#include "scripts/dictionary/tools/SourceText.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <unordered_map>
#include <vector>

namespace fs = std::filesystem;

namespace {

int Fail(const std::string& what) {
    std::fprintf(stderr, "mkpinyin: %s\n", what.c_str());
    return 1;
}

// UTF-8 to UTF-16; false for a character outside the Basic Multilingual Plane or a broken sequence.
bool ToBmp(std::string_view s, std::u16string* out) {
    out->clear();
    for (size_t i = 0; i < s.size();) {
        const uint8_t b = uint8_t(s[i]);
        uint32_t c;
        size_t len;
        if (b < 0x80) c = b, len = 1;
        else if ((b & 0xE0) == 0xC0) c = b & 0x1F, len = 2;
        else if ((b & 0xF0) == 0xE0) c = b & 0x0F, len = 3;
        else return false;
        if (i + len > s.size()) return false;
        for (size_t k = 1; k < len; ++k) c = c << 6 | (uint8_t(s[i + k]) & 0x3F);
        out->push_back(char16_t(c));
        i += len;
    }
    return true;
}

std::vector<std::string_view> Split(std::string_view line, char sep) {
    std::vector<std::string_view> out;
    size_t at = 0;
    while (true) {
        const size_t next = line.find(sep, at);
        out.push_back(line.substr(at, next == line.npos ? line.npos : next - at));
        if (next == line.npos) break;
        at = next + 1;
    }
    return out;
}

template <class F>
void ForEachLine(const std::string& text, F&& f) {
    size_t at = 0;
    while (at < text.size()) {
        size_t end = text.find('\n', at);
        if (end == text.npos) end = text.size();
        std::string_view line(text.data() + at, end - at);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        f(line);
        at = end + 1;
    }
}

// A code point "U+XXXX" of the Unihan files; 0 when it is outside the Basic Multilingual Plane.
char16_t UnihanChar(std::string_view s) {
    if (s.size() < 3 || s.substr(0, 2) != "U+") return 0;
    const unsigned long v = std::strtoul(std::string(s.substr(2)).c_str(), nullptr, 16);
    return v > 0xFFFF ? 0 : char16_t(v);
}

// The word classes of the tagged word list's parts of speech.
uint8_t ClassOfTag(std::string_view tag) {
    static const std::map<std::string_view, uint8_t> kClasses = {
        {"n", 40},  {"ng", 40}, {"nr", 42}, {"ns", 42}, {"nt", 42}, {"nz", 42}, {"nrt", 42}, {"nrfg", 42},
        {"j", 40},  {"v", 82},  {"vn", 82}, {"vd", 82}, {"vg", 82}, {"vi", 88}, {"vq", 82}, {"a", 15},
        {"ad", 15}, {"an", 15}, {"ag", 15}, {"b", 15},  {"z", 25},  {"d", 10},  {"dg", 10}, {"df", 10},
        {"m", 50},  {"mq", 50}, {"mg", 50}, {"q", 35},  {"r", 65},  {"rr", 65}, {"rz", 65}, {"rg", 65},
        {"p", 20},  {"c", 30},  {"u", 52},  {"ud", 52}, {"ug", 52}, {"uj", 53}, {"ul", 54}, {"uv", 52},
        {"uz", 54}, {"y", 55},  {"yg", 55}, {"t", 80},  {"tg", 80}, {"f", 67},  {"s", 67},  {"e", 28},
        {"o", 28},  {"i", 58},  {"l", 58},  {"k", 76},  {"h", 60},  {"zg", 25},
    };
    const auto it = kClasses.find(tag);
    return it == kClasses.end() ? 0 : it->second;
}

struct Tagged {
    double frequency = 0;
    uint8_t cls = 0;
};

struct Word {
    std::u16string simple, traditional;
    std::vector<std::string> syllables;
    std::vector<int> tones;
    double share = 1.0;  // the share of this reading among a character's readings
};

bool WriteBytes(const fs::path& path, const base::Bytes& bytes) {
    std::string error;
    if (base::WriteFileReplacing(path, bytes, &error)) return true;
    std::fprintf(stderr, "mkpinyin: %s\n", error.c_str());
    return false;
}

bool WriteText(const fs::path& path, const std::string& text) {
    return WriteBytes(path, base::Bytes(text.begin(), text.end()));
}

bool WriteNote(const fs::path& path, const std::string& head, char** copyrights, int count) {
    std::string note = head + "\n";
    for (int i = 0; i < count; ++i) {
        std::string rights;
        if (!ReadPlain(copyrights[i], &rights)) return Fail(std::string("cannot read ") + copyrights[i]) == 0;
        note += "\n==== " + std::string(copyrights[i]) + "\n\n" + rights;
    }
    return WriteText(path, note);
}

int MakeDictionary(char** argv, int argc) {
    std::string yaml, variants, tagged;
    if (!ReadPlain(argv[2], &yaml)) return Fail(std::string("cannot read ") + argv[2]);
    if (!ReadBzip2(argv[3], &variants)) return Fail(std::string("cannot read ") + argv[3]);
    if (!ReadPlain(argv[4], &tagged)) return Fail(std::string("cannot read ") + argv[4]);
    const fs::path folder = argv[5];

    std::unordered_map<char16_t, char16_t> simplified, traditional;
    std::set<char16_t> ownSimplified;  // characters that are their own simplified form
    ForEachLine(variants, [&](std::string_view line) {
        const auto f = Split(line, '\t');
        if (f.size() < 3 || (f[1] != "kSimplifiedVariant" && f[1] != "kTraditionalVariant")) return;
        const char16_t from = UnihanChar(f[0]);
        const char16_t to = UnihanChar(Split(f[2], ' ')[0]);
        if (from && to && from == to && f[1] == "kSimplifiedVariant") ownSimplified.insert(from);
        if (from && to && from != to) (f[1] == "kSimplifiedVariant" ? simplified : traditional).emplace(from, to);
    });

    std::unordered_map<std::u16string, Tagged> tags;
    ForEachLine(tagged, [&](std::string_view line) {
        const auto f = Split(line, ' ');
        std::u16string word;
        if (f.size() < 3 || !ToBmp(f[0], &word)) return;
        tags[word] = {std::atof(std::string(f[1]).c_str()), ClassOfTag(f[2])};
    });

    // Words by simplified form and toned reading; a traditional entry adds its form to the simplified one.
    std::map<std::pair<std::u16string, std::string>, Word> words;
    bool inBody = false;
    ForEachLine(yaml, [&](std::string_view line) {
        if (!inBody) {
            inBody = line == "...";
            return;
        }
        if (line.empty() || line[0] == '#') return;
        const auto f = Split(line, '\t');
        Word w;
        if (f.size() < 2 || !ToBmp(f[0], &w.traditional)) return;
        for (std::string_view s : Split(f[1], ' ')) {
            if (s.size() < 2 || s.back() < '1' || s.back() > '5') return;
            std::string letters(s.substr(0, s.size() - 1));
            if (letters.find_first_not_of("abcdefghijklmnopqrstuvwxyz") != letters.npos || letters.size() > 6) return;
            w.syllables.push_back(letters);
            w.tones.push_back(s.back() == '5' ? 0 : s.back() - '0');
        }
        if (w.syllables.empty() || w.syllables.size() > size_t(ovchn::kMaxSyllables) ||
            w.syllables.size() != w.traditional.size())
            return;
        if (f.size() >= 3 && !f[2].empty() && f[2].back() == '%') w.share = std::atof(std::string(f[2]).c_str()) / 100;
        for (char16_t c : w.traditional) {
            const auto it = simplified.find(c);
            w.simple += it == simplified.end() ? c : it->second;
        }
        if (w.simple == w.traditional) w.traditional.clear();
        std::string reading;
        for (size_t i = 0; i < w.syllables.size(); ++i) reading += w.syllables[i] + char('0' + w.tones[i]) + " ";
        auto [it, added] = words.emplace(std::make_pair(w.simple, reading), w);
        if (!added) {
            if (it->second.traditional.empty()) it->second.traditional = w.traditional;
            it->second.share = std::max(it->second.share, w.share);
        }
    });
    if (words.empty()) return Fail(std::string("no words found in ") + argv[2]);

    // The pinyin dictionary lists a word only where its reading is not that of its characters' main readings:
    // every other word of the tagged list reads as its characters do.
    std::unordered_map<char16_t, const Word*> mainReading;
    std::set<std::u16string> listed;
    for (const auto& [key, w] : words) {
        listed.insert(w.simple);
        if (w.simple.size() != 1) continue;
        const Word*& best = mainReading[w.simple[0]];
        if (!best || w.share > best->share) best = &w;
    }
    std::vector<Word> derived;
    for (const auto& [text, tag] : tags) {
        if (text.empty() || text.size() > size_t(ovchn::kMaxSyllables) || listed.count(text)) continue;
        Word w;
        w.simple = text;
        bool ok = true;
        for (char16_t c : text) {
            const auto it = mainReading.find(c);
            if (it == mainReading.end()) {
                ok = false;
                break;
            }
            w.syllables.push_back(it->second->syllables[0]);
            w.tones.push_back(it->second->tones[0]);
            const std::u16string& trad = it->second->traditional;
            const auto variant = traditional.find(c);
            // A character that is its own simplified form is written alike in both forms.
            w.traditional += ownSimplified.count(c) ? c
                             : !trad.empty()        ? trad[0]
                             : variant != traditional.end() ? variant->second
                                                            : c;
        }
        if (!ok) continue;
        if (w.traditional == w.simple) w.traditional.clear();
        derived.push_back(std::move(w));
    }
    for (Word& w : derived) {
        std::string reading;
        for (size_t i = 0; i < w.syllables.size(); ++i) reading += w.syllables[i] + char('0' + w.tones[i]) + " ";
        words.emplace(std::make_pair(w.simple, reading), std::move(w));
    }

    // The syllables: every syllable with a vowel, and the vowelless ones the parser counts.
    std::set<std::string> syllableSet;
    for (const auto& [key, w] : words)
        for (const std::string& s : w.syllables) syllableSet.insert(s);
    static const std::set<std::string> kVowelless = {"b", "n", "m", "ng", "d", "r", "hng"};
    for (auto it = syllableSet.begin(); it != syllableSet.end();)
        it = it->find_first_of("aeiouv") == it->npos && !kVowelless.count(*it) ? syllableSet.erase(it) : std::next(it);
    syllableSet.insert(kVowelless.begin(), kVowelless.end());
    const std::vector<std::string> syllables(syllableSet.begin(), syllableSet.end());
    if (syllables.size() > ovchn::kMaxSyllableTable) return Fail("too many syllables");
    auto indexOf = [&](const std::string& s) {
        const auto it = std::lower_bound(syllables.begin(), syllables.end(), s);
        return it != syllables.end() && *it == s ? int(it - syllables.begin()) : -1;
    };

    // Roots of words in zi: the word without its last syllable takes the suffix.
    std::set<std::pair<std::u16string, std::vector<std::string>>> ziRoots;
    for (const auto& [key, w] : words) {
        const size_t n = w.syllables.size();
        if (n >= 2 && w.syllables.back() == "zi" && w.tones.back() == 0 && w.simple.back() == ovchn::kZiCharacter)
            ziRoots.insert({w.simple.substr(0, n - 1), std::vector<std::string>(w.syllables.begin(), w.syllables.end() - 1)});
    }

    std::vector<ovchn::WordEntry> entries;
    std::vector<double> weights;
    for (const auto& [key, w] : words) {
        ovchn::WordEntry e;
        bool ok = true;
        for (size_t i = 0; i < w.syllables.size(); ++i) {
            const int index = indexOf(w.syllables[i]);
            ok = ok && index >= 0;
            e.syllables.push_back(index);
        }
        if (!ok) continue;
        e.tones = w.tones;
        e.first = w.simple;
        e.second = w.traditional;
        const auto tag = tags.find(w.simple);
        const double frequency = tag == tags.end() ? 0 : tag->second.frequency * w.share;
        int slot = 0;
        if (tag != tags.end() && tag->second.cls) e.classes[slot++] = tag->second.cls;
        if (ziRoots.count({w.simple, w.syllables})) e.classes[slot++] = ovchn::kClassZiRoot;
        const int priority = std::min(31, int(std::log2(frequency + 1) * 31 / 22));
        e.flags = uint8_t(priority);
        // A lone character that is no word of its own is a bound morpheme.
        if (w.simple.size() == 1 && tag == tags.end()) e.flags |= ovchn::kBoundMorpheme;
        e.memory = w.simple.size() == 1 || frequency >= 200;
        entries.push_back(std::move(e));
        weights.push_back(frequency);
    }
    // The most frequent word of a reading (tones aside) is its default; the rest follow by frequency.
    std::vector<size_t> order(entries.size());
    for (size_t i = 0; i < order.size(); ++i) order[i] = i;
    std::stable_sort(order.begin(), order.end(), [&](size_t a, size_t b) {
        if (entries[a].syllables != entries[b].syllables) return entries[a].syllables < entries[b].syllables;
        return weights[a] > weights[b];
    });
    std::vector<ovchn::WordEntry> sorted;
    for (size_t k = 0; k < order.size(); ++k) {
        ovchn::WordEntry e = entries[order[k]];
        if (k > 0 && entries[order[k - 1]].syllables == e.syllables) e.flags |= ovchn::kNotDefault;
        sorted.push_back(std::move(e));
    }

    const ovchn::PinyinFiles files = ovchn::BuildPinyinFiles(syllables, sorted);
    const std::string ini =
        "; Typings that the pinyin parser reads as another form before it splits them into syllables.\r\n"
        "[Ad hoc Forms]\r\nlue=lve\r\nnue=nve\r\nlu:=lv\r\nnu:=nv\r\nlu:e=lve\r\nnu:e=nve\r\n";
    if (!WriteBytes(folder / "pinyin.idx", files.idx) || !WriteBytes(folder / "ovchnmem.dic", files.memory) ||
        !WriteBytes(folder / "ovchnptr.dic", files.pointers) || !WriteBytes(folder / "ovchndsk.dic", files.disk) ||
        !WriteBytes(folder / "ovchnidx.dic", files.diskIndex) ||
        !WriteText(folder / "chinese.ini", ini) ||
        !WriteNote(folder / "pinyin.txt",
                   "The pinyin dictionary (pinyin.idx, pinyin.ptr, ovchnmem.dic, ovchnptr.dic, ovchndsk.dic, ovchnidx.dic) "
                   "is made "
                   "from the words and readings of " + std::string(argv[2]) + ", the simplified forms of " + argv[3] +
                   " and the frequencies and parts of speech of " + argv[4] + ". The sources' copyrights and licences:",
                   argv + 6, argc - 6))
        return 1;
    // The syllable pointers last: the build takes them for the sign that every file is there.
    if (!WriteBytes(folder / "pinyin.ptr", files.ptr)) return 1;
    std::printf("mkpinyin: %zu syllables, %zu memory and %zu disk bytes\n", syllables.size(), files.memory.size(),
                files.disk.size());
    return 0;
}

int MakeCangjie(char** argv, int argc) {
    std::string text;
    if (!ReadBzip2(argv[2], &text)) return Fail(std::string("cannot read ") + argv[2]);
    std::vector<std::pair<std::string, char16_t>> codes;
    ForEachLine(text, [&](std::string_view line) {
        const auto f = Split(line, '\t');
        if (f.size() < 3 || f[1] != "kCangjie") return;
        const char16_t c = UnihanChar(f[0]);
        const std::string code(f[2]);
        if (!c || code.empty() || code.size() > 5 || code.find_first_not_of("ABCDEFGHIJKLMNOPQRSTUVWXYZ") != code.npos)
            return;
        codes.push_back({code, c});
    });
    if (codes.empty()) return Fail(std::string("no codes found in ") + argv[2]);
    std::sort(codes.begin(), codes.end());
    base::Bytes out;
    for (const auto& [code, c] : codes) {
        std::string padded = code;
        padded.resize(5, ' ');
        out.insert(out.end(), padded.begin(), padded.end());
        out.push_back(uint8_t(c >> 8));
        out.push_back(uint8_t(c));
        out.push_back(0);
    }
    fs::path note = argv[3];
    note.replace_extension(".txt");
    if (!WriteNote(note, "The Cangjie code table unicj.inx is made from the kCangjie field of " + std::string(argv[2]) +
                         ". Its copyright and licence:", argv + 4, argc - 4))
        return 1;
    return WriteBytes(argv[3], out) ? 0 : 1;
}

// The dictionaries of a part-of-speech tagger's model, written as Python literals: P={('X', 'tag'): value, ...}
// or P={('X', 'tag'): {('Y', 'tag2'): value, ...}, ...}. Each key is a (state, tag) pair; the values are
// natural logarithms of probabilities.
using StateTag = std::pair<std::string, std::string>;

// The pair at `at` (an opening parenthesis), `at` moved past it; false when it is no pair of two quoted texts.
bool ReadPair(const std::string& text, size_t* at, StateTag* out) {
    const size_t close = text.find(')', *at);
    if (close == text.npos) return false;
    std::vector<std::string> quoted;
    for (size_t i = *at; i < close;) {
        const size_t open = text.find('\'', i);
        if (open == text.npos || open >= close) break;
        const size_t end = text.find('\'', open + 1);
        if (end == text.npos || end > close) return false;
        quoted.push_back(text.substr(open + 1, end - open - 1));
        i = end + 1;
    }
    *at = close + 1;
    if (quoted.size() != 2) return false;
    *out = {quoted[0], quoted[1]};
    return true;
}

double ReadNumber(const std::string& text, size_t* at) {
    while (*at < text.size() && (text[*at] == ':' || text[*at] == ' ' || text[*at] == '\n')) ++*at;
    char* end = nullptr;
    const double v = std::strtod(text.c_str() + *at, &end);
    *at = size_t(end - text.c_str());
    return v;
}

// One level: key -> value; two levels: (key, inner key) -> value.
bool ReadModel(const std::string& text, std::map<StateTag, double>* flat, std::map<std::pair<StateTag, StateTag>, double>* nested) {
    int depth = 0;
    StateTag outer;
    for (size_t i = 0; i < text.size();) {
        const char c = text[i];
        if (c == '{') ++depth, ++i;
        else if (c == '}') --depth, ++i;
        else if (c == '(') {
            StateTag key;
            if (!ReadPair(text, &i, &key)) return false;
            if (depth == 1 && nested) outer = key;
            else if (depth == 1) (*flat)[key] = ReadNumber(text, &i);
            else if (depth == 2 && nested) (*nested)[{outer, key}] = ReadNumber(text, &i);
        } else {
            ++i;
        }
    }
    return depth == 0;
}

// The word-class predictor's network, made from the part-of-speech tagger's transitions: a network without a
// hidden layer whose output for group g, given the group of the word before, is the share of words of group g
// after words of that group. A word ends in state E (several characters) or S (one character) and the next
// one begins in B or S; each ending counts by the frequency of the words of its tag and length in the tagged
// word list. After the start of a sentence the shares are the tagger's first-word probabilities.
int MakeNet(char** argv, int argc) {
    std::string trans, start, tagged;
    if (!ReadPlain(argv[2], &trans)) return Fail(std::string("cannot read ") + argv[2]);
    if (!ReadPlain(argv[3], &start)) return Fail(std::string("cannot read ") + argv[3]);
    if (!ReadPlain(argv[4], &tagged)) return Fail(std::string("cannot read ") + argv[4]);
    std::map<std::pair<StateTag, StateTag>, double> transitions;
    std::map<StateTag, double> first;
    if (!ReadModel(trans, nullptr, &transitions) || transitions.empty()) return Fail(std::string("no transitions in ") + argv[2]);
    if (!ReadModel(start, &first, nullptr) || first.empty()) return Fail(std::string("no start figures in ") + argv[3]);

    // How often words of each tag end in each state.
    std::map<StateTag, double> ending;
    ForEachLine(tagged, [&](std::string_view line) {
        const auto f = Split(line, ' ');
        std::u16string word;
        if (f.size() < 3 || !ToBmp(f[0], &word) || word.empty()) return;
        ending[{word.size() == 1 ? "S" : "E", std::string(f[2])}] += std::atof(std::string(f[1]).c_str());
    });
    auto group = [](const std::string& tag) { return ovchn::GroupOfCode(ovchn::GroupCodeOfClass(ClassOfTag(tag))); };

    constexpr int n = ovchn::kClassGroups;
    double share[n][n] = {};  // [before][after]
    for (const auto& [pair, logp] : transitions) {
        const auto& [from, to] = pair;
        if ((from.first != "E" && from.first != "S") || (to.first != "B" && to.first != "S")) continue;
        const int before = group(from.second), after = group(to.second);
        const auto weight = ending.find(from);
        if (before < 0 || after < 0 || weight == ending.end()) continue;
        share[before][after] += weight->second * std::exp(logp);
    }
    const int sentence = ovchn::GroupOfCode(ovchn::kSentenceStart);
    for (const auto& [state, logp] : first) {
        const int after = group(state.second);
        if ((state.first == "B" || state.first == "S") && after >= 0) share[sentence][after] += std::exp(logp);
    }

    // The weights that give those outputs exactly: for the input of group j, unit i sums 0.999 w[i][j] and
    // 0.001 for every other input, so with the row total S, w[i][j] = (logit - 0.001 S) / 0.998.
    constexpr double on = 0.999, off = 0.001;
    double logit[n][n];  // [output][input]
    for (int j = 0; j < n; ++j) {
        double total = 0;
        for (int i = 0; i < n; ++i) total += share[j][i];
        for (int i = 0; i < n; ++i) {
            const double p = std::clamp(total > 0 ? share[j][i] / total : 0.0, off, on);
            logit[i][j] = std::log(p / (1 - p));
        }
    }
    std::string out = "2\n23\n23\n0\n0\n";
    for (int i = 0; i < n; ++i) {
        double sum = 0;
        for (int j = 0; j < n; ++j) sum += logit[i][j];
        const double rowTotal = sum / (on - off + n * off);
        for (int j = 0; j < n; ++j) {
            char number[32];
            std::snprintf(number, sizeof number, j ? " %.6f" : "%.6f", (logit[i][j] - off * rowTotal) / (on - off));
            out += number;
        }
        out += "\n";
    }
    fs::path note = argv[5];
    note.replace_extension(".txt");
    if (!WriteNote(note,
                   "The word-class network ovchnbpw.dat is made from the part-of-speech transitions of " +
                       std::string(argv[2]) + " and " + argv[3] + ", each word ending weighted by the frequencies of " +
                       argv[4] + ". Their copyright and licence:",
                   argv + 6, argc - 6))
        return 1;
    return WriteText(argv[5], out) ? 0 : 1;
}

}  // namespace

int main(int argc, char** argv) {
    const std::string form = argc > 1 ? argv[1] : "";
    if (form == "dict" && argc >= 6) return MakeDictionary(argv, argc);
    if (form == "cangjie" && argc >= 4) return MakeCangjie(argv, argc);
    if (form == "net" && argc >= 6) return MakeNet(argv, argc);
    return Fail("usage: mkpinyin dict <dict.yaml> <Unihan_Variants.txt.bz2> <tagged words> <folder> <copyright>... | "
                "mkpinyin cangjie <Unihan_DictionaryLikeData.txt.bz2> <unicj.inx> <copyright>... | "
                "mkpinyin net <transitions.py> <start.py> <tagged words> <ovchnbpw.dat> <copyright>...");
}
