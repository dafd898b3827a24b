// Dictionaries: the vocabulary, exercise, system and user dictionaries, and words qualified by the syntax
// they were added for, taken into the exercise's dictionary from the vocabulary or the system dictionary.
#include "speech/core/SpeechSystem.h"

#include <cstdio>

namespace speech {

bool SpeechSystem::IsSentenceMark(const std::string& w) { return w == "<s>" || w == "</s>" || w == "<p>"; }
// "CAT" with the qualifier "MENU" becomes "CAT_MENU", which keeps the words of several syntaxes
// apart in one dictionary. "!NULL" and the sentence marks stay bare, as does a word given without
// a qualifier.
std::string SpeechSystem::QualifyWord(const std::string& word, const std::string* qualifier) {
    if (!qualifier || word == "!NULL" || IsSentenceMark(word)) return word;
    return word + "_" + *qualifier;
}

// Cuts at the first underscore, so "CAT_MENU" gives "CAT"; a name without an underscore comes back
// whole.
std::string SpeechSystem::BaseWordOf(const std::string& name) { return name.substr(0, name.find('_')); }

// Takes what follows the first underscore, so "CAT_MAIN_MENU" gives "MAIN_MENU".
std::string SpeechSystem::QualifierOf(const std::string& name) {
    size_t at = name.find('_');
    return at == std::string::npos ? std::string() : name.substr(at + 1);
}

bool SpeechSystem::SamePhoneSet(HapiHandle a, HapiHandle b) {
    return hapi_.DictAllPhoneNames(a) == hapi_.DictAllPhoneNames(b);
}

// Pronunciations are numbered from 1, which leaves 0 free to mean that the word or this
// pronunciation of it is missing.
int SpeechSystem::FindPron(HapiHandle dict, const std::string& name, const std::string& pron) {
    int id = hapi_.DictWordId(dict, name);
    if (id <= 0) return 0;
    int n = hapi_.DictWordPronCount(dict, id);
    for (int p = 1; p <= n; ++p)
        if (hapi_.DictWordPron(dict, id, p) == pron) return p;
    return 0;
}

// The change is made between DictModify and DictFinalise, and the id is looked up after both. A
// pronunciation the word already has is not added twice, and its output symbol then stays as it
// was, unlike in AddDict2Dict.
int SpeechSystem::AddWordPron(HapiHandle dict, const std::string& word, const std::string* qualifier,
                              const std::string& pron, const std::string& outSym) {
    hapi_.DictModify(dict);
    std::string name = QualifyWord(word, qualifier);
    if (!FindPron(dict, name, pron)) hapi_.DictAddItem(dict, name, pron, outSym);
    hapi_.DictFinalise(dict);
    return hapi_.DictWordId(dict, name);
}

// Loads a readable file; for one that cannot be read it derives an empty dictionary from the
// system dictionary and saves it under that name. Returns 0 on failure, after deleting an object
// it had made.
HapiHandle SpeechSystem::LoadDict(const std::string& file) {
    TraceLog& log = ctx_->log;
    if (file.empty()) {
        log.Error("LoadDict: Invalid filename or no filename specified");
        return 0;
    }
    if (Readable(file)) {
        HapiHandle d = hapi_.CreateDictObject();
        if (hapi_.DictOverrideFileName(d, file) > 0 && hapi_.DictInitialise(d) > 0) return d;
        // A file that is there but does not read as a dictionary is left as it is.
        hapi_.DeleteDictObject(d);
        log.Error("LoadDict: Unable to load dictionary " + file);
        return 0;
    }
    // Tries whether the file can be created before the system dictionary is loaded for its sake.
    std::FILE* f = std::fopen(file.c_str(), "ab");
    if (!f) {
        log.Error("LoadDict: Unable to create file " + file);
        return 0;
    }
    std::fclose(f);
    // Were the empty file left behind when a later step fails, the next call would find it
    // readable and try to load it as a dictionary.
    std::remove(file.c_str());
    HapiHandle sys = LoadSysDict();
    if (sys <= 0) return 0;
    HapiHandle d = hapi_.EmptyDictObject(sys);
    hapi_.DictFinalise(d);
    if (hapi_.DictSave(d, file) < 0) {
        hapi_.DeleteDictObject(d);
        log.Error("LoadDict: Unable to create file " + file);
        return 0;
    }
    return d;
}

// Loads the system dictionary, merges the user dictionary into it and keeps the result in
// ctx_->sysDict. Later calls hand out that same handle, so a caller must not delete it.
HapiHandle SpeechSystem::LoadSysDict() {
    TraceLog& log = ctx_->log;
    HapiHandle sys = 0;
    if (ctx_->sysDictUsable) {
        if (ctx_->sysDict > 0) return ctx_->sysDict;
        log.Info("Attempting to load the system dictionary");
        const std::string& file = ctx_->sysDictFile;
        if (file.empty()) {
            log.Error("LoadSysDict: Invalid system dictionary filename");
        } else if (Readable(file)) {
            sys = hapi_.CreateDictObject();
            if (hapi_.DictOverrideFileName(sys, file) < 0 || hapi_.DictInitialise(sys) < 0) {
                hapi_.DeleteDictObject(sys);
                sys = 0;
                log.Error("LoadSysDict: Unable to load system dictionary" + file);
            }
        } else {
            log.Error("LoadSysDict: Unable to read system dictionary " + file);
        }
        // Keeps later calls from trying the system file again; they go straight on to the user
        // dictionary.
        if (!sys) ctx_->sysDictUsable = false;
    }
    if (ctx_->userDictNamed) {
        log.Info("Attempting to load the user dictionary");
        const std::string& file = ctx_->userDictFile;
        HapiHandle user = 0;
        if (file.empty()) {
            log.Error("LoadSysDict: Invalid user dictionary filename");
        } else if (!Readable(file)) {
            log.Info(Format("Unable to load user dictionary with filename %s.", file.c_str()));
        } else {
            user = hapi_.CreateDictObject();
            if (hapi_.DictOverrideFileName(user, file) < 0 || hapi_.DictInitialise(user) < 0) {
                hapi_.DeleteDictObject(user);
                user = 0;
                log.Info(Format("LoadSysDict: Unable to load user dictionary %s (returning system dictionary only)",
                                file.c_str()));
            }
        }
        // Once the user's entries are copied, its own object is no longer needed. Without a system
        // dictionary the user dictionary takes its place, and its handle is then kept, not
        // deleted.
        if (user && sys) {
            AddDict2Dict(sys, user);
            hapi_.DeleteDictObject(user);
        } else if (user) {
            sys = user;
        }
    }
    if (sys) {
        // This matters when just the user dictionary was loaded: the flag had been cleared, and
        // setting it lets the next call return the stored handle at the top.
        ctx_->sysDictUsable = true;
        log.Info("Valid system dictionary returned");
    }
    ctx_->sysDict = sys;
    return sys;
}

// New pronunciations are added to target; where target already has one, its output symbol is
// replaced by the source's. Differing phone sets are refused before target is touched.
void SpeechSystem::AddDict2Dict(HapiHandle target, HapiHandle source) {
    if (!SamePhoneSet(target, source)) {
        ctx_->log.Error("AddDict2Dict: Dictionaries do not have the same phone set");
        return;
    }
    hapi_.DictModify(target);
    int words = hapi_.DictWordCount(source);
    // Word ids count from 1, and id 1 is the one used for null nodes, so copying starts at 2.
    for (int id = 2; id <= words; ++id) {
        std::string name = hapi_.DictWordName(source, id).value_or("");
        if (name == "!!PHONES" || name == "!!PHONESET") continue;
        int prons = hapi_.DictWordPronCount(source, id);
        for (int p = 1; p <= prons; ++p) {
            std::string pron = hapi_.DictWordPron(source, id, p).value_or("");
            std::string sym = hapi_.DictPronOutSym(source, id, p).value_or("");
            int have = FindPron(target, name, pron);
            if (!have) hapi_.DictAddItem(target, name, pron, sym);
            else hapi_.DictSetOutSym(target, hapi_.DictWordId(target, name), have, sym);
        }
    }
    hapi_.DictFinalise(target);
}

// Finds a qualified word in the exercise's dictionary and fills it in on a miss. For "CAT_MENU" it
// looks up "CAT" in the vocabulary dictionary, then in the system dictionary, and copies the
// pronunciations down level by level. The result is 0 when the word is not found or the layer
// fails.
int SpeechSystem::GetWordId(SpeechExercise* exercise, const std::string& qualifiedName) {
    TraceLog& log = ctx_->log;
    int id = hapi_.DictWordId(exercise->exerciseDict, qualifiedName);
    // A negative id is a failure of the layer and ends the search; 0 means the word is not there
    // yet.
    if (id != 0) return id < 0 ? 0 : id;
    std::string base = BaseWordOf(qualifiedName);
    int vid = hapi_.DictWordId(exercise->vocabDict, base);
    if (vid <= 0) {
        log.Info(Format("Attempting to retrieve word %s from system/user dictionary", base.c_str()));
        HapiHandle sys = LoadSysDict();
        if (sys <= 0) return 0;
        int sid = hapi_.DictWordId(sys, base);
        if (sid <= 0) {
            log.Error(Format("GetWordId: Unable to find word %s in system dictionary", base.c_str()));
            return 0;
        }
        int prons = hapi_.DictWordPronCount(sys, sid);
        for (int p = 1; p <= prons; ++p)
            AddWordPron(exercise->vocabDict, base, nullptr, hapi_.DictWordPron(sys, sid, p).value_or(""),
                        hapi_.DictPronOutSym(sys, sid, p).value_or(""));
        // With the word in the exercise's dictionary file, a later load of that file has it
        // without asking the system dictionary.
        hapi_.DictSave(exercise->vocabDict, exercise->dictFile);
        vid = hapi_.DictWordId(exercise->vocabDict, base);
        if (vid <= 0) return 0;
    }
    int prons = hapi_.DictWordPronCount(exercise->vocabDict, vid);
    // The name is passed without a qualifier because it already carries one.
    for (int p = 1; p <= prons; ++p)
        AddWordPron(exercise->exerciseDict, qualifiedName, nullptr,
                    hapi_.DictWordPron(exercise->vocabDict, vid, p).value_or(""),
                    hapi_.DictPronOutSym(exercise->vocabDict, vid, p).value_or(""));
    id = hapi_.DictWordId(exercise->exerciseDict, qualifiedName);
    return id < 0 ? 0 : id;
}

}  // namespace speech
