#include "BuildStamp.h"

#include <cwchar>

namespace ovw {

BuildStamp ModuleBuildStamp(HMODULE module) {
    const auto* image = reinterpret_cast<const BYTE*>(module ? module : GetModuleHandleW(nullptr));
    const auto* dos = reinterpret_cast<const IMAGE_DOS_HEADER*>(image);
    if (!image || dos->e_magic != IMAGE_DOS_SIGNATURE) return {};
    const auto* nt = reinterpret_cast<const IMAGE_NT_HEADERS*>(image + dos->e_lfanew);
    if (nt->Signature != IMAGE_NT_SIGNATURE || nt->FileHeader.TimeDateStamp == 0) return {};

    // Seconds since 1970 (UTC) as a file time: 100-nanosecond steps since 1601.
    ULARGE_INTEGER ticks;
    ticks.QuadPart = ULONGLONG(nt->FileHeader.TimeDateStamp) * 10000000ULL + 116444736000000000ULL;
    const FILETIME utc{ticks.LowPart, ticks.HighPart};
    FILETIME local{};
    SYSTEMTIME t{};
    if (!FileTimeToLocalFileTime(&utc, &local) || !FileTimeToSystemTime(&local, &t)) return {};

    static const wchar_t* const kMonths[] = {L"Jan", L"Feb", L"Mar", L"Apr", L"May", L"Jun",
                                             L"Jul", L"Aug", L"Sep", L"Oct", L"Nov", L"Dec"};
    wchar_t date[16] = {}, time[16] = {};
    swprintf(date, 16, L"%ls %2u %u", kMonths[(t.wMonth + 11) % 12], unsigned(t.wDay), unsigned(t.wYear));
    swprintf(time, 16, L"%02u:%02u:%02u", unsigned(t.wHour), unsigned(t.wMinute), unsigned(t.wSecond));
    return {date, time};
}

}  // namespace ovw
