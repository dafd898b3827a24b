// The Japanese input library (ovjpn.dll): kana typed in a Japanese language are converted into kana-kanji text
// clause by clause, each clause with its candidates, over the dictionary ovjpn.dic and the user's own words
// (ovjpnusr.dic beside it). Programs bind these exports by the ordinals of ovjpn.def.
#pragma once

#include "suite/ovjpn/core/JpnRecords.h"

#include <windows.h>

using JpnConversion = ovjpn::JpnConversion;
using JpnDictEntry = ovjpn::JpnDictEntry;

extern "C" {

// Non-zero while Japanese input is on: the current language of the language library is a Japanese one
// (ScriptID 81-90). 0 while no language is current.
int WINAPI JpnIsInputActive(void);
// Converts a reading (kana, zero-terminated; its first 32 characters) into `record`: the text of the clauses'
// first candidates, the clause count, the clause starts and the clauses' reading lengths. Non-zero when the
// record was filled; 0 (record zeroed) for an empty or null reading.
int WINAPI JpnConvert(const WCHAR* reading, JpnConversion* record);
// Offers the candidates of clause `clause` (from 0) of the conversion of `reading` in a small list owned by
// `window`, the one after the clause's current text selected. The chosen text (zero-terminated, valid until the
// next call), or null when the list was cancelled or the clause does not exist.
const WCHAR* WINAPI JpnGetCandidates(HWND window, int clause, const WCHAR* reading, JpnConversion* record);
// Dictionary entries whose reading begins with `text` (kana), at most `max`, written to `entries`; the count.
int WINAPI JpnSearchDictionary(const WCHAR* text, JpnDictEntry* entries, int max);
// Dictionary entries with a written form containing `text` (kanji), at most `max`; the count.
int WINAPI JpnSearchDictionary2(const WCHAR* text, JpnDictEntry* entries, int max);
// Adds an entry to the user's dictionary, saved at once; its form then comes first for its reading. Non-zero
// when it was saved; 0 for an entry without a reading or a written form, or when the file cannot be written.
int WINAPI JpnAddToDictionary(const JpnDictEntry* entry);
// Whether a text that a dialog fills in for the user should be switched back to the previous language: non-zero
// while Japanese input is on.
int WINAPI JpnQuery10(void);

}
