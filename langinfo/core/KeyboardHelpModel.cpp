// The keyboard help's layouts, label planes and cap colours.
#include "langinfo/core/KeyboardHelpModel.h"

namespace ovkey {
namespace {

// Scan codes of a PC keyboard, row by row.
constexpr uint8_t kLeftOfOne = 0x29, kBackslash = 0x2B, kLeftOfZ = 0x56;
constexpr uint8_t kShiftLeft = 0x2A, kShiftRight = 0x36, kCtrl = 0x1D, kAlt = 0x38;

std::vector<uint8_t> Range(uint8_t first, uint8_t last) {
    std::vector<uint8_t> out;
    // The counter is wider than the byte values it walks, so the loop would end even for a last
    // value of 0xFF. Both ends are included.
    for (unsigned s = first; s <= last; ++s) out.push_back(uint8_t(s));
    return out;
}

std::array<std::vector<uint8_t>, 4> ScanRows(int type) {
    std::array<std::vector<uint8_t>, 4> rows;
    rows[0] = Range(0x02, 0x0D);  // 1 ... =
    rows[0].insert(rows[0].begin(), kLeftOfOne);
    rows[1] = Range(0x10, 0x1B);  // Q ... ]
    rows[2] = Range(0x1E, 0x28);  // A ... '
    rows[3] = Range(0x2C, 0x35);  // Z ... /
    switch (type) {
    case 1: rows[1].push_back(kBackslash); break;
    case 2:
        rows[2].push_back(kBackslash);  // the key right of the apostrophe
        rows[3].insert(rows[3].begin(), kLeftOfZ);
        break;
    default: rows[0].push_back(kBackslash); break;
    }
    return rows;
}

}  // namespace

std::array<HelpRow, 4> HelpLayout(int type) {
    if (type < 0 || type >= kKeyboardTypes) type = 0;
    const auto scans = ScanRows(type);
    std::array<HelpRow, 4> rows;
    // Positions run on across the rows without a gap, and modifiers take none. Type 0 numbers its
    // rows 0-13, 14-25, 26-36 and 37-46; type 2 numbers them 0-12, 13-24, 25-36 and 37-47, so scan
    // code 0x2C sits at 37 in the one and at 38 in the other.
    int8_t position = 0;
    for (size_t r = 0; r < 4; ++r) {
        if (r == 2) rows[r].push_back({CapKind::Ctrl, 0, -1});
        if (r == 3) rows[r].push_back({type == 2 ? CapKind::Sft : CapKind::Shift, 0, -1});
        for (uint8_t s : scans[r]) rows[r].push_back({CapKind::Character, s, position++});
        if (r == 2 && type != 2) rows[r].push_back({CapKind::Ctrl, 0, -1});  // type 2 has a key there instead
        if (r == 3) rows[r].push_back({type == 2 ? CapKind::AltGr : CapKind::Shift, 0, -1});
    }
    return rows;
}

// Builds the whole layout and searches it on each call, so the answer follows HelpLayout's
// numbering, including its fallback to type 0.
int PlanePosition(int type, unsigned scanCode) {
    for (const HelpRow& row : HelpLayout(type))
        for (const HelpKey& key : row)
            if (key.kind == CapKind::Character && key.scanCode == scanCode) return key.position;
    return -1;
}

LabelPlanes BuildLabelPlanes(int type, const KeyTranslator& translate) {
    LabelPlanes planes;
    for (unsigned scan = 2; scan <= 89; ++scan) {
        if (scan == kShiftLeft || scan == kShiftRight || scan == kCtrl || scan == kAlt) continue;
        const int pos = PlanePosition(type, scan);
        // Codes the layout does not show, such as 0x0F between the first two rows, come back as -1
        // and must not reach the array index.
        if (pos < 0 || size_t(pos) >= kPlaneSize) continue;
        const auto keep = [&](LabelPlane& plane, Plane which) {
            if (plane[size_t(pos)] == 0) plane[size_t(pos)] = translate(scan, which);
        };
        keep(planes.plain, Plane::Plain);
        keep(planes.shift, Plane::Shift);
        keep(planes.altGr, Plane::AltGr);
    }
    return planes;
}

CapLook ChooseCap(const CapFacts& f) {
    // Tested before Ctrl mode, so a key without a label stays blank even when it has a Ctrl
    // output.
    if (f.label == 0) return {CapColour::LightGray, 0};
    if (f.ctrlMode) {
        if (f.ctrlOutput != 0 && f.ctrlOutput != f.label) return {CapColour::White, f.ctrlOutput};
        return {CapColour::Face, 0};
    }
    CapColour colour = CapColour::Face;
    if (f.isAccentKey) colour = CapColour::Cyan;
    // If the pending accent turns a mapped 0x61 into a shown 0xE1, the two differ and the cap goes
    // green.
    if (f.pendingMapped != 0 && f.shown != f.mapped) colour = CapColour::Green;
    if (f.pendingMapped != 0 && f.shown == f.pendingMapped) colour = CapColour::Red;
    if (f.deadKey != 0 && f.shown == f.deadKey) colour = CapColour::Blue;
    return {colour, f.shown};
}

}  // namespace ovkey
