// The Japanese input library's exports: the input switch, conversion, candidates and the dictionary searches,
// over the dictionary and the user's words, which are read once on first use.
#include "suite/ovjpn/ovjpn.h"

#include "suite/ovjpn/win/CandidateList.h"
#include "scripts/dictionary/win/DictSelection.h"
#include "base/core/FileIO.h"
#include "base/core/AnsiText.h"
#include "suite/ovjpn/core/KanaConverter.h"
#include "langinfo/ovkey.h"

#include <algorithm>
#include <map>
#include <mutex>
#include <string>

namespace ovjpn {

// Set by DllMain when the library is attached; RunCandidateList needs it to find the dialog's
// template in this module.
HINSTANCE g_module = nullptr;

namespace {

constexpr char kDictionaryFile[] = "ovjpn.dic";
constexpr char kUserFile[] = "ovjpnusr.dic";

struct Dictionaries {
    JpnDictionary main;
    UserDictionary user;
    std::filesystem::path userPath;
};

// Guards the dictionaries, `g_chosen` and `g_answer`. It is not recursive, so a function that
// holds it must not call an export that takes it.
std::mutex g_lock;

// The dictionaries, read on first use. A missing or damaged dictionary leaves only the kana candidates.
Dictionaries& Loaded() {
    // The static's initialiser runs once, and the object is never deleted, so the reference stays
    // good for the life of the module. If it throws, the next call tries again.
    static Dictionaries* d = [] {
        auto* made = new Dictionaries;
        const std::filesystem::path path = base::PathFromAnsi(ovdct::LibraryFile(kDictionaryFile));
        base::Bytes bytes;
        if (base::ReadFileBytes(path, SIZE_MAX, &bytes)) made->main.Load(std::move(bytes));
        // Set even when no user file exists yet, because JpnAddToDictionary creates it at this
        // path, beside the main dictionary.
        made->userPath = path.parent_path() / kUserFile;
        base::Bytes user;
        if (base::ReadFileBytes(made->userPath, SIZE_MAX, &user))
            made->user.Parse(std::string_view(reinterpret_cast<const char*>(user.data()), user.size()));
        return made;
    }();
    return *d;
}

// Copies up to the terminator or `max` units, whichever comes first, so a longer text is cut
// without notice; null gives an empty string.
std::u16string Units(const WCHAR* text, size_t max) {
    std::u16string s;
    if (!text) return s;
    for (; *text && s.size() < max; ++text) s.push_back(char16_t(*text));
    return s;
}

// The candidate each clause of the latest conversion last got from the list: (clause, its reading) -> text.
std::map<std::pair<int, std::u16string>, std::u16string> g_chosen;
// The next pick overwrites it, so a caller that wants to keep the text must copy it before asking
// again.
std::wstring g_answer;  // the text handed back by JpnGetCandidates

// A search of both dictionaries for `text` (its first 255 characters): the user's entries that `userMatch`
// takes, then what the main dictionary's `mainSearch` finds, at most `max` in all, written to `entries`; the
// count.
using MainSearch = std::vector<JpnDictEntry> (JpnDictionary::*)(std::u16string_view, size_t) const;
template <class UserMatch>
int SearchBoth(const WCHAR* text, JpnDictEntry* entries, int max, UserMatch userMatch, MainSearch mainSearch) {
    const std::u16string t = Units(text, 255);
    if (t.empty() || !entries || max <= 0) return 0;
    std::lock_guard<std::mutex> hold(g_lock);
    Dictionaries& d = Loaded();
    std::vector<JpnDictEntry> found;
    // The user's words come first and may fill the whole answer. `found` never passes `max`, so
    // the subtraction below cannot wrap: with a `max` of 63 and 2 user hits, the main search may
    // add 61.
    for (const auto& e : d.user.Entries())
        if (userMatch(e, t) && found.size() < size_t(max)) found.push_back(e);
    for (const auto& e : (d.main.*mainSearch)(t, size_t(max) - found.size())) found.push_back(e);
    // The caller's array must have room for `max` entries, as nothing here can check its size.
    std::copy(found.begin(), found.end(), entries);
    return int(found.size());
}

}  // namespace
}  // namespace ovjpn

using namespace ovjpn;

extern "C" int WINAPI JpnIsInputActive(void) {
    if (GetCurrentLangOffset() == 0xFFFF) return 0;
    const unsigned script = GetScriptID(LangCurrent, 0);
    // Both ends count: 81 and 90 answer 1, 80 and 91 answer 0.
    return script >= 81 && script <= 90 ? 1 : 0;
}

extern "C" int WINAPI JpnQuery10(void) { return JpnIsInputActive(); }

extern "C" int WINAPI JpnConvert(const WCHAR* reading, JpnConversion* record) {
    // Exceptions, such as a failed allocation, must not leave through the C interface; every
    // export that can throw turns them into its failure value.
    try {
        if (!record) return 0;
        // The reading is cut first and its final n replaced after, one character for one: にほn
        // becomes にほん.
        const std::u16string r = WithFinalN(Units(reading, kMaxReading));
        std::lock_guard<std::mutex> hold(g_lock);
        Dictionaries& d = Loaded();
        // Choices belong to the conversion they were made on; kept, they would set where the list
        // opens for a new one.
        g_chosen.clear();
        return FillConversion(KanaConverter(&d.main, &d.user).Convert(r), record) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

extern "C" const WCHAR* WINAPI JpnGetCandidates(HWND window, int clause, const WCHAR* reading, JpnConversion* record) {
    try {
        if (!record || clause < 0) return nullptr;
        // Prepared exactly as in JpnConvert, so that the record's reading lengths can add up to
        // this string's size.
        const std::u16string r = WithFinalN(Units(reading, kMaxReading));
        std::vector<std::u16string> candidates;
        std::u16string clauseReading, current;
        {
            // The lock is held for this block only. The list below runs a message loop for as long
            // as the user takes, and holding the lock there would block every other call that
            // needs it.
            std::lock_guard<std::mutex> hold(g_lock);
            Dictionaries& d = Loaded();
            KanaConverter converter(&d.main, &d.user);
            // The clause's reading: by the record's reading lengths when they add up to the reading, else by a
            // fresh division of the reading.
            size_t at = 0, total = 0;
            // The record comes from the caller, so its count is limited before it indexes the
            // arrays.
            const size_t count = std::min<size_t>(record->clauseCount, kMaxClauses);
            for (size_t k = 0; k < count; ++k) total += record->readingLength[k];
            // わたしはがくせいです has lengths 4 and 6, which add up to its 10 characters, so clause 1
            // starts at 4 and reads がくせいです.
            if (count > 0 && total == r.size() && size_t(clause) < count) {
                for (int k = 0; k < clause; ++k) at += record->readingLength[k];
                clauseReading = r.substr(at, record->readingLength[clause]);
            } else {
                const std::vector<Clause> clauses = converter.Convert(r);
                if (size_t(clause) >= clauses.size()) return nullptr;
                clauseReading = r.substr(clauses[clause].readingStart, clauses[clause].readingLength);
            }
            if (clauseReading.empty()) return nullptr;
            candidates = converter.Candidates(clauseReading);
            // The clause's current text: the one last chosen for it, else what the record holds for it.
            if (auto it = g_chosen.find({clause, clauseReading}); it != g_chosen.end()) {
                // The record is not updated by a pick and still holds the older text, so the
                // remembered choice must win for the list to move on.
                current = it->second;
            } else if (size_t(clause) < count && record->clauseStart[clause] <= record->clauseStart[clause + 1] &&
                       record->clauseStart[clause + 1] < kTextUnits) {
                for (uint32_t i = record->clauseStart[clause]; i < record->clauseStart[clause + 1]; ++i)
                    current.push_back(char16_t(record->text[i]));
            }
        }
        const auto found = std::find(candidates.begin(), candidates.end(), current);
        // Opens one row past the current text and wraps: after row 2 of 5 comes 3, after row 4
        // comes 0. A text that is not among the candidates opens the list at the first.
        const size_t next = found == candidates.end() ? 0 : size_t(found - candidates.begin() + 1) % candidates.size();
        const int chosen = RunCandidateList(window, candidates, int(next));
        // Cancelling leaves the remembered choice and the last answer as they were.
        if (chosen < 0) return nullptr;
        std::lock_guard<std::mutex> hold(g_lock);
        // The clause's reading is part of the key, so a choice is not applied to the same clause
        // number once its reading differs.
        g_chosen[{clause, clauseReading}] = candidates[size_t(chosen)];
        g_answer.assign(candidates[size_t(chosen)].begin(), candidates[size_t(chosen)].end());
        return g_answer.c_str();
    } catch (...) {
        return nullptr;
    }
}

extern "C" int WINAPI JpnSearchDictionary(const WCHAR* text, JpnDictEntry* entries, int max) {
    try {
        // Matches from the start of the reading only, so は finds はし but し does not.
        const auto readingStarts = [](const JpnDictEntry& e, const std::u16string& t) {
            return EntryReading(e).starts_with(t);
        };
        return SearchBoth(text, entries, max, readingStarts, &JpnDictionary::SearchReading);
    } catch (...) {
        return 0;
    }
}

extern "C" int WINAPI JpnSearchDictionary2(const WCHAR* text, JpnDictEntry* entries, int max) {
    try {
        // Matches anywhere in the written form, so 生 finds 学生.
        const auto writtenHas = [](const JpnDictEntry& e, const std::u16string& t) {
            return EntryWritten(e).find(t) != std::u16string::npos;
        };
        return SearchBoth(text, entries, max, writtenHas, &JpnDictionary::SearchWritten);
    } catch (...) {
        return 0;
    }
}

extern "C" int WINAPI JpnAddToDictionary(const JpnDictEntry* entry) {
    try {
        if (!entry || !entry->reading[0] || !entry->written[0]) return 0;
        std::lock_guard<std::mutex> hold(g_lock);
        Dictionaries& d = Loaded();
        // The word goes into a copy, which replaces the words in memory only after the file is
        // written. A failed write thus leaves memory and the answer of 0 in agreement.
        UserDictionary added = d.user;
        added.Add(*entry);
        const std::string bytes = added.Serialise();
        if (!base::WriteFileReplacing(d.userPath, base::ByteSpan(reinterpret_cast<const uint8_t*>(bytes.data()),
                                                                  bytes.size())))
            return 0;
        d.user = std::move(added);
        return 1;
    } catch (...) {
        return 0;
    }
}

extern "C" BOOL WINAPI DllMain(HINSTANCE instance, DWORD reason, LPVOID) {
    if (reason == DLL_PROCESS_ATTACH) {
        // Only the handle is kept here; the dictionaries wait for the first call that needs them,
        // as the loader lock is held during DllMain.
        ovjpn::g_module = instance;
        DisableThreadLibraryCalls(instance);
    }
    return TRUE;
}
