// The held keyboard: the one keyboard file kept in memory, normally the current language's, and the key
// translation exports that answer from it.
#include "resources/ovres/OvresIds.h"
#include "langinfo/win/Internal.h"

#include "langinfo/core/CharInfoTables.h"
#include "langinfo/core/KeyboardTables.h"

#include <cstddef>

namespace ovkey {
namespace {


// The largest keyboard file that its 16-bit code-area length allows.
constexpr size_t kMaxKeyboardFile = kCompiledFileHeaderSize + kKeyboardTableHeaderSize + 0xFFFF;

KeyboardTables g_tables;
// Stays false until a first file reads well. No later failure sets it back, so once a keyboard is
// held HeldKeyboard never returns null again.
bool g_held = false;

// Keys and characters arrive as 32-bit values, but the tables work in 16-bit units. The upper half
// is dropped, so 0x10041 becomes 0x0041.
char16_t Unit(UINT ch) { return char16_t(ch & 0xFFFF); }

}  // namespace

bool ReadKeyboardFile(const std::string& path) {
    std::vector<uint8_t> bytes;
    try {
        bool tooLarge = false;
        // A file that is missing or cannot be read returns quietly. Only one that exceeds the size
        // limit is recorded here, since no keyboard can be that long.
        if (!ReadWholeFile(path, kMaxKeyboardFile, &bytes, &tooLarge)) {
            if (tooLarge) RecordError(IDS_KEY_NOT_A_KEYBOARD, MB_OK | MB_ICONEXCLAMATION, path);
            return false;
        }
    } catch (...) {
        return false;  // no memory: the held keyboard stays
    }
    // Only Ok raises g_held. The recorded errors are not shown here; they wait for
    // ShowRecordedError.
    switch (g_tables.Read(bytes.data(), bytes.size())) {
    case LoadResult::Ok: g_held = true; return true;
    case LoadResult::NotProduct:
    case LoadResult::Damaged: RecordError(IDS_KEY_NOT_A_KEYBOARD, MB_OK | MB_ICONEXCLAMATION, path); return false;
    case LoadResult::OldVersion: RecordError(IDS_KEY_RECONVERT, MB_OK | MB_ICONEXCLAMATION, path); return false;
    case LoadResult::Short: return false;
    }
    return false;
}

const KeyboardTables* HeldKeyboard() { return g_held ? &g_tables : nullptr; }

}  // namespace ovkey

using ovkey::HeldKeyboard;
using ovkey::Unit;

extern "C" {

UINT WINAPI MapChar(UINT ch) {
    const auto* keyboard = HeldKeyboard();
    // Without a keyboard the character stands for itself, so callers need no check of their own.
    return keyboard ? keyboard->MapChar(Unit(ch)) : Unit(ch);
}

// Folds the key to lower case unless keepCase is set, then looks up its control output if asked.
// With keepCase 0, 'A' (0x41) and 'a' (0x61) give the same answer.
UINT WINAPI CntrlWord(UINT key, int keepCase, int control) {
    const auto* keyboard = HeldKeyboard();
    if (!keyboard) return Unit(key);
    char16_t k = Unit(key);
    if (k < 256 && !keepCase) {
        char byte = char(k);
        CharLowerBuffA(&byte, 1);
        // The step through unsigned char prevents sign extension where char is signed: 0xE9 would
        // otherwise turn into 0xFFE9.
        k = static_cast<unsigned char>(byte);
    }
    return control ? keyboard->ControlOutput(k) : k;
}

int WINAPI ComboWord(uint16_t* sequence, UINT sequenceSize, UINT key, ComboResult* result, UINT room) {
    if (!result || room == 0) return 0;
    // The outputs lie behind the two count bytes; the caller's record has room for `room` of them.
    auto* out = reinterpret_cast<uint16_t*>(reinterpret_cast<uint8_t*>(result) + offsetof(ComboResult, chars));
    // The record is filled with the bare key before the keyboard is looked for, so it holds a
    // usable output even when 0 is returned.
    result->consumed = 0;
    result->count = 1;
    out[0] = Unit(key);
    const auto* keyboard = HeldKeyboard();
    if (!keyboard) return 0;
    try {
        size_t length = 0;
        while (sequence && length < sequenceSize && sequence[length]) ++length;
        std::u16string keys(sequence, sequence + length);
        keys += Unit(key);
        // The key is stored only when it and a new terminator both fit. With two keys held, a size
        // of 4 takes it and a size of 3 leaves the sequence as it was. The match below uses
        // `keys`, which has the new key either way.
        if (sequence && length + 2 <= sequenceSize) {
            sequence[length] = Unit(key);
            sequence[length + 1] = 0;
        }
        // The limit of 255 keeps the output count within the single byte of result->count.
        const auto match = keyboard->MatchTail(keys.data(), keys.size(), room < 255 ? room : 255);
        if (match.keys) {
            // The new key is part of the match but not yet in the caller's text, so it is not
            // counted. A match of three keys consumes two earlier characters.
            result->consumed = uint8_t(match.keys - 1);
            result->count = uint8_t(keyboard->OutputCount(match));
            for (size_t i = 0; i < result->count; ++i) out[i] = keyboard->Output(match, i);
        }
    } catch (...) {
        // No memory for the keys: the key stands alone.
        result->consumed = 0;
        result->count = 1;
        out[0] = Unit(key);
    }
    return 1;
}

int WINAPI IsAnAccentChar(UINT key) {
    const auto* keyboard = HeldKeyboard();
    return keyboard && keyboard->IsAccentKey(key) ? 1 : 0;
}

UINT WINAPI ToAccent(UINT ch, UINT accentKey) {
    const auto* keyboard = HeldKeyboard();
    return keyboard ? keyboard->ToAccent(Unit(ch), accentKey) : Unit(ch);
}

UINT WINAPI ToNumAccent(UINT ch, UINT n) {
    const auto* keyboard = HeldKeyboard();
    return keyboard ? keyboard->ToNumAccent(Unit(ch), n) : Unit(ch);
}

UINT WINAPI ToneOf(UINT ch) {
    const auto* keyboard = HeldKeyboard();
    const char16_t c = Unit(ch);
    if (!keyboard || c == ovkey::kOwnBaseVowel) return 0;
    const auto* info = ovkey::CharInfo();
    // Without the character information the character is passed as its own base.
    return keyboard->ToneOf(c, info ? info->UnAccent(c) : c);
}

}  // extern "C"
