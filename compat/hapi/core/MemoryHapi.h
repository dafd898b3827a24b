// The recogniser layer kept in memory: configuration file, HMM sets checked for their files, pronunciation
// dictionaries with their text files, and word lattices. It carries everything the speech library builds
// before recognition; the acoustic decoding itself belongs to a decoder-backed layer.
#pragma once

#include "compat/hapi/core/Hapi.h"

#include <map>
#include <memory>
#include <string_view>

namespace hapi {

// A configuration file: "NAME = value" lines, "#" starts a comment line; a value may be double-quoted.
// Names are kept as written. Gives false with a message for a line it cannot read.
bool ParseConfig(std::string_view text, std::map<std::string, std::string>& out, std::string& error);

// A pronunciation dictionary as text: a first line "!!PHONES" with the phone names, then one line per
// pronunciation, "WORD [OUTSYM] phone phone ...", the output symbol in brackets being optional.
struct DictEntry {
    std::string word;
    std::string pron;     // phone names joined by single blanks
    std::string outSym;
};
struct DictText {
    std::vector<std::string> phones;
    std::vector<DictEntry> entries;
};
bool ParseDictionary(std::string_view text, DictText& out, std::string& error);
std::string FormatDictionary(const DictText& dict);

// A lattice file as text: blocks "LATTICE name", then "NODE n WORD name", "NODE n NULL" or "NODE n SUB name"
// lines (nodes numbered from 1 in order), "ARC from to score" lines, and "END". A sub-lattice is a block
// given earlier in the file; the last block is the top lattice.
struct LatFileNode {
    enum Kind { Word, Null, Sub } kind = Null;
    std::string name;   // the word, or the sub-lattice
};
struct LatFileArc {
    int from = 0, to = 0;
    float score = 0.0f;
};
struct LatFileBlock {
    std::string name;
    std::vector<LatFileNode> nodes;
    std::vector<LatFileArc> arcs;
};
bool ParseLatticeFile(std::string_view text, std::vector<LatFileBlock>& out, std::string& error);
std::string FormatLatticeFile(const std::vector<LatFileBlock>& blocks);

class MemoryHapi : public Hapi {
public:
    MemoryHapi();
    ~MemoryHapi() override;

    int InitHAPI(const std::string& configFile) override;
    std::optional<std::string> ConfValue(const std::string& name) const override;
    void OverrideConf(const std::string& name, const std::string& value) override;

    HapiHandle CreateHMMSetObject() override;
    int HMMSetInitialise(HapiHandle hmm) override;

    HapiHandle CreateDictObject() override;
    int DictOverrideFileName(HapiHandle dict, const std::string& file) override;
    int DictInitialise(HapiHandle dict) override;
    HapiHandle EmptyDictObject(HapiHandle phoneSetOf) override;
    int DeleteDictObject(HapiHandle dict) override;
    int DictModify(HapiHandle dict) override;
    int DictFinalise(HapiHandle dict) override;
    int DictSave(HapiHandle dict, const std::string& file) override;
    int DictWordId(HapiHandle dict, const std::string& word) const override;
    std::optional<std::string> DictWordName(HapiHandle dict, int wordId) const override;
    int DictWordCount(HapiHandle dict) const override;
    int DictWordPronCount(HapiHandle dict, int wordId) const override;
    std::optional<std::string> DictWordPron(HapiHandle dict, int wordId, int pron) const override;
    std::optional<std::string> DictPronOutSym(HapiHandle dict, int wordId, int pron) const override;
    int DictAddItem(HapiHandle dict, const std::string& word, const std::string& pron,
                    const std::string& outSym) override;
    int DictSetOutSym(HapiHandle dict, int wordId, int pron, const std::string& outSym) override;
    std::vector<std::string> DictAllPhoneNames(HapiHandle dict) const override;

    HapiHandle CreateLatObject(HapiHandle dict, const std::string& name) override;
    int DeleteLatObject(HapiHandle lat) override;
    int LatModify(HapiHandle lat) override;
    int LatFinalise(HapiHandle lat) override;
    std::optional<std::string> LatName(HapiHandle lat) const override;
    HapiHandle LatDictObject(HapiHandle lat) const override;
    int LatSize(HapiHandle lat, int* arcs) const override;
    int LatAddNode(HapiHandle lat, int wordId, int flag) override;
    int LatAddSublatNode(HapiHandle lat, HapiHandle sublat) override;
    int LatDeleteNode(HapiHandle lat, int node) override;
    int LatNodeWordId(HapiHandle lat, int node) const override;
    HapiHandle LatNodeSublatObject(HapiHandle lat, int node) const override;
    int LatNodePredArc(HapiHandle lat, int node, int index) const override;
    int LatNodeFollArc(HapiHandle lat, int node, int index) const override;
    int LatAddArc(HapiHandle lat, int from, int to) override;
    int LatArcStart(HapiHandle lat, int arc) const override;
    int LatArcEnd(HapiHandle lat, int arc) const override;
    float LatArcScore(HapiHandle lat, int arc, const float* newScore) override;
    int LatSave(HapiHandle lat, const std::string& file) override;
    HapiHandle LoadLatObject(HapiHandle dict, const std::string& file, const std::string& name) override;

    // Whether a node still exists (deleted nodes keep their number as holes).
    bool LatNodeLive(HapiHandle lat, int node) const;

protected:
    struct Word {
        std::string name;
        std::vector<std::pair<std::string, std::string>> prons;  // pronunciation, output symbol
    };
    struct Dict {
        std::string file;
        std::vector<std::string> phones;
        std::vector<Word> words;      // words[0] is "!NULL", id 1
        std::map<std::string, int> ids;
        bool open = false;
    };
    struct Node {
        bool live = true;
        int wordId = 0;
        HapiHandle sublat = 0;
    };
    struct Arc {
        bool live = true;
        int from = 0;
        int to = 0;
        float score = 0.0f;
    };
    struct Lattice {
        HapiHandle dict = 0;
        std::string name;
        std::vector<Node> nodes;
        std::vector<Arc> arcs;
        bool open = false;
    };

    Dict* FindDict(HapiHandle h);
    const Dict* FindDict(HapiHandle h) const;
    Lattice* FindLat(HapiHandle h);
    const Lattice* FindLat(HapiHandle h) const;
    static void ResetWords(Dict& d);
    bool SaveBlocks(HapiHandle lat, std::vector<LatFileBlock>& blocks, std::vector<HapiHandle>& saved, int depth) const;

    std::map<std::string, std::string> conf_;
    std::map<HapiHandle, std::pair<std::string, std::string>> hmmSets_;
    std::map<HapiHandle, Dict> dicts_;
    std::map<HapiHandle, Lattice> lats_;
    HapiHandle next_ = 1;
};

}  // namespace hapi
