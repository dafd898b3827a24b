// Syntaxes of the current exercise: made empty or from a lattice file, options added in the option notation,
// options disabled by a sentence and enabled again, found by name, and deleted alone or with what they include.
#include "speech/core/SpeechSystem.h"

#include "speech/core/BnfReader.h"

#include <algorithm>

namespace speech {

// Looks only in the current exercise and compares names exactly, so a caller folds the name to
// upper case first, as vxSyntaxReturn does. NewSyntax refuses a second syntax of the same name in
// an exercise, so the first match settles the search, even when CheckSyntax then rejects it.
SyntaxObject* SpeechSystem::FindSyntax(const std::string& name) {
    if (!ctx_->current) return nullptr;
    for (auto& s : ctx_->current->syntaxes)
        if (s->name == name) return CheckSyntax(s.get()) ? s.get() : nullptr;
    return nullptr;
}

// Gives null for a name already taken or a lattice that cannot be made. The exercise's list owns
// the new object, and the returned pointer is valid until FreeSyntax removes it.
SyntaxObject* SpeechSystem::NewSyntax(SpeechExercise* exercise, const std::string& name) {
    for (auto& s : exercise->syntaxes)
        if (s->name == name) {
            ctx_->log.Error(Format("NewSyntax: Duplicate syntax name %s", name.c_str()));
            return nullptr;
        }
    auto syntax = std::make_unique<SyntaxObject>();
    syntax->name = name;
    syntax->owner = exercise;
    syntax->lattice = hapi_.CreateLatObject(exercise->exerciseDict, name);
    // Nothing is registered or listed yet, so returning here only lets the unique_ptr free the
    // half-made object.
    if (syntax->lattice <= 0) return nullptr;
    // Taken before the move below empties the unique_ptr; the object itself does not move.
    SyntaxObject* s = syntax.get();
    Register(s, kTagSyntax);
    exercise->syntaxes.push_front(std::move(syntax));
    return s;
}

// Keeps both directions in step: FreeSyntax follows `includes` to clean up the `includers` lists,
// and the delete calls test `includers`. Including the same syntax twice gives one entry with uses
// = 2, not two entries.
void SpeechSystem::RecordInclusion(SyntaxObject* by, SyntaxObject* included) {
    auto count = [](std::vector<Inclusion>& list, SyntaxObject* s) {
        for (auto& i : list)
            if (i.syntax == s) return void(++i.uses);
        list.push_back({s, 1});
    };
    count(by->includes, included);
    count(included->includers, by);
}

SyntaxObject* SpeechSystem::vxSyntaxCreate(const char* name, const char* latticeFile) {
    SyntaxObject* r;
    if (!Prologue<SyntaxObject*>("vxSyntaxCreate", nullptr, reinterpret_cast<SyntaxObject*>(1), r)) return r;
    TraceLog& log = ctx_->log;
    log.ParamText(1, "syntax name", name);
    log.ParamText(2, "lattice filename", latticeFile);
    std::string upper = UpperCase(Arg(name));
    if (upper.empty()) {
        log.Error("vxSyntaxCreate: invalid syntax name");
        return nullptr;
    }
    if (latticeFile) {
        SyntaxObject* s = nullptr;
        // Must be looked up before the load, because afterwards a syntax built by this call could
        // not be told from one the caller already had.
        bool existed = false;
        for (auto& e : ctx_->current->syntaxes) existed = existed || e->name == upper;
        HapiHandle lat = LoadLattice(ctx_->current, latticeFile, upper);
        if (lat > 0) {
            s = CreateSemanticSyn(ctx_->current, nullptr, nullptr, lat, upper, 0);
            // The loaded lattice is only the source for CreateSemanticSyn, so it is released
            // whether or not a syntax came out of it.
            DeleteLoadedLattice(lat);
        }
        if (!s) {
            log.Error("vxSyntaxCreate: Error loading saved lattice");
            // What was built before the failure goes; a syntax of that name the caller made before stays.
            if (!existed)
                Nested([&] {
                    if (SyntaxObject* made = vxSyntaxReturn(upper.c_str())) vxSyntaxDeleteDeep(made);
                });
            return nullptr;
        }
        return Leave("vxSyntaxCreate", s);
    }
    SyntaxObject* s = NewSyntax(ctx_->current, upper);
    if (!s) return nullptr;
    return Leave("vxSyntaxCreate", s);
}

// Reads the option twice: first with no nodes and the build flag off, so that a faulty text is
// refused before the lattice is opened for change, then between the real start and end nodes.
int SpeechSystem::vxSyntaxAddOption(SyntaxObject* syntax, const char* option) {
    int r;
    if (!Prologue("vxSyntaxAddOption", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.ParamPointer(1, "syntax ptr", syntax);
    log.ParamText(2, "bnf string", option);
    if (!CheckSyntax(syntax)) return -1;
    // Disable records name arcs by number and hold their old scores, so they are undone while the
    // lattice is still as it was when they were made. A count of 0 enables them all.
    if (!syntax->disables.empty()) {
        log.Info("Reenabling all disables");
        int e = -1;
        Nested([&] { e = vxSyntaxReEnableOptions(syntax, 0); });
        if (e < 0) return -1;
    }
    std::string text = Arg(option);
    if (text.empty()) return Fail("vxSyntaxAddOption: BNF string is invalid");
    text = Fold(text);
    if (!BnfReader(*this, ctx_->current, syntax, text, false).Read(0, 0))
        return Fail("vxSyntaxAddOption: Error in adding sentence");
    HapiHandle lat = syntax->lattice;
    int nodes = hapi_.LatSize(lat, nullptr);
    if (nodes < 0) return Fail("vxSyntaxAddOption: Invalid lattice");
    if (hapi_.LatModify(lat) < 0) return Fail("vxSyntaxAddOption: Unable to modify lattice");
    int start, end;
    // An empty lattice first gets its start and end, two nodes of word id 1, which PathMatcher
    // passes without using up a word. Later options are read in between the same two nodes.
    if (nodes == 0) {
        start = hapi_.LatAddNode(lat, 1, 0);
        end = hapi_.LatAddNode(lat, 1, 0);
    } else {
        start = LatStartNode(lat);
        end = LatEndNode(lat);
    }
    if (start <= 0 || end <= 0) return Fail("vxSyntaxAddOption: Invalid lattice");
    if (!BnfReader(*this, ctx_->current, syntax, text, true).Read(start, end))
        return Fail("vxSyntaxAddOption: Serious syntax error. Syntax is now invalid");
    if (hapi_.LatFinalise(lat) < 0) return Fail("vxSyntaxAddOption: Unable to finalise lattice");
    syntax->empty = false;
    return Leave("vxSyntaxAddOption", 1);
}

namespace {

// Walks the paths of a lattice from a node, meeting the sentence's words in order; entered sub-lattices are
// left at the node after them. `atEnd` decides once a lattice's end node is passed.
class PathMatcher {
public:
    // The words are held by reference and must outlive the matcher. The step count covers the
    // whole search made with one matcher.
    PathMatcher(Hapi& hapi, SpeechSystem& sys, const std::vector<std::string>& words) : hapi_(hapi), sys_(sys), words_(words) {}

    // Tries to match this node and what follows it; `at` is the index of the next word to be met.
    // It is passed by value, so a branch that fails leaves the count of its siblings untouched.
    bool Node(HapiHandle lat, int node, size_t at, const std::function<bool(size_t)>& atEnd) {
        if (++steps_ > kMaxSteps) return false;   // loops of null nodes cannot run for ever
        if (HapiHandle sub = hapi_.LatNodeSublatObject(lat, node)) {
            int start = sys_.LatStartNode(sub);
            if (start <= 0) return false;
            // The end of the sub-lattice is not the end of the sentence: the lambda carries on
            // after this node in the outer lattice. For GOOD MORNING with GOOD in a sub-lattice,
            // it is called with after = 1, and MORNING is then compared with words_[1]. The
            // captured references hold because the calls nest.
            return Node(sub, start, at, [&](size_t after) { return Follow(lat, node, after, atEnd); });
        }
        int wordId = hapi_.LatNodeWordId(lat, node);
        if (wordId < 0) return false;
        if (wordId != 1) {
            std::string name = hapi_.DictWordName(hapi_.LatDictObject(lat), wordId).value_or("");
            if (at >= words_.size() || SpeechSystem::BaseWordOf(name) != words_[at]) return false;
            ++at;
        }
        return Follow(lat, node, at, atEnd);
    }

private:
    // Tries the arcs out of the node in turn, numbered from 1, until one leads to a full match. No
    // first arc (0) marks the end node, where `atEnd` decides; a negative result ends the path as
    // a failure.
    bool Follow(HapiHandle lat, int node, size_t at, const std::function<bool(size_t)>& atEnd) {
        int arc = hapi_.LatNodeFollArc(lat, node, 1);
        if (arc == 0) return atEnd(at);
        for (int i = 1; arc > 0; arc = hapi_.LatNodeFollArc(lat, node, ++i))
            if (Node(lat, hapi_.LatArcEnd(lat, arc), at, atEnd)) return true;
        return false;
    }

    static constexpr long kMaxSteps = 200000;
    Hapi& hapi_;
    SpeechSystem& sys_;
    const std::vector<std::string>& words_;
    long steps_ = 0;
};

}  // namespace

// Disables the first arc out of the start node through which the whole sentence can be spoken, by
// giving it the disabled score. Other sentences that begin through that arc are disabled with it.
int SpeechSystem::vxSyntaxDisableOption(SyntaxObject* syntax, const char* sentence) {
    int r;
    if (!Prologue("vxSyntaxDisableOption", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.ParamPointer(1, "syntax ptr", syntax);
    log.ParamText(2, "sentence", sentence);
    if (!CheckSyntax(syntax)) return -1;
    std::string text = Fold(Arg(sentence));
    std::vector<std::string> words;
    std::string seps = ctx_->bnfPunc + " \t\n\v\f\r";
    for (size_t i = 0; i < text.size();) {
        size_t end = text.find_first_of(seps, i);
        if (end == std::string::npos) end = text.size();
        // Two separators in a row give end == i, and no empty word is stored.
        if (end > i) words.push_back(text.substr(i, end - i));
        i = end + 1;
    }
    if (words.empty()) return Fail("vxSyntaxDisableOption: invalid sentence");
    log.Info(Format("Number of words in sentence is %d", int(words.size())));
    HapiHandle lat = syntax->lattice;
    int start = LatStartNode(lat);
    int found = 0;
    // A new matcher for each arc gives each its own step allowance, so a costly branch does not
    // use up the search of the next one. A bad start node skips the loop and is reported as no
    // path.
    for (int i = 1, arc; start > 0 && (arc = hapi_.LatNodeFollArc(lat, start, i)) > 0 && !found; ++i) {
        PathMatcher m(hapi_, *this, words);
        // A path must use up the sentence exactly: for GOOD MORNING, a path that ends after GOOD
        // arrives with at = 1, not 2, and is refused.
        if (m.Node(lat, hapi_.LatArcEnd(lat, arc), 0, [&](size_t at) { return at == words.size(); })) found = arc;
    }
    if (!found) return Fail("vxSyntaxDisableOption: No path found");
    float score = hapi_.LatArcScore(lat, found, nullptr);
    bool recorded = std::any_of(syntax->disables.begin(), syntax->disables.end(),
                                [&](const DisableRecord& d) { return d.lattice == lat && d.arc == found; });
    if (score == ctx_->disabledScore || recorded) return Fail("vxSyntaxDisableOption: Arc already disabled");
    // The old score is recorded before it is overwritten; RestoreDisable needs it to put the arc
    // back.
    syntax->disables.push_back({lat, found, score});
    hapi_.LatArcScore(lat, found, &ctx_->disabledScore);
    // At least one arc out of the start node must keep another score, or nothing could be
    // recognised. The record just added is the last one, so a count of 1 undoes exactly this
    // disable.
    bool anyOpen = false;
    for (int i = 1, arc; (arc = hapi_.LatNodeFollArc(lat, start, i)) > 0; ++i)
        anyOpen = anyOpen || hapi_.LatArcScore(lat, arc, nullptr) != ctx_->disabledScore;
    if (!anyOpen) {
        log.Error("vxSyntaxDisableOption: No valid path through lattice. Undoing disable.");
        Nested([&] { vxSyntaxReEnableOptions(syntax, 1); });
        return -1;
    }
    return Leave("vxSyntaxDisableOption", 1);
}

// Undoes the latest disable; the list must not be empty. The record is copied out before it is
// popped, and it is gone even when the arc's former score shows that it was not disabled.
int SpeechSystem::RestoreDisable(SyntaxObject* syntax) {
    DisableRecord d = syntax->disables.back();
    syntax->disables.pop_back();
    float was = hapi_.LatArcScore(d.lattice, d.arc, &d.savedScore);
    if (was != ctx_->disabledScore) return Fail("vxSyntaxReEnableOptions: Arc was not originally disabled");
    return 1;
}

// Undoes the last `count` disables, newest first, or all of them for 0. Asking for 3 when there
// are 2 restores both and then fails. A negative count changes nothing.
int SpeechSystem::vxSyntaxReEnableOptions(SyntaxObject* syntax, int count) {
    int r;
    if (!Prologue("vxSyntaxReEnableOptions", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.ParamPointer(1, "syntax ptr", syntax);
    log.ParamInt(2, "number of enables", count);
    if (!CheckSyntax(syntax)) return -1;
    if (count > 0) {
        for (int i = 0; i < count; ++i) {
            if (syntax->disables.empty())
                return Fail("vxSyntaxReEnableOptions: Tried to undo more than actual number of disables");
            if (RestoreDisable(syntax) < 0) return -1;
        }
    } else if (count == 0) {
        if (syntax->disables.empty()) log.Info("No options to enable");
        while (!syntax->disables.empty())
            if (RestoreDisable(syntax) < 0) return -1;
    }
    return Leave("vxSyntaxReEnableOptions", 1);
}

SyntaxObject* SpeechSystem::vxSyntaxReturn(const char* name) {
    SyntaxObject* r;
    if (!Prologue<SyntaxObject*>("vxSyntaxReturn", nullptr, reinterpret_cast<SyntaxObject*>(1), r)) return r;
    TraceLog& log = ctx_->log;
    log.ParamText(1, "syntax name", name);
    // vxSyntaxCreate stores names in upper case, so the search must fold the same way.
    std::string upper = UpperCase(Arg(name));
    SyntaxObject* s = FindSyntax(upper);
    if (!s) {
        log.Error(Format("vxSyntaxReturn: No such syntax name %s", upper.c_str()));
        return nullptr;
    }
    return Leave("vxSyntaxReturn", s);
}

// The caller makes sure that no other syntax includes this one, or its `includes` list would keep
// a dead pointer. Taking the syntax out of the `includers` of those it includes is what lets them
// be deleted next.
void SpeechSystem::FreeSyntax(SyntaxObject* syntax) {
    for (auto& inc : syntax->includes) {
        auto& list = inc.syntax->includers;
        list.erase(std::remove_if(list.begin(), list.end(), [&](const Inclusion& i) { return i.syntax == syntax; }),
                   list.end());
    }
    hapi_.DeleteLatObject(syntax->lattice);
    Unregister(syntax);
    // Destroys the object, so it comes last: the lattice handle and the owner are read from it
    // before.
    syntax->owner->syntaxes.remove_if([&](const std::unique_ptr<SyntaxObject>& s) { return s.get() == syntax; });
}

// Deletes this syntax alone; those it includes stay and merely lose it as an includer.
int SpeechSystem::vxSyntaxDeleteShallow(SyntaxObject* syntax) {
    int r;
    if (!Prologue("vxSyntaxDeleteShallow", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.ParamPointer(1, "syntax ptr", syntax);
    if (!CheckSyntax(syntax)) return -1;
    if (!syntax->includers.empty())
        return Fail("vxSyntaxDeleteShallow: Syntax is contained in another syntax. Cannot delete");
    FreeSyntax(syntax);
    return Leave("vxSyntaxDeleteShallow", 1);
}

// Deletes the syntax and what it includes at any depth, except what is still needed elsewhere. If
// A includes B and C, and X outside includes C, then A and B go and C stays.
int SpeechSystem::vxSyntaxDeleteDeep(SyntaxObject* syntax) {
    int r;
    if (!Prologue("vxSyntaxDeleteDeep", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.ParamPointer(1, "syntax ptr", syntax);
    if (!CheckSyntax(syntax)) return -1;
    if (!syntax->includers.empty())
        return Fail("vxSyntaxDeleteDeep: Cannot delete top level syntax because it is included in another syntax");
    std::vector<SyntaxObject*> gathered{syntax};
    // The vector grows while it is walked, so it is indexed. The search before each addition keeps
    // a syntax reached by two ways from being listed twice.
    for (size_t i = 0; i < gathered.size(); ++i)
        for (auto& inc : gathered[i]->includes)
            if (std::find(gathered.begin(), gathered.end(), inc.syntax) == gathered.end()) gathered.push_back(inc.syntax);
    // Leaves out a syntax with an includer outside the gathered set.
    std::vector<SyntaxObject*> candidates;
    for (SyntaxObject* s : gathered)
        if (std::all_of(s->includers.begin(), s->includers.end(), [&](const Inclusion& i) {
                return std::find(gathered.begin(), gathered.end(), i.syntax) != gathered.end();
            }))
            candidates.push_back(s);
    // Each pass deletes the candidates no syntax includes any more; a pass that deletes nothing ends the work
    // (a candidate still included from outside the set stays).
    for (bool progress = true; progress && !candidates.empty();) {
        progress = false;
        for (size_t i = 0; i < candidates.size();) {
            if (!candidates[i]->includers.empty()) {
                ++i;
                continue;
            }
            int d = -1;
            Nested([&] { d = vxSyntaxDeleteShallow(candidates[i]); });
            if (d < 0) return -1;
            // The pointer is dead after the delete and is dropped at once. The next candidate
            // moves into place i, so i is not advanced.
            candidates.erase(candidates.begin() + long(i));
            progress = true;
        }
    }
    return Leave("vxSyntaxDeleteDeep", 1);
}

}  // namespace speech
