// The three editors built on the editor shell: the full text editor (versedit.exe), the composition editor
// (draftpad.exe) and the dictionary-module editor (glossmod.exe). Each is the shell with a record of its own.
#pragma once

#include "editor/builds/core/EditorMenus.h"
#include "editor/shell/win/ShellBuild.h"

namespace editors {

const ShellBuild& BuildOf(Edition edition);

}  // namespace editors
