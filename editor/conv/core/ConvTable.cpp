/*
 * Turns conversion table files into lookups between codes and 16-bit characters, and keeps the one
 * table in use in a global. A load goes from a choice number to a file name and a record kind,
 * reads the file from the configured folder, and has Parse check the records and fill the indexes
 * that the lookups use. A load drops the earlier table before it reads anything, so a failed one
 * leaves no table behind.
 */
#include "editor/conv/core/ConvTable.h"

#include "base/core/FileIO.h"

#include <algorithm>
#include <new>

namespace conv {
namespace {

// The position in this list is the choice number, so moving or inserting an entry also changes
// which kind KindOfChoice gives to a file. Entry 56, B5&OVUNI.TAB, is read as four-byte records
// because case 56 says so. Names repeat where two choices read the same file: 57 and 58, 63 and
// 64, 65 and 68.
constexpr const char* kFiles[kConversionCount] = {
    "OV2&D437.TAB", "OV2&D850.TAB", "OV2&D852.TAB", "OV2&D855.TAB", "OV2&D857.TAB", "OV2&D860.TAB",
    "OV2&D861.TAB", "OV2&D863.TAB", "OV2&D864.TAB", "OV2&D865.TAB", "OV2&D866.TAB", "OV2&D869.TAB",
    "OV2&PCM4.TAB", "OV2&1004.TAB", "OV2&1040.TAB", "OV2&1041.TAB", "OV2&1043.TAB", "OV2&ISO1.TAB",
    "OV2&ISO2.TAB", "OV2&ISO3.TAB", "OV2&ISO4.TAB", "OV2&ISO5.TAB", "OV2&ISO6.TAB", "OV2&ISO7.TAB",
    "OV2&ISO8.TAB", "OV2&ISO9.TAB", "OV2&ISOA.TAB", "OV2&ISOG.TAB", "OV2&1250.TAB", "OV2&1251.TAB",
    "OV2&1252.TAB", "OV2&1253.TAB", "OV2&1254.TAB", "OV2&1255.TAB", "OV2&1256.TAB", "OV2&1257.TAB",
    "OV2&KOI7.TAB", "OV2&GO74.TAB", "OV2&BRAV.TAB", "OV2&BROV.TAB", "OV2&RSKR.TAB", "OV2&ISIR.TAB",
    "OV2&GERD.TAB", "OV2&ISCD.TAB", "OV2&ISCB.TAB", "OV2&ISCG.TAB", "OV2&ISCJ.TAB", "OV2&ISCO.TAB",
    "OV2&ISCT.TAB", "OV2&ISCU.TAB", "OV2&ISCK.TAB", "OV2&ISCM.TAB", "OV2&TIS6.TAB", "OV2&VSCI.TAB",
    "EACC&UNI.TAB", "CCCI&UNI.TAB", "B5&OVUNI.TAB", "GB&OVUNI.TAB", "GB&OVUNI.TAB", "BSH2UNI.TAB",
    "CMP2SMP.TAB",  "SMP2CMP.TAB",  "SJIS&UNI.TAB", "EUCJ&UNI.TAB", "EUCJ&UNI.TAB", "KSWS&UN2.TAB",
    "KSJH&UN2.TAB", "KSUH&UN2.TAB", "KSWS&UN2.TAB", "KORCOMP.TAB",  "OV2&MACA.TAB", "OV2&MACE.TAB",
    "OV2&MACN.TAB", "OV2&MACC.TAB", "OV2&MACG.TAB", "OV2&MACI.TAB", "OV2&MACL.TAB", "OV2&MACR.TAB",
    "OV2&MACS.TAB", "OV2&MACT.TAB", "OV2&MACU.TAB", "OV2&OV1B.TAB", "OV2&OV1C.TAB", "OV2&OV1E.TAB",
    "OV2&OV1G.TAB", "OV2&OV1J.TAB", "OV2&OV1K.TAB", "OV2&OV1V.TAB", "OV2&CALA.TAB", "OV2&CALE.TAB",
    "OV2&CALG.TAB", "OV2&CALH.TAB", "OV2&CALP.TAB", "OV2&CALR.TAB", "OV2&USER.TAB", "U10&U11.TAB",
    "U11&U20.TAB",  "OV&PURUN.TAB", "OV&PURUS.TAB", "OV2&ATEX.TAB", "OV2&BETA.TAB",
};

ConvTable g_table;
std::filesystem::path g_folder;

}  // namespace

// The kind settles the record size, the byte order and the indexes that Parse builds, so a choice
// listed under the wrong case would have its file misread.
ConvKind KindOfChoice(int choice) {
    switch (choice) {
    case 54: case 55: case 99: case 100: return ConvKind::ThreeByte;
    case 56: case 57: case 62: case 64: case 65: case 66: case 67: return ConvKind::DoubleByte;
    case 58: case 63: case 68: return ConvKind::ModalDouble;
    case 59: case 60: case 61: case 69: case 95: case 96: case 97: case 98: return ConvKind::Remap;
    default: return ConvKind::SingleByte;
    }
}

const char* ConvTableFileName(int choice) {
    return choice >= 0 && choice < kConversionCount ? kFiles[choice] : "";
}

std::string ConvLoadMessage(ConvLoadError error, const std::string& path) {
    switch (error) {
    case ConvLoadError::None: return {};
    case ConvLoadError::CannotOpen: return "Cannot open conversion table " + path;
    case ConvLoadError::EntryCount: return "Incorrect number of entries in the table\n" + path;
    case ConvLoadError::Unsorted: return "The entries of the table are not in order\n" + path;
    case ConvLoadError::NoMemory: return "Memory allocation for table failed";
    }
    // Reached only by a value outside the enumeration, since each enumerator returns above.
    return {};
}

// UnicodeToByteCode and UnicodeToCode test for this empty state before they index a vector.
// FillByteChars comes last because it reads chars_ and kind_; with no records it maps bytes to
// themselves.
void ConvTable::Clear() {
    loaded_ = false;
    choice_ = -1;
    kind_ = ConvKind::SingleByte;
    codes_.clear();
    chars_.clear();
    firstOfChar_.clear();
    charOfCode_.clear();
    std::fill(std::begin(oneByte_), std::end(oneByte_), false);
    FillByteChars();
}

void ConvTable::FillByteChars() {
    // Record 0 belongs to byte 1, hence the index b - 1. With 200 records, byte 200 reads
    // chars_[199] while byte 201 stays 201. In a paired table the records are not numbered by
    // byte, so all bytes stay as they are.
    for (int b = 0; b < 256; ++b)
        byteChars_[b] = b == 0 || size_t(b) > chars_.size() || kind_ != ConvKind::SingleByte ? uint16_t(b) : chars_[size_t(b) - 1];
}

bool ConvTable::Parse(int choice, base::ByteSpan file, ConvLoadError* error) {
    Clear();
    *error = ConvLoadError::None;
    const ConvKind kind = KindOfChoice(choice);
    const size_t recordSize = kind == ConvKind::SingleByte ? 2 : kind == ConvKind::ThreeByte ? 5 : 4;
    // Byte 0 has no record, which leaves 255 for a single-byte table: a file of 510 bytes is
    // accepted, one of 512 bytes is refused.
    const size_t maxRecords = kind == ConvKind::SingleByte ? 255 : kMaxPairedRecords;
    const size_t n = file.size() / recordSize;
    if (file.size() % recordSize != 0 || n < 1 || n > maxRecords) {
        *error = ConvLoadError::EntryCount;
        return false;
    }
    try {
        chars_.resize(n);
        if (kind != ConvKind::SingleByte) codes_.resize(n);
        // One slot for every 16-bit value, so a lookup by character needs no range check once a
        // table is loaded.
        firstOfChar_.assign(0x10000, 0);
        // Three-byte codes do not fit a 16-bit index. Their vector stays empty, which is what
        // sends CodeToUnicode to SearchCode.
        if (kind != ConvKind::SingleByte && kind != ConvKind::ThreeByte) charOfCode_.assign(0x10000, 0);
    } catch (const std::bad_alloc&) {
        Clear();
        *error = ConvLoadError::NoMemory;
        return false;
    }
    base::LeCursor le(file);
    base::BeCursor be(file);
    for (size_t i = 0; i < n; ++i) {
        switch (kind) {
        case ConvKind::SingleByte: chars_[i] = le.U16(); break;
        case ConvKind::DoubleByte:
        case ConvKind::ModalDouble:
            be.Seek(i * 4);
            // The code is stored low byte first but the character high byte first: the bytes 40 A4
            // 4E 00 give code A440 and character 4E00.
            codes_[i] = be.U8();
            codes_[i] |= uint32_t(be.U8()) << 8;
            chars_[i] = be.U16();
            break;
        case ConvKind::Remap:
            be.Seek(i * 4);
            codes_[i] = be.U16();
            chars_[i] = be.U16();
            break;
        case ConvKind::ThreeByte:
            be.Seek(i * 5);
            codes_[i] = uint32_t(be.U8()) << 16;
            codes_[i] |= be.U16();
            chars_[i] = be.U16();
            break;
        }
        // Codes must rise strictly, so a repeated code is refused too. SearchCode relies on this
        // order. Single-byte tables have no codes and skip the test.
        if (i > 0 && !codes_.empty() && codes_[i] <= codes_[i - 1]) {
            Clear();
            *error = ConvLoadError::Unsorted;
            return false;
        }
        if (!codes_.empty() && codes_[i] < 0x100) oneByte_[codes_[i]] = true;
        if (!charOfCode_.empty()) charOfCode_[codes_[i]] = chars_[i];
        // Only the first record with a character is noted, as its index plus one so that 0 can
        // mean none. If records 5 and 9 hold the same character, the slot keeps 6 and writing uses
        // record 5.
        if (!firstOfChar_[chars_[i]]) firstOfChar_[chars_[i]] = uint32_t(i + 1);
    }
    loaded_ = true;
    choice_ = choice;
    kind_ = kind;
    // Has to follow the assignment of kind_, which decides whether the bytes are mapped through
    // chars_.
    FillByteChars();
    return true;
}

uint8_t ConvTable::UnicodeToByteCode(uint16_t ch) const {
    if (!loaded_) return uint8_t(ch);
    const uint32_t first = firstOfChar_[ch];
    // The stored index plus one is the byte itself, and the limit of 255 records makes it fit. A
    // character without a record becomes a space.
    return first ? uint8_t(first) : uint8_t(' ');
}

// Codes beyond 16 bits: halving the code column.
uint16_t ConvTable::SearchCode(uint32_t code) const {
    auto it = std::lower_bound(codes_.begin(), codes_.end(), code);
    if (it == codes_.end() || *it != code) return 0;
    return chars_[size_t(it - codes_.begin())];
}

bool ConvTable::UnicodeToCode(uint16_t ch, uint32_t* code) const {
    // Without codes the table is either empty or single-byte. On false, *code is left untouched,
    // so the caller supplies its own substitute.
    if (codes_.empty()) return false;
    const uint32_t first = firstOfChar_[ch];
    if (!first) return false;
    *code = codes_[first - 1];
    return true;
}

// The folder is read only when a table is loaded; changing it leaves the loaded table as it is.
void SetConversionsFolder(const std::filesystem::path& folder) { g_folder = folder; }
// The reference is to the global itself, so a later load or release changes what its holder sees.
const ConvTable& LoadedConvTable() { return g_table; }
void ReleaseConvTable() { g_table.Clear(); }

namespace {
bool LoadTable(int choice, std::string* box) {
    ReleaseConvTable();
    const std::filesystem::path path = g_folder / ConvTableFileName(choice);
    // This start value is what an out-of-range choice or a failed read reports; Parse replaces it
    // with its own result.
    ConvLoadError error = ConvLoadError::CannotOpen;
    base::Bytes bytes;
    // A file larger than twice the largest valid table holds too many entries to be one.
    constexpr size_t kLimit = kMaxPairedRecords * 5 + 8;
    if (choice >= 0 && choice < kConversionCount) {
        const base::ReadResult read = base::ReadWholeFile(path, kLimit, &bytes);
        if (read == base::ReadResult::TooLarge)
            error = ConvLoadError::EntryCount;
        else if (read == base::ReadResult::Read && g_table.Parse(choice, bytes, &error))
            return true;
    }
    if (box) *box = ConvLoadMessage(error, base::PathString(path));
    return false;
}
}  // namespace

bool LoadByteConvTable(int choice, std::string* box) { return LoadTable(choice, box); }
bool LoadPairedConvTable(int choice, std::string* box) { return LoadTable(choice, box); }

}  // namespace conv
