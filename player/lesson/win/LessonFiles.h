// The player's four readers of compiled files (lessons, glue files, descriptions, include files). A lesson is
// named by its path; glue and include files by the 8-bit names lessons give. What they check, refuse and report
// is lessonfile's (LessonLoad.h). The rest of the player is reached through the LessonHost given to each.
#pragma once

#include <windows.h>

#include "lessonfile/core/LessonLoad.h"

// Reads the lesson at `path` for the lesson start: 1 with the lesson in `out`; 0 when it was refused (the
// message is shown and Quit Lesson posted by then).
int Lsn_Load(const std::filesystem::path& path, lessonfile::LessonHost& host, lessonfile::LoadedLesson* out);

// Reads the glue file `name` from the lesson's folder (compiling its script when only that exists): 1 with its
// directory in `out`, for a task table that holds `tasksNow` tasks; 0 when it is missing or refused.
int Lsn_LoadGlue(LPCSTR name, UINT tasksNow, lessonfile::LessonHost& host, lessonfile::LoadedGlue* out);

// The whole description section of the lesson at `path` in a movable global memory block, unlocked; the
// caller runs it and frees it. Null when there is none or the file is refused (silently).
HGLOBAL Lsn_ReadDescription(const std::filesystem::path& path, lessonfile::LessonHost& host);

// Runs the records of the include file `name` (its extension replaced by ".ovi") as command groups, under
// the wait cursor: 1 when the file was read and run, 0 when it is missing or refused (silently).
int Lsn_LoadInclude(LPCSTR name, lessonfile::NameSource source, lessonfile::LessonHost& host);
