/*
 * Gives each speech test a private temporary folder with a small model, two dictionaries and a
 * fresh SpeechSystem, and removes it all afterwards. Set-up of the system itself waits for Init,
 * so a test can change the files or replace the system first. Accepts then checks a built syntax
 * by searching its lattice for a path that spells a given word sequence.
 */
#include "speech/tests/SpeechTestSupport.h"

#include <fstream>
#include <functional>
#include <random>
#include <sstream>

namespace speech::testing {

namespace {
const char* kPhones = "!!PHONES y eh s n ow t uw w ah th r iy f ao p l z sil\n";
}

void SpeechTest::SetUp() {
    std::random_device rd;
    dir_ = std::filesystem::temp_directory_path() / ("speech-test-" + std::to_string(rd()));
    std::filesystem::create_directories(dir_);
    sys_ = std::make_unique<SpeechSystem>(hapi_);
    WriteFile("model.mmf", "model\n");
    WriteFile("model.lst", "y\neh\n");
    // FOUR and PLEASE are only in the system dictionary, while YES and NO are in both.
    WriteFile("ex.dic", std::string(kPhones) + "YES y eh s\nNO n ow\nONE w ah n\nTWO t uw\nTHREE th r iy\n");
    WriteFile("sys.dic", std::string(kPhones) + "YES y eh s\nNO n ow\nFOUR [4] f ao r\nPLEASE p l iy z\n");
}

void SpeechTest::TearDown() {
    // The system goes before the folder whose files it was using. The error code form of
    // remove_all keeps a failed removal from throwing.
    sys_.reset();
    std::error_code ec;
    std::filesystem::remove_all(dir_, ec);
}

void SpeechTest::WriteFile(const std::string& name, const std::string& text) const {
    std::ofstream(dir_ / name, std::ios::binary) << text;
}

// A file that cannot be opened reads as an empty string.
std::string SpeechTest::ReadFile(const std::string& name) const {
    std::ifstream in(dir_ / name, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
}

int SpeechTest::Init(const std::string& extra) {
    // The extra text comes last so that its lines can override the ones above it.
    WriteFile("speech.cfg", "# test set-up\nMODEL1 = M\nMMMF = " + Path("model.mmf") + "\nMHMMLIST = " +
                                Path("model.lst") + "\nVOCAB1 = EX\nEXMODEL = M\nEXDICT = " + Path("ex.dic") +
                                "\nSYSDICT = " + Path("sys.dic") + "\nERRORLOG = " + Path("vxapi.log") + "\n" + extra);
    return sys_->vxSysInit(Path("speech.cfg").c_str());
}

bool SpeechTest::Accepts(SyntaxObject* syntax, const std::vector<std::string>& words) {
    // Breadth of search is bounded: lattices in these tests are small and loops consume a word or end.
    long budget = 100000;
    // Depth-first search with backtracking: at counts the words matched so far, and atEnd decides
    // what happens once a lattice's final node is reached.
    std::function<bool(HapiHandle, int, size_t, const std::function<bool(size_t)>&)> walk =
        [&](HapiHandle lat, int node, size_t at, const std::function<bool(size_t)>& atEnd) -> bool {
        // Running out of budget counts as not accepted.
        if (--budget < 0) return false;
        auto follow = [&](size_t next) {
            int arc = hapi_.LatNodeFollArc(lat, node, 1);
            // A node without arcs is the end of its lattice.
            if (arc == 0) return atEnd(next);
            // Arcs scored at -1e5 or below are treated as closed.
            for (int i = 1; arc > 0; arc = hapi_.LatNodeFollArc(lat, node, ++i))
                if (hapi_.LatArcScore(lat, arc, nullptr) > -1e5f && walk(lat, hapi_.LatArcEnd(lat, arc), next, atEnd))
                    return true;
            return false;
        };
        if (HapiHandle sub = hapi_.LatNodeSublatObject(lat, node))
            return walk(sub, sys_->LatStartNode(sub), at, follow);
        int id = hapi_.LatNodeWordId(lat, node);
        // Word id 1 passes without using up a word.
        if (id != 1) {
            auto name = hapi_.DictWordName(hapi_.LatDictObject(lat), id).value_or("");
            if (at >= words.size() || SpeechSystem::BaseWordOf(name) != words[at]) return false;
            ++at;
        }
        return follow(at);
    };
    HapiHandle lat = syntax->lattice;
    // Reaching the end is not enough: YES NO against a syntax that takes only YES arrives with at
    // = 1 of 2 and fails.
    return walk(lat, sys_->LatStartNode(lat), 0, [&](size_t at) { return at == words.size(); });
}

}  // namespace speech::testing
