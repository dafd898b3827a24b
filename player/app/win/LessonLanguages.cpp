// The languages the student types in: the lesson's, a task's, one chosen from the language menu and F3's
// other, each current with its keyboard; the Chinese windows follow the current language.
#include "player/app/win/Player.h"
#include "player/app/win/MainWindow.h"

#include "player/answers/win/Answers.h"
#include "scripts/chinese/ovchn.h"
#include "langinfo/ovkey.h"

#include <optional>

namespace {

// After the current language changed: the Chinese status window and the Cangjie window follow it.
void LanguageChanged() {
    PlayerState& p = Player();
    if (p.chineseStatus) ShowWindow(p.chineseStatus, IsLangChinese() ? SW_SHOWNA : SW_HIDE);
    if (p.main) ChnResetCangjieState(p.main, IsLangCangjie());
    p.lessonLanguage = GetLangID(LangCurrent, 0);
    Answers_LanguageChanged();
}

// Hands one change to the keyboard object and puts its outcome in force: the current language with its
// keyboard (by registry `index` when one is given, else by language id) and the previous language for F3.
// `change` answers false when nothing is to change. A keyboard that cannot be loaded changes nothing.
template <class Change>
void ChangeKeyboard(Change change, std::optional<WORD> index = std::nullopt) {
    PlayerState& p = Player();
    const bool known = GetCurrentLangOffset() != 0xFFFF;
    p.keyboard.Sync(WORD(GetLangID(LangByIndex, 0)), WORD(GetLangID(LangCurrent, 0)), WORD(GetPrevLangID()));
    const player::LessonKeyboard before = p.keyboard;
    if (!change(p.keyboard)) return;
    const bool load = index || !known || p.keyboard.Current() != before.Current();
    if (load) {
        const BOOL loaded = index ? LoadKeyBindings(LangByIndex, LONG_PTR(*index), p.languageMenu, p.main, 3, 1)
                                  : LoadKeyBindings(LangByLanguageID, LONG_PTR(p.keyboard.Current()), p.languageMenu,
                                                    p.main, 3, 1);
        if (!loaded) {
            p.keyboard = before;
            return;
        }
    }
    SetPrevLangID(p.keyboard.Previous());
    if (load) LanguageChanged();
}

// The language id of a language name; none for an empty name or one the registry does not know.
std::optional<WORD> LanguageNamed(const std::string& name) {
    if (name.empty() || !IsLanguagePresent(name.c_str())) return std::nullopt;
    return WORD(GetLangID(LangByName, reinterpret_cast<LONG_PTR>(name.c_str())));
}

}  // namespace

namespace mainwin {

// F3: the previous language and the lesson language change places.
void SwitchLanguages() {
    ChangeKeyboard([](player::LessonKeyboard& k) { return k.SwitchLanguages(); });
}

// A language chosen from the language menu.
void SelectLanguage(UINT index) {
    const WORD chosen = WORD(GetLangID(LangByIndex, LONG_PTR(index)));
    ChangeKeyboard([chosen](player::LessonKeyboard& k) { return k.SelectLanguage(chosen), true; }, WORD(index));
}

}  // namespace mainwin

void Player_UseLessonLanguage(const std::string& name) {
    const std::optional<WORD> named = LanguageNamed(name);
    ChangeKeyboard([named](player::LessonKeyboard& k) { return k.StartLesson(named), true; });
}

void Player_UseTaskLanguage(const std::string& name) {
    const std::optional<WORD> named = LanguageNamed(name);
    if (!named) return;
    ChangeKeyboard([named](player::LessonKeyboard& k) { return k.TaskLanguage(*named), true; });
}

void Player_TaskAsked() {
    if (!Player_LessonRunning()) return;
    ChangeKeyboard([](player::LessonKeyboard& k) { return k.BeginTask(), true; });
}

void Player_RestoreLanguage(WORD index) {
    if (index == 0xFFFF || index >= LanguageCount()) return;
    const WORD own = WORD(GetLangID(LangByIndex, index));
    // By index, so that the very entry the student had is checked in the menu again.
    const std::optional<WORD> byIndex = index == GetCurrentLangOffset() ? std::nullopt : std::optional<WORD>(index);
    ChangeKeyboard([own](player::LessonKeyboard& k) { return k.EndLesson(own), true; }, byIndex);
}
