// Student login and records: the login at start-up when [WinOrvan] Records names a records folder, and the
// lesson and capture logs appended in the records folder of the student's class.
//
// The typed password is compared with the student list and wiped at once: it is never kept, written or shown.
#include "player/app/win/Player.h"
#include "player/app/win/Records.h"

#include "base/core/FileIO.h"
#include "base/core/AnsiText.h"
#include "base/core/PathNames.h"
#include "player/flow/win/LessonFlow.h"
#include "player/windows/win/LessonWindows.h"
#include "resources/common/win/ResourceModules.h"
#include "player/records/core/LogAppend.h"
#include "player/records/core/PasswordHash.h"
#include "player/records/core/StudentRecords.h"
#include "player/windows/win/WinHelpers.h"
#include "compat/win/DialogFields.h"
#include "compat/win/WindowProc.h"

#include <bcrypt.h>

namespace {

using records::Student;

struct LoginState {
    std::vector<Student> students;
    std::wstring studentList;            // the path of studrec.csv
    std::u16string login;                // the login typed (kept for the run)
    std::u16string className;
    int mode = 0;                        // 0: no logs
    std::wstring lessonFolder;
    std::wstring recordsFolder;          // with its backslash
    std::string note;
    records::CaptureState capture;
};

LoginState& Login() {
    static LoginState s;
    return s;
}

constexpr size_t kMaxClassFile = 4 << 20;

void LoginMessage(UINT id) {
    PlayerBoxW(nullptr, player::ResourceString(id), player::ResourceString(IDS_PLAYER_TITLE),
               MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

std::u16string ToU16(std::wstring_view w) { return std::u16string(w.begin(), w.end()); }
std::wstring ToW(std::u16string_view u) { return std::wstring(u.begin(), u.end()); }

// Reads a list of the records folder whole. A missing list gets the message `missing`; one that is there but
// cannot be read, or is larger than the player reads, a message that names it (and the limit).
bool ReadClassFile(const std::wstring& path, UINT missing, base::Bytes* bytes) {
    std::string error;
    if (base::ReadFileBytes(std::filesystem::path(path), kMaxClassFile, bytes, &error)) return true;
    std::error_code ec;
    if (!std::filesystem::exists(std::filesystem::path(path), ec))
        LoginMessage(missing);
    else
        PlayerBoxW(nullptr, base::WidenAnsi(error), player::ResourceString(IDS_PLAYER_TITLE),
                   MB_OK | MB_ICONSTOP | MB_TASKMODAL);
    return false;
}

// A student who logs in with a password that the list keeps as text gets its salted hash in its place, at
// that first login (one hash; a start-up that hashed the whole list held the login box for seconds). The list
// is read again, so that a teacher's edit since the start is kept, changed in that field alone, written beside
// itself and then put in its place, with its byte-order mark when it had one. A list that no longer names the
// student with that password, or that the player may not write (a read-only share), stays as it is: the
// password is then still compared as text.
void HashStudentPassword(const std::wstring& path, size_t index, std::u16string_view login,
                         std::u16string_view typed) {
    const records::SaltSource salt = [](uint8_t* s, size_t n) {
        return BCRYPT_SUCCESS(BCryptGenRandom(nullptr, s, ULONG(n), BCRYPT_USE_SYSTEM_PREFERRED_RNG));
    };
    base::Bytes now;
    if (!base::ReadFileBytes(std::filesystem::path(path), kMaxClassFile, &now)) return;
    const std::optional<std::u16string> hashed =
        records::HashStudentPassword(records::DecodeLog(now), index, login, typed, salt);
    if (!hashed) return;
    const bool mark = now.size() >= 2 && now[0] == 0xFF && now[1] == 0xFE;
    // A hash is longer than most passwords: a list that would grow past what the player reads stays as it is.
    const base::Bytes bytes = records::EncodeUtf16(*hashed, mark);
    if (bytes.size() > kMaxClassFile) return;
    // Players of a class start together: each writes a file of its own beside the list, so that none renames
    // a file another is still writing.
    const std::filesystem::path written(path + L"." + std::to_wstring(GetCurrentProcessId()) + L".new");
    if (!base::WriteFileBytes(written, bytes)) {
        DeleteFileW(written.c_str());
        return;
    }
    base::FlushAndReplace(written, std::filesystem::path(path));
}

// Wipes a typed secret in place.
void Wipe(std::wstring& s) {
    if (!s.empty()) SecureZeroMemory(s.data(), s.size() * sizeof(wchar_t));
    s.clear();
}
void Wipe(std::u16string& s) {
    if (!s.empty()) SecureZeroMemory(s.data(), s.size() * sizeof(char16_t));
    s.clear();
}

// The login box: the password field is emptied whenever the box answers, and a refused login selects the name
// again.
class LoginBox : public ovw::DialogObject<LoginBox> {
public:
    using DialogObject::DialogObject;
    INT_PTR OnInitDialog() {
        SendDlgItemMessageW(dialog_, IDC_LOGIN_NAME, EM_LIMITTEXT, records::kMaxLogin, 0);
        SendDlgItemMessageW(dialog_, IDC_LOGIN_PASSWORD, EM_LIMITTEXT, records::kMaxPassword, 0);
        return TRUE;
    }
    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDOK: {
            const std::wstring login = ovw::FieldText(dialog_, IDC_LOGIN_NAME, records::kMaxLogin);
            std::wstring password = ovw::FieldText(dialog_, IDC_LOGIN_PASSWORD, records::kMaxPassword);
            const bool ok = CheckLogin(ToU16(login), password);
            Wipe(password);
            SetDlgItemTextW(dialog_, IDC_LOGIN_PASSWORD, L"");
            if (ok) EndDialog(dialog_, 1);
            else ovw::ReselectField(dialog_, IDC_LOGIN_NAME);
            return TRUE;
        }
        case IDCANCEL:
            SetDlgItemTextW(dialog_, IDC_LOGIN_PASSWORD, L"");
            EndDialog(dialog_, 0);
            return TRUE;
        case IDC_LOGIN_HELP: PlayerHelp(dialog_, nullptr, HELP_CONTEXT, 206); return TRUE;
        default: return FALSE;
        }
    }
};

std::wstring WithBackslash(std::wstring folder) {
    if (!folder.empty() && folder.back() != L'\\' && folder.back() != L'/') folder += L'\\';
    return folder;
}

// Logs are kept only while lessons run from the class's lesson folder.
bool InLessonFolder() {
    const LoginState& s = Login();
    wchar_t current[MAX_PATH + 1] = {};
    const DWORD n = GetCurrentDirectoryW(MAX_PATH, current);
    if (n == 0 || n >= MAX_PATH) return false;
    std::wstring a = WithBackslash(current), b = WithBackslash(s.lessonFolder);
    return !s.lessonFolder.empty() &&
           CompareStringOrdinal(a.c_str(), int(a.size()), b.c_str(), int(b.size()), TRUE) == CSTR_EQUAL;
}

// The log of the running lesson with `suffix`: the records folder, the lesson's file name and the suffix.
std::wstring LogPath(const wchar_t* suffix) {
    const player::LessonSession* session = Player_Session();
    const std::wstring file = session ? session->Path().filename().wstring() : std::wstring();
    if (file.empty()) return {};
    return Login().recordsFolder + file + suffix;
}

// A log opened for appending, created when missing. While it is open other players may read it but not write
// to it: a second writer on a shared folder waits for the first, for up to two seconds.
class AppendedLog : public records::LogTarget {
public:
    explicit AppendedLog(const std::wstring& path) : path_(path) {
        for (int i = 0; i < 40; ++i) {
            h_ = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                             FILE_ATTRIBUTE_NORMAL, nullptr);
            if (h_ != INVALID_HANDLE_VALUE || GetLastError() != ERROR_SHARING_VIOLATION) break;
            Sleep(50);
        }
        LARGE_INTEGER size{};
        if (h_ != INVALID_HANDLE_VALUE && GetFileSizeEx(h_, &size)) size_ = size.QuadPart;
    }
    ~AppendedLog() override {
        if (h_ != INVALID_HANDLE_VALUE) CloseHandle(h_);
    }
    AppendedLog(const AppendedLog&) = delete;
    AppendedLog& operator=(const AppendedLog&) = delete;

    bool Ok() const { return h_ != INVALID_HANDLE_VALUE; }
    bool Empty() const { return size_ == 0; }
    std::u16string Text() {
        base::Bytes bytes(size_t(std::min<LONGLONG>(size_, 64 << 20)));
        DWORD got = 0;
        SetFilePointer(h_, 0, nullptr, FILE_BEGIN);
        if (!bytes.empty() && !ReadFile(h_, bytes.data(), DWORD(bytes.size()), &got, nullptr)) got = 0;
        bytes.resize(got);
        return records::DecodeLog(bytes);
    }
    // The whole of `bytes` or nothing: see AppendLogBytes.
    bool Append(const base::Bytes& bytes) { return records::AppendLogBytes(*this, bytes); }

    bool Size(uint64_t* size) override {
        LARGE_INTEGER s{};
        if (!GetFileSizeEx(h_, &s)) return false;
        *size = uint64_t(s.QuadPart);
        return true;
    }
    bool ReadAt(uint64_t offset, uint8_t* out, size_t n) override {
        LARGE_INTEGER at{};
        at.QuadPart = LONGLONG(offset);
        DWORD got = 0;
        return SetFilePointerEx(h_, at, nullptr, FILE_BEGIN) && ReadFile(h_, out, DWORD(n), &got, nullptr) &&
               got == n;
    }
    bool WriteAtEnd(base::ByteSpan bytes, size_t* written) override {
        *written = 0;
        LARGE_INTEGER zero{};
        if (!SetFilePointerEx(h_, zero, nullptr, FILE_END)) return false;
        DWORD put = 0;
        const BOOL ok = WriteFile(h_, bytes.data(), DWORD(bytes.size()), &put, nullptr);
        *written = put;
        return ok && put == bytes.size();
    }
    bool Truncate(uint64_t size) override {
        LARGE_INTEGER at{};
        at.QuadPart = LONGLONG(size);
        return SetFilePointerEx(h_, at, nullptr, FILE_BEGIN) && SetEndOfFile(h_);
    }
    // The handle keeps other players from writing, not from deleting (a reader may hold the log without
    // sharing deletion): the log is closed first and deleted only while it is still empty.
    void RemoveEmpty() override {
        CloseHandle(h_);
        h_ = INVALID_HANDLE_VALUE;
        WIN32_FILE_ATTRIBUTE_DATA a{};
        if (GetFileAttributesExW(path_.c_str(), GetFileExInfoStandard, &a) && a.nFileSizeHigh == 0 &&
            a.nFileSizeLow == 0)
            DeleteFileW(path_.c_str());
    }

private:
    std::wstring path_;
    HANDLE h_ = INVALID_HANDLE_VALUE;
    LONGLONG size_ = 0;
};

std::u16string Now() {
    SYSTEMTIME t{};
    GetLocalTime(&t);
    const uint32_t ms = ((uint32_t(t.wHour) * 60 + t.wMinute) * 60 + t.wSecond) * 1000 + t.wMilliseconds;
    return records::DateTimeText(t.wYear, t.wMonth, t.wDay, ms);
}

// A log that cannot be opened or written (a full disk, a folder the player may not write) costs the lesson
// nothing but its records; the student or teacher is told once in the player's run, not at every answer.
int RecordsNotWritten() {
    static bool told = false;
    if (!told) {
        told = true;
        PlayerBoxW(Player().main, player::ResourceString(IDS_RECORDS_NOT_WRITTEN),
                   player::ResourceString(IDS_PLAYER_TITLE), MB_OK | MB_ICONEXCLAMATION | MB_TASKMODAL);
    }
    return 0;
}

UINT VerdictString(uint16_t verdict) {
    switch (verdict) {
    case 0: return IDS_VERDICT_INCORRECT;
    case 1: return IDS_VERDICT_CORRECT;
    case 2: return IDS_VERDICT_NEUTRAL_AGAIN;
    case 3: return IDS_VERDICT_NEUTRAL;
    default: return IDS_VERDICT_UNKNOWN;
    }
}

}  // namespace

int CheckLogin(const std::u16string& login, const std::wstring& password) {
    LoginState& s = Login();
    std::u16string typed = ToU16(password);
    const Student* found = records::FindStudent(s.students, login, typed);
    if (found && !records::IsHashedPassword(found->password))
        HashStudentPassword(s.studentList, size_t(found - s.students.data()), login, typed);
    Wipe(typed);
    if (!found) {
        LoginMessage(IDS_BAD_LOGIN);
        return 0;
    }
    s.login = login;
    s.className = found->className;
    s.mode = records::ModeOf(found->mode);
    return 1;
}

namespace {

std::string RecordsFolder() { return ProfileIni(Player().iniPath).Read("WinOrvan", "Records", "", 255); }

}  // namespace

bool StudentLoginAsked() { return !RecordsFolder().empty(); }

int StudentLogin() {
    try {
        LoginState& s = Login();
        s.mode = 0;
        const std::string folder = RecordsFolder();
        if (folder.empty()) return 1;
        const std::wstring records = WithBackslash(base::WidenAnsi(folder));

        s.studentList = records + L"studrec.csv";
        base::Bytes list;
        if (!ReadClassFile(s.studentList, IDS_NO_STUDENT_RECORDS, &list)) return 0;
        s.students = records::ParseStudents(records::DecodeLog(list));
        if (OVRES_DialogBoxParam(MAKEINTRESOURCEA(IDD_LOGIN), nullptr, ovw::StatelessDialogProc<LoginBox>, 0) != 1) return 0;
        if (s.mode == 0) return 1;

        base::Bytes paths;
        if (!ReadClassFile(records + L"path.csv", IDS_NO_PATH_RECORDS, &paths)) return 0;
        const std::vector<records::ClassRecord> classes = records::ParseClasses(records::DecodeLog(paths));
        const records::ClassRecord* c = records::FindClass(classes, s.className);
        if (!c) {
            LoginMessage(IDS_CLASS_NOT_FOUND);
            return 0;
        }
        s.lessonFolder = ToW(c->lessonFolder);
        s.recordsFolder = WithBackslash(ToW(c->recordsFolder));
        s.note = base::NarrowAnsi(c->note);
        return 1;
    } catch (...) {
        return 0;
    }
}

int WriteLessonRecord(uint16_t attempted, uint16_t correct) {
    try {
        const LoginState& s = Login();
        if (!records::KeepsLessonLog(s.mode) || !InLessonFolder()) return 0;
        const std::wstring path = LogPath(L"_rec.csv");
        if (path.empty()) return 0;
        AppendedLog log(path);
        if (!log.Ok()) return RecordsNotWritten();
        base::Bytes bytes;
        uint32_t attempt = 1;
        if (log.Empty()) bytes = records::EncodeUtf16(records::LessonLogHeader(), true);
        else attempt = records::NextLessonAttempt(log.Text(), s.login);
        const base::Bytes line = records::EncodeUtf16(records::LessonLogLine(s.login, attempt, Now(), correct, attempted));
        bytes.insert(bytes.end(), line.begin(), line.end());
        return log.Append(bytes) ? 1 : RecordsNotWritten();
    } catch (...) {
        return 0;
    }
}

int WriteCaptureLine(uint16_t task, uint16_t verdict, const std::u16string& action) {
    try {
        LoginState& s = Login();
        if (!records::KeepsCaptureLog(s.mode) || !InLessonFolder()) return 0;
        const DWORD now = GetTickCount();
        std::string label;
        if (player::TaskList* tl = Player_RunningTasks()) label = tl->GetLabel(task);
        const std::u16string task16 = base::Widen(label);
        const uint32_t taskAttempt = s.capture.NextTaskAttempt(task16);
        const std::wstring path = LogPath(L"_cap.csv");
        if (path.empty()) return 0;
        AppendedLog log(path);
        if (!log.Ok()) return RecordsNotWritten();
        base::Bytes bytes;
        if (log.Empty()) {
            bytes = records::EncodeUtf16(records::CaptureLogHeader(), true);
            s.capture.opened = true;
        } else if (!s.capture.opened) {
            s.capture.opened = true;
            s.capture.runCounter = records::RunCounterAfter(log.Text(), s.login, s.capture.runCounter);
        }
        const std::u16string verdictText = ToU16(player::ResourceString(VerdictString(verdict)));
        const DWORD onTask = now - (Player_Session() ? Player_Session()->progress.taskStart : now);
        const base::Bytes line = records::EncodeUtf16(records::CaptureLogLine(
            s.login, Now(), s.capture.runCounter, task16, taskAttempt, verdictText, action,
            records::TimeOnTaskText(onTask)));
        bytes.insert(bytes.end(), line.begin(), line.end());
        return log.Append(bytes) ? 1 : RecordsNotWritten();
    } catch (...) {
        return 0;
    }
}

void ResetCaptureCounters() { Login().capture.Reset(); }

std::u16string StudentLoginName() { return Login().login; }
