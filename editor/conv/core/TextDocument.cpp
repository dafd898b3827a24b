#include "editor/conv/core/TextDocument.h"

#include "scripts/rtl/core/ArabicShaping.h"
#include "editor/conv/core/LineCodecs.h"
#include "base/core/PathNames.h"

#include <algorithm>
#include <array>

namespace conv {
namespace {

constexpr std::array<std::u16string_view, 8> kFormatNames = {
    u"(OV 2.x)", u"(BOM)", u"(No-Header)", u"(Byte Rev'd)", u"(UTF-8)", u"(UTF-7)", u"(ANSI)", u"(Other)"};

DocSlot g_slots[kDocSlotCount];

bool StartsWith(base::ByteSpan file, std::initializer_list<uint8_t> head) {
    return file.size() >= head.size() && std::equal(head.begin(), head.end(), file.begin());
}

bool IsUtf16Format(uint32_t format) { return format >= kFormatNative && format <= kFormatReversed; }

// What a line's units ask of it beyond a copy: a line separator to split at, a surrogate or placeholder to
// fold, an Arabic letter to shape.
enum : unsigned { kAsksSplit = 1, kAsksFold = 2, kAsksShape = 4 };

// The placeholders lie in one block of 128 units (more than they take: a unit of the block beside them only
// sends its line the slower way, which leaves it as it is).
static_assert(kFirstPlaceholder >> 7 == (kFirstPlaceholder + kMaxSurrogateEntries - 1) >> 7);

unsigned WhatLineAsks(const char16_t* units, size_t n) {
    // No early exit, and every test a shift and a comparison of the unit, so that the loop runs as vectors of
    // units.
    uint16_t split = 0, fold = 0, shape = 0;
    for (size_t i = 0; i < n; ++i) {
        const uint16_t c = units[i];
        split |= c == 0x2029;
        fold |= uint16_t(c >> 11) == (0xD800 >> 11) || uint16_t(c >> 7) == (kFirstPlaceholder >> 7);
        shape |= uint16_t(c >> 8) == 0x06;
    }
    return (split ? kAsksSplit : 0u) | (fold ? kAsksFold : 0u) | (shape ? kAsksShape : 0u);
}

// Builds a document line by line in its one text: each line's units are read into one line buffer, which is
// then appended to the text as it is or, when it holds a separator, a surrogate, a placeholder or Arabic, in
// pieces folded and shaped from it.
class DocBuilder {
public:
    DocBuilder(DocText& doc, SurrogateMap& map, bool pairs) : doc_(doc), map_(map), pairs_(pairs) {}

    // The buffer the next line's units go to.
    std::u16string& Line() {
        line_.clear();
        return line_;
    }

    // Finishes the line read into the buffer. With `split`, U+2029 in it ends a line too (with a CR before it
    // dropped).
    void EndLine(bool hard, bool lfOnly, bool split) {
        std::u16string& text = doc_.text;
        asks_ = WhatLineAsks(line_.data(), line_.size());
        if (!split) asks_ &= ~unsigned(kAsksSplit);
        if (!asks_) {
            doc_.lines.push_back({text.size(), line_.size(), hard, lfOnly, false});
            text.append(line_);
            return;
        }
        size_t from = 0;
        if (asks_ & kAsksSplit) {
            for (size_t at; (at = line_.find(u'\u2029', from)) != std::u16string::npos; from = at + 1) {
                size_t len = at - from;
                if (len > 0 && line_[at - 1] == u'\r') --len;
                Piece(from, len, true, false);
            }
        }
        Piece(from, line_.size() - from, hard, lfOnly);
    }

    // A line of a single-byte encoding none of whose characters is a separator, a surrogate or a placeholder,
    // each byte the character `units[byte]`: read straight into the text, and shaped from its bytes once an
    // Arabic letter shows that it asks for it.
    void ByteLine(conv::Line in, const char16_t* units, bool hard, bool lfOnly) {
        std::u16string& text = doc_.text;
        const size_t at = text.size(), n = in.size();
        text.resize(at + n);
        char16_t* const out = text.data() + at;
        size_t i = 0;
        for (; i < n; ++i) {
            const char16_t u = units[in[i]];
            if (u >> 8 == 0x06) break;
            out[i] = u;
        }
        const bool shaped = i < n;
        if (shaped) {
            text.resize(at);
            // Once one line is shaped, the sources cover the whole text.
            if (doc_.sources.empty()) doc_.sources.reserve(text.capacity());
            doc_.sources.resize(at, 0);
            ovr2l::AppendShapedArabicBytes(in.data(), n, units, text, &doc_.sources);
        }
        doc_.lines.push_back({at, text.size() - at, hard, lfOnly, shaped});
    }

    // The sources cover the whole text once any line was shaped.
    void Finish() {
        if (!doc_.sources.empty()) doc_.sources.resize(doc_.text.size(), 0);
    }

private:
    void Piece(size_t from, size_t len, bool hard, bool lfOnly) {
        std::u16string& text = doc_.text;
        if (asks_ & kAsksFold) len = FoldSurrogates(line_.data() + from, len, map_, pairs_);
        const std::u16string_view piece(line_.data() + from, len);
        const size_t at = text.size();
        // A line that was not split holds the Arabic it asked shaping for.
        const bool shaped = (asks_ & kAsksShape) && (!(asks_ & kAsksSplit) || ovr2l::HasArabic(piece));
        if (shaped) {
            // Once one line is shaped, the sources cover the whole text.
            if (doc_.sources.empty()) doc_.sources.reserve(text.capacity());
            doc_.sources.resize(at, 0);
            ovr2l::AppendShapedArabicLine(piece, text, &doc_.sources);
        } else {
            text.append(piece);
        }
        doc_.lines.push_back({at, text.size() - at, hard, lfOnly, shaped});
    }

    DocText& doc_;
    SurrogateMap& map_;
    const bool pairs_;
    std::u16string line_;
    unsigned asks_ = 0;  // what the line being finished asks
};

void PutUtf16(std::u16string_view units, bool bigEndian, std::string& out) {
    for (char16_t u : units) {
        const char lo = char(u & 0xFF), hi = char(u >> 8);
        out.push_back(bigEndian ? hi : lo);
        out.push_back(bigEndian ? lo : hi);
    }
}

}  // namespace

std::u16string_view DocFormatName(uint32_t format) {
    return format >= 1 && format <= 8 ? kFormatNames[format - 1] : std::u16string_view();
}

DocSlot& GetDocSlot(int slot) { return g_slots[slot >= 0 && slot < kDocSlotCount ? slot : 0]; }
uint32_t GetDocSlotFormat(int slot) { return GetDocSlot(slot).format; }
const std::u16string& GetDocSlotPath(int slot) { return GetDocSlot(slot).path; }
const std::u16string& GetDocSlotTitle(int slot) { return GetDocSlot(slot).title; }
void ClearDocSlot(int slot) { GetDocSlot(slot) = DocSlot(); }

void SetDocSlotFile(int slot, std::u16string_view path, uint32_t format) {
    DocSlot& s = GetDocSlot(slot);
    s.path = std::u16string(path);
    s.format = format;
    s.title = GetPathFileName(s.path);
    s.extension = s.title.substr(base::WithoutExtension(s.title).size());
}

void SetDocSlotName(std::u16string_view name, int slot) {
    if (slot == kLessonSlot) return SetDocSlotFile(slot, ReplaceExtension(name, u".OVA"), kFormatNative);
    // The format name stands in the file name, after the last folder separator.
    const size_t paren = name.rfind(u'(');
    if (paren != std::u16string_view::npos && paren >= name.size() - base::FileNameOf(name).size()) {
        const auto it = std::find(kFormatNames.begin(), kFormatNames.end(), name.substr(paren));
        if (it != kFormatNames.end()) {
            std::u16string_view path = name.substr(0, paren);
            while (!path.empty() && (path.back() == u' ' || path.back() == u'\t')) path.remove_suffix(1);
            return SetDocSlotFile(slot, path, uint32_t(it - kFormatNames.begin()) + 1);
        }
    }
    const uint32_t format = GetDocSlot(slot).format;
    SetDocSlotFile(slot, name, format ? format : kFormatNative);
}

std::u16string ReplaceExtension(std::u16string_view name, std::u16string_view extension) {
    return std::u16string(base::WithoutExtension(name)).append(extension);
}

void TrimTrailingLF(std::u16string& text) {
    if (text.size() >= 2 && text.back() == u'\n') text.pop_back();
}

std::u16string GetPathFolder(std::u16string_view path) {
    return std::u16string(base::FolderOf(path));
}

std::u16string GetPathFileName(std::u16string_view path) {
    return std::u16string(base::FileNameOf(path));
}

std::u16string ComposeDocumentTitle(std::u16string_view windowTitle, std::u16string_view slotTitle) {
    const size_t sep = windowTitle.find(u" : ");
    std::u16string_view kept = windowTitle.substr(0, sep);
    // The text was just loaded or saved: a changes marker the title carried goes, or it would stand before the
    // file name where clearing the marker no longer finds it.
    if (kept.size() >= 2 && kept.substr(kept.size() - 2) == u" *") kept.remove_suffix(2);
    std::u16string out(kept);
    return out.append(u" : ").append(slotTitle);
}

DocStart CheckDocumentStart(uint32_t format, base::ByteSpan file, const AskWarning& ask) {
    DocStart s;
    s.format = format == 0 ? kFormatNative : format;
    if (s.format > kFormatReversed && s.format != kFormatAnsi) return s;
    const uint32_t chosen = s.format;
    auto answer = [&](int id) {
        const int a = ask ? ask(id) : kAnswerCancel;
        if (a != kAnswerFirst && a != kAnswerSecond) s.cancelled = true;
        return a;
    };
    if (StartsWith(file, {0xFF, 0xFE, 0x4F, 0x00, 0x56, 0x00})) {
        if (chosen == kFormatNative || answer(kWarnNativeFile) == kAnswerFirst) {
            s.format = kFormatNative;
            s.offset = 6;
        } else {
            s.offset = chosen == kFormatBom ? 2 : 0;
        }
    } else if (StartsWith(file, {0xFF, 0xFE})) {
        if (chosen == kFormatBom || answer(kWarnPlainUnicode) == kAnswerFirst) {
            s.format = kFormatBom;
            s.offset = 2;
        }
    } else if (StartsWith(file, {0xFE, 0xFF})) {
        // A byte-reversed file read as such (its own format, or plain UTF-16 read swapped) needs no question.
        if (chosen == kFormatReversed) {
            s.offset = 2;
        } else if (chosen == kFormatBom || answer(kWarnPlainUnicode) == kAnswerFirst) {
            s.format = kFormatBom;
            s.offset = 2;
            s.swapped = true;
        } else {
            s.offset = chosen == kFormatNative ? 6 : 0;
        }
    } else if (chosen != kFormatAnsi) {
        if (answer(kWarnNoHeader) == kAnswerFirst) {
            s.format = kFormatAnsi;
        } else {
            s.offset = chosen == kFormatNative ? 6 : 0;
        }
        if (chosen != kFormatBom && file.size() < 6) {
            s.format = kFormatAnsi;
            s.offset = 0;
        }
    }
    if (s.cancelled) s.format = chosen;
    if (s.format == kFormatReversed) s.swapped = true;
    s.offset = std::min(s.offset, file.size());
    return s;
}

DocText DecodeDocument(base::ByteSpan file, const DocStart& start, const ConvTable& table, SurrogateMap& map,
                       bool* corrupt) {
    DocText doc;
    const base::ByteSpan body = file.subspan(std::min(start.offset, file.size()));
    const uint32_t format = start.format;
    const bool remap = format == kFormatOther && table.Kind() == ConvKind::Remap;
    DocBuilder builder(doc, map, IsUtf16Format(format));
    std::u16string& text = doc.text;
    // Room for the lines of a text of short lines, so that few are moved as the table grows.
    doc.lines.reserve(body.size() / 64 + 16);
    if (IsUtf16Format(format) || remap) {
        // Lines end at the units read; a remap reads each line's units through the table afterwards.
        text.reserve(body.size() / 2 + body.size() / 8 + 16);
        const uint8_t* p = body.data();
        const size_t units = (body.size() + 1) / 2;
        std::u16string* line = &builder.Line();
        auto end = [&](bool hard, bool lfOnly) {
            if (remap) Decode16BitLine(table, *line);
            builder.EndLine(hard, lfOnly, false);
            line = &builder.Line();
        };
        for (size_t k = 0; k < units; ++k) {
            char16_t u = kReplacement;  // an odd last byte
            if (2 * k + 1 < body.size())
                u = start.swapped ? char16_t(p[2 * k] << 8 | p[2 * k + 1]) : char16_t(p[2 * k] | p[2 * k + 1] << 8);
            if (u != u'\n' && u != u'\u2029') {
                line->push_back(u);
                continue;
            }
            const bool cr = !line->empty() && line->back() == u'\r';
            if (cr) line->pop_back();
            end(true, u == u'\n' && !cr);
        }
        end(false, false);
        builder.Finish();
        return doc;
    }
    // A byte gives at most one unit in every encoding but a few transliterations; shaping puts in an embedding
    // before and after each Arabic run. Room that is never written costs no memory.
    text.reserve(body.size() + body.size() / 4 + 16);
    // A single-byte encoding whose characters ask for nothing but shaping goes the short way.
    char16_t byteUnits[256];
    bool byByte = format == kFormatOther && table.Kind() == ConvKind::SingleByte;
    if (byByte) {
        for (int b = 0; b < 256; ++b) byteUnits[b] = table.ByteCodeToUnicode(uint8_t(b));
        byByte = !(WhatLineAsks(byteUnits, 256) & (kAsksSplit | kAsksFold));
    }
    size_t from = 0;
    while (true) {
        const auto lf = std::find(body.begin() + from, body.end(), uint8_t('\n'));
        const size_t to = size_t(lf - body.begin());
        const bool hard = lf != body.end();
        size_t len = to - from;
        const bool cr = hard && len > 0 && body[to - 1] == '\r';
        if (cr) --len;
        const Line in(body.data() + from, len);
        if (byByte) {
            builder.ByteLine(in, byteUnits, hard, hard && !cr);
            if (!hard) break;
            from = to + 1;
            continue;
        }
        std::u16string& line = builder.Line();
        switch (format) {
        case kFormatUtf8: DecodeUtf8(in, line); break;
        case kFormatUtf7: DecodeUtf7(in, line); break;
        case kFormatOther:
            switch (table.Kind()) {
            case ConvKind::SingleByte: DecodeByteLine(table, in, line); break;
            case ConvKind::DoubleByte:
            case ConvKind::ModalDouble: DecodeDoubleByteLine(table, in, line, corrupt); break;
            case ConvKind::ThreeByte: Decode24BitLine(table, in, line); break;
            case ConvKind::Remap: break;
            }
            break;
        default:
            line.append(in.begin(), in.end());
            break;
        }
        builder.EndLine(hard, hard && !cr, true);
        if (!hard) break;
        from = to + 1;
    }
    builder.Finish();
    return doc;
}

std::vector<DocLine> DocText::Lines() const {
    std::vector<DocLine> out;
    out.reserve(lines.size());
    for (size_t i = 0; i < lines.size(); ++i) {
        const DocLineSpan& l = lines[i];
        out.emplace_back(std::u16string(LineText(i)), l.hardEnd);
        out.back().lfOnly = l.lfOnly;
        if (l.shaped) out.back().sources.assign(sources.begin() + ptrdiff_t(l.from), sources.begin() + ptrdiff_t(l.from + l.length));
    }
    return out;
}

bool HasLfEnds(const DocText& doc) {
    bool any = false;
    for (const DocLineSpan& line : doc.lines) {
        if (!line.hardEnd) continue;
        if (!line.lfOnly) return false;
        any = true;
    }
    return any;
}

std::string EncodeDocument(uint32_t format, const std::vector<DocLine>& lines, const ConvTable& table,
                           const SurrogateMap& map) {
    if (format == 0) format = kFormatNative;
    std::string out;
    if (format == kFormatNative) out.assign(reinterpret_cast<const char*>(UnicodeFileSignature), 6);
    if (format == kFormatBom) out += "\xFF\xFE";
    if (format == kFormatReversed) out += "\xFE\xFF";
    std::u16string text, units;
    for (const DocLine& line : lines) {
        text = line.text;
        UnfoldSurrogates(text, map);
        const bool hard = line.hardEnd;
        switch (format) {
        case kFormatUtf8: EncodeUtf8(text, hard, out); break;
        case kFormatUtf7: EncodeUtf7(text, hard, out); break;
        case kFormatAnsi:
            for (char16_t c : text) out.push_back(char(c & 0xFF));
            if (hard) out += "\r\n";
            break;
        case kFormatOther:
            switch (table.Kind()) {
            case ConvKind::SingleByte: EncodeByteLine(table, text, hard, out); break;
            case ConvKind::DoubleByte:
            case ConvKind::ModalDouble: EncodeDoubleByteLine(table, text, hard, out); break;
            case ConvKind::ThreeByte: Encode24BitLine(table, text, hard, out); break;
            case ConvKind::Remap:
                units.clear();
                Encode16BitLine(table, text, hard, units);
                PutUtf16(units, false, out);
                break;
            }
            break;
        default:
            if (hard) text += u"\r\n";
            PutUtf16(text, format == kFormatReversed, out);
            break;
        }
        // The line was written with CR LF: an LF-only end drops the CR unit before the LF.
        if (hard && line.lfOnly) {
            const bool wide = IsUtf16Format(format) || (format == kFormatOther && table.Kind() == ConvKind::Remap);
            const size_t unit = wide ? 2 : 1;
            if (out.size() >= 2 * unit) out.erase(out.size() - 2 * unit, unit);
        }
    }
    return out;
}

size_t CountUnwritableChars(uint32_t format, const std::vector<DocLine>& lines, const ConvTable& table,
                            const SurrogateMap& map) {
    if (format != kFormatAnsi && format != kFormatOther) return 0;
    if (format == kFormatOther && (!table.Loaded() || table.Kind() == ConvKind::Remap)) return 0;
    const bool modal = format == kFormatOther && table.Kind() == ConvKind::ModalDouble;
    size_t lost = 0;
    std::u16string text;
    for (const DocLine& line : lines) {
        text = line.text;
        UnfoldSurrogates(text, map);
        for (size_t i = 0; i < text.size(); ++i) {
            const char16_t ch = text[i];
            if (ch >= 0xD800 && ch <= 0xDBFF && i + 1 < text.size() && text[i + 1] >= 0xDC00 && text[i + 1] <= 0xDFFF) {
                ++i;  // no table holds a supplementary character: it goes as one
                ++lost;
                continue;
            }
            bool kept;
            if (format == kFormatAnsi) {
                kept = ch <= 0xFF;
            } else if (table.Kind() == ConvKind::SingleByte) {
                kept = table.Holds(ch);
            } else if (table.Kind() == ConvKind::ThreeByte) {
                // Choice 55 writes Latin-1 as single bytes, the transliterations ASCII; the others codes only.
                const int choice = table.Choice();
                kept = table.Holds(ch) || (choice == 55 ? ch < 0x100 : (choice == 99 || choice == 100) && ch < 0x80);
            } else {
                uint32_t code = 0;
                kept = ch < 0x80 || table.UnicodeToCode(ch, &code);
                // The 7-bit form reaches the 94 x 94 sets only.
                if (kept && modal && ch >= 0x80) kept = (code >> 8) >= 0xA1 && (code >> 8) <= 0xFE && (code & 0xFF) >= 0x20;
            }
            if (!kept) ++lost;
        }
    }
    return lost;
}

}  // namespace conv
