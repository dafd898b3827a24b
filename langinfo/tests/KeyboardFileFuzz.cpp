// Feeds any bytes to the keyboard-file reader and, when it takes them, asks every translation of the tables
// with characters taken from the same bytes.
#include "langinfo/core/KeyboardTables.h"

#include <vector>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    ovkey::KeyboardTables k;
    if (k.Read(data, size) != ovkey::LoadResult::Ok) return 0;
    std::vector<char16_t> units;
    for (size_t i = 0; i + 1 < size && units.size() < 16; i += 7) {
        units.push_back(char16_t(data[i] | data[i + 1] << 8));
    }
    units.push_back(u'a');
    for (size_t i = 0; i < units.size(); ++i) {
        const char16_t ch = units[i], next = units[(i + 1) % units.size()];
        k.MapChar(ch);
        k.ControlOutput(ch);
        k.IsAccentKey(ch);
        k.ToAccent(ch, next & 0xff);
        k.ToNumAccent(ch, next % 6);
        k.ToneOf(ch, next);
        k.IsAnyOf(ch, next);
        k.IsVowel(ch);
        k.IsPosition(ch, int(next % 5));
        k.ToPosition(ch, int(next % 5));
        k.FixPosition(next, ch, units[(i + 2) % units.size()]);
        const auto match = k.MatchTail(units.data(), i + 1, next % 300);
        for (size_t j = 0; j < k.OutputCount(match); ++j) k.Output(match, j);
    }
    return 0;
}
