// What the authoring program's host functions of the edit windows decide without a window: the direction class
// of a text, the modified marker of a title, the next dialog field for Tab, the lesson file name handed out, and
// the text of a bound node as the panes store and reload it.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace authorhost {

// From the first and the last character that are not separators: 1 both right to left, 2 both left to right
// (also a text of separators only), 16 right to left then left to right, 32 left to right then right to left;
// 0 for an empty text. n == 0: up to the terminator.
int ClassifyTextDirection(const char16_t* text, size_t n);

// A title marked modified ends in " *" once; unmarked, a final " *" (or "*") is taken off.
std::u16string TitleWithMarker(const std::u16string& title, bool modified);

// The field that Tab (or Shift+Tab, `back`) moves to among sibling control ids, from `current`: the next (the
// previous) whose id is not -1 or -2, wrapping round; `current` itself when there is no other.
size_t NextTabField(const std::vector<int>& ids, size_t current, bool back);

// Copies a name into a buffer of `size` characters, cut to fit and always terminated; 1, or 0 for no room.
int CopyTerminated(const std::string& name, char* buffer, size_t size);

// A pane (or a dialog field) may be bound to a node of the program's document tree, which the host knows only by
// its address: the program that owns the tree gives the host the reading and the storing of a node's text.
struct NodeTextAccess {
    bool (*get)(const void* node, std::u16string* text) = nullptr;  // false: the node has no text
    void (*set)(void* node, std::u16string text) = nullptr;
};

// The text of a bound node as the panes see it: false for no node, no access given or a node without text.
bool NodeGetText(const NodeTextAccess& access, const void* node, std::u16string* text);
// Attaches a text to the node; false for no node or no access given.
bool NodeSetText(const NodeTextAccess& access, void* node, std::u16string text);

}  // namespace authorhost
