/*
 * Holds configuration, dictionaries and word lattices in memory, each object found by a handle,
 * and reads and writes their text files. The handles given out here come from one counter, so a
 * dictionary and a lattice do not share a number. A lattice names its dictionary by handle and its
 * words by id, and both are looked up again at each call. Words, nodes and arcs can be added only
 * while their object is open, and a dictionary is saved only once closed. The parsers fill a local
 * value and hand it over on success, so failed input leaves the earlier state as it was.
 */
#include "compat/hapi/core/MemoryHapi.h"

#include "base/core/FileIO.h"
#include "base/core/TextHelpers.h"

#include <cfloat>
#include <cstdio>
#include <cstdlib>
#include <sstream>

namespace hapi {

namespace {

// 16 << 20 is 16,777,216 bytes. Lattice files and the two files of an HMM set go through ReadText
// too, so the same limit holds for them.
constexpr size_t kMaxFile = 16u << 20;  // configuration and dictionary files are read whole, up to this
// Counted in bytes. ParseLatticeFile applies it to lattice and word names as well.
constexpr size_t kMaxName = 255;        // longest word or phone name a dictionary may hold

// An empty file name fails before the disk is touched, so an unset MMF or HMMLIST setting ends as
// a plain failure. `out` changes only on success.
bool ReadText(const std::string& file, std::string& out) {
    base::Bytes bytes;
    if (file.empty() || !base::ReadFileBytes(file, kMaxFile, &bytes)) return false;
    out.assign(bytes.begin(), bytes.end());
    return true;
}

// Blanks between names: spaces, tabs and stray carriage returns (a name never holds one, or it would not read
// back the same once written on a line of its own).
bool IsBlank(char c) { return c == ' ' || c == '\t' || c == '\r'; }

// The parts are views into `line` and live no longer than its text. A run of blanks gives no empty
// part, which lets the parsers call front() on a part without a test.
std::vector<std::string_view> SplitBlanks(std::string_view line) {
    std::vector<std::string_view> parts;
    size_t i = 0;
    while (i < line.size()) {
        while (i < line.size() && IsBlank(line[i])) ++i;
        size_t start = i;
        while (i < line.size() && !IsBlank(line[i])) ++i;
        if (i > start) parts.push_back(line.substr(start, i - start));
    }
    return parts;
}

// Calls `f` with lines numbered from 1 and stops at the first false. A closing newline adds no
// empty line: "a\nb\n" gives two calls, and an empty text gives none, so a parser that needs
// content must check for it afterwards.
template <class F>
bool ForEachLine(std::string_view text, F&& f) {
    int number = 0;
    while (!text.empty()) {
        size_t end = text.find('\n');
        std::string_view line = text.substr(0, end);
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
        if (!f(++number, line)) return false;
    }
    return true;
}

// The lines of a names file, split at blanks: `f(line, parts, fail)`, where `fail(what)` puts "line N: what"
// in `error` and returns false. A zero byte fails the line before `f` sees it.
template <class F>
bool ForEachNamesLine(std::string_view text, std::string& error, F&& f) {
    return ForEachLine(text, [&](int number, std::string_view line) {
        auto fail = [&](const char* what) {
            error = "line " + std::to_string(number) + ": " + what;
            return false;
        };
        if (line.find('\0') != line.npos) return fail("zero byte");
        return f(line, SplitBlanks(line), fail);
    });
}

}  // namespace

// Reads NAME = value lines, skipping blank ones and those that begin with '#'. When a name comes
// twice the later value wins.
bool ParseConfig(std::string_view text, std::map<std::string, std::string>& out, std::string& error) {
    std::map<std::string, std::string> read;
    bool ok = ForEachLine(text, [&](int number, std::string_view line) {
        line = base::Trim(line);
        if (line.empty() || line.front() == '#') return true;
        size_t eq = line.find('=');
        // A line without '=' gets an empty name here and is refused just below, so `eq` is a real
        // position by the time the value is cut out.
        std::string_view name = eq == std::string_view::npos ? std::string_view() : base::Trim(line.substr(0, eq));
        if (name.empty() || name.find_first_of(" \t\"") != std::string_view::npos || line.find('\0') != line.npos) {
            error = "line " + std::to_string(number) + ": expected NAME = value";
            return false;
        }
        std::string_view value = base::Trim(line.substr(eq + 1));
        if (!value.empty() && value.front() == '"') {
            // The size test catches a value that is one lone quote, which would otherwise pass as
            // both the opening and the closing one.
            if (value.size() < 2 || value.back() != '"') {
                error = "line " + std::to_string(number) + ": unterminated quoted value";
                return false;
            }
            // Only the outer pair goes, so blanks inside the quotes survive: NAME = " a " gives "
            // a " with its two spaces.
            value = value.substr(1, value.size() - 2);
        }
        read[std::string(name)] = std::string(value);
        return true;
    });
    if (ok) out = std::move(read);
    return ok;
}

// The first line with content lists the phone set, and each later one gives one pronunciation of a
// word. "READ [read] r iy d" becomes word READ, output symbol read, pronunciation "r iy d". A word
// with several pronunciations has several lines, which DictAddItem later gathers under one id.
bool ParseDictionary(std::string_view text, DictText& out, std::string& error) {
    DictText read;
    bool havePhones = false;
    bool ok = ForEachNamesLine(text, error, [&](std::string_view, const auto& parts, const auto& fail) {
        if (parts.empty()) return true;
        for (auto p : parts)
            if (p.size() > kMaxName) return fail("name too long");
        if (!havePhones) {
            // The phone set has to come first because the phones of each entry are checked against
            // it as the entry is read.
            if (parts[0] != "!!PHONES") return fail("expected the !!PHONES line first");
            for (size_t i = 1; i < parts.size(); ++i) read.phones.emplace_back(parts[i]);
            havePhones = true;
            return true;
        }
        DictEntry e;
        e.word = std::string(parts[0]);
        // "!NULL" is the built-in word with id 1. The "!!" test also refuses a second !!PHONES
        // line.
        if (e.word == "!NULL" || e.word.starts_with("!!")) return fail("reserved word");
        size_t i = 1;
        // Only the part right after the word can be an output symbol. "[]" is accepted and gives
        // an empty symbol, the same as leaving it out.
        if (i < parts.size() && parts[i].front() == '[') {
            if (parts[i].size() < 2 || parts[i].back() != ']') return fail("output symbol without ']'");
            e.outSym = std::string(parts[i].substr(1, parts[i].size() - 2));
            ++i;
        }
        if (i == parts.size()) return fail("word without phones");
        for (; i < parts.size(); ++i) {
            bool known = false;
            for (auto& p : read.phones) known = known || p == parts[i];
            if (!known) return fail("phone not in the phone set");
            // Phones are joined by single spaces, whatever blanks stood between them in the file.
            if (!e.pron.empty()) e.pron += ' ';
            e.pron += parts[i];
        }
        read.entries.push_back(std::move(e));
        return true;
    });
    // A text of blank lines, or no text at all, passes the line loop without an error, so the
    // missing header has to be caught here.
    if (ok && !havePhones) {
        error = "no !!PHONES line";
        ok = false;
    }
    if (ok) out = std::move(read);
    return ok;
}

// Writes the form ParseDictionary reads. An empty output symbol is left out, and reads back as
// empty.
std::string FormatDictionary(const DictText& dict) {
    std::string s = "!!PHONES";
    for (auto& p : dict.phones) s += " " + p;
    s += "\n";
    for (auto& e : dict.entries) {
        s += e.word;
        if (!e.outSym.empty()) s += " [" + e.outSym + "]";
        s += " " + e.pron + "\n";
    }
    return s;
}

// Reads blocks that run from LATTICE to END, with `inBlock` telling which lines are allowed. Nodes
// must come before the arcs that use them, and a lattice before the one that holds it, so one pass
// is enough. The direction of arcs is not restricted.
bool ParseLatticeFile(std::string_view text, std::vector<LatFileBlock>& out, std::string& error) {
    // 1,048,576, applied to the nodes of one lattice and separately to its arcs.
    constexpr size_t kMaxNodes = 1u << 20;
    std::vector<LatFileBlock> read;
    bool inBlock = false;
    bool ok = ForEachNamesLine(text, error, [&](std::string_view line, const auto& parts, const auto& fail) {
        if (parts.empty() || parts[0].front() == '#') return true;
        if (parts[0] == "LATTICE") {
            if (inBlock) return fail("LATTICE inside a lattice");
            // The name is cut from the whole line and not from `parts`, so it may hold blanks:
            // "LATTICE main menu" names the lattice "main menu".
            std::string_view name = base::Trim(line.substr(line.find("LATTICE") + 7));
            if (name.empty() || name.size() > kMaxName) return fail("lattice without a name");
            for (auto& b : read)
                if (b.name == name) return fail("lattice named twice");
            read.push_back(LatFileBlock{std::string(name), {}, {}});
            inBlock = true;
            return true;
        }
        if (!inBlock) return fail("expected LATTICE");
        LatFileBlock& b = read.back();
        // Takes digits only, without a sign. Nine digits reach at most 999,999,999, which fits an
        // int, so the sum cannot overflow.
        auto number_of = [](std::string_view v, int& n) {
            n = 0;
            if (v.empty() || v.size() > 9) return false;
            for (char c : v) {
                if (c < '0' || c > '9') return false;
                n = n * 10 + (c - '0');
            }
            return true;
        };
        if (parts[0] == "NODE") {
            int n;
            // The number must be the next one in order, so a node's number is its index plus 1 and
            // arcs need no table to find it.
            if (parts.size() < 3 || !number_of(parts[1], n) || n != int(b.nodes.size()) + 1)
                return fail("nodes are numbered from 1 in order");
            if (b.nodes.size() >= kMaxNodes) return fail("too many nodes");
            LatFileNode node;
            if (parts[2] == "NULL" && parts.size() == 3) {
                node.kind = LatFileNode::Null;
            } else if (parts[2] == "WORD" && parts.size() == 4) {
                if (parts[3].size() > kMaxName) return fail("name too long");
                node.kind = LatFileNode::Word;
                node.name = std::string(parts[3]);
            } else if (parts[2] == "SUB" && parts.size() >= 4) {
                node.kind = LatFileNode::Sub;
                // The first "SUB" in the line is the keyword itself, since only NODE and digits
                // stand before it. The rest is the name, blanks included.
                node.name = std::string(base::Trim(line.substr(line.find("SUB") + 3)));
                bool known = false;
                // The bound leaves out the last block, the one being read, so a lattice cannot
                // hold itself. As only finished blocks count, nesting in a file cannot form a
                // ring.
                for (size_t i = 0; i + 1 < read.size(); ++i) known = known || read[i].name == node.name;
                if (!known) return fail("sub-lattice not given before");
            } else {
                return fail("expected NODE n WORD name, NODE n NULL or NODE n SUB name");
            }
            b.nodes.push_back(std::move(node));
            return true;
        }
        if (parts[0] == "ARC") {
            LatFileArc arc;
            // The tests run left to right: both numbers are parsed and found to be at least 1
            // before they are cast to size_t and compared with the node count.
            if (parts.size() != 4 || !number_of(parts[1], arc.from) || !number_of(parts[2], arc.to) ||
                arc.from < 1 || arc.to < 1 || size_t(arc.from) > b.nodes.size() || size_t(arc.to) > b.nodes.size())
                return fail("expected ARC from to score between given nodes");
            if (b.arcs.size() >= kMaxNodes) return fail("too many arcs");
            // strtod needs a terminating zero, which a view into the file text does not have.
            std::string score(parts[3]);
            char* end = nullptr;
            double v = std::strtod(score.c_str(), &end);
            // The whole part must be used up, so "1.5x" fails. Written as a negated range, the
            // test also refuses NaN, for which both comparisons are false, and values too large
            // for a float such as 1e40.
            if (end != score.c_str() + score.size() || !(v >= -FLT_MAX && v <= FLT_MAX)) return fail("bad score");
            arc.score = float(v);
            b.arcs.push_back(arc);
            return true;
        }
        if (parts[0] == "END" && parts.size() == 1) {
            inBlock = false;
            return true;
        }
        return fail("unknown line");
    });
    if (ok && (inBlock || read.empty())) {
        error = read.empty() ? "no lattice" : "lattice without END";
        ok = false;
    }
    if (ok) out = std::move(read);
    return ok;
}

// Writes the blocks in the order given. ParseLatticeFile reads them back only if sub-lattices
// stand before their holders, which SaveBlocks sees to.
std::string FormatLatticeFile(const std::vector<LatFileBlock>& blocks) {
    std::string s;
    for (auto& b : blocks) {
        s += "LATTICE " + b.name + "\n";
        for (size_t i = 0; i < b.nodes.size(); ++i) {
            s += "NODE " + std::to_string(i + 1);
            const LatFileNode& n = b.nodes[i];
            s += n.kind == LatFileNode::Null ? " NULL" : n.kind == LatFileNode::Word ? " WORD " + n.name : " SUB " + n.name;
            s += "\n";
        }
        for (auto& a : b.arcs) {
            char score[32];
            // Nine significant digits are enough to bring a float back exactly, and the longest
            // such text fits well within 32 characters.
            std::snprintf(score, sizeof score, "%.9g", double(a.score));
            s += "ARC " + std::to_string(a.from) + " " + std::to_string(a.to) + " " + score + "\n";
        }
        s += "END\n";
    }
    return s;
}

MemoryHapi::MemoryHapi() = default;
MemoryHapi::~MemoryHapi() = default;

// Success replaces the whole configuration, including values set earlier through OverrideConf, so
// overrides belong after this call. On failure the old settings stay.
int MemoryHapi::InitHAPI(const std::string& configFile) {
    std::string text, error;
    if (!ReadText(configFile, text) || !ParseConfig(text, conf_, error)) return -1;
    return 1;
}

// A setting can be switched off by overriding it with an empty string, as that reads the same as a
// missing one.
std::optional<std::string> MemoryHapi::ConfValue(const std::string& name) const {
    auto it = conf_.find(name);
    if (it == conf_.end() || it->second.empty()) return std::nullopt;
    return it->second;
}

void MemoryHapi::OverrideConf(const std::string& name, const std::string& value) { conf_[name] = value; }

HapiHandle MemoryHapi::CreateHMMSetObject() {
    HapiHandle h = next_++;
    // The paths are copied now, so a later OverrideConf does not reach this set.
    hmmSets_[h] = {ConfValue("MMF").value_or(""), ConfValue("HMMLIST").value_or("")};
    return h;
}

int MemoryHapi::HMMSetInitialise(HapiHandle hmm) {
    auto it = hmmSets_.find(hmm);
    if (it == hmmSets_.end()) return -1;
    std::string text;
    // Only checks that both files can be read. The text is dropped, and the second read reuses the
    // same string.
    return ReadText(it->second.first, text) && ReadText(it->second.second, text) ? 1 : -1;
}

// A word's id is its index plus 1, so "!NULL" at index 0 gets id 1 and real words start at 2.
// Lattice saving and loading rely on this when they tell null nodes from words. The phone set and
// the open state are left alone.
void MemoryHapi::ResetWords(Dict& d) {
    d.words.assign(1, Word{"!NULL", {}});
    d.ids.clear();
    d.ids["!NULL"] = 1;
}

// Opens a dictionary or lattice for changes, or closes it again; -1 when the handle named none.
template <class T> static int SetOpen(T* object, bool open) {
    if (!object) return -1;
    object->open = open;
    return 1;
}

// Null for an unknown handle, which the callers turn into their own failure value: -1, 0 or
// nullopt.
MemoryHapi::Dict* MemoryHapi::FindDict(HapiHandle h) {
    auto it = dicts_.find(h);
    return it == dicts_.end() ? nullptr : &it->second;
}
const MemoryHapi::Dict* MemoryHapi::FindDict(HapiHandle h) const {
    auto it = dicts_.find(h);
    return it == dicts_.end() ? nullptr : &it->second;
}
MemoryHapi::Lattice* MemoryHapi::FindLat(HapiHandle h) {
    auto it = lats_.find(h);
    return it == lats_.end() ? nullptr : &it->second;
}
const MemoryHapi::Lattice* MemoryHapi::FindLat(HapiHandle h) const {
    auto it = lats_.find(h);
    return it == lats_.end() ? nullptr : &it->second;
}

HapiHandle MemoryHapi::CreateDictObject() {
    HapiHandle h = next_++;
    ResetWords(dicts_[h]);
    return h;
}

// Only remembers the name. DictInitialise does the reading.
int MemoryHapi::DictOverrideFileName(HapiHandle dict, const std::string& file) {
    Dict* d = FindDict(dict);
    if (!d) return -1;
    d->file = file;
    return 1;
}

int MemoryHapi::DictInitialise(HapiHandle dict) {
    Dict* d = FindDict(dict);
    std::string text, error;
    DictText parsed;
    // The file is parsed in full before ResetWords, so a bad file leaves the words loaded earlier
    // in place.
    if (!d || !ReadText(d->file, text) || !ParseDictionary(text, parsed, error)) return -1;
    ResetWords(*d);
    d->phones = parsed.phones;
    for (auto& e : parsed.entries) {
        // DictAddItem refuses a closed dictionary, so it is opened for the load and closed again
        // below. Entries A, B, A get ids 2, 3, 2, and A ends with two pronunciations.
        d->open = true;
        DictAddItem(dict, e.word, e.pron, e.outSym);
    }
    d->open = false;
    return 1;
}

HapiHandle MemoryHapi::EmptyDictObject(HapiHandle phoneSetOf) {
    const Dict* src = FindDict(phoneSetOf);
    if (!src) return 0;
    // Copied before the new dictionary enters the map, so nothing depends on `src` after that
    // insertion.
    auto phones = src->phones;
    HapiHandle h = CreateDictObject();
    dicts_[h].phones = std::move(phones);
    // Left open so that words can be added at once. DictFinalise must follow before DictSave
    // accepts it.
    dicts_[h].open = true;
    return h;
}

// Lattices over this dictionary are not deleted. They keep its handle, and adding word nodes to
// them or saving them then fails.
int MemoryHapi::DeleteDictObject(HapiHandle dict) { return dicts_.erase(dict) ? 1 : -1; }

int MemoryHapi::DictModify(HapiHandle dict) { return SetOpen(FindDict(dict), true); }

int MemoryHapi::DictFinalise(HapiHandle dict) { return SetOpen(FindDict(dict), false); }

int MemoryHapi::DictSave(HapiHandle dict, const std::string& file) {
    const Dict* d = FindDict(dict);
    // An open dictionary is refused, so the caller has to finalise its changes first.
    if (!d || d->open || file.empty()) return -1;
    DictText out;
    out.phones = d->phones;
    // Starts at 1 to skip "!NULL", which the file format reserves. Entries come out in id order
    // with a word's pronunciations together, and a word without pronunciations is not written.
    for (size_t i = 1; i < d->words.size(); ++i)
        for (auto& [pron, sym] : d->words[i].prons) out.entries.push_back({d->words[i].name, pron, sym});
    std::string text = FormatDictionary(out);
    base::ByteSpan bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return base::WriteFileReplacing(file, bytes) ? 1 : -1;
}

// An unknown dictionary gives -1 and an absent word 0, so a caller that tests only for 0 would
// take a bad handle for a word.
int MemoryHapi::DictWordId(HapiHandle dict, const std::string& word) const {
    const Dict* d = FindDict(dict);
    if (!d) return -1;
    auto it = d->ids.find(word);
    return it == d->ids.end() ? 0 : it->second;
}

std::optional<std::string> MemoryHapi::DictWordName(HapiHandle dict, int wordId) const {
    const Dict* d = FindDict(dict);
    if (!d || wordId < 1 || size_t(wordId) > d->words.size()) return std::nullopt;
    return d->words[wordId - 1].name;
}

// Includes "!NULL", so an empty dictionary counts 1 and the result is also the highest valid id.
int MemoryHapi::DictWordCount(HapiHandle dict) const {
    const Dict* d = FindDict(dict);
    return d ? int(d->words.size()) : -1;
}

int MemoryHapi::DictWordPronCount(HapiHandle dict, int wordId) const {
    const Dict* d = FindDict(dict);
    if (!d || wordId < 1 || size_t(wordId) > d->words.size()) return -1;
    return int(d->words[wordId - 1].prons.size());
}

std::optional<std::string> MemoryHapi::DictWordPron(HapiHandle dict, int wordId, int pron) const {
    // A bad dictionary or word id makes `n` -1, and then no `pron` passes the next test. That is
    // why the lookup below needs no null check. DictPronOutSym and DictSetOutSym work the same
    // way.
    int n = DictWordPronCount(dict, wordId);
    if (pron < 1 || pron > n) return std::nullopt;
    return FindDict(dict)->words[wordId - 1].prons[pron - 1].first;
}

std::optional<std::string> MemoryHapi::DictPronOutSym(HapiHandle dict, int wordId, int pron) const {
    int n = DictWordPronCount(dict, wordId);
    if (pron < 1 || pron > n) return std::nullopt;
    return FindDict(dict)->words[wordId - 1].prons[pron - 1].second;
}

// Finds or makes the word and adds one more pronunciation, giving the word's id. The pronunciation
// and symbol are stored as given, and a repeated one is kept as a further entry.
int MemoryHapi::DictAddItem(HapiHandle dict, const std::string& word, const std::string& pron,
                            const std::string& outSym) {
    Dict* d = FindDict(dict);
    if (!d || !d->open || word.empty() || word.size() > kMaxName) return -1;
    auto it = d->ids.find(word);
    int id;
    if (it == d->ids.end()) {
        d->words.push_back(Word{word, {}});
        // Taken after the push, so the first word added after "!NULL" gets id 2.
        id = int(d->words.size());
        d->ids[word] = id;
    } else {
        id = it->second;
    }
    d->words[id - 1].prons.emplace_back(pron, outSym);
    return id;
}

int MemoryHapi::DictSetOutSym(HapiHandle dict, int wordId, int pron, const std::string& outSym) {
    int n = DictWordPronCount(dict, wordId);
    if (pron < 1 || pron > n) return -1;
    FindDict(dict)->words[wordId - 1].prons[pron - 1].second = outSym;
    return 1;
}

std::vector<std::string> MemoryHapi::DictAllPhoneNames(HapiHandle dict) const {
    const Dict* d = FindDict(dict);
    return d ? d->phones : std::vector<std::string>();
}

HapiHandle MemoryHapi::CreateLatObject(HapiHandle dict, const std::string& name) {
    if (!FindDict(dict)) return 0;
    HapiHandle h = next_++;
    // A new lattice starts closed, so LatModify must come before nodes or arcs are added.
    lats_[h] = Lattice{dict, name, {}, {}, false};
    return h;
}

int MemoryHapi::DeleteLatObject(HapiHandle lat) { return lats_.erase(lat) ? 1 : -1; }

int MemoryHapi::LatModify(HapiHandle lat) { return SetOpen(FindLat(lat), true); }

int MemoryHapi::LatFinalise(HapiHandle lat) { return SetOpen(FindLat(lat), false); }

std::optional<std::string> MemoryHapi::LatName(HapiHandle lat) const {
    const Lattice* l = FindLat(lat);
    if (!l) return std::nullopt;
    return l->name;
}

HapiHandle MemoryHapi::LatDictObject(HapiHandle lat) const {
    const Lattice* l = FindLat(lat);
    return l ? l->dict : 0;
}

// Counts live entries only. After node 2 of 3 is deleted the size is 2 while the numbers in use
// are 1 and 3, so the count is no upper bound for node numbers.
int MemoryHapi::LatSize(HapiHandle lat, int* arcs) const {
    const Lattice* l = FindLat(lat);
    if (!l) return -1;
    int n = 0, a = 0;
    for (auto& node : l->nodes) n += node.live;
    for (auto& arc : l->arcs) a += arc.live;
    if (arcs) *arcs = a;
    return n;
}

int MemoryHapi::LatAddNode(HapiHandle lat, int wordId, int) {
    Lattice* l = FindLat(lat);
    // Id 1 is allowed and makes a null node. If the dictionary is gone its count is -1, which
    // refuses every id.
    if (!l || !l->open || wordId < 1 || wordId > DictWordCount(l->dict)) return -1;
    l->nodes.push_back(Node{true, wordId, 0});
    return int(l->nodes.size());
}

int MemoryHapi::LatAddSublatNode(HapiHandle lat, HapiHandle sublat) {
    Lattice* l = FindLat(lat);
    // This refuses only a lattice put directly into itself. Longer rings are stopped by the depth
    // limit in SaveBlocks.
    if (!l || !l->open || !FindLat(sublat) || sublat == lat) return -1;
    l->nodes.push_back(Node{true, 0, sublat});
    return int(l->nodes.size());
}

bool MemoryHapi::LatNodeLive(HapiHandle lat, int node) const {
    const Lattice* l = FindLat(lat);
    return l && node >= 1 && size_t(node) <= l->nodes.size() && l->nodes[node - 1].live;
}

// The node is marked dead and not removed, so the numbers of other nodes and arcs stay valid. Its
// arcs die with it, which keeps the rule that a live arc joins two live nodes.
int MemoryHapi::LatDeleteNode(HapiHandle lat, int node) {
    Lattice* l = FindLat(lat);
    if (!l || !l->open || !LatNodeLive(lat, node)) return -1;
    l->nodes[node - 1].live = false;
    for (auto& arc : l->arcs)
        if (arc.from == node || arc.to == node) arc.live = false;
    return 1;
}

int MemoryHapi::LatNodeWordId(HapiHandle lat, int node) const {
    if (!LatNodeLive(lat, node)) return -1;
    return FindLat(lat)->nodes[node - 1].wordId;
}

HapiHandle MemoryHapi::LatNodeSublatObject(HapiHandle lat, int node) const {
    if (!LatNodeLive(lat, node)) return 0;
    return FindLat(lat)->nodes[node - 1].sublat;
}

// `index` counts from 1 over the live arcs into the node, in the order they were added, so a
// caller raises it until 0 comes back. With arcs 1 (1 to 3) and 2 (2 to 3), node 3 gives arc 1,
// then arc 2, then 0.
int MemoryHapi::LatNodePredArc(HapiHandle lat, int node, int index) const {
    const Lattice* l = FindLat(lat);
    if (!l || !LatNodeLive(lat, node)) return -1;
    int seen = 0;
    for (size_t i = 0; i < l->arcs.size(); ++i)
        if (l->arcs[i].live && l->arcs[i].to == node && ++seen == index) return int(i + 1);
    return 0;
}

// As LatNodePredArc, but over the arcs that leave the node.
int MemoryHapi::LatNodeFollArc(HapiHandle lat, int node, int index) const {
    const Lattice* l = FindLat(lat);
    if (!l || !LatNodeLive(lat, node)) return -1;
    int seen = 0;
    for (size_t i = 0; i < l->arcs.size(); ++i)
        if (l->arcs[i].live && l->arcs[i].from == node && ++seen == index) return int(i + 1);
    return 0;
}

int MemoryHapi::LatAddArc(HapiHandle lat, int from, int to) {
    Lattice* l = FindLat(lat);
    if (!l || !l->open || !LatNodeLive(lat, from) || !LatNodeLive(lat, to)) return -1;
    // The score starts at 0 and is set through LatArcScore. A second arc between the same nodes is
    // a separate arc with its own number.
    l->arcs.push_back(Arc{true, from, to, 0.0f});
    return int(l->arcs.size());
}

int MemoryHapi::LatArcStart(HapiHandle lat, int arc) const {
    const Lattice* l = FindLat(lat);
    if (!l || arc < 1 || size_t(arc) > l->arcs.size() || !l->arcs[arc - 1].live) return -1;
    return l->arcs[arc - 1].from;
}

int MemoryHapi::LatArcEnd(HapiHandle lat, int arc) const {
    const Lattice* l = FindLat(lat);
    if (!l || arc < 1 || size_t(arc) > l->arcs.size() || !l->arcs[arc - 1].live) return -1;
    return l->arcs[arc - 1].to;
}

// A null `newScore` only reads. The lattice need not be open for a change of score.
float MemoryHapi::LatArcScore(HapiHandle lat, int arc, const float* newScore) {
    Lattice* l = FindLat(lat);
    if (!l || arc < 1 || size_t(arc) > l->arcs.size() || !l->arcs[arc - 1].live) return -FLT_MAX;
    float old = l->arcs[arc - 1].score;
    if (newScore) l->arcs[arc - 1].score = *newScore;
    return old;
}

// Sub-lattices go first, each once; live nodes are numbered afresh in order, and arcs follow them.
bool MemoryHapi::SaveBlocks(HapiHandle lat, std::vector<LatFileBlock>& blocks, std::vector<HapiHandle>& saved,
                            int depth) const {
    const Lattice* l = FindLat(lat);
    // `saved` cannot stop a ring of lattices, because a lattice enters it only after its nodes are
    // done. The depth limit ends such a recursion and fails the save.
    if (!l || depth > 64) return false;
    // A sub-lattice used by several nodes is written once, and later uses refer to it by name.
    for (HapiHandle h : saved)
        if (h == lat) return true;
    const Dict* d = FindDict(l->dict);
    if (!d) return false;
    LatFileBlock b;
    b.name = l->name;
    // Maps old node numbers to those in the file, with one slot more because they count from 1. If
    // node 2 of 3 is dead, node 1 stays 1 and node 3 becomes 2, so an arc from 1 to 3 is written
    // as 1 to 2.
    std::vector<int> number(l->nodes.size() + 1, 0);
    for (size_t i = 0; i < l->nodes.size(); ++i) {
        const Node& n = l->nodes[i];
        if (!n.live) continue;
        LatFileNode out;
        if (n.sublat) {
            // The recursion appends the sub-lattice's block before this one is pushed, which gives
            // the order ParseLatticeFile demands.
            if (!SaveBlocks(n.sublat, blocks, saved, depth + 1)) return false;
            out.kind = LatFileNode::Sub;
            out.name = FindLat(n.sublat)->name;
        } else if (n.wordId > 1 && size_t(n.wordId) <= d->words.size()) {
            out.kind = LatFileNode::Word;
            out.name = d->words[n.wordId - 1].name;
        }
        b.nodes.push_back(std::move(out));
        number[i + 1] = int(b.nodes.size());
    }
    // Both ends of a live arc are live nodes, so `number` holds no 0 for them.
    for (auto& a : l->arcs)
        if (a.live) b.arcs.push_back(LatFileArc{number[a.from], number[a.to], a.score});
    for (auto& other : blocks)
        if (other.name == b.name) return false;   // two lattices of one name could not be told apart
    blocks.push_back(std::move(b));
    saved.push_back(lat);
    return true;
}

int MemoryHapi::LatSave(HapiHandle lat, const std::string& file) {
    std::vector<LatFileBlock> blocks;
    std::vector<HapiHandle> saved;
    // All blocks are gathered before the file is touched, so a lattice that cannot be saved leaves
    // an existing file as it is.
    if (file.empty() || !SaveBlocks(lat, blocks, saved, 0)) return -1;
    std::string text = FormatLatticeFile(blocks);
    base::ByteSpan bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    return base::WriteFileReplacing(file, bytes) ? 1 : -1;
}

// Makes one lattice per block, in file order, and gives back the last, which is the top one.
// Failure is -1 here, where CreateLatObject gives 0.
HapiHandle MemoryHapi::LoadLatObject(HapiHandle dict, const std::string& file, const std::string& name) {
    std::string text, error;
    std::vector<LatFileBlock> blocks;
    if (!FindDict(dict) || !ReadText(file, text) || !ParseLatticeFile(text, blocks, error)) return -1;
    std::map<std::string, HapiHandle> made;
    // Removes the lattices made so far, so a word missing from the dictionary leaves no
    // half-loaded set behind.
    auto undo = [&] {
        for (auto& [n, h] : made) lats_.erase(h);
        return -1;
    };
    for (size_t i = 0; i < blocks.size(); ++i) {
        const LatFileBlock& b = blocks[i];
        bool top = i + 1 == blocks.size();
        HapiHandle h = CreateLatObject(dict, top && !name.empty() ? name : b.name);
        // Kept under the name in the file, even if the lattice was renamed, because SUB nodes
        // refer to that name.
        made[b.name] = h;
        Lattice& l = lats_[h];
        for (auto& n : b.nodes) {
            Node node;
            if (n.kind == LatFileNode::Sub) {
                // The entry exists already, since the parser accepts a SUB node only when its
                // lattice came earlier in the file.
                node.sublat = made[n.name];
            } else if (n.kind == LatFileNode::Word) {
                node.wordId = DictWordId(dict, n.name);
                // Refuses an absent word (0) and also "!NULL" written as a word (1), as null nodes
                // have their own kind.
                if (node.wordId <= 1) return undo();
            } else {
                node.wordId = 1;
            }
            l.nodes.push_back(node);
        }
        // Arc ends need no mapping, because nodes were appended in file order and both sides count
        // from 1.
        for (auto& a : b.arcs) l.arcs.push_back(Arc{true, a.from, a.to, a.score});
        if (top) {
            made.erase(b.name);
            // The sub-lattices stay with the top one; the caller deletes each.
            return h;
        }
    }
    // Not reached after a successful parse, which gives at least one block, and the last block
    // returns from inside the loop.
    return undo();
}

}  // namespace hapi
