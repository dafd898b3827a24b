/*
 * Converts zero-terminated text between UTF-16 and an encoding picked by number. Both directions
 * refuse bad arguments, empty the output, load a table if the choice has one, build the result in
 * a growing string and copy it to the caller's buffer at the end. The table is state shared
 * through conv: LoadedConvTable takes no choice, so LoadTable must have succeeded for this choice
 * before it is used. Decoding also folds surrogate pairs and shapes Arabic; encoding does neither.
 */
#include "editlib/core/Conversions.h"

#include "scripts/rtl/core/ArabicShaping.h"
#include "editor/conv/core/ConvTable.h"
#include "editor/conv/core/LineCodecs.h"
#include "editor/conv/core/Surrogates.h"

#include <cstring>

namespace editlib {
namespace {

using conv::ConvKind;

bool IsTableChoice(int choice) { return choice >= 0 && choice < conv::kConversionCount; }

// Loads the table of a choice; false (after the box) when it cannot be loaded.
bool LoadTable(int choice, TableBox box) {
    std::string message;
    const bool loaded = conv::IsPairedChoice(choice) ? conv::LoadPairedConvTable(choice, &message)
                                                     : conv::LoadByteConvTable(choice, &message);
    if (!loaded && box) box(message);
    return loaded;
}

// The kinds whose text is UTF-16: the remap tables and every number from 1000 up but UTF-8 and UTF-7.
bool IsUtf16Kind(int choice) {
    // These two lie above 1000 as well, so they must be ruled out first: 1005 gives false, 1004
    // and 1999 give true.
    if (choice == kUtf8 || choice == kUtf7) return false;
    return choice >= 1000 || (IsTableChoice(choice) && conv::KindOfChoice(choice) == ConvKind::Remap);
}

// Calls `each(line, hardEnd)` for the lines of a UTF-16 text, split at CR LF (the last line ends softly).
template <typename Each>
void ForEachLine(std::u16string_view text, Each each) {
    // "a\r\nb" gives a with a hard end, then b with a soft one. Empty text gives one empty soft
    // line, and so does whatever follows a final CR LF. A lone CR or LF stays inside its line.
    size_t from = 0;
    for (size_t at; (at = text.find(u"\r\n", from)) != std::u16string_view::npos; from = at + 2)
        each(text.substr(from, at - from), true);
    each(text.substr(from), false);
}

}  // namespace

int ConvertFromUcs2(int16_t choice, const char16_t* text, uint8_t* out, TableBox box) {
    if (choice < 0 || !text || !out) return 0;
    out[0] = 0;
    if (choice > 100 && choice < 1000) return 0;
    if (IsTableChoice(choice) && !LoadTable(choice, box)) return 0;
    const std::u16string_view in(text);
    std::string bytes;
    if (choice >= 1000) {
        if (choice == kUtf8 || choice == kUtf7) {
            ForEachLine(in, [&](std::u16string_view line, bool hard) {
                if (choice == kUtf8)
                    conv::EncodeUtf8(line, hard, bytes);
                else
                    conv::EncodeUtf7(line, hard, bytes);
            });
        } else {
            const bool swap = choice == kSwappedUtf16;
            // A is 0x0041: it is written as 00 41 when swapped and as 41 00 otherwise.
            for (char16_t u : in) {
                bytes.push_back(char(swap ? u >> 8 : u & 0xFF));
                bytes.push_back(char(swap ? u & 0xFF : u >> 8));
            }
        }
    } else {
        const conv::ConvTable& table = conv::LoadedConvTable();
        std::u16string units;
        // The remap encoder fills units, the other encoders fill bytes; the loop after this one
        // adds the units low byte first, so U+4E2D becomes 2D 4E.
        ForEachLine(in, [&](std::u16string_view line, bool hard) {
            switch (table.Kind()) {
            case ConvKind::SingleByte: conv::EncodeByteLine(table, line, hard, bytes); break;
            case ConvKind::DoubleByte:
            case ConvKind::ModalDouble: conv::EncodeDoubleByteLine(table, line, hard, bytes); break;
            case ConvKind::ThreeByte: conv::Encode24BitLine(table, line, hard, bytes); break;
            case ConvKind::Remap: conv::Encode16BitLine(table, line, hard, units); break;
            }
        });
        for (char16_t u : units) {
            bytes.push_back(char(u & 0xFF));
            bytes.push_back(char(u >> 8));
        }
    }
    // The function is not told how large the buffer is: the caller must provide room for all the
    // bytes and the terminator, which takes two bytes for the UTF-16 kinds.
    std::memcpy(out, bytes.data(), bytes.size());
    out[bytes.size()] = 0;
    if (IsUtf16Kind(choice)) out[bytes.size() + 1] = 0;
    return int(bytes.size());
}

int ConvertToUcs2(int16_t choice, const void* text, char16_t* out, TableBox box) {
    if (choice < 0 || !text || !out) return 0;
    out[0] = 0;
    if (choice > 100 && choice < 1000) return 0;
    if (IsTableChoice(choice) && !LoadTable(choice, box)) {
        conv::ReleaseConvTable();
        return 0;
    }
    std::u16string result;
    if (IsUtf16Kind(choice)) {
        // The caller's units are copied, never changed in place.
        const auto* p = static_cast<const uint8_t*>(text);
        std::u16string units;
        for (char16_t u;; p += 2) {
            // Copied through memcpy because the text comes as a void pointer and need not be
            // aligned for 16-bit reads. Zero is the same in either byte order, so the end is
            // tested before any swap.
            std::memcpy(&u, p, 2);
            if (u == 0) break;
            units.push_back(choice == kSwappedUtf16 ? char16_t(u >> 8 | u << 8) : u);
        }
        if (choice < 1000) {
            conv::Decode16BitLine(conv::LoadedConvTable(), units);
        } else {
            conv::SurrogateMap map;
            // Cleared for each call, so that placeholder numbers do not depend on earlier texts.
            conv::ClearSurrogateMap(map);
            conv::FoldSurrogates(units, map, true, false);
        }
        result = std::move(units);
    } else {
        const auto* bytes = static_cast<const uint8_t*>(text);
        const conv::Line in(bytes, std::strlen(static_cast<const char*>(text)));
        const conv::ConvTable& table = conv::LoadedConvTable();
        // Line by line, since escapes and three-byte codes do not run across line ends; the ends are kept.
        size_t from = 0;
        // The test includes in.size(), so text that ends in LF still gets a last, empty line; the
        // break below ends the loop once no LF is left.
        while (from <= in.size()) {
            size_t to = in.find(uint8_t('\n'), from);
            if (to == conv::Line::npos) to = in.size();
            size_t len = to - from;
            // A CR belongs to the line end only when an LF follows it. At the very end of the text
            // it stays in the line and goes through the decoder.
            const bool cr = len > 0 && in[to - 1] == '\r' && to < in.size();
            if (cr) --len;
            const conv::Line line = in.substr(from, len);
            switch (choice) {
            case kUtf8: conv::DecodeUtf8(line, result); break;
            case kUtf7: conv::DecodeUtf7(line, result); break;
            default:
                switch (table.Kind()) {
                case ConvKind::SingleByte: conv::DecodeByteLine(table, line, result); break;
                case ConvKind::DoubleByte:
                case ConvKind::ModalDouble: conv::DecodeDoubleByteLine(table, line, result); break;
                case ConvKind::ThreeByte: conv::Decode24BitLine(table, line, result); break;
                case ConvKind::Remap: break;
                }
            }
            if (to == in.size()) break;
            if (cr) result.push_back(u'\r');
            result.push_back(u'\n');
            from = to + 1;
        }
    }
    // Shaping can lengthen the text with embedding marks, so the room needed in out cannot be
    // taken from the count of decoded characters.
    if (ovr2l::HasArabic(result)) result = ovr2l::ShapeArabicLine(result);
    std::memcpy(out, result.data(), result.size() * 2);
    out[result.size()] = 0;
    return int(result.size());
}

}  // namespace editlib
