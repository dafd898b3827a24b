// Makes the speech library's dictionaries from a pronouncing dictionary ("word phone phone ...", a second
// pronunciation written "word(2) ..."):
//   mkspeechdict <pronouncing dictionary> <word list> <out folder>
// writes <out>/en-us.phones (the phone set, silence first, one a line), <out>/system.dic (every word in upper
// case, one line per pronunciation) and <out>/english.dic (the words of the word list, "#" lines left out).
#include <algorithm>
#include <cctype>
#include <fstream>
#include <iostream>
#include <map>
#include <set>
#include <sstream>
#include <string>
#include <vector>

int main(int argc, char** argv) {
    if (argc != 4) {
        std::cerr << "usage: mkspeechdict <pronouncing dictionary> <word list> <out folder>\n";
        return 2;
    }
    std::ifstream in(argv[1]);
    if (!in) {
        std::cerr << "cannot read " << argv[1] << "\n";
        return 1;
    }
    std::vector<std::pair<std::string, std::string>> entries;   // word, pronunciation
    std::set<std::string> phones;
    std::string line;
    while (std::getline(in, line)) {
        std::istringstream fields(line);
        std::string word, phone, pron;
        if (!(fields >> word)) continue;
        if (auto paren = word.find('('); paren != std::string::npos && paren > 0) word.resize(paren);
        for (auto& c : word) c = char(std::toupper(static_cast<unsigned char>(c)));
        while (fields >> phone) {
            phones.insert(phone);
            pron += (pron.empty() ? "" : " ") + phone;
        }
        if (!pron.empty()) entries.emplace_back(word, pron);
    }
    std::string out = argv[3];
    std::string header = "!!PHONES SIL";
    std::ofstream list(out + "/en-us.phones");
    list << "SIL\n";
    for (auto& p : phones) {
        header += " " + p;
        list << p << "\n";
    }
    std::ofstream sys(out + "/system.dic");
    // The sentence mark stands for the silence around a sentence.
    const char* mark = "<s> SIL\n";
    sys << header << "\n" << mark;
    for (auto& [w, p] : entries) sys << w << " " << p << "\n";

    std::ifstream words(argv[2]);
    std::ofstream vocab(out + "/english.dic");
    vocab << header << "\n" << mark;
    while (std::getline(words, line)) {
        std::istringstream fields(line);
        std::string w;
        if (!(fields >> w) || w[0] == '#') continue;
        for (auto& c : w) c = char(std::toupper(static_cast<unsigned char>(c)));
        bool found = false;
        for (auto& [word, p] : entries)
            if (word == w) {
                vocab << word << " " << p << "\n";
                found = true;
            }
        if (!found) {
            std::cerr << w << " is not in " << argv[1] << "\n";
            return 1;
        }
    }
    return list && sys && vocab ? 0 : 1;
}
