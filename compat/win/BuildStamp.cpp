/*
 * Gathers facts for display from three sources: the headers of a module already in memory, the
 * version resource of the program's file, and the system's counts of free memory and disk space.
 * The functions share no state and can be called in any order. Each reports failure through its
 * result, as empty text or 0, so a caller can show or leave out a line without handling errors.
 */
#include "compat/win/BuildStamp.h"

#include <cwchar>
#include <vector>

namespace ovw {

BuildStamp ModuleBuildStamp(HMODULE module) {
    // A module handle is the address its image is mapped at, so the headers are read from memory
    // without opening the file.
    const auto* image = reinterpret_cast<const BYTE*>(module ? module : GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    if (!image || dos->e_magic != IMAGE_DOS_SIGNATURE) return {};
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->FileHeader.TimeDateStamp == 0) return {};

    // Seconds since 1970 (UTC) as a file time: 100-nanosecond steps since 1601.
    ULARGE_INTEGER ticks;
    // The stamp is widened to 64 bits before it is multiplied, as the product does not fit in 32.
    // A stamp of 1 gives 116444736010000000.
    ticks.QuadPart = ULONGLONG(nt->FileHeader.TimeDateStamp) * 10000000ULL + 116444736000000000ULL;
    const FILETIME utc{ticks.LowPart, ticks.HighPart};
    FILETIME local{};
    SYSTEMTIME t{};
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &t)) return {};

    static const wchar_t* const kMonths[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                             L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
    wchar_t date[16] = {}, time[16] = {};
    // Months count from 1: January gives (1 + 11) % 12 = 0 and December 23 % 12 = 11. The
    // remainder keeps the index inside the table.
    swprintf(date, 16, L"%ls %2u %u", kMonths[(t.wMonth + 11) % 12], unsigned(t.wDay), unsigned(t.wYear));
    swprintf(time, 16, L"%02u:%02u:%02u", unsigned(t.wHour), unsigned(t.wMinute), unsigned(t.wSecond));
    return {date, time};
}

std::wstring ProgramVersion(bool product) {
    wchar_t path[MAX_PATH] = {};
    const DWORD n = GetModuleFileNameW(nullptr, path, MAX_PATH);
    // A result equal to the buffer's size means that the path was cut, and a cut path would name
    // another file.
    if (n == 0 || n >= MAX_PATH) return {};
    DWORD handle = 0;
    const DWORD size = GetFileVersionInfoSizeW(path, &handle);
    if (size == 0) return {};
    std::vector<BYTE> block(size);
    if (!GetFileVersionInfoW(path, 0, size, block.data())) return {};
    VS_FIXEDFILEINFO* info = nullptr;
    UINT length = 0;
    if (!VerQueryValueW(block.data(), L"\\", reinterpret_cast<void**>(&info), &length) || !info ||
        length < sizeof(VS_FIXEDFILEINFO))
        return {};
    // Each half packs two numbers, the first in its high word: 0x00020005 reads as 2.5.
    const DWORD high = product ? info->dwProductVersionMS : info->dwFileVersionMS;
    const DWORD low = product ? info->dwProductVersionLS : info->dwFileVersionLS;
    wchar_t text[64] = {};
    swprintf(text, 64, L" %u.%u.%u.%u", unsigned(HIWORD(high)), unsigned(LOWORD(high)), unsigned(HIWORD(low)),
             unsigned(LOWORD(low)));
    return text;
}

unsigned long long FreeMemoryKB() {
    MEMORYSTATUSEX memory{};
    // The call fails unless the structure's size is set first.
    memory.dwLength = sizeof memory;
    return GlobalMemoryStatusEx(&memory) ? memory.ullAvailPhys / 1024 : 0;
}

unsigned long long FreeDiskMB() {
    ULARGE_INTEGER free{};
    // Counts the bytes available to the calling user, which a quota can make fewer than the
    // drive's free total. The shift divides by 1,048,576.
    return GetDiskFreeSpaceExW(nullptr, &free, nullptr, nullptr) ? free.QuadPart >> 20 : 0;
}

}  // namespace ovw
