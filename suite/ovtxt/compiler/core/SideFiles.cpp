// Compiling the lesson's side files: folder descriptions into include files, clip files into clip lists.
#include "suite/ovtxt/compiler/core/LessonCompiler.h"

#include "clipfile/core/ClipFile.h"
#include "lessonfile/core/ClipList.h"
#include "suite/ovtxt/compiler/core/CommandEncoder.h"
#include "lessonfile/core/LessonNames.h"
#include "lessonfile/core/LessonWriter.h"
#include "suite/ovtxt/compiler/core/ScriptSource.h"
#include "base/core/TextHelpers.h"

#include <algorithm>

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

namespace {

// A name whose bytes past ASCII read as UTF-8 (a clip file saved so by a text editor): decoded, it is shorter
// than its bytes, which 8-bit text never is.
bool WrittenInUtf8(std::string_view name) {
    const std::span<const uint8_t> bytes(reinterpret_cast<const uint8_t*>(name.data()), name.size());
    return DecodeLooseText(bytes).size() < name.size();
}

std::string_view ClipText(std::span<const uint8_t> clipFile) {
    std::string_view text(reinterpret_cast<const char*>(clipFile.data()), clipFile.size());
    if (text.starts_with("\xEF\xBB\xBF")) text.remove_prefix(3);   // a text editor's byte-order mark
    return text;
}

}  // namespace

ClipFileNames ClipNames(std::span<const uint8_t> clipFile) {
    std::vector<clipdesk::Skipped> skipped;
    ClipFileNames names;
    const std::string_view text = ClipText(clipFile);
    const clipdesk::ClipList list = clipdesk::ParseClipFile(text, &skipped);
    for (const clipdesk::MediaEntry& m : list.Entries())
        for (const clipdesk::ClipRecord& c : m.clips) names.clips.push_back(c.name);
    std::vector<std::string_view> lines;
    for (size_t at = 0; at <= text.size();) {
        const size_t end = std::min(text.find('\n', at), text.size());
        lines.push_back(text.substr(at, end - at));
        at = end + 1;
    }
    for (const clipdesk::Skipped& s : skipped) {
        if (s.line < 1 || size_t(s.line) > lines.size()) continue;
        const std::string_view line = lines[size_t(s.line) - 1];
        const size_t eq = line.find('=');
        const std::string_view key = base::Trim(line.substr(0, eq == std::string_view::npos ? 0 : eq), " \t\r");
        if (!key.empty()) names.refused.emplace_back(key);
    }
    return names;
}

CompileResult CompileClipList(std::span<const uint8_t> clipFile) {
    CompileResult result;
    const std::string_view text = ClipText(clipFile);
    // The clip file is read as the clip editor reads it; every line it would pass over is the author's fault.
    std::vector<clipdesk::Skipped> skipped;
    const clipdesk::ClipList list = clipdesk::ParseClipFile(text, &skipped);
    for (const clipdesk::Skipped& s : skipped) result.errors.push_back({s.line, s.why});
    // A media entry without clips leaves no trace, as in the clip editor.
    std::vector<std::string> files;
    std::vector<lessonfile::Segment> segments;
    size_t tableSize = 0;
    for (const clipdesk::MediaEntry& m : list.Entries()) {
        if (m.clips.empty()) continue;
        std::string why;
        if (!lessonfile::IsLessonMediaName(m.name, &why))
            result.errors.push_back({0, "the media \"" + m.name + "\" must stay in the lesson's folder (it has " + why + ")"});
        if (WrittenInUtf8(m.name))
            result.warnings.push_back(
                {0, "the media \"" + m.name + "\" is written in UTF-8, but the player reads a clip file's names as "
                    "8-bit text of the system's code page and will not find it: a name in letters beyond that code "
                    "page (Greek on a Western system) is not supported; rename the file and save the clip file in "
                    "the code page"});
        files.push_back(m.name);
        tableSize += m.name.size() + 3;
        for (const clipdesk::ClipRecord& c : m.clips) {
            if (c.markOut < c.markIn)
                result.errors.push_back({0, "the clip " + c.name + " of " + m.name + " ends before it starts"});
            segments.push_back({c.name, c.markIn, c.markOut, files.size() - 1});
            tableSize += c.name.size() + 9;
        }
    }
    if (!result.errors.empty()) return result;
    if (segments.size() > 0xFFFF || files.size() > 0xFFFF || tableSize > 0xFFFF) {
        result.errors.push_back({0, "the clip file is too large for the player's clip list (64 KB)"});
        return result;
    }
    result.output = lessonfile::WriteClipList(files, segments);
    return result;
}

}  // namespace ovscript
