// The run request: the authoring program stores a lesson path and the task ranges to leave out, the player
// fetches them. The two are separate processes, so the request lies in a named shared memory block of the
// session, guarded by a named mutex. Every process that loads the library holds the block open while it
// runs, so a request survives the exit of the program that stored it as long as the player runs.
#include "suite/ovtxt/TextServices.h"

#include <cstdint>
#include <cstring>

namespace {

constexpr wchar_t kBlockName[] = L"Local\\OrvanTextServices.RunRequest";
constexpr wchar_t kLockName[] = L"Local\\OrvanTextServices.RunRequest.Lock";
constexpr size_t kPathBytes = 260;
constexpr size_t kRangeBytes = 1024;
constexpr DWORD kLockTimeoutMs = 5000;

// The shared block. A request is stored whole before `waiting` is set and taken whole before it is cleared,
// both under the lock.
struct RunRequestBlock {
    uint32_t waiting;
    uint32_t hasRanges;
    char path[kPathBytes];
    char ranges[kRangeBytes];
};

HANDLE g_block = nullptr;
HANDLE g_lock = nullptr;
RunRequestBlock* g_request = nullptr;
char g_fetchedPath[kPathBytes];   // the path of the last fetched request: the library's, as the caller expects

bool OpenShared() {
    g_lock = CreateMutexW(nullptr, FALSE, kLockName);
    g_block = CreateFileMappingW(INVALID_HANDLE_VALUE, nullptr, PAGE_READWRITE, 0, sizeof(RunRequestBlock),
                                 kBlockName);
    if (g_block) g_request = static_cast<RunRequestBlock*>(MapViewOfFile(g_block, FILE_MAP_WRITE, 0, 0, 0));
    return g_lock && g_request;
}

void CloseShared() {
    if (g_request) UnmapViewOfFile(g_request);
    if (g_block) CloseHandle(g_block);
    if (g_lock) CloseHandle(g_lock);
    g_request = nullptr;
    g_block = g_lock = nullptr;
}

// Holds the named mutex for a scope; a mutex left by a process that died is taken over (the block is
// always consistent between the two steps above).
class RequestLock {
public:
    RequestLock() {
        if (!g_lock || !g_request) return;
        const DWORD r = WaitForSingleObject(g_lock, kLockTimeoutMs);
        held_ = r == WAIT_OBJECT_0 || r == WAIT_ABANDONED;
    }
    ~RequestLock() {
        if (held_) ReleaseMutex(g_lock);
    }
    RequestLock(const RequestLock&) = delete;
    RequestLock& operator=(const RequestLock&) = delete;
    bool Held() const { return held_; }

private:
    bool held_ = false;
};

}  // namespace

extern "C" {

void WINAPI lzelSetRunScript(LPSTR lessonPath, LPSTR taskRanges) {
    RequestLock lock;
    if (!lock.Held()) return;
    g_request->waiting = 0;
    if (!lessonPath) return;
    const size_t pathLength = strnlen(lessonPath, kPathBytes);
    const size_t rangeLength = taskRanges ? strnlen(taskRanges, kRangeBytes) : 0;
    if (pathLength == kPathBytes || rangeLength == kRangeBytes) return;   // cut, it would name something else
    std::memset(g_request->path, 0, kPathBytes);
    std::memset(g_request->ranges, 0, kRangeBytes);
    std::memcpy(g_request->path, lessonPath, pathLength);
    if (taskRanges) std::memcpy(g_request->ranges, taskRanges, rangeLength);
    g_request->hasRanges = taskRanges != nullptr;
    g_request->waiting = 1;
}

BOOL WINAPI lzelGetRunScript(LPSTR* lessonPath, LPSTR* taskRanges) {
    if (!lessonPath || !taskRanges) return FALSE;
    RequestLock lock;
    if (!lock.Held() || !g_request->waiting) return FALSE;
    LPSTR ranges = nullptr;
    if (g_request->hasRanges) {
        const size_t length = strnlen(g_request->ranges, kRangeBytes - 1);
        ranges = static_cast<LPSTR>(GlobalAlloc(GMEM_FIXED, length + 1));
        if (!ranges) return FALSE;   // the request stays for a later fetch
        std::memcpy(ranges, g_request->ranges, length);
        ranges[length] = 0;
    }
    std::memcpy(g_fetchedPath, g_request->path, kPathBytes);
    g_fetchedPath[kPathBytes - 1] = 0;
    g_request->waiting = 0;
    *lessonPath = g_fetchedPath;
    *taskRanges = ranges;
    return TRUE;
}

BOOL WINAPI DllMain(HINSTANCE, DWORD reason, LPVOID reserved) {
    if (reason == DLL_PROCESS_ATTACH) {
        OpenShared();   // without it the run request does nothing; the string helpers still work
    } else if (reason == DLL_PROCESS_DETACH && reserved == nullptr) {
        CloseShared();  // unloaded by FreeLibrary; at process exit the system closes everything
    }
    return TRUE;
}

}  // extern "C"
