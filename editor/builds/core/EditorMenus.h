// The menu states of the three editors built on the editor shell: the full text editor, the composition editor
// and the dictionary-module editor share one menu and differ in the items each leaves gray.
#pragma once

#include "editor/shell/core/MenuRules.h"

namespace editors {

enum class Edition { Versedit, Draftpad, Glossmod };

// The File, Edit, language, Tools and Desktop Settings rules in that order, for a menu about to open.
shell::MenuTable EditorMenuRules(Edition edition, const shell::MenuState& s);

}  // namespace editors
