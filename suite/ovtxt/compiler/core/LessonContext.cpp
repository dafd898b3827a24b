// The languages a lesson may name: the suite's own, or those a data folder's settings install.
#include "suite/ovtxt/compiler/core/LessonContext.h"

#include "base/core/FileIO.h"
#include "base/core/IniValue.h"
#include "base/core/TextHelpers.h"

#include <map>
#include <set>
#include <string_view>

namespace ovscript {
namespace {

// One section of an INI file's text: its keys (letter case does not count, as in the system's INI calls),
// each with its value without the blanks around it; the first of two equal keys wins.
std::map<std::string, std::string> IniSection(std::string_view text, std::string_view section) {
    std::map<std::string, std::string> keys;
    const std::string wanted = base::LowerAscii(std::string(section));
    bool inside = false;
    while (!text.empty()) {
        const size_t end = text.find('\n');
        std::string_view line = base::Trim(text.substr(0, end), " \t\r");
        text.remove_prefix(end == std::string_view::npos ? text.size() : end + 1);
        if (line.empty() || line[0] == ';') continue;
        if (line[0] == '[') {
            const size_t close = line.find(']');
            inside = close != std::string_view::npos &&
                     base::LowerAscii(std::string(base::Trim(line.substr(1, close - 1)))) == wanted;
            continue;
        }
        const size_t eq = line.find('=');
        if (!inside || eq == std::string_view::npos) continue;
        keys.emplace(base::LowerAscii(std::string(base::Trim(line.substr(0, eq)))),
                     std::string(base::Trim(line.substr(eq + 1))));
    }
    return keys;
}

// A file of the folder by its name, letter case not counting (the settings name "GREEK" for greek.ini, which
// the system's INI calls find on Windows and a host's file system would not).
std::optional<std::string> ReadText(const std::filesystem::path& folder, const std::string& name) {
    std::filesystem::path path = folder / name;
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) {
        const std::string wanted = base::LowerAscii(name);
        for (const auto& e : std::filesystem::directory_iterator(folder, ec))
            if (base::LowerAscii(e.path().filename().string()) == wanted) path = e.path();
    }
    base::Bytes bytes;
    if (!base::ReadFileBytes(path, 1 << 20, &bytes)) return std::nullopt;
    return std::string(bytes.begin(), bytes.end());
}

}  // namespace

const std::vector<std::string>& SuiteLanguages() {
    static const std::vector<std::string> names = {
        "Western European",    // latin1.ini
        "Greek",               // greek.ini
        "Russian",             // russian.ini
        "Hebrew",              // hebrew.ini
        "Arabic",              // arabic.ini
        "Chinese (Mandarin)",  // mandarin.ini
        "Japanese",            // japanese.ini
        "Korean",              // korean.ini
    };
    return names;
}

std::vector<std::string> DataFolderLanguages(const std::filesystem::path& folder) {
    const std::optional<std::string> settings = ReadText(folder, "winorvan.ini");
    if (!settings) return {};
    const std::map<std::string, std::string> keys = IniSection(*settings, "WinOrvan");
    std::vector<std::string> files;
    auto def = keys.find("defaultini");
    files.push_back(def != keys.end() && !def->second.empty() ? def->second : "latin1.ini");
    // Language<N>, N from 0 to 999 in ascending order, as the language table is built.
    std::map<long, std::string> listed;
    for (const auto& [key, value] : keys) {
        if (!key.starts_with("language")) continue;
        const std::string_view digits = std::string_view(key).substr(8);
        long n = 0;
        if (!digits.empty() && !base::ParseInt(digits, &n)) continue;
        if (n >= 0 && n <= 999 && !value.empty()) listed.emplace(n, value + ".ini");
    }
    for (const auto& [n, file] : listed) files.push_back(file);
    std::vector<std::string> names;
    std::set<std::string> seen;
    for (const std::string& file : files) {
        const std::optional<std::string> text = ReadText(folder, file);
        if (!text) continue;
        const std::map<std::string, std::string> language = IniSection(*text, "Language");
        auto name = language.find("name");
        if (name != language.end() && !name->second.empty() && seen.insert(name->second).second)
            names.push_back(name->second);
    }
    return names;
}

}  // namespace ovscript
