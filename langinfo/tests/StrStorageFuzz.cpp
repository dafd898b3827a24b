// Runs sequences of string operations, chosen by the input, on two 16-bit strings that may share blocks or be
// the same object, and checks every result against std::u16string.
#include "langinfo/core/StrStorage.h"

#include <algorithm>
#include <cstdint>
#include <cstdlib>
#include <string>

namespace {

using ovkey::Str16;

struct Reader {
    const uint8_t* p;
    size_t n;
    uint8_t Byte() {
        if (!n) return 0;
        --n;
        return *p++;
    }
    // Small positions and counts mostly, and now and then one that reaches past the end or wraps.
    size_t Number() {
        const uint8_t b = Byte();
        if (b == 0xff) return size_t(-1);
        if (b == 0xfe) return size_t(-1) - Byte();
        return b % 24;
    }
};

std::u16string Clip(const std::u16string& s, size_t pos, size_t count) {
    if (pos >= s.size()) return {};
    return s.substr(pos, std::min(count, s.size() - pos));
}

void Check(const Str16& s, const std::u16string& model) {
    const auto& ops = *s.ops;
    if (ops.Length(&s) != model.size() || std::u16string(ops.CStr(&s), ops.Length(&s)) != model ||
        ops.CStr(&s)[model.size()] != 0) {
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    Str16 str[2];
    ovkey::InitStr(&str[0]);
    ovkey::InitStr(&str[1]);
    std::u16string model[2];
    const auto& ops = *str[0].ops;
    Reader in{data, size};
    for (int steps = 0; in.n && steps < 64; ++steps) {
        const uint8_t op = in.Byte();
        const int a = op & 1, b = (op >> 1) & 1;  // b == a: the string is its own source
        Str16& s = str[a];
        const Str16& o = str[b];
        const std::u16string other = model[b];
        std::u16string& m = model[a];
        const size_t p1 = in.Number(), c1 = in.Number(), p2 = in.Number(), c2 = in.Number();
        const char16_t ch = char16_t(u'a' + in.Byte() % 26);
        const size_t fill = in.Byte() % 24;
        const size_t at = std::min(p1, m.size());
        const size_t cut = std::min(c1, m.size() - at);
        bool ok = true;
        // Strings that keep doubling are emptied instead, to keep the run small.
        const bool tooLong = m.size() + std::max(m.size(), other.size()) + 24 > 16384;
        switch (tooLong ? 7 : (op >> 2) % 12) {
        case 0: ok = ops.Append(&s, &o); m += other; break;
        case 1: ok = ops.AppendSub(&s, &o, p2, c2); m += Clip(other, p2, c2); break;
        case 2: ok = ops.AppendFill(&s, fill, ch); m.append(fill, ch); break;
        case 3: ok = ops.Assign(&s, &o); m = other; break;
        case 4: ok = ops.AssignSub(&s, &o, p2, c2); m = Clip(other, p2, c2); break;
        case 5: ok = ops.Insert(&s, p1, &o); m.insert(at, other); break;
        case 6: ok = ops.InsertSub(&s, p1, &o, p2, c2); m.insert(at, Clip(other, p2, c2)); break;
        case 7:
            if (tooLong) {
                ok = ops.Erase(&s, 0, ops.Npos());
                m.clear();
            } else {
                ok = ops.Erase(&s, p1, c1);
                m.erase(at, cut);
            }
            break;
        case 8: ok = ops.ReplaceSub(&s, p1, c1, &o, p2, c2); m.replace(at, cut, Clip(other, p2, c2)); break;
        case 9: ok = ops.ReplaceFill(&s, p1, c1, fill, ch); m.replace(at, cut, std::u16string(fill, ch)); break;
        case 10: {
            // A plain string taken from the string's own characters.
            const std::u16string raw = Clip(m, p2, c2);
            const char16_t* src = ops.Length(&s) ? ops.CStr(&s) + std::min(p2, m.size()) : u"";
            ok = ops.InsertRaw(&s, p1, src, raw.size());
            m.insert(at, raw);
            break;
        }
        default:
            ok = ops.PadTo(&s, fill, ch);
            if (m.size() < fill) m.append(fill - m.size(), ch);
            break;
        }
        if (!ok) std::abort();
        Check(str[0], model[0]);
        Check(str[1], model[1]);
    }
    ops.Release(&str[0]);
    ops.Release(&str[1]);
    return 0;
}
