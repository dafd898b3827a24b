// Reads a module's resources language by language: string blocks entry by entry, menu, accelerator and dialog
// templates item by item, so that one missing string or menu item in one language shows.
#include "resources/loader/tests/ResourceInventory.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <vector>

namespace restest {
namespace {

// A bounds-checked reader over one resource's bytes; a read past the end sets the failure flag and gives 0.
class Reader {
public:
    Reader(const uint8_t* p, size_t n) : p_(p), n_(n) {}
    // Reads two bytes, low byte first: 0x34 0x12 gives 0x1234. A failed read gives 0 and leaves
    // the position where it was.
    uint16_t U16() {
        if (!Has(2)) return 0;
        const uint16_t v = uint16_t(p_[pos_] | p_[pos_ + 1] << 8);
        pos_ += 2;
        return v;
    }
    // The low half is read in a statement of its own, because the order of two U16 calls inside
    // one expression would not be fixed.
    uint32_t U32() {
        const uint32_t lo = U16();
        return lo | uint32_t(U16()) << 16;
    }
    // All or nothing: a skip longer than what is left moves nothing and sets the failure flag.
    void Skip(size_t k) {
        if (Has(k)) pos_ += k;
    }
    void SkipText() {  // a zero-terminated UTF-16 text
        // A failed U16 gives 0, so a text without a terminator ends the loop at the end of the
        // data.
        while (ok_ && U16() != 0) {
        }
    }
    void SkipTextOrOrdinal() {
        const uint16_t first = U16();
        // 0xFFFF announces a number in the next word, and 0 means the field is empty. Otherwise
        // the word was already the text's first character, so only the rest is skipped.
        if (first == 0xFFFF) U16();
        else if (first != 0) SkipText();
    }
    // Counts from the start of the resource: position 6 skips 2 bytes, position 8 skips none.
    void AlignTo4() { Skip((4 - pos_ % 4) % 4); }
    bool AtEnd() const { return pos_ >= n_; }
    bool Ok() const { return ok_; }

private:
    // The failure flag sticks: after one failed read each later one fails too, so callers may
    // check Ok() once at the end. pos_ never passes n_, so the subtraction cannot wrap, whereas
    // pos_ + k could for a huge k.
    bool Has(size_t k) {
        if (ok_ && n_ - pos_ >= k) return true;
        ok_ = false;
        return false;
    }
    const uint8_t* p_;
    size_t n_;
    size_t pos_ = 0;
    bool ok_ = true;
};

constexpr uint16_t kMenuPopup = 0x10, kMenuEnd = 0x80;
constexpr uint16_t kAccelLast = 0x80;
constexpr uint32_t kSetFont = DS_SETFONT | DS_SHELLFONT;

// The items of one menu level and the levels under its popups.
void ReadMenuLevel(Reader& r, unsigned menu, std::set<Entry>& out) {
    // The items lie in one flat sequence: a popup is followed at once by the items of its own
    // level, and the last item of each level carries the end flag. Items of nested levels are
    // recorded under the same menu id, so moving an item between popups does not change the set.
    for (;;) {
        const uint16_t option = r.U16();
        if (option & kMenuPopup) {
            // A popup has no id word; its text follows the option word directly.
            r.SkipText();
            ReadMenuLevel(r, menu, out);
        } else {
            const uint16_t id = r.U16();
            r.SkipText();
            if (id != 0) out.insert(MenuItem(menu, id));  // 0: a separator
        }
        // Tested after the item is handled, because the flagged item still belongs to the level.
        // For a popup that is last (0x90), `option` still holds the popup's own flags after the
        // recursion. Without the Ok() test, cut data would read as zeros with no end flag and loop
        // forever.
        if ((option & kMenuEnd) || !r.Ok()) return;
    }
}

void ReadMenu(Reader& r, unsigned menu, std::set<Entry>& out) {
    const uint16_t version = r.U16();
    const uint16_t headerSize = r.U16();
    EXPECT_EQ(version, 0) << "menu " << menu << " is not a plain menu template";
    // The header size counts the bytes between these two words and the first item.
    r.Skip(headerSize);
    ReadMenuLevel(r, menu, out);
}

void ReadAccelerators(Reader& r, unsigned table, std::set<Entry>& out) {
    // Each entry is four words. Two keys with the same command give one entry in the set, so the
    // comparison is about commands, not keys.
    while (!r.AtEnd()) {
        const uint16_t flags = r.U16();
        r.U16();  // key
        out.insert({Kind::AcceleratorCommand, table, r.U16()});
        r.U16();  // padding
        if ((flags & kAccelLast) || !r.Ok()) return;
    }
}

void ReadDialog(Reader& r, unsigned dialog, std::set<Entry>& out) {
    const uint16_t version = r.U16();
    // An extended template starts with the words 1 and 0xFFFF. In a plain one the first word is
    // already the low half of the style, so the second is read here only when the first is 1.
    const bool extended = version == 1 && r.U16() == 0xFFFF;
    uint32_t style = 0;
    if (extended) {
        r.U32();  // help id
        r.U32();  // extended style
        style = r.U32();
    } else {
        // For example, the words 0x00C4 and 0x80C8 give the style 0x80C800C4.
        style = uint32_t(version) | uint32_t(r.U16()) << 16;
        r.U32();  // extended style
    }
    const uint16_t count = r.U16();
    r.Skip(8);  // x, y, cx, cy
    r.SkipTextOrOrdinal();  // menu
    r.SkipTextOrOrdinal();  // class
    r.SkipText();           // caption
    if (style & kSetFont) {
        r.U16();  // point size
        if (extended) r.Skip(4);  // weight, italic, character set
        r.SkipText();
    }
    for (uint16_t i = 0; i < count && r.Ok(); ++i) {
        // Each control starts on a 4-byte boundary, while the texts before it can end on any even
        // offset. Without this step the ids would be read from the wrong place.
        r.AlignTo4();
        uint32_t id = 0;
        if (extended) {
            r.Skip(12);  // help id, extended style, style
            // Position and size, four words. The id after them is 32 bits wide here but 16 bits in
            // a plain template.
            r.Skip(8);
            id = r.U32();
        } else {
            r.Skip(8);  // style, extended style
            r.Skip(8);
            id = r.U16();
            // Widened so that the one test for -1 below serves both template forms.
            if (id == 0xFFFF) id = 0xFFFFFFFF;
        }
        r.SkipTextOrOrdinal();  // class
        r.SkipTextOrOrdinal();  // text
        r.Skip(r.U16());        // creation data
        if (id != 0xFFFFFFFF) out.insert(DialogControl(dialog, id));  // -1: a label nobody addresses
    }
}

// A block is 16 counted strings in a row, and block b holds the ids from (b - 1) * 16. Id 10006 is
// therefore entry 6 of block 626: 625 * 16 + 6.
void ReadStringBlock(const uint8_t* p, size_t n, unsigned block, std::set<Entry>& out) {
    Reader r(p, n);
    for (unsigned i = 0; i < 16 && r.Ok(); ++i) {
        const uint16_t length = r.U16();
        // The length counts UTF-16 characters and there is no terminator, hence twice as many
        // bytes. An id that is not defined still takes its place with length 0.
        r.Skip(size_t(length) * 2);
        if (length > 0) out.insert(String((block - 1) * 16 + i));
    }
    EXPECT_TRUE(r.Ok()) << "string block " << block << " is cut short";
}

// Travels through the three enumeration callbacks as their LONG_PTR. It can live on
// ReadInventory's stack, because the enumeration is over before that function returns.
struct Walk {
    HMODULE module;
    Inventory* inventory;
};

// Returns TRUE even after a failure, so that one unreadable resource does not end the enumeration
// and hide the rest.
BOOL CALLBACK OnLanguage(HMODULE module, LPCWSTR type, LPCWSTR name, WORD language, LONG_PTR param) {
    auto& walk = *reinterpret_cast<Walk*>(param);
    // Creates the language's set on first sight, so a language counts as present even if its
    // resource then cannot be read.
    std::set<Entry>& out = (*walk.inventory)[language];
    const unsigned id = IS_INTRESOURCE(name) ? unsigned(reinterpret_cast<ULONG_PTR>(name)) : 0;
    EXPECT_NE(id, 0u) << "a resource with a text name";
    // Asks for exactly the enumerated language; a lookup by thread locale could return another
    // language's variant.
    HRSRC found = FindResourceExW(module, type, name, language);
    HGLOBAL loaded = found ? LoadResource(module, found) : nullptr;
    const auto* bytes = static_cast<const uint8_t*>(loaded ? LockResource(loaded) : nullptr);
    const size_t size = found ? SizeofResource(module, found) : 0;
    if (!bytes) {
        ADD_FAILURE() << "resource " << id << " of language " << language << " cannot be read";
        return TRUE;
    }
    Reader r(bytes, size);
    // The RT_ constants are small integers in pointer form, so comparing pointers is enough. A
    // string block is read by a reader of its own and checks itself; `r` stays unread for it.
    if (type == RT_STRING) {
        ReadStringBlock(bytes, size, id, out);
    } else if (type == RT_MENU) {
        out.insert(Menu(id));
        ReadMenu(r, id, out);
    } else if (type == RT_ACCELERATOR) {
        out.insert({Kind::Accelerators, 0, id});
        ReadAccelerators(r, id, out);
    } else if (type == RT_DIALOG) {
        out.insert(Dialog(id));
        ReadDialog(r, id, out);
    } else {
        // Only the presence is recorded, not the content. The owner holds the type number here, so
        // that equal ids of two types stay apart.
        out.insert({Kind::Other, unsigned(reinterpret_cast<ULONG_PTR>(type)), id});
    }
    EXPECT_TRUE(r.Ok()) << "resource " << id << " of language " << language << " is cut short";
    return TRUE;
}

BOOL CALLBACK OnName(HMODULE module, LPCWSTR type, LPWSTR name, LONG_PTR param) {
    EnumResourceLanguagesW(module, type, name, OnLanguage, param);
    return TRUE;
}

BOOL CALLBACK OnType(HMODULE module, LPWSTR type, LONG_PTR param) {
    // Skipped before OnLanguage sees it, so the record's language cannot add a set to the
    // inventory either.
    if (type == RT_VERSION) return TRUE;  // the file version is the same record in every module
    EnumResourceNamesW(module, type, OnName, param);
    return TRUE;
}

}  // namespace

std::string Describe(const Entry& e) {
    const std::string owner = std::to_string(e.owner), id = std::to_string(e.id);
    switch (e.kind) {
    case Kind::String: return "string " + id;
    case Kind::Menu: return "menu " + id;
    case Kind::MenuItem: return "menu " + owner + " item " + id;
    case Kind::Accelerators: return "accelerator table " + id;
    case Kind::AcceleratorCommand: return "accelerator table " + owner + " command " + id;
    case Kind::Dialog: return "dialog " + id;
    case Kind::DialogControl: return "dialog " + owner + " control " + id;
    case Kind::Other: return "resource " + id + " of type " + owner;
    }
    // Reached only with a value outside the enum, as each Kind has its case.
    return {};
}

Inventory ReadInventory(const wchar_t* file) {
    Inventory inventory;
    // Mapped as data only: the module's DllMain does not run and its imports are not resolved.
    HMODULE module = LoadLibraryExW(file, nullptr, LOAD_LIBRARY_AS_DATAFILE);
    EXPECT_NE(module, nullptr) << "cannot load the module";
    if (!module) return inventory;
    Walk walk{module, &inventory};
    EnumResourceTypesW(module, OnType, reinterpret_cast<LONG_PTR>(&walk));
    // Entries hold numbers and no pointers into the module, so the inventory outlives it.
    FreeLibrary(module);
    return inventory;
}

std::set<Entry> Strings(unsigned first, unsigned last) {
    std::set<Entry> out;
    for (unsigned id = first; id <= last; ++id) out.insert(String(id));
    return out;
}

void ExpectSameIds(const wchar_t* module, const Inventory& inventory, const LanguageRules& rules) {
    const std::string name(module, module + wcslen(module));
    const auto english = inventory.find(kEnglish);
    // An empty inventory, as after a failed load, also comes here and fails the size check.
    if (english == inventory.end()) {
        // A module without English holds one language-neutral set.
        EXPECT_EQ(inventory.size(), 1u) << name << " holds several languages but no English";
        return;
    }
    for (const auto& [language, held] : inventory) {
        if (language == kEnglish) continue;
        std::set<Entry> wanted;
        // A partial list replaces the whole rule: neither English nor `englishOnly` counts for
        // that language.
        if (const auto p = rules.partial.find(language); p != rules.partial.end()) {
            wanted = p->second;
        } else {
            for (const Entry& e : english->second)
                if (!rules.englishOnly.count(e)) wanted.insert(e);
        }
        // Extra entries are required as well as allowed: the second loop below accepts them, and
        // the last one fails when one is missing.
        std::set<Entry> allowedExtra;
        if (const auto x = rules.extra.find(language); x != rules.extra.end()) allowedExtra = x->second;
        for (const Entry& e : wanted)
            if (!held.count(e)) ADD_FAILURE() << name << ": language " << language << " lacks " << Describe(e);
        for (const Entry& e : held)
            if (!wanted.count(e) && !allowedExtra.count(e))
                ADD_FAILURE() << name << ": language " << language << " holds " << Describe(e)
                              << (english->second.count(e) ? ", which only English may hold" : ", which English lacks");
        for (const Entry& e : allowedExtra)
            if (!held.count(e)) ADD_FAILURE() << name << ": language " << language << " lacks " << Describe(e);
    }
}

}  // namespace restest
