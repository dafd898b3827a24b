// What the player's start and a run request decide, and the texts the main window shows.
#include "player/app/core/ProgramStart.h"
#include "player/app/core/PromptTexts.h"

#include <gtest/gtest.h>

#include <map>

namespace {

using namespace player;

// Settings of [WinOrvan] from a table.
class TableIni : public IniSource {
public:
    explicit TableIni(std::map<std::string, std::string> values) : values_(std::move(values)) {}
    // Only kPlayerSection is answered from the table: another section or an absent key yields the
    // fallback, while a key stored with an empty value yields that empty value. Keys must match
    // exactly, case included.
    std::string Read(std::string_view section, std::string_view key, std::string_view fallback,
                     size_t maxChars) override {
        // The map's default comparator takes no string_view, so the key is copied into a
        // std::string for the lookup.
        const auto it = values_.find(std::string(key));
        // The end() check comes before it->second is read, because dereferencing end() is
        // undefined.
        const std::string v = section == kPlayerSection && it != values_.end() ? it->second : std::string(fallback);
        // The limit counts bytes and cuts the fallback too; a shorter value comes back whole,
        // since substr stops at the end.
        return v.substr(0, maxChars);
    }
    std::vector<std::string> Keys(std::string_view) override { return {}; }

private:
    std::map<std::string, std::string> values_;
};

TEST(ProgramStart, PlanFromSettingsAndCommandLine) {
    struct Case {
        const char* name;
        std::map<std::string, std::string> settings;
        const char* commandLine;
        // The cases fill this by position: menus, windowMode, size, lesson, scriptsFolder,
        // listBoxDisplay. Reordering the members of StartPlan would shift the expected values.
        StartPlan plan;
    };
    // Both "vga" and "SVGA" are recognised, so letter case must not matter. With no LessonWindow
    // the mode is 2, and a ListBoxDisplay of 9 gives 3, the same as no setting. scriptsFolder is
    // expected true just where the command line names no lesson.
    const Case cases[] = {
        {"defaults, no lesson", {}, "", {true, 2, {0, 0, true}, "", true, 3}},
        {"a lesson named", {}, " \"C:\\Lab José.v2\\verbs.zel\" ",
         {true, 2, {0, 0, true}, "C:\\Lab José.v2\\verbs.zel", false, 3}},
        {"VGA, no menus", {{"LessonWindow", "vga"}, {"Menus", "No"}}, "", {false, 0, {640, 480, false}, "", true, 3}},
        {"SVGA, scripts only", {{"LessonWindow", "SVGA"}, {"ListBoxDisplay", "1"}}, "a.ovl",
         {true, 1, {800, 600, false}, "a.ovl", false, 1}},
        {"list display out of range", {{"ListBoxDisplay", "9"}}, "", {true, 2, {0, 0, true}, "", true, 3}},
    };
    for (const Case& c : cases) {
        // The checks below are shared by all cases, so a failure needs the name to tell which one
        // broke.
        SCOPED_TRACE(c.name);
        TableIni ini(c.settings);
        const StartPlan plan = PlanStart(ini, c.commandLine);
        EXPECT_EQ(plan.menus, c.plan.menus);
        EXPECT_EQ(plan.windowMode, c.plan.windowMode);
        EXPECT_EQ(plan.size, c.plan.size);
        EXPECT_EQ(plan.lesson, c.plan.lesson);
        EXPECT_EQ(plan.scriptsFolder, c.plan.scriptsFolder);
        EXPECT_EQ(plan.listBoxDisplay, c.plan.listBoxDisplay);
    }
}

// The whole line is one file name, so inner spaces stay even without quotes. Outer spaces and tabs
// go first, then one enclosing pair of quotes: `  "quoted"  ` becomes `quoted`. An unpaired quote
// is kept.
TEST(ProgramStart, CommandLineFile) {
    struct Case { const char* line; const char* file; };
    const Case cases[] = {
        {"", ""},
        {" \t ", ""},
        {"lesson.ovl", "lesson.ovl"},
        {"  \tC:\\Lab José.v2\\a b.zel \t", "C:\\Lab José.v2\\a b.zel"},
        {"\"C:\\Lab José.v2\\a b.zel\"", "C:\\Lab José.v2\\a b.zel"},
        {"  \"quoted\"  ", "quoted"},
        {"\"", "\""},                       // a lone quote is a name
        {"\"half", "\"half"},
        {"\"\"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(CommandLineFile(c.line), c.file) << "[" << c.line << "]";
    // The wide command line keeps the letters the 8-bit one loses.
    EXPECT_EQ(CommandLineFile(std::wstring_view(L" \"C:\\Le\u00e7ons \u03a9 3.0\\\u03bc\u03ac\u03b8\u03b7\u03bc\u03b1.zel\"\t")),
              L"C:\\Le\u00e7ons \u03a9 3.0\\\u03bc\u03ac\u03b8\u03b7\u03bc\u03b1.zel");
}

TEST(ProgramStart, MainWindowSizeOfEachMode) {
    // The extra parentheses keep the macro from splitting its arguments at the commas inside the
    // braces.
    EXPECT_EQ(MainWindowSizeFor(0), (MainWindowSize{640, 480, false}));
    EXPECT_EQ(MainWindowSizeFor(1), (MainWindowSize{800, 600, false}));
    EXPECT_EQ(MainWindowSizeFor(2), (MainWindowSize{0, 0, true}));
}

TEST(ProgramStart, RunRequestNames) {
    struct Case { const char* path; const char* script; const char* lesson; };
    const Case cases[] = {
        {"C:\\lessons\\verbs.ovl", "C:\\lessons\\verbs.zel", "C:\\lessons\\verbs.ovl"},
        // a folder's dot stays
        {"C:\\Lab José.v2\\verbs", "C:\\Lab José.v2\\verbs.zel", "C:\\Lab José.v2\\verbs.ovl"},
        {"verbs.tar.zel", "verbs.tar.zel", "verbs.tar.ovl"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(RequestedScript(c.path), c.script);
        // The script name just derived is the input here, so the chain is checked: `verbs.tar.zel`
        // changes only its last extension and gives `verbs.tar.ovl`.
        EXPECT_EQ(CompiledLessonOf(RequestedScript(c.path)), c.lesson);
    }
}

// A null pointer and an empty text both fall back to the built-in question; an authored one is cut
// to 50 characters, so 60 become 50.
TEST(PromptTexts, QuitQuestion) {
    const std::u16string builtIn = u"Quit?";
    const std::u16string authored = u"Leave the lesson now?";
    const std::u16string empty;
    // Parentheses select the count constructor; braces would make a string of two characters.
    const std::u16string longer(60, u'x');
    EXPECT_EQ(QuitQuestion(nullptr, builtIn), builtIn);
    EXPECT_EQ(QuitQuestion(&empty, builtIn), builtIn);
    EXPECT_EQ(QuitQuestion(&authored, builtIn), authored);
    EXPECT_EQ(QuitQuestion(&longer, builtIn), std::u16string(50, u'x'));
}

TEST(PromptTexts, KeyHintInTitles) {
    EXPECT_EQ(TitleWithKeyHint(L"Directions", L"F9", L" to close"), L"Directions[F9 to close]");
    // A hint already there is replaced, never doubled; taken away, the bare title is left.
    EXPECT_EQ(TitleWithKeyHint(L"Tutorial 2[Shift+F2 to close]", L"Shift+F2", L" to close"),
              L"Tutorial 2[Shift+F2 to close]");
    EXPECT_EQ(TitleWithoutKeyHint(L"Tutorial 2[Shift+F2 to close]"), L"Tutorial 2");
    EXPECT_EQ(TitleWithoutKeyHint(L"Directions"), L"Directions");
    EXPECT_EQ(TitleWithoutKeyHint(L""), L"");
}

}  // namespace
