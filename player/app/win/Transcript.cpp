// The score transcript: the User Information dialog at the load of a lesson played for a score, and the
// writers that append the transcript's pieces, each opening and closing the file.
#include "player/app/win/Player.h"
#include "player/app/win/Records.h"

#include "base/core/AnsiText.h"
#include "player/windows/win/LessonWindows.h"
#include "player/session/core/OutsideCommands.h"
#include "resources/common/win/ResourceModules.h"
#include "player/records/core/StudentRecords.h"
#include "player/records/core/Transcript.h"
#include "player/windows/win/WinHelpers.h"
#include "compat/win/DialogFields.h"
#include "compat/win/WindowProc.h"

namespace {

struct TranscriptState {
    bool running = false;               // the user block exists
    std::wstring name, id;
    std::wstring path;
};

TranscriptState& Tr() {
    static TranscriptState s;
    return s;
}

constexpr size_t kMaxUserText = 254;

// The User Information box: a name and an identifier, both asked for.
class UserInfoBox : public ovw::DialogObject<UserInfoBox> {
public:
    using DialogObject::DialogObject;
    INT_PTR OnInitDialog() {
        SendDlgItemMessageW(dialog_, IDC_UI_NAME, EM_LIMITTEXT, kMaxUserText, 0);
        SendDlgItemMessageW(dialog_, IDC_UI_ID, EM_LIMITTEXT, kMaxUserText, 0);
        return TRUE;
    }
    INT_PTR OnCommand(int id, int) {
        switch (id) {
        case IDOK: {
            TranscriptState& s = Tr();
            s.name = ovw::FieldText(dialog_, IDC_UI_NAME, kMaxUserText);
            s.id = ovw::FieldText(dialog_, IDC_UI_ID, kMaxUserText);
            if (!s.name.empty() && !s.id.empty()) {
                EndDialog(dialog_, 1);
                return TRUE;
            }
            PlayerBoxW(dialog_, player::ResourceString(IDS_INVALID_ENTRY), player::ResourceString(IDS_PLAYER_TITLE),
                       MB_OK | MB_ICONEXCLAMATION);
            ovw::ReselectField(dialog_, s.name.empty() ? IDC_UI_NAME : IDC_UI_ID);
            return TRUE;
        }
        case IDCANCEL: EndDialog(dialog_, 0); return TRUE;
        case IDC_UI_HELP: PlayerHelp(dialog_, nullptr, HELP_CONTEXT, 205); return TRUE;
        default: return FALSE;
        }
    }
};

// Appends `text` to the running transcript; false when none runs or the file cannot be written.
bool Append(const std::u16string& text) {
    const TranscriptState& s = Tr();
    if (!s.running || s.path.empty()) return false;
    HANDLE h = CreateFileW(s.path.c_str(), FILE_APPEND_DATA, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                           FILE_ATTRIBUTE_NORMAL, nullptr);
    if (h == INVALID_HANDLE_VALUE) return false;
    const base::Bytes bytes = records::EncodeUtf16(text);
    DWORD put = 0;
    const bool ok = bytes.empty() || (WriteFile(h, bytes.data(), DWORD(bytes.size()), &put, nullptr) && put == bytes.size());
    CloseHandle(h);
    return ok;
}

std::u16string ToU16(std::wstring_view w) { return std::u16string(w.begin(), w.end()); }

// The folder of the transcripts, with its backslash: [WinOrvan] CaptureFolder (the shipped settings name
// "transcripts" beside them), made when it does not exist yet. Without the setting the player says so and the
// transcript goes to the current folder (an empty result).
std::string TranscriptFolder() {
    ProfileIni ini(Player().iniPath);
    char folder[260] = {};
    if (!GetCaptureFolder(ini, folder)) return {};
    CreateDirectoryW(base::WidenAnsi(folder).c_str(), nullptr);
    return folder;
}

}  // namespace

int StartTranscript(const std::filesystem::path& lessonPath, bool* cancelled) {
    try {
        if (cancelled) *cancelled = false;
        TranscriptState& s = Tr();
        s = TranscriptState{};
        if (OVRES_DialogBoxParam(MAKEINTRESOURCEA(IDD_USER_INFO), GetFocus(), ovw::StatelessDialogProc<UserInfoBox>, 0) != 1) {
            if (cancelled) *cancelled = true;
            return 0;
        }
        std::wstring path = base::WidenAnsi(TranscriptFolder());
        const std::u16string file = records::TranscriptFileName(ToU16(s.name), ToU16(s.id));
        path += std::wstring(file.begin(), file.end());

        // An existing transcript is kept and added to; the signature goes only into a new or empty file, so
        // that a file of another kind under the same name is never overwritten at its start.
        HANDLE h = CreateFileW(path.c_str(), GENERIC_READ | GENERIC_WRITE, FILE_SHARE_READ, nullptr, OPEN_ALWAYS,
                               FILE_ATTRIBUTE_NORMAL, nullptr);
        if (h == INVALID_HANDLE_VALUE) {
            s = TranscriptState{};
            return 0;
        }
        LARGE_INTEGER size{};
        bool ok = GetFileSizeEx(h, &size) != 0;
        if (ok && size.QuadPart == 0) {
            DWORD put = 0;
            ok = WriteFile(h, player::kUnicodeFileSignature, sizeof player::kUnicodeFileSignature, &put, nullptr) &&
                 put == sizeof player::kUnicodeFileSignature;
        }
        CloseHandle(h);
        if (!ok) {
            s = TranscriptState{};
            return 0;
        }
        s.path = path;
        s.running = true;

        Append(records::TranscriptLessonHeader(ToU16(Lsn_TitleName(lessonPath)), ToU16(s.name), ToU16(s.id)));
        if (player::LessonSession* session = Player_Session()) session->studentName = base::NarrowAnsi(s.name);
        return 1;
    } catch (...) {
        Tr() = TranscriptState{};
        return 0;
    }
}

int EndTranscript() {
    Tr() = TranscriptState{};
    return 1;
}

int WriteTaskHeader(uint16_t task) {
    try {
        return Append(records::TranscriptTaskHeader(task)) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int WriteWindowSection(HWND window, const std::wstring& prefix, wchar_t fill, uint16_t count, bool onlyWithTranscript) {
    try {
        if (!window || (onlyWithTranscript && !Tr().running)) return 0;
        std::u16string text;
        if (!Wnd_GetText(window, &text)) return 0;
        const std::u16string section = records::TranscriptWindowSection(text, ToU16(prefix), char16_t(fill), count);
        if (section.empty()) return 0;
        return Append(section) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int WriteCorrectResponses(const std::vector<std::u16string>& answers) {
    try {
        return Append(records::TranscriptCorrectResponses(answers)) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int WriteStudentResponse(const std::u16string& response, uint32_t number) {
    try {
        return Append(records::TranscriptStudentResponse(response, int(number))) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

int WriteScore(uint16_t total, uint16_t score) {
    try {
        return Append(records::TranscriptScore(total, score)) ? 1 : 0;
    } catch (...) {
        return 0;
    }
}

std::wstring TranscriptPath() { return Tr().running ? Tr().path : std::wstring(); }
