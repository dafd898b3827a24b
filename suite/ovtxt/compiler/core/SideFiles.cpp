// Compiling the lesson's side files: folder descriptions into include files, clip files into clip lists.
#include "LessonCompiler.h"

#include "ClipList.h"
#include "CommandEncoder.h"
#include "LessonWriter.h"
#include "ScriptSource.h"

namespace ovscript {
namespace {

constexpr size_t kMaxRecord = 512;     // the player reads each include record into this much
constexpr size_t kMaxRecords = 1000;   // and runs no more of them

// The commands of a group, each as its byte count. A command whose text runs on after its operand word
// (capture, mail, HTML, speech) is the last of its line and takes the rest.
std::vector<size_t> CommandSizes(const Bytes& g) {
    std::vector<size_t> sizes;
    for (size_t i = 0, n; (n = lessonfile::CommandSize(g, i)) != 0; i += n) sizes.push_back(n);
    return sizes;
}

}  // namespace

CompileResult CompileInclude(std::span<const uint8_t> description) {
    CompileResult result;
    lessonfile::IncludeFile file;
    std::u16string text = DecodeLooseText(description);
    for (const ScriptLine& line : SplitLines(text)) {
        if (!line.text.empty() && line.text[0] == u';') continue;  // comment
        try {
            // Records run one after another with nothing between them: each line starts from the window's
            // own style and ends by moving to the next line itself.
            GroupEncoder enc(line.number);
            enc.AddOpcode(op::kResetFormat);
            enc.Add(ParseItems(line.text));
            Bytes g = enc.Group();
            std::vector<size_t> sizes = CommandSizes(g);
            // The new-line command goes before a command that ends its line with text.
            Bytes end;
            PutU16(end, op::kNewLine);
            uint16_t lastOp = sizes.empty() ? 0 : uint16_t(g[g.size() - sizes.back()] | g[g.size() - sizes.back() + 1] << 8);
            if (lessonfile::ShapeOf(lastOp) == lessonfile::Operand::RestOfGroup) {
                g.insert(g.end() - long(sizes.back()), end.begin(), end.end());
                sizes.insert(sizes.end() - 1, 2);
            } else {
                g.insert(g.end(), end.begin(), end.end());
                sizes.push_back(2);
            }
            Bytes record;
            size_t at = 0;
            for (size_t n : sizes) {
                if (n > kMaxRecord) throw ScriptError("a command is longer than the player's 512-byte record");
                if (record.size() + n > kMaxRecord) {
                    file.records.push_back(std::move(record));
                    record.clear();
                }
                record.insert(record.end(), g.begin() + long(at), g.begin() + long(at + n));
                at += n;
            }
            file.records.push_back(std::move(record));
        } catch (const ScriptError& e) {
            result.errors.push_back({line.number, e.what()});
        }
    }
    if (result.errors.empty() && file.records.size() > kMaxRecords)
        result.errors.push_back({0, "the description needs more than 1000 records; the player shows only 1000"});
    if (result.errors.empty()) {
        std::string error;
        std::optional<lessonfile::Bytes> out = lessonfile::WriteInclude(file, &error);
        if (out) result.output = std::move(*out);
        else result.errors.push_back({0, error});
    }
    return result;
}

CompileResult CompileClipList(std::span<const uint8_t> clipFile) {
    CompileResult result;
    struct Clip { std::string name; uint32_t in, out; };
    struct Media { std::string name; std::vector<Clip> clips; };
    std::vector<Media> media;
    std::string text(clipFile.begin(), clipFile.end());
    if (text.size() >= 3 && uint8_t(text[0]) == 0xEF && uint8_t(text[1]) == 0xBB && uint8_t(text[2]) == 0xBF) text.erase(0, 3);
    auto trim = [](std::string s) {
        size_t a = s.find_first_not_of(" \t"), b = s.find_last_not_of(" \t");
        return a == std::string::npos ? std::string() : s.substr(a, b - a + 1);
    };
    auto number = [](const std::string& s, uint32_t* v) {
        if (s.empty() || s.size() > 10 || s.find_first_not_of("0123456789") != std::string::npos) return false;
        unsigned long long x = std::stoull(s);
        if (x > 0xFFFFFFFFull) return false;
        *v = uint32_t(x);
        return true;
    };
    int lineNumber = 0;
    for (size_t pos = 0; pos <= text.size();) {
        size_t eol = text.find('\n', pos);
        std::string line = text.substr(pos, eol == std::string::npos ? std::string::npos : eol - pos);
        pos = eol == std::string::npos ? text.size() + 1 : eol + 1;
        ++lineNumber;
        if (!line.empty() && line.back() == '\r') line.pop_back();
        line = trim(line);
        if (line.empty() || line[0] == ';') continue;
        auto fail = [&](const std::string& m) { result.errors.push_back({lineNumber, m}); };
        if (line[0] == '[') {
            if (line.back() != ']' || line.size() < 3) {
                fail("a section name stands between [ and ]");
                continue;
            }
            media.push_back({trim(line.substr(1, line.size() - 2)), {}});
            continue;
        }
        size_t eq = line.find('=');
        if (media.empty()) {
            fail("a clip line comes after the [media] line it belongs to");
            continue;
        }
        if (eq == std::string::npos) {
            fail("a clip line is: name = in, out");
            continue;
        }
        Clip c;
        c.name = trim(line.substr(0, eq));
        std::string value = line.substr(eq + 1);
        size_t comma = value.find(',');
        if (c.name.empty() || comma == std::string::npos || !number(trim(value.substr(0, comma)), &c.in) ||
            !number(trim(value.substr(comma + 1)), &c.out)) {
            fail("a clip line is: name = in, out (two whole numbers)");
            continue;
        }
        if (c.out < c.in) {
            fail("the clip " + c.name + " ends before it starts");
            continue;
        }
        media.back().clips.push_back(std::move(c));
    }
    if (!result.errors.empty()) return result;
    // A media entry without clips leaves no trace, as in the clip editor.
    std::vector<std::string> files;
    std::vector<lessonfile::Segment> segments;
    size_t tableSize = 0;
    for (const Media& m : media) {
        if (m.clips.empty()) continue;
        files.push_back(m.name);
        tableSize += m.name.size() + 3;
        for (const Clip& c : m.clips) {
            segments.push_back({c.name, c.in, c.out, files.size() - 1});
            tableSize += c.name.size() + 9;
        }
    }
    if (segments.size() > 0xFFFF || files.size() > 0xFFFF || tableSize > 0xFFFF) {
        result.errors.push_back({0, "the clip file is too large for the player's clip list (64 KB)"});
        return result;
    }
    Bytes out = lessonfile::WriteClipList(files, segments);
    result.output = std::move(out);
    return result;
}

}  // namespace ovscript
