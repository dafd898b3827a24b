/*
 * Builds prompt texts from strings passed in, keeping no state.
 */
#include "player/app/core/PromptTexts.h"

#include <algorithm>

namespace player {

std::u16string QuitQuestion(const std::u16string* authored, const std::u16string& builtIn) {
    std::u16string question;
    if (authored) question = authored->substr(0, std::min<size_t>(authored->size(), 50));
    return question.empty() ? builtIn : question;
}

// Without a "[" find gives npos, and substr then returns the whole title.
std::wstring TitleWithoutKeyHint(const std::wstring& title) { return title.substr(0, title.find(L'[')); }

// Any old hint is cut first, so repeated calls don't stack hints.
std::wstring TitleWithKeyHint(const std::wstring& title, const std::wstring& key, const std::wstring& toClose) {
    return TitleWithoutKeyHint(title) + L"[" + key + toClose + L"]";
}

}  // namespace player
