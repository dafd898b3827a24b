// The format table of the rich-text document.
#include "suite/ovrtw/core/CellFormat.h"

namespace ovrtw {

std::string ClampFace(std::string_view face) {
    const size_t end = face.find('\0');
    if (end != std::string_view::npos) face = face.substr(0, end);
    return std::string(face.substr(0, kMaxFaceLength));
}

bool FormatTable::Find(const CellFormat& format, uint16_t* index) {
    if (auto it = numbers_.find(format); it != numbers_.end()) {
        *index = it->second;
        return true;
    }
    // The limit stops new formats only; one already in the table is still found when it is full.
    // Below the limit the size fits 16 bits, so the cast loses nothing.
    if (formats_.size() >= kCapacity) return false;
    const auto number = uint16_t(formats_.size());
    formats_.push_back(format);
    numbers_.emplace(format, number);
    *index = number;
    return true;
}

const CellFormat& FormatTable::At(uint16_t index) const {
    // Static, so the reference returned for an empty table outlives the call.
    static const CellFormat kNone;
    if (index < formats_.size()) return formats_[index];
    return formats_.empty() ? kNone : formats_[0];
}

void FormatTable::Clear() {
    formats_.clear();
    numbers_.clear();
}

}  // namespace ovrtw
