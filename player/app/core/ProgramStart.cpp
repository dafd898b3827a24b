/*
 * Turns the settings and the command line into a plan for the start, and lesson paths into script
 * and compiled names. Nothing is opened or changed here: PlanStart only fills a StartPlan for its
 * caller to act on. Both widths of command line share one template.
 */
#include "player/app/core/ProgramStart.h"

#include "base/core/PathNames.h"

namespace player {

namespace {

template <typename Char>
std::basic_string<Char> FileOfLine(std::basic_string_view<Char> line) {
    // The closing zero ends the set, as the find calls take a null-terminated string.
    constexpr Char kBlanks[] = {Char(' '), Char('\t'), Char(0)};
    const size_t first = line.find_first_not_of(kBlanks);
    if (first == std::basic_string_view<Char>::npos) return {};
    line = line.substr(first, line.find_last_not_of(kBlanks) - first + 1);
    // One enclosing pair goes, and blanks inside it stay. The size check keeps a lone quote from
    // counting as both ends.
    if (line.size() >= 2 && line.front() == Char('"') && line.back() == Char('"')) line = line.substr(1, line.size() - 2);
    return std::basic_string<Char>(line);
}

}  // namespace

std::string CommandLineFile(std::string_view line) { return FileOfLine(line); }
std::wstring CommandLineFile(std::wstring_view line) { return FileOfLine(line); }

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
