#include "suite/ovjpn/core/KanaConverter.h"

#include <algorithm>
#include <array>
#include <limits>

namespace ovjpn {

namespace {

// Particles, copulas and inflection endings that attach to the clause before them.
constexpr std::array<std::u16string_view, 55> kTails = {
    u"は", u"が", u"を", u"に", u"で", u"と", u"の", u"も", u"へ", u"や", u"か", u"ね", u"よ", u"な", u"わ",
    u"から", u"まで", u"より", u"けど", u"ので", u"のに", u"だ", u"です", u"でした", u"ます", u"ました",
    u"ません", u"ない", u"なかった", u"た", u"だった", u"て", u"ている", u"てる", u"たい", u"れる", u"られる",
    u"う", u"よう", u"ば", u"ても", u"でも", u"って", u"さん", u"する", u"します", u"しました", u"して",
    u"した", u"しない", u"される", u"できる", u"ています", u"ていました", u"ていない"};
// The endings among them that follow the stem of an inflected word.
constexpr std::array<std::u16string_view, 15> kEndings = {
    u"ます", u"ました", u"ません", u"ない", u"なかった", u"た", u"て", u"ている", u"てる", u"たい",
    u"れる", u"られる", u"う", u"よう", u"ば"};

// The last kana of the plain forms of inflected words: adjectives and verbs as a dictionary gives them.
constexpr std::u16string_view kPlainEndings = u"いうくぐすつぬぶむる";

// Costs of the pieces a reading is divided into: a clause of a word, of a one-kana word, of kana no word covers
// (per clause and per kana), and of a tail.
constexpr int kWord = 100, kShortWord = 160, kKanaRun = 200, kKanaEach = 50, kTail = 20;
// Added to a word or kana that begins with a particle right after a word, and to a word that reads as a shorter
// word of two kana or more and a particle (きょうは: 今日 and は rather than 教派). A one-kana word before a
// particle is too weak a reading to count against a whole word (きって: 切手, not 来 and って).
constexpr int kParticleFirst = 30, kParticleLast = 30;
// Taken off an inflected word that an ending follows, in the division (きってをかいます: 買い and ます rather
// than か and 在す) and among the candidates (ふっています: 降っています before 払底ます).
constexpr int kEndingFirst = 5;

bool IsHiragana(char16_t c) { return c >= 0x3041 && c <= 0x3096; }

bool BeginsWithEnding(std::u16string_view text) {
    return std::any_of(kEndings.begin(), kEndings.end(), [&](std::u16string_view e) { return text.starts_with(e); });
}

bool IsLatinLetter(char16_t c) { return (c >= u'a' && c <= u'z') || (c >= u'A' && c <= u'Z'); }

// A Latin letter left in a reading (romaji that made no kana) is no part of a word: the dictionary's keys that
// end in one are stems of inflected words, not words.
bool HasLetter(std::u16string_view reading) {
    return std::any_of(reading.begin(), reading.end(), IsLatinLetter);
}

struct Step {
    int cost = std::numeric_limits<int>::max();
    size_t from = 0;
    bool tail = false;   // the piece before this one was a tail
};

}  // namespace

std::u16string WithFinalN(std::u16string_view reading) {
    std::u16string out(reading);
    if (!out.empty() && (out.back() == u'n' || out.back() == u'N')) out.back() = u'\u3093';
    return out;
}

std::u16string ToKatakana(std::u16string_view text) {
    std::u16string out(text);
    for (auto& c : out)
        if (IsHiragana(c)) c = char16_t(c + 0x60);
    return out;
}

std::u16string_view OkuriLetters(char16_t c) {
    // Rows of the kana table, each with the letters its romaji can begin with; a small kana other than っ
    // begins no inflection.
    struct Row {
        std::u16string_view kana, letters;
    };
    static constexpr Row kRows[] = {
        {u"あ", u"a"}, {u"い", u"i"}, {u"う", u"u"}, {u"え", u"e"}, {u"お", u"o"},
        {u"かきくけこ", u"k"}, {u"がぎぐげご", u"g"}, {u"さすせそ", u"s"}, {u"し", u"s"},
        {u"ざずぜぞ", u"z"}, {u"じ", u"jz"}, {u"たてと", u"t"}, {u"ちつ", u"tc"}, {u"っ", u"tkcps"},
        {u"だぢづでど", u"d"}, {u"なにぬねの", u"n"}, {u"はひへほ", u"h"}, {u"ふ", u"hf"},
        {u"ばびぶべぼ", u"b"}, {u"ぱぴぷぺぽ", u"p"}, {u"まみむめも", u"m"}, {u"やゆよ", u"y"},
        {u"らりるれろ", u"r"}, {u"わを", u"w"}, {u"ん", u"n"}};
    for (const auto& row : kRows)
        if (row.kana.find(c) != std::u16string_view::npos) return row.letters;
    return {};
}

bool KanaConverter::EndsInTail(std::u16string_view reading) const {
    for (const auto& t : kTails)
        if (reading.size() >= t.size() + 2 && reading.substr(reading.size() - t.size()) == t &&
            IsWord(reading.substr(0, reading.size() - t.size())))
            return true;
    return false;
}

bool KanaConverter::IsWord(std::u16string_view reading) const {
    if (HasLetter(reading)) return false;
    return (user_ && !user_->Lookup(reading).empty()) || (dict_ && !dict_->Lookup(reading).empty());
}

std::vector<std::u16string> KanaConverter::Words(std::u16string_view reading) const {
    if (HasLetter(reading)) return {};
    return Entries(reading);
}

std::vector<std::u16string> KanaConverter::Entries(std::u16string_view key) const {
    std::vector<std::u16string> out;
    if (user_) out = user_->Lookup(key);
    if (dict_)
        for (auto& w : dict_->Lookup(key)) out.push_back(std::move(w));
    return out;
}

std::vector<std::u16string> KanaConverter::Inflected(std::u16string_view stem, char16_t next) const {
    std::vector<std::u16string> out;
    for (char16_t letter : OkuriLetters(next)) {
        std::u16string key(stem);
        key.push_back(letter);
        for (auto& w : Entries(key)) out.push_back(w + next);
    }
    return out;
}

std::vector<Clause> KanaConverter::Convert(std::u16string_view whole) const {
    const std::u16string_view reading = whole.substr(0, std::min(whole.size(), kMaxReading));
    const size_t n = reading.size();
    // best[i][t]: the cheapest division of the first i characters whose last piece is a tail (t = 1) or not.
    std::vector<std::array<Step, 2>> best(n + 1);
    best[0][0].cost = 0;
    auto isTail = [](std::u16string_view piece) {
        return std::find(kTails.begin(), kTails.end(), piece) != kTails.end();
    };
    auto startsWithTail = [](std::u16string_view piece) {
        for (const auto& t : kTails)
            if (piece.substr(0, t.size()) == t) return true;
        return false;
    };
    for (size_t i = 0; i < n; ++i) {
        for (int t = 0; t < 2; ++t) {
            if (best[i][t].cost == std::numeric_limits<int>::max()) continue;
            auto relax = [&](size_t to, int cost, bool tail) {
                const int c = best[i][t].cost + cost;
                // Equal costs keep the first found: from the left, the longer piece first.
                if (c < best[to][tail].cost) best[to][tail] = Step{c, i, t == 1};
            };
            // Right after a word, what can be read as a particle mostly is one.
            const bool afterWord = i > 0 && t == 0;
            for (size_t len = n - i; len >= 1; --len) {
                const std::u16string_view piece = reading.substr(i, len);
                const int penalty = afterWord && startsWithTail(piece) ? kParticleFirst : 0;
                if (IsWord(piece))
                    relax(i + len, (len == 1 ? kShortWord : kWord) + penalty + (EndsInTail(piece) ? kParticleLast : 0),
                          false);
                if (i + len < n && !Inflected(piece, reading[i + len]).empty()) {
                    const bool endingNext = BeginsWithEnding(reading.substr(i + len + 1));
                    relax(i + len + 1, kWord + penalty - (endingNext ? kEndingFirst : 0), false);
                }
                if (i > 0 && isTail(piece)) relax(i + len, kTail, true);
                relax(i + len, kKanaRun + kKanaEach * int(len) + penalty, false);
            }
        }
    }
    // Back from the end: each clause runs from a piece that is not a tail to the next such piece.
    std::vector<size_t> starts;
    int t = best[n][1].cost < best[n][0].cost ? 1 : 0;
    for (size_t at = n; at > 0;) {
        const Step& s = best[at][t];
        if (t == 0) starts.push_back(s.from);
        at = s.from;
        t = s.tail ? 1 : 0;
    }
    std::reverse(starts.begin(), starts.end());
    // Too many clauses (a reading of single kana no word covers): the last ones become one.
    if (starts.size() > kMaxClauses) starts.resize(kMaxClauses);
    std::vector<Clause> clauses;
    for (size_t k = 0; k < starts.size(); ++k) {
        Clause c;
        c.readingStart = starts[k];
        c.readingLength = (k + 1 < starts.size() ? starts[k + 1] : n) - starts[k];
        c.candidates = Candidates(reading.substr(c.readingStart, c.readingLength));
        clauses.push_back(std::move(c));
    }
    return clauses;
}

std::vector<std::u16string> KanaConverter::Candidates(std::u16string_view reading) const {
    const size_t n = reading.size();
    constexpr int kNone = std::numeric_limits<int>::max();
    // tails[i]: the fewest tails that make up the rest of the reading from i (kNone: it is not all tails).
    std::vector<int> tails(n + 1, kNone);
    tails[n] = 0;
    for (size_t i = n; i-- > 0;)
        for (const auto& t : kTails)
            if (reading.substr(i, t.size()) == t && tails[i + t.size()] != kNone)
                tails[i] = std::min(tails[i], tails[i + t.size()] + 1);
    // Each way to read the clause as one word and its tails, at the cost the division gives it; the cheapest
    // first, and of equal ones the longer word. Of two words that cover as much, an inflected one in its plain
    // form (ending in い or a kana of the u column) or followed by an ending comes first (よい: 良い before 宵,
    // のみます: 飲みます before 蚤ます), any other after the word (あめ: 雨 before 編め).
    struct Reading {
        int cost;
        std::vector<std::u16string> forms;
    };
    std::vector<Reading> readings;
    for (size_t cover = n; cover >= 1; --cover) {
        if (tails[cover] == kNone) continue;
        const std::u16string tail(reading.substr(cover));
        const int tailCost = kTail * tails[cover];
        auto with = [&](std::vector<std::u16string> forms) {
            for (auto& f : forms) f += tail;
            return forms;
        };
        const std::u16string_view word = reading.substr(0, cover);
        Reading inflected{kWord + tailCost, {}};
        if (cover >= 2) inflected.forms = with(Inflected(word.substr(0, cover - 1), word.back()));
        // An inflected word first when it stands in its plain form or an ending follows it.
        const bool endingNext = BeginsWithEnding(tail);
        const bool plainForm =
            cover >= 2 && (endingNext || kPlainEndings.find(word.back()) != std::u16string_view::npos);
        if (endingNext) inflected.cost -= kEndingFirst;
        const Reading plain{(cover == 1 ? kShortWord : kWord) + (EndsInTail(word) ? kParticleLast : 0) + tailCost,
                            with(Words(word))};
        if (plainForm) readings.push_back(inflected);
        readings.push_back(plain);
        if (!plainForm) readings.push_back(inflected);
    }
    std::stable_sort(readings.begin(), readings.end(),
                     [](const Reading& a, const Reading& b) { return a.cost < b.cost; });
    std::vector<std::u16string> out;
    auto add = [&](const std::u16string& s) {
        // A candidate is never longer than its reading, so that a whole conversion fits its record.
        if (!s.empty() && s.size() <= n && std::find(out.begin(), out.end(), s) == out.end()) out.push_back(s);
    };
    for (const auto& r : readings)
        for (const auto& f : r.forms) add(f);
    add(std::u16string(reading));
    add(ToKatakana(reading));
    return out;
}

bool FillConversion(const std::vector<Clause>& clauses, JpnConversion* record) {
    *record = JpnConversion{};
    if (clauses.empty() || clauses.size() > kMaxClauses) return false;
    std::u16string text;
    for (size_t k = 0; k < clauses.size(); ++k) {
        record->clauseStart[k] = uint32_t(text.size());
        record->readingLength[k] = uint32_t(clauses[k].readingLength);
        text += clauses[k].candidates.front();
    }
    if (text.size() >= kTextUnits) return *record = JpnConversion{}, false;
    record->clauseStart[clauses.size()] = uint32_t(text.size());
    record->clauseCount = uint32_t(clauses.size());
    for (size_t i = 0; i < text.size(); ++i) record->text[i] = text[i];
    return true;
}

}  // namespace ovjpn
