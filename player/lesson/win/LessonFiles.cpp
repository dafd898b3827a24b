// The player's readers of compiled files: global memory and the wait cursor around them.
// Nothing unwinds out of them: a failure is the result the caller expects.
#include "player/lesson/win/LessonFiles.h"

#include "compat/win/FailureLog.h"
#include "compat/win/Guards.h"

#include <cstring>

// Wraps the lessonfile loaders for callers that expect plain results: success or failure becomes 1
// or 0, or a global memory handle or null, and an exception counts as failure. Only Lsn_Load does
// more on an exception, asking the host to quit the lesson.
int Lsn_Load(const std::filesystem::path& path, lessonfile::LessonHost& host, lessonfile::LoadedLesson* out) {
    try {
        return !path.empty() && out && lessonfile::LoadLesson(path, host, out) ? 1 : 0;
    } catch (...) {
        // QuitLesson may throw as well, and the handler around it would not catch that; the inner
        // try still lets the caller get its 0.
        try {
            host.QuitLesson();
        } catch (...) {
            ovw::LogFailure("Lsn_Load: quitting the lesson");
        }
        return 0;
    }
}

int Lsn_LoadGlue(LPCSTR name, UINT tasksNow, lessonfile::LessonHost& host, lessonfile::LoadedGlue* out) {
    try {
        return name && out && lessonfile::LoadGlue(name, tasksNow, host, out) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

HGLOBAL Lsn_ReadDescription(const std::filesystem::path& path, lessonfile::LessonHost& host) {
    try {
        if (path.empty()) return nullptr;
        auto section = lessonfile::ReadLessonDescription(path, host);
        if (!section) return nullptr;
        HGLOBAL block = GlobalAlloc(GMEM_MOVEABLE, section->size());
        if (!block) return nullptr;
        void* p = GlobalLock(block);
        if (!p) {
            // The handle would be lost on return, so the block is freed here.
            GlobalFree(block);
            return nullptr;
        }
        std::memcpy(p, section->data(), section->size());
        GlobalUnlock(block);
        return block;
    } catch (...) {
        return nullptr;
    }
}

int Lsn_LoadInclude(LPCSTR name, lessonfile::NameSource source, lessonfile::LessonHost& host) {
    try {
        if (!name) return 0;
        // A local object, so its scope spans the whole run of the groups and also ends when one
        // throws.
        ovw::WaitCursor wait;
        return lessonfile::LoadInclude(name, source, host) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}
