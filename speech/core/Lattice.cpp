// Lattices: their start and end nodes, saved lattice files loaded into syntaxes (a syntax for each
// sub-lattice), and the tidying of a loaded lattice's edges.
#include "speech/core/SpeechSystem.h"

#include <algorithm>

namespace speech {

namespace {

// The first live node with no arc into it (the start) or out of it (the end); 0 when there is none.
int EdgeNode(const Hapi& hapi, HapiHandle lat, bool start) {
    int n = hapi.LatSize(lat, nullptr);
    for (int node = 1, seen = 0; seen < n && node < (1 << 24); ++node) {
        if (hapi.LatNodeWordId(lat, node) < 0) continue;
        ++seen;
        if ((start ? hapi.LatNodePredArc(lat, node, 1) : hapi.LatNodeFollArc(lat, node, 1)) == 0) return node;
    }
    return 0;
}

}  // namespace

int SpeechSystem::LatStartNode(HapiHandle lat) const { return EdgeNode(hapi_, lat, true); }

int SpeechSystem::LatEndNode(HapiHandle lat) const { return EdgeNode(hapi_, lat, false); }

// A saved lattice file read with the vocabulary dictionary; when that lacks some of its words, it is read with
// the system dictionary, the words it uses go into the vocabulary dictionary (saved to its file), and it is
// read again with that.
HapiHandle SpeechSystem::LoadLattice(SpeechExercise* exercise, const std::string& file, const std::string& name) {
    HapiHandle lat = hapi_.LoadLatObject(exercise->vocabDict, file, name);
    if (lat > 0) return lat;
    HapiHandle sys = LoadSysDict();
    if (sys <= 0) return 0;
    lat = hapi_.LoadLatObject(sys, file, name);
    if (lat <= 0) return 0;
    std::function<void(HapiHandle, int)> copy = [&](HapiHandle l, int depth) {
        int nodes = hapi_.LatSize(l, nullptr);
        for (int node = 1; node <= nodes && depth < 64; ++node) {
            if (HapiHandle sub = hapi_.LatNodeSublatObject(l, node); sub > 0) {
                copy(sub, depth + 1);
                continue;
            }
            int id = hapi_.LatNodeWordId(l, node);
            if (id <= 1) continue;
            std::string word = hapi_.DictWordName(sys, id).value_or("");
            for (int p = 1, n = hapi_.DictWordPronCount(sys, id); p <= n; ++p)
                AddWordPron(exercise->vocabDict, word, nullptr, hapi_.DictWordPron(sys, id, p).value_or(""),
                            hapi_.DictPronOutSym(sys, id, p).value_or(""));
        }
    };
    copy(lat, 0);
    DeleteLoadedLattice(lat);
    hapi_.DictSave(exercise->vocabDict, exercise->dictFile);
    lat = hapi_.LoadLatObject(exercise->vocabDict, file, name);
    return lat > 0 ? lat : 0;
}

// A loaded lattice goes with every sub-lattice the file gave it.
void SpeechSystem::DeleteLoadedLattice(HapiHandle lat) {
    std::vector<HapiHandle> all{lat};
    for (size_t i = 0; i < all.size() && i < 4096; ++i) {
        int nodes = hapi_.LatSize(all[i], nullptr);
        for (int node = 1; node <= nodes; ++node)
            if (HapiHandle sub = hapi_.LatNodeSublatObject(all[i], node);
                sub > 0 && std::find(all.begin(), all.end(), sub) == all.end())
                all.push_back(sub);
    }
    for (HapiHandle h : all) hapi_.DeleteLatObject(h);
}

// The syntax of a loaded lattice, made node by node (so that node numbers agree), with a syntax of its own for
// every sub-lattice, shared where a name comes again; words are qualified by the lattice's name.
SyntaxObject* SpeechSystem::CreateSemanticSyn(SpeechExercise* exercise, SyntaxObject* top, SyntaxObject* includer,
                                              HapiHandle lat, const std::string& name, int depth) {
    TraceLog& log = ctx_->log;
    if (top && top->name == name) {
        log.Error("CreateSemanticSyn: Name of sublat same as name of top level lattice");
        return nullptr;
    }
    if (top) {
        std::function<SyntaxObject*(SyntaxObject*, int)> find = [&](SyntaxObject* s, int d) -> SyntaxObject* {
            if (s->name == name) return s;
            for (auto& i : s->includes)
                if (SyntaxObject* f = d < 64 ? find(i.syntax, d + 1) : nullptr) return f;
            return nullptr;
        };
        if (SyntaxObject* found = find(top, 0)) {
            if (includer) RecordInclusion(includer, found);
            return found;
        }
    }
    if (depth > 64) return nullptr;
    SyntaxObject* s = NewSyntax(exercise, name);
    if (!s) {
        log.Error(Format("CreateSemanticSyn: Syntax name %s already exists", name.c_str()));
        return nullptr;
    }
    if (includer) RecordInclusion(includer, s);
    s->empty = false;
    hapi_.LatModify(s->lattice);
    int nodes = hapi_.LatSize(lat, nullptr);
    for (int node = 1; node <= nodes; ++node) {
        int made;
        if (HapiHandle sub = hapi_.LatNodeSublatObject(lat, node); sub > 0) {
            SyntaxObject* child = CreateSemanticSyn(exercise, top ? top : s, s, sub,
                                                    UpperCase(hapi_.LatName(sub).value_or("")), depth + 1);
            if (!child) return nullptr;
            made = hapi_.LatAddSublatNode(s->lattice, child->lattice);
        } else {
            int id = hapi_.LatNodeWordId(lat, node);
            std::string word = hapi_.DictWordName(hapi_.LatDictObject(lat), id).value_or("");
            int wid = id <= 1 ? 1 : GetWordId(exercise, QualifyWord(word, &name));
            made = wid > 0 ? hapi_.LatAddNode(s->lattice, wid, 0) : -1;
        }
        if (made != node) return nullptr;
    }
    for (int arc = 1;; ++arc) {
        int from = hapi_.LatArcStart(lat, arc), to = hapi_.LatArcEnd(lat, arc);
        if (from <= 0 || to <= 0) break;
        int made = hapi_.LatAddArc(s->lattice, from, to);
        float score = hapi_.LatArcScore(lat, arc, nullptr);
        if (made <= 0 || score == kFloatFailure || hapi_.LatArcScore(s->lattice, made, &score) == kFloatFailure)
            return nullptr;
    }
    // Null nodes of its own at the start and the end, so that options can be added before the first word and
    // after the last.
    if (!TidyLatticeEdge(s->lattice, true) || !TidyLatticeEdge(s->lattice, false)) return nullptr;
    // A lattice of no node holds no sentence; one of a single node gets a null node after it, so that its start
    // and its end are two nodes.
    const int count = hapi_.LatSize(s->lattice, nullptr);
    if (count <= 0) return nullptr;
    if (count == 1) {
        const int only = LatStartNode(s->lattice);
        const int null = only > 0 ? hapi_.LatAddNode(s->lattice, 1, 0) : 0;
        if (null <= 0 || hapi_.LatAddArc(s->lattice, only, null) <= 0) return nullptr;
    }
    if (hapi_.LatFinalise(s->lattice) < 0) return nullptr;
    return s;
}

namespace {

int CountArcs(const Hapi& hapi, HapiHandle lat, int node, bool incoming) {
    int n = 0;
    while ((incoming ? hapi.LatNodePredArc(lat, node, n + 1) : hapi.LatNodeFollArc(lat, node, n + 1)) > 0) ++n;
    return n;
}

}  // namespace

// A node of the lattice replaced by a null node with the same arcs and scores; the new node, or 0.
int SpeechSystem::ReplaceByNullNode(HapiHandle lat, int node) {
    const int null = hapi_.LatAddNode(lat, 1, 0);
    if (null <= 0) return 0;
    struct Link { int from, to; float score; };
    std::vector<Link> links;
    for (bool incoming : {true, false})
        for (int i = 1;; ++i) {
            const int arc = incoming ? hapi_.LatNodePredArc(lat, node, i) : hapi_.LatNodeFollArc(lat, node, i);
            if (arc <= 0) break;
            int from = hapi_.LatArcStart(lat, arc), to = hapi_.LatArcEnd(lat, arc);
            if (incoming && from == node) continue;   // a loop is met again among the outgoing arcs
            links.push_back({from == node ? null : from, to == node ? null : to, hapi_.LatArcScore(lat, arc, nullptr)});
        }
    for (const Link& l : links) {
        const int made = hapi_.LatAddArc(lat, l.from, l.to);
        if (made <= 0 || l.score == kFloatFailure || hapi_.LatArcScore(lat, made, &l.score) == kFloatFailure) return 0;
    }
    return hapi_.LatDeleteNode(lat, node) < 0 ? 0 : null;
}

// One edge of a loaded lattice (its start, or its end walking backwards): null and sentence-mark nodes that only
// lead on are dropped, a sentence mark left at the edge becomes a null node, and unless a null node of the
// lattice's own is left there, a new null node is put before the start or after the end. False on a failure.
bool SpeechSystem::TidyLatticeEdge(HapiHandle lat, bool atStart) {
    const HapiHandle dict = hapi_.LatDictObject(lat);
    auto word = [&](int node) {
        const int id = hapi_.LatNodeWordId(lat, node);
        return id > 1 ? hapi_.DictWordName(dict, id).value_or("") : std::string();
    };
    auto isNull = [&](int node) {
        return hapi_.LatNodeSublatObject(lat, node) <= 0 && (hapi_.LatNodeWordId(lat, node) == 1 || word(node) == "!NULL");
    };
    auto isMark = [&](int node) { return hapi_.LatNodeSublatObject(lat, node) <= 0 && IsSentenceMark(word(node)); };
    auto inward = [&](int node) { return CountArcs(hapi_, lat, node, !atStart); };
    auto outward = [&](int node) { return CountArcs(hapi_, lat, node, atStart); };
    int node = atStart ? LatStartNode(lat) : LatEndNode(lat);
    if (node <= 0) return true;
    for (int guard = 0; (isNull(node) || isMark(node)) && inward(node) == 1 && outward(node) == 0 && guard < (1 << 24);
         ++guard) {
        const int arc = atStart ? hapi_.LatNodeFollArc(lat, node, 1) : hapi_.LatNodePredArc(lat, node, 1);
        const int next = atStart ? hapi_.LatArcEnd(lat, arc) : hapi_.LatArcStart(lat, arc);
        if (next == node) break;
        if (hapi_.LatDeleteNode(lat, node) < 0) {
            if (!atStart) return false;
            ctx_->log.Info("Could not delete extra start node");
            break;
        }
        node = next;
    }
    bool turned = false;
    if (isMark(node)) {
        node = ReplaceByNullNode(lat, node);
        if (node <= 0) return false;
        turned = true;
    }
    if (!turned && isNull(node) && outward(node) == 0) return true;
    const int null = hapi_.LatAddNode(lat, 1, 0);
    if (null <= 0) return false;
    return (atStart ? hapi_.LatAddArc(lat, null, node) : hapi_.LatAddArc(lat, node, null)) > 0;
}

}  // namespace speech
