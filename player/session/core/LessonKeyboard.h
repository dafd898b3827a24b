// Which language's keyboard the student types in while the player runs, and which one F3 switches to: the
// lesson's language, a task's own, and the student's choices by F3 and the language menu.
//
// Languages are named by their language id. The language library keeps the current and the previous
// language (the one F3 goes to); the player reads them in with Sync before each change, hands the change to
// this object and then puts Current() and Previous() in force. Nothing here loads a keyboard.
#pragma once

#include <cstdint>
#include <optional>

namespace player {

class LessonKeyboard {
public:
    using LangId = uint16_t;

    // The language library's state: the id of its first language, the current and the previous language.
    void Sync(LangId first, LangId current, LangId previous);

    // A lesson starts; `named` is the language its header names (none: the one current now is the lesson's).
    void StartLesson(std::optional<LangId> named);
    // The lesson ended: the student's own language `language` becomes current again.
    void EndLesson(LangId language);
    // A task is about to be asked (or asked again after an answer): the lesson's language comes back; a
    // task that names its own language says so afterwards (TaskLanguage).
    void BeginTask();
    // The task being asked names its own language: it is current until the next task, and F3 goes to the
    // lesson's language from it.
    void TaskLanguage(LangId language);
    // F3: the current and the previous language change places. False, and nothing changes, when they are
    // the same. In a task that names no language the student's choice becomes the lesson's language.
    bool SwitchLanguages();
    // A language chosen from the language menu. The previous language becomes the one it replaced when the
    // chosen one is the first language, else the first language; when that would leave F3 nothing to switch
    // to, the previous language stays. As for F3, the choice in a task that names no language is the
    // lesson's from then on.
    void SelectLanguage(LangId chosen);

    LangId Current() const { return current_; }
    LangId Previous() const { return previous_; }
    // The language a task that names none is answered in.
    LangId LessonLanguage() const { return lesson_; }

private:
    // The player (not the student) makes `language` current.
    void PutInForce(LangId language);

    LangId first_ = 0;
    LangId current_ = 0;
    LangId previous_ = 0;
    LangId lesson_ = 0;
    bool taskNamed_ = false;
};

}  // namespace player
