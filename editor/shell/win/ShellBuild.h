// What differs between the programs built on the editor shell: the authoring program and the editors share the
// frame, the panes, the command dispatch, the menus and the settings, and each fills one record of its own
// values, handed to the shell before it starts.
#pragma once

#include <windows.h>

#include <cstdint>
#include <span>
#include <string>
#include <vector>

#include "editor/host/core/AuthorHostCore.h"
#include "editor/shell/core/MenuRules.h"
#include "editor/shell/core/ShellText.h"
#include "editor/shell/win/StatusBar.h"

// The lesson branches of the dispatcher, the menus and the settings: what the shell asks of the program's lesson
// model. A program without lessons leaves them out (ShellBuild::lesson is null).
struct ShellLessonOps {
    // Builds the empty lesson, makes it the lesson and binds the panes to it.
    void (*NewLesson)();
    // Opens a lesson object file (null: the file dialog asks) and, on success, makes it the lesson with the
    // panes bound to its current task; false when cancelled or failed (the open reports its own errors).
    bool (*OpenLesson)(const wchar_t* path);
    // Stores the panes into the lesson and saves it (save-as, or a lesson without a name, asks for one); false
    // when cancelled or failed.
    bool (*SaveLesson)(bool saveAs);
    void (*FlushPanesToLesson)();
    void (*RenumberTaskGroups)();
    // The lesson's document title (its file name without folder), empty while it has none.
    std::wstring (*DocumentTitle)();
    // Forgets the lesson's file name (New).
    void (*ClearLessonPath)();
    // The current cloze mark is given up (New).
    void (*TakeCurrentMark)();
    // Empties the prefix of the script's task labels.
    void (*ClearTaskLabelPrefix)();
    // The tasks of the lesson (the last is the empty one new answers go to), the current one and its type.
    int (*TaskCount)();
    int (*CurrentTaskIndex)();
    int (*CurrentTaskType)();
    // The pane placement texts kept in the lesson, in pane order; and the new ones that replace them all.
    std::vector<std::string> (*GetPanePlacements)();
    void (*SetPanePlacements)(const std::vector<std::string>& texts);
    // The lesson's other commands (tasks, options, command insertion, running the lesson): true when `id` is
    // one of them, with *result the dispatcher's result. Null: none.
    bool (*DoLessonCommand)(HWND frame, UINT id, LPARAM lp, int* result);
    // The text of the lesson node a pane or a task dialog's field is bound to, read and stored.
    authorhost::NodeTextAccess nodeTexts;
};

struct ShellBuild {
    const wchar_t* resourceModule;      // the resource module: menu 1, accelerators 1, dialogs and strings
    const wchar_t* frameClass;          // "OAFrame"
    const wchar_t* paneClass;           // "OAMDIChild"
    const wchar_t* dialogFieldClass;    // "OADLGChild"
    const wchar_t* splashClass;         // the start-up splash window
    // The frame's size from the settings value `LessonWindow` of section WinOrvan.
    shell::FrameSize (*FrameSize)(std::string_view lessonWindow);
    const wchar_t* userIntFile;         // the user-interface texts, read from the current folder
    const wchar_t* helpFile;            // in the program's folder
    int recentDocumentsPos;             // File-menu positions of the two recent popups; -1: no recent scripts
    int recentScriptsPos;
    int toolsMenuPos;                   // the Tools popup in the menu bar; one further while a pane is maximised
    int languageMenuPos;                // the language popup; one further while a pane is maximised
    int windowMenuPos;                  // the MDI window list's popup in the menu bar as loaded
    DWORD splashWaitMs;                 // how long the splash stands before the program goes on (tests: 0)
    const ShellLessonOps* lesson;       // the lesson branches; null in a program without lessons
    int frameX = 0, frameY = 0;         // where the frame opens
    bool pasteAtStart = false;          // the clipboard's text goes into the current pane at the end of start-up
    // The menu states set before a menu opens; null: the authoring program's.
    shell::MenuTable (*MenuRules)(const shell::MenuState& state) = nullptr;
    // The status-bar help of the menu bar's popups; empty: the authoring program's.
    std::span<const PopupHelp> popupHelp = {};
    // The conversion of the File Management dialog's Convert command: the script file `source` into `target`;
    // false with `error` when it failed. Null: the program converts nothing.
    bool (*ConvertScript)(const wchar_t* source, const wchar_t* target, std::wstring* error) = nullptr;
    // Byte 62 of the header of the keyboard and character-information files the program compiles: the
    // end-of-text mark, or the '&' of the dictionary-module editor's older header.
    uint8_t compiledFileMark = 0x1A;
};

// The record of the running program; set once before the application starts.
void SetShellBuild(const ShellBuild& build);
const ShellBuild& Build();
