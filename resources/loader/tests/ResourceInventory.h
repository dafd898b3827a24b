// What a resource module holds in each language, read from the built module: every string id, and every menu,
// accelerator table, dialog and other resource with the command and control ids inside it. The language test
// compares the languages of a module with it.
#pragma once

#include <windows.h>

#include <compare>
#include <map>
#include <set>
#include <string>

namespace restest {

enum class Kind { String, Menu, MenuItem, Accelerators, AcceleratorCommand, Dialog, DialogControl, Other };

// One thing a language holds: a string (id), a resource (id), or an id inside a resource (owner, id).
struct Entry {
    Kind kind;
    unsigned owner;  // the menu, table or dialog that holds an item; 0 for strings and whole resources
    unsigned id;
    auto operator<=>(const Entry&) const = default;
};
std::string Describe(const Entry& e);  // "string 10034", "menu 103 item 201", "dialog 104 control 110" ...

using Inventory = std::map<LANGID, std::set<Entry>>;

// The inventory of a module file in the test's folder, by language; empty when the file cannot be loaded.
// A damaged template is reported as a test failure and the rest is still read.
Inventory ReadInventory(const wchar_t* file);

// Shorthands for the tables of the tests.
inline Entry String(unsigned id) { return {Kind::String, 0, id}; }
inline Entry Menu(unsigned id) { return {Kind::Menu, 0, id}; }
inline Entry MenuItem(unsigned menu, unsigned id) { return {Kind::MenuItem, menu, id}; }
inline Entry Dialog(unsigned id) { return {Kind::Dialog, 0, id}; }
inline Entry DialogControl(unsigned dialog, unsigned id) { return {Kind::DialogControl, dialog, id}; }

// Strings first to last, for ranges of a table.
std::set<Entry> Strings(unsigned first, unsigned last);

// Every language of the inventory holds what English holds, except the entries that `englishOnly` lists;
// a language named in `partial` holds exactly its own list instead; `extra` lists what a language may hold
// beyond English. Each difference is a test failure naming the module, the language and the entry.
struct LanguageRules {
    std::set<Entry> englishOnly;
    std::map<LANGID, std::set<Entry>> partial;
    std::map<LANGID, std::set<Entry>> extra;
};
void ExpectSameIds(const wchar_t* module, const Inventory& inventory, const LanguageRules& rules);

constexpr LANGID kEnglish = MAKELANGID(LANG_ENGLISH, SUBLANG_ENGLISH_US);
constexpr LANGID kSpanish = MAKELANGID(LANG_SPANISH, SUBLANG_SPANISH);
constexpr LANGID kNeutralSpanish = MAKELANGID(LANG_SPANISH, SUBLANG_NEUTRAL);  // the same texts again
constexpr LANGID kFrench = MAKELANGID(LANG_FRENCH, SUBLANG_FRENCH);
constexpr LANGID kItalian = MAKELANGID(LANG_ITALIAN, SUBLANG_ITALIAN);
constexpr LANGID kDutch = MAKELANGID(LANG_DUTCH, SUBLANG_DUTCH);
constexpr LANGID kJapanese = MAKELANGID(LANG_JAPANESE, SUBLANG_JAPANESE_JAPAN);

}  // namespace restest
