// What the parts of the font engine share: the Unicode font list, the font cache, the legacy fonts and the
// render tables. Like the rest of the library's process-wide state, it is used from one thread.
#pragma once

#include "langinfo/win/Internal.h"
#include "langinfo/font/core/Cmap.h"
#include "langinfo/font/core/FontCache.h"
#include "langinfo/font/core/FontInf.h"

#include <memory>
#include <string>

namespace ovkey::font {

// --- Files.cpp ---

// Writes a file beside `path` and then puts it in its place; false (the old file untouched) on failure.
bool WriteReplacing(const std::string& path, const std::string& bytes);
// A whole section of an INI file in the system's form (entries ended by 0), however long.
std::string ReadSection(const char* section, const std::string& file);

// --- UnicodeFonts.cpp ---

struct UnicodeFontEntry {
    char face[kFaceSize] = {};
    Heights heights = kDefaultHeights;
    std::unique_ptr<Coverage> coverage;  // null: covers nothing
    // The coverage of the face's bold, italic and bold italic forms (style bits 1 to 3), read on first use: a
    // family's italic is often a face of its own that lacks scripts its upright face has.
    mutable std::unique_ptr<Coverage> styled[3];
    mutable bool styledRead[3] = {};
    bool Covers(wchar_t ch) const { return coverage && coverage->Covers(char16_t(ch)); }
};

// Builds the list from ovfnt32.inf when it is not there; the list then holds the listed faces that are installed.
void EnsureUnicodeList();
bool UnicodeListEmpty();
// The entry of a preferred face, found in the whole list without regard to case or added after it.
const UnicodeFontEntry* PreferredFont(const std::string& face);
// The first listed (not merely preferred) face that covers `ch`, or null.
const UnicodeFontEntry* FirstCovering(wchar_t ch);
// Forgets the list; it is read again on next use.
void DropUnicodeList();
// The bold and italic bits of `style` that the face can show `ch` in: the bits as asked when its bold, italic
// or bold italic form has the character, else italic given up first, then bold (the upright face covers it).
unsigned ShownFaceStyle(const UnicodeFontEntry& entry, unsigned style, wchar_t ch);
// True when a font family of that name is installed.
bool IsFamilyInstalled(const std::string& face);

// --- FontEngine.cpp ---

// Remembers that the engine left `font` selected into `dc` for a caller.
void NoteLeftSelected(HFONT font, HDC dc);
// Deletes a font the engine made, at once or as soon as no device context it was left in still holds it.
void RetireFont(HFONT font);
// The UseOldFontsFirst setting, read again only when its file changed or the lists were rebuilt.
bool UseOldFontsFirst();

// --- LegacyFonts.cpp ---

// True when the legacy font of `index` can be made: index 0 always, others when "<face>_%02X" is installed.
bool LegacyAvailable(int index);
// Forgets every legacy font slot, retiring its font.
void DropLegacySlots();
// True when `font` is one of the legacy slots (Fnt_Destroy then deletes it and frees the slot).
bool DestroyLegacyFont(HFONT font);
// Frees the legacy face table (at the end of the process).
void FreeLegacyFaceTable();

// --- RenderCodes.cpp ---

void FreeRenderTables();

}  // namespace ovkey::font
