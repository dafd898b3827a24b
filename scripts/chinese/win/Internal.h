// What the Chinese library's files share: the module, the process-wide search mode and status text, the
// drawing objects of the status window and the message box by text or resource string.
#pragma once

#include "scripts/chinese/core/PinyinDictionary.h"
#include "scripts/chinese/core/PinyinTones.h"
#include "scripts/chinese/core/WordClassPredictor.h"

#include <windows.h>

#include <cstdint>
#include <string>

namespace ovchn {

HINSTANCE Module();
uint16_t& SearchMode();

// The toned pinyin of the last chosen word, shown by every status window.
const std::wstring& StatusText();
// Replaces the status text and shows it in every status window.
void SetStatusText(const std::wstring& text);

// `text` and `caption` are each 8-bit text or, below 0x10000, the id of a string of the resource module. The
// box's result.
int ChnMessageBox(HWND owner, LPCSTR text, LPCSTR caption, UINT type);

// Whether the word-class predictor's network can be loaded (from ovchnbpw.dat, once per process). Says so in a
// box when it cannot.
bool NetCanLoad(HWND owner);
// The predictor, loaded on first use; null (after the box) without its network.
WordClassPredictor* Predictor(HWND owner);
// The predictor when it was loaded, else null, without trying.
WordClassPredictor* LoadedPredictor();

// Registers the status window's class and makes its drawing objects; undone by StatusWindowShutdown.
bool StatusWindowStartup(HINSTANCE instance);
void StatusWindowShutdown(bool unregister);

// Registers the Cangjie window's class; CangjieShutdown frees the code table and, when unloading, gives the
// classes back.
bool CangjieStartup(HINSTANCE instance);
void CangjieShutdown(bool unregister);

// The current keyboard's vowels and tones.
struct KeyboardVowels : PinyinVowels {
    bool IsVowel(char16_t ch) const override;
    int ToneOf(char16_t ch) const override;
    char16_t UnAccent(char16_t ch) const override;
    char16_t ToNumAccent(char16_t ch, int tone) const override;
};

// The pinyin dictionary, loaded on first use: the syllables and the memory dictionary are each tried once per
// process (a box says when one cannot be loaded); the disk dictionary is read range by range while it can be
// opened. Null when the memory dictionary or the syllables are missing.
struct PinyinTables {
    SyllableTable syllables;
    PinyinDictionary dictionary;
    int zi = -1;
};
PinyinTables* LoadPinyinTables();
void FreePinyinTables();

// "Ad hoc Forms" of chinese.ini.
std::optional<std::string> AdHocForm(const std::string& plain);

}  // namespace ovchn
