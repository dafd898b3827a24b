// The kana-kanji dictionary: readings in kana, each with its written forms in the dictionary's order. It is
// made at build time from a reading dictionary and read whole at run time.
//
// File layout (little-endian):
//   "OVJD", u32 version 1, u32 entry count N, u32 pool size P
//   N x u32: the offset of each entry in the pool, entries in ascending order of their readings' code units
//   pool: per entry u8 reading length r, u8 candidate count c, r x u16 reading, then c times (u8 length n,
//         n x u16 written form)
// A reading that ends in an ASCII letter is the stem of an inflected word; the letter is the first letter of the
// romaji of the inflection that follows the stem (the kana of "かk" is followed by a kana of the k row: 書く).
#pragma once

#include "base/core/ByteCursor.h"
#include "suite/ovjpn/core/JpnRecords.h"

#include <cstdint>
#include <map>
#include <string>
#include <string_view>
#include <vector>

namespace ovjpn {

class JpnDictionary {
public:
    // Takes the file's bytes. False (and the dictionary left empty) with `error` saying why when the header, an
    // offset, a length or the order of the readings is wrong.
    bool Load(base::Bytes bytes, std::string* error = nullptr);
    size_t Size() const { return offsets_.size(); }

    // The written forms of exactly this reading, in the dictionary's order; empty when it has none.
    std::vector<std::u16string> Lookup(std::u16string_view reading) const;
    // Entries whose reading begins with `prefix`, at most `max`, in reading order.
    std::vector<JpnDictEntry> SearchReading(std::u16string_view prefix, size_t max) const;
    // Entries with a written form that contains `text`, at most `max`, in reading order.
    std::vector<JpnDictEntry> SearchWritten(std::u16string_view text, size_t max) const;

    // The reading and candidates of entry i (i < Size()).
    std::u16string ReadingAt(size_t i) const;
    std::vector<std::u16string> CandidatesAt(size_t i) const;

private:
    base::Bytes bytes_;
    size_t pool_ = 0;
    std::vector<uint32_t> offsets_;
};

// Writes a dictionary file from readings and their candidates (the map keeps the file's order). Readings and
// forms longer than 255 units, and candidates past 255, are left out.
base::Bytes BuildDictionary(const std::map<std::u16string, std::vector<std::u16string>>& entries);

// The words a user added, kept in a file of entry records one after another (the entry layout above). Their
// forms come before the dictionary's own, the latest added first.
class UserDictionary {
public:
    void Parse(std::string_view bytes);
    std::string Serialise() const;
    void Add(const JpnDictEntry& e);
    std::vector<std::u16string> Lookup(std::u16string_view reading) const;
    const std::vector<JpnDictEntry>& Entries() const { return entries_; }

private:
    std::vector<JpnDictEntry> entries_;
};

}  // namespace ovjpn
