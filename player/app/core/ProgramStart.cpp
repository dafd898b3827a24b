#include "player/app/core/ProgramStart.h"

#include "base/core/PathNames.h"

namespace player {

std::string CommandLineFile(std::string_view line) {
    const size_t first = line.find_first_not_of(" \t");
    if (first == std::string_view::npos) return {};
    line = line.substr(first, line.find_last_not_of(" \t") - first + 1);
    if (line.size() >= 2 && line.front() == '"' && line.back() == '"') line = line.substr(1, line.size() - 2);
    return std::string(line);
}

MainWindowSize MainWindowSizeFor(int mode) {
    if (mode == 0) return {640, 480, false};
    if (mode == 1) return {800, 600, false};
    return {0, 0, true};
}

StartPlan PlanStart(IniSource& settings, std::string_view commandLine) {
    StartPlan plan;
    plan.menus = MenusEnabled(settings) != 0;
    plan.windowMode = LessonWindowMode(settings);
    plan.size = MainWindowSizeFor(plan.windowMode);
    plan.lesson = CommandLineFile(commandLine);
    // A lesson named on the command line is found from the folder the player was started in.
    plan.scriptsFolder = plan.lesson.empty();
    plan.listBoxDisplay = ListBoxDisplay(settings);
    return plan;
}

std::string RequestedScript(std::string_view path) { return std::string(base::WithoutExtension(path)) + ".zel"; }

std::string CompiledLessonOf(std::string_view script) {
    return std::string(base::WithoutExtension(script)) + ".ovl";
}

}  // namespace player
