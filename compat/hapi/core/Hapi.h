// The recogniser library the speech library stands on: configuration, HMM sets, pronunciation
// dictionaries and word lattices. Objects are handles (0 none); failures are negative results.
// The speech library reaches the recogniser only through this interface, so that the in-memory layer
// used today and a decoder-backed layer can take each other's place.
#pragma once

#include <optional>
#include <string>
#include <vector>

namespace hapi {

using HapiHandle = int;

struct Hapi {
    virtual ~Hapi() = default;

    // Configuration: the file is read once; a value absent or empty counts as not set.
    virtual int InitHAPI(const std::string& configFile) = 0;
    virtual std::optional<std::string> ConfValue(const std::string& name) const = 0;
    virtual void OverrideConf(const std::string& name, const std::string& value) = 0;

    // HMM set from the MMF and HMMLIST settings of the moment.
    virtual HapiHandle CreateHMMSetObject() = 0;
    virtual int HMMSetInitialise(HapiHandle hmm) = 0;

    // Dictionaries. Word ids count from 1; id 1 is "!NULL". Pronunciations count from 1.
    virtual HapiHandle CreateDictObject() = 0;
    virtual int DictOverrideFileName(HapiHandle dict, const std::string& file) = 0;
    virtual int DictInitialise(HapiHandle dict) = 0;                 // loads the file
    virtual HapiHandle EmptyDictObject(HapiHandle phoneSetOf) = 0;  // empty, with that phone set
    virtual int DeleteDictObject(HapiHandle dict) = 0;
    virtual int DictModify(HapiHandle dict) = 0;
    virtual int DictFinalise(HapiHandle dict) = 0;
    virtual int DictSave(HapiHandle dict, const std::string& file) = 0;
    virtual int DictWordId(HapiHandle dict, const std::string& word) const = 0;  // 0 absent
    virtual std::optional<std::string> DictWordName(HapiHandle dict, int wordId) const = 0;
    virtual int DictWordCount(HapiHandle dict) const = 0;
    virtual int DictWordPronCount(HapiHandle dict, int wordId) const = 0;
    virtual std::optional<std::string> DictWordPron(HapiHandle dict, int wordId, int pron) const = 0;
    virtual std::optional<std::string> DictPronOutSym(HapiHandle dict, int wordId, int pron) const = 0;
    virtual int DictAddItem(HapiHandle dict, const std::string& word, const std::string& pron,
                            const std::string& outSym) = 0;
    virtual int DictSetOutSym(HapiHandle dict, int wordId, int pron, const std::string& outSym) = 0;
    virtual std::vector<std::string> DictAllPhoneNames(HapiHandle dict) const = 0;

    // Lattices: nodes and arcs count from 1; a node holds a word id or a sub-lattice.
    virtual HapiHandle CreateLatObject(HapiHandle dict, const std::string& name) = 0;
    virtual int DeleteLatObject(HapiHandle lat) = 0;
    virtual int LatModify(HapiHandle lat) = 0;
    virtual int LatFinalise(HapiHandle lat) = 0;
    virtual std::optional<std::string> LatName(HapiHandle lat) const = 0;
    virtual HapiHandle LatDictObject(HapiHandle lat) const = 0;
    virtual int LatSize(HapiHandle lat, int* arcs) const = 0;   // node count, -1 bad lattice
    virtual int LatAddNode(HapiHandle lat, int wordId, int flag) = 0;
    virtual int LatAddSublatNode(HapiHandle lat, HapiHandle sublat) = 0;
    virtual int LatDeleteNode(HapiHandle lat, int node) = 0;
    virtual int LatNodeWordId(HapiHandle lat, int node) const = 0;        // 0 for a sub-lattice node
    virtual HapiHandle LatNodeSublatObject(HapiHandle lat, int node) const = 0;
    virtual int LatNodePredArc(HapiHandle lat, int node, int index) const = 0;  // 0 past the last
    virtual int LatNodeFollArc(HapiHandle lat, int node, int index) const = 0;
    virtual int LatAddArc(HapiHandle lat, int from, int to) = 0;
    virtual int LatArcStart(HapiHandle lat, int arc) const = 0;
    virtual int LatArcEnd(HapiHandle lat, int arc) const = 0;
    // Score of kind 1: gives the old score and sets *newScore when it is given; -FLT_MAX on failure.
    virtual float LatArcScore(HapiHandle lat, int arc, const float* newScore) = 0;
};

}  // namespace hapi
