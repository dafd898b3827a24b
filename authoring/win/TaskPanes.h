// The panes and the task they show: which pane edits which node of the lesson, the store and reload messages
// that carry text between a pane (or a field of the open task dialog) and its node, the node behind the active
// pane, the subclassing of the cloze passage for marks, and the task-list operations of the program's lesson
// with the state they keep for the run.
#pragma once

#include <windows.h>

#include "authoring/core/LessonNode.h"
#include "authoring/core/TaskEditing.h"
#include "editor/host/core/AuthorHostCore.h"

// ---- Binding a window to a node ----
// How the edit windows' host reads and stores the text of the lesson node a window is bound to.
authorhost::NodeTextAccess LessonNodeTexts();
// The node a pane or a task dialog's field is bound to; null when none.
ovauthor::LessonNode* GetPaneNode(HWND window);
void PaneStoreText(HWND window);
void DlgItemStoreText(HWND dialog, int control);
void PaneBindNode(HWND window, ovauthor::LessonNode* node);
void DlgItemBindNode(HWND dialog, int control, ovauthor::LessonNode* node);
// The store message to panes 0 to 4.
void StoreAllPanes();
// Binds and reloads every pane for the current task: pane 3 the lesson text, panes 2, 1, 0 and 4 the task's
// texts; then activates pane 4, keeps the cloze passage's mark subclass in step and makes pane 0 read-only for
// a cloze task with marks.
void BindTaskToPanes();
// Binds and reloads panes 2, 1, 0 and 4 for the task (a missing node unbinds its pane), then gives the active
// pane the focus message so that it repaints.
void BindTaskPanes(ovauthor::LessonNode* task);

// ---- The node behind the active pane or the open task dialog ----
// No task dialog open: the node of the active pane when it is pane 0, 1, 2 or 3, else null. A task dialog
// open: the node of its control 125, else 183, else 192, else 194 (the first it has), else null.
ovauthor::LessonNode* GetActivePaneNode();
// The type of that node; 0 when there is none.
int GetActivePaneNodeType();
// The first video or audio clip under `node` (under GetActivePaneNode() when `node` is null); null when none.
ovauthor::LessonNode* FindPaneVideo(ovauthor::LessonNode* node = nullptr);
ovauthor::LessonNode* FindPaneAudio(ovauthor::LessonNode* node = nullptr);

// ---- The mark subclass of the cloze passage (one window at a time) ----
// Stores the window's text into its node and puts `markProcedure` in place of the window's procedure, keeping
// the previous one in the frame; 1, or 0 when a window is subclassed already. The procedure is remembered for
// BindTaskToPanes.
int SubclassMarkWindow(HWND window, WNDPROC markProcedure);
// Puts the kept procedure back; 1, or 0 when nothing is subclassed.
int UnsubclassMarkWindow(HWND window);

// The open task dialog, when there is one, is cancelled: a lesson about to be replaced leaves no dialog bound to
// its nodes.
void CloseTaskDialog();

// ---- The task list of the program's lesson ----
// The lesson, its panes and the task list's run state, for the operations of TaskEditing.h.
ovauthor::TaskContext TaskListContext();
// A new lesson starts with no group open and the backward-move flag clear.
void ResetTaskSession();
// The frame's commands on the current task (each retitles the panes and shows the media summary where the
// command does): the next and previous task, a new task at the end, the panes flushed into the lesson.
ovauthor::LessonNode* GoToNextTask();
ovauthor::LessonNode* GoToPreviousTask();
int AppendNewTask();
int FlushPanesToLesson();
// The group upkeep the task editors run after they changed the current task.
void UpdateTaskGroups();
void RenumberTaskGroups();

// A new answer of the task in the open task dialog: fields 124 and 125 stored first, then field 124 bound to the
// new answer and reloaded.
ovauthor::LessonNode& AddTaskAnswerInDlg(HWND dialog, ovauthor::LessonNode& task);
// The answer dialog's helpers: the first answer of a new question, and the current answer shown.
void StartTaskAnswers(HWND dialog, ovauthor::LessonNode* task);

// The dialogs of the task list: Task by Number (46), Arrange Tasks (51), Change Task Type (60).
INT_PTR CALLBACK OAGoToTaskDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK OAArrangeTaskDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
INT_PTR CALLBACK ChangeTaskToDlgProc(HWND dialog, UINT msg, WPARAM wp, LPARAM lp);
