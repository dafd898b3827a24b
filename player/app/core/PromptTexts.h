// The texts the main window puts before the student: the quit question and the title of a Directions or
// Tutorial window that tells the key closing it again.
#pragma once

#include <string>

namespace player {

// The quit question: the author's text (none: the built-in one), shown as text, cut to 50 characters. An
// empty author's text falls back to the built-in one too.
std::u16string QuitQuestion(const std::u16string* authored, const std::u16string& builtIn);

// A window's title without the key hint a shown window carries ("[...]" to the end).
std::wstring TitleWithoutKeyHint(const std::wstring& title);
// The title of a window shown by its key: its bare title, then "[" key, the "to close" text and "]".
std::wstring TitleWithKeyHint(const std::wstring& title, const std::wstring& key, const std::wstring& toClose);

}  // namespace player
