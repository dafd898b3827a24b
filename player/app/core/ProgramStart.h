// What the player's start decides from its settings and its command line, and the names a run request of
// the authoring program leads to.
#pragma once

#include "player/session/core/PlayerSettings.h"

#include <string>
#include <string_view>

namespace player {

// The command line as a file name: blanks around it and enclosing quotes are removed; empty: none.
std::string CommandLineFile(std::string_view line);
std::wstring CommandLineFile(std::wstring_view line);

// The main window's size for the settings' window mode: 640 x 480 (0), 800 x 600 (1), else maximized at the
// system's default size (width and height 0).
struct MainWindowSize {
    int width = 0, height = 0;
    bool maximized = false;
    bool operator==(const MainWindowSize&) const = default;
};
MainWindowSize MainWindowSizeFor(int mode);

// What the player's start takes from its settings and its command line.
struct StartPlan {
    bool menus = true;               // the main window has its menu bar
    int windowMode = 2;              // the settings' window mode, for the main and the selection window
    MainWindowSize size;
    std::string lesson;              // the lesson named on the command line; empty: none
    bool scriptsFolder = false;      // the settings' lesson folder becomes current (no lesson named)
    int listBoxDisplay = 3;          // the selection list's filter
};
StartPlan PlanStart(IniSource& settings, std::string_view commandLine);

// A run request names a lesson by any of its files: the script compiled is the one beside it, and the lesson
// run is the script's compiled lesson.
std::string RequestedScript(std::string_view path);
std::string CompiledLessonOf(std::string_view script);

}  // namespace player
