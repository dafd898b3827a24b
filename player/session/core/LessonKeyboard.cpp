// The keyboard the student types in across a lesson's tasks, and F3's other language.
#include "player/session/core/LessonKeyboard.h"

#include <utility>

namespace player {

void LessonKeyboard::Sync(LangId first, LangId current, LangId previous) {
    first_ = first;
    current_ = current;
    previous_ = previous;
}

void LessonKeyboard::PutInForce(LangId language) {
    const LangId replaced = current_;
    current_ = language;
    // F3 leads from a task's own language back to the lesson's; otherwise to the language just replaced.
    if (taskNamed_ && language != lesson_) previous_ = lesson_;
    else if (replaced != language) previous_ = replaced;
    // A previous language equal to the current one would leave F3 without anything to do.
    if (previous_ == current_ && first_ != current_) previous_ = first_;
}

void LessonKeyboard::StartLesson(std::optional<LangId> named) {
    taskNamed_ = false;
    lesson_ = named.value_or(current_);
    PutInForce(lesson_);
}

void LessonKeyboard::EndLesson(LangId language) {
    taskNamed_ = false;
    lesson_ = language;
    PutInForce(language);
}

void LessonKeyboard::BeginTask() {
    taskNamed_ = false;
    PutInForce(lesson_);
}

void LessonKeyboard::TaskLanguage(LangId language) {
    taskNamed_ = true;
    PutInForce(language);
}

bool LessonKeyboard::SwitchLanguages() {
    if (previous_ == current_) return false;
    std::swap(current_, previous_);
    if (!taskNamed_) lesson_ = current_;
    return true;
}

void LessonKeyboard::SelectLanguage(LangId chosen) {
    const LangId replaced = current_, oldPrevious = previous_;
    current_ = chosen;
    previous_ = chosen == first_ ? replaced : first_;
    if (previous_ == current_) previous_ = oldPrevious;
    if (!taskNamed_) lesson_ = chosen;
}

}  // namespace player
