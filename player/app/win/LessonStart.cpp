// The lesson start and end, the author's feedback texts of the lesson and the chained block allocator.
#include "resources/ovres/OvresIds.h"
#include "player/app/win/Player.h"
#include "player/app/win/Records.h"

#include "player/lesson/win/LessonFiles.h"
#include "player/answers/win/Answers.h"
#include "player/flow/win/LessonFlow.h"
#include "player/media/win/Media.h"
#include "player/speech/win/Speech.h"
#include "player/session/core/LessonTasks.h"
#include "player/windows/win/LessonWindows.h"
#include "scripts/chinese/ovchn.h"
#include "langinfo/ovkey.h"
#include "suite/ovtxt/TextServices.h"
#include "player/windows/win/WinHelpers.h"
#include "compat/win/Guards.h"
#include "base/core/PathNames.h"

#include <cstring>
#include <cstdlib>
#include <ctime>

namespace {

// The session of the lesson started last. Shared with a start that is still loading its lesson: a lesson
// started from a box of that load (a run request) replaces it here, and the first start then gives up.
std::shared_ptr<player::LessonSession>& SessionSlot() {
    static std::shared_ptr<player::LessonSession> session;
    return session;
}

// What the lesson reader needs of the player, for the lesson at `path` whose start loads it into `loading`
// (none: the lesson that runs, reading its glue and include files).
class PlayerLessonHost : public lessonfile::LessonHost {
public:
    explicit PlayerLessonHost(std::filesystem::path path, const player::LessonSession* loading = nullptr)
        : path_(std::move(path)), loading_(loading) {}

    void ShowMessage(uint16_t id, const std::string& arg, const std::string& detail) override {
        // The resource text takes the argument in place of its "%s"; the argument is never a format.
        std::string text = player::ResourceStringA(id);
        const size_t at = text.find("%s");
        if (at != std::string::npos) text.replace(at, 2, arg);
        if (!detail.empty()) text += "\n" + detail;
        PlayerMessageBox(Player().main, text.c_str(), MAKEINTRESOURCEA(IDS_PLAYER_TITLE), MB_OK | MB_ICONEXCLAMATION);
    }
    // A start that another lesson's start has replaced (from a box of its load) quits nothing: the lesson that
    // runs is that other one.
    void QuitLesson() override {
        if (loading_ && SessionSlot().get() != loading_) return;
        PostMessageW(Player().main, WM_COMMAND, IDM_QUIT_LESSON, 0);
    }
    // A lesson played for a score is played with its transcript only: a student who cancels the User
    // Information dialog goes back to the lessons.
    TranscriptStart StartScoreTranscript() override {
        bool cancelled = false;
        if (StartTranscript(path_, &cancelled) == 1) return TranscriptStart::Started;
        return cancelled ? TranscriptStart::Cancelled : TranscriptStart::Failed;
    }
    void CompileScript(const std::string& path) override { lzelCompileLesson(path.c_str()); }
    void RunCommandGroup(lessonfile::ByteSpan commands) override { Lsn_RunCommandGroup(commands, nullptr); }
    std::filesystem::path LessonFolder() override { return path_.parent_path(); }

private:
    std::filesystem::path path_;
    const player::LessonSession* loading_;
};


}  // namespace

player::LessonSession* Player_Session() { return SessionSlot().get(); }

bool Player_LessonRunning() { return SessionSlot() && SessionSlot()->running; }

lessonfile::LessonHost& Lsn_LessonHost() {
    static PlayerLessonHost host({});
    host = PlayerLessonHost(SessionSlot() ? SessionSlot()->Path() : std::filesystem::path());
    return host;
}

std::string PathWithoutExtension(const std::string& path) { return std::string(base::WithoutExtension(path)); }

std::wstring Lsn_TitleName(const std::filesystem::path& lessonPath) {
    std::wstring name = player::LessonSession(lessonPath).WithoutExtension().wstring();
    if (!name.empty()) CharUpperBuffW(name.data(), DWORD(name.size()));
    return name;
}

player::TaskList* Player_RunningTasks() {
    player::LessonSession* session = Player_Session();
    return session && session->running && session->tasks.Exists() ? &session->tasks : nullptr;
}

int Lsn_Start(const std::filesystem::path& path) {
    try {
        PlayerState& p = Player();
        if (path.empty()) return 0;
        ovw::WaitCursor wait;

        // The lesson runs from here: its load may show boxes (the User Information dialog), and closing the
        // player from one of them ends it.
        const std::shared_ptr<player::LessonSession> session = std::make_shared<player::LessonSession>(path);
        SessionSlot() = session;
        session->running = true;
        PlayerLessonHost host(path, session.get());
        const bool loaded = Lsn_Load(path, host, &session->loaded);
        if (SessionSlot() != session || !session->running) return 0;   // ended or replaced from a box of the load
        if (!loaded) {
            session->running = false;
            return 0;
        }
        if (!player::BuildTaskTable(session->loaded, &session->tasks)) {
            host.QuitLesson();
            session->running = false;
            return 0;
        }
        const lessonfile::LoadedLesson& lesson = session->loaded;
        // The windows, the flow, the answers and the media take the lesson's session until its end.
        LessonWindows_StartLesson(*session);
        // The lesson's language becomes current, with its keyboard: the student types in it from the start.
        // The student's own language comes back when the lesson ends.
        session->languageBefore = GetCurrentLangOffset();
        if (session->languageBefore == 0xFFFF) session->languageBefore = 0;
        Player_UseLessonLanguage(lesson.header.keyboardLanguage);
        Flow_StartLesson(*session);
        Answers_StartLesson(*session);
        Media_StartLesson(*session);
        Speech_StartLesson(*session);

        p.authorTexts.loaded = false;
        Lsn_LoadFeedback();

        HWND question = Wnd_Create(kQuestionWindow, -1, p.main);
        Lsn_SetCurrentWindow(question);
        if (question) ShowWindow(question, SW_SHOW);

        // The title names the lesson: its path without the extension, in capitals.
        const std::wstring title = player::ResourceString(IDS_PLAYER_TITLE) + L" : " + Lsn_TitleName(path);
        SetWindowTextW(p.main, title.c_str());

        if (p.chineseStatus) ShowWindow(p.chineseStatus, IsLangChinese() ? SW_SHOWNA : SW_HIDE);
        return 1;
    } catch (...) {
        // A start that failed half way is taken down as an end is: nothing keeps the session it was handed.
        if (SessionSlot()) SessionSlot()->running = false;
        Lsn_End();
        return 0;
    }
}

int Lsn_End() {
    try {
        PlayerState& p = Player();
        player::LessonSession* session = Player_Session();
        const bool running = session && session->running;
        ovw::WaitCursor wait;
        // The clip end watch, the wait limit's and the wait command's timers; the media devices close.
        KillTimer(p.main, kTimerMedia);
        Clip_Halt();
        Media_Reset();
        Clip_Reset();
        KillTimer(p.main, kTimerWaitLimit);
        KillTimer(p.main, kTimerWaitCommand);
        // The answer field, the time limit's timers, a running WAIT and the lesson's variables end with the lesson.
        Answers_EndLesson();
        Flow_EndLesson();
        Speech_EndLesson();

        if (session) {
            Player_RestoreLanguage(session->languageBefore);
            session->languageBefore = 0xFFFF;
        }

        // One records line for a lesson that ran; a second end of the same lesson adds none.
        if (running) {
            ++p.recordsWritten;
            WriteLessonRecord(session->progress.attempted, session->progress.answered);
            ResetCaptureCounters();
        }
        EndTranscript();

        p.runRange.Clear();

        Popup_Destroy();
        LessonWindows_DestroyAll();
        if (session) {
            session->running = false;
            session->tasks.FreeBodies();
            session->tasks.Free();
        }
        p.authorTexts.ReleaseForLessonEnd();

        SetWindowTextW(p.main, player::ResourceString(IDS_PLAYER_TITLE).c_str());
        InvalidateRect(p.main, nullptr, TRUE);
        if (p.mediaBar) ShowWindow(p.mediaBar, SW_HIDE);
        return 1;
    } catch (...) {
        return 1;
    }
}

// ---- The author's texts

void Lsn_LoadFeedback() {
    PlayerState& p = Player();
    if (p.authorTexts.loaded) return;
    p.authorTexts.loaded = true;
    p.authorTexts.Clear();
    ovw::Handle file(CreateFileA("Userint.mle", GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING, 0, nullptr));
    if (!file.Ok()) return;
    std::vector<uint8_t> bytes(player::kFeedbackMaxChars * 2);
    DWORD got = 0;
    const BOOL ok = ReadFile(file.Get(), bytes.data(), DWORD(bytes.size()), &got, nullptr);
    file.Close();
    if (!ok) return;
    player::ParseAuthorTexts(player::FeedbackFileText(bytes.data(), got), &p.authorTexts);
}

size_t Fb_RandomIndex(size_t count) {
    if (count == 0) return 0;
    std::srand(unsigned(std::time(nullptr)));
    return size_t(std::rand()) % count;
}

const char16_t* Fb_RandomCorrect() {
    const auto& list = Player().authorTexts.correct;
    return list.empty() ? nullptr : list[Fb_RandomIndex(list.size())].c_str();
}

const char16_t* Fb_RandomIncorrect() {
    const auto& list = Player().authorTexts.incorrect;
    return list.empty() ? nullptr : list[Fb_RandomIndex(list.size())].c_str();
}

const std::u16string* Fb_Text(int section) { return Player().authorTexts.Text(section); }

// ---- Chained blocks: a header in front of each block's data.

namespace {
struct BlockHeader {
    HGLOBAL handle;
    void* next;
    void* data;
};

BlockHeader* HeaderOf(void* data) {
    return reinterpret_cast<BlockHeader*>(static_cast<char*>(data) - sizeof(BlockHeader));
}
}  // namespace

void* Blk_New(size_t size) {
    const size_t rounded = size < 4 ? 4 : (size + 3) & ~size_t(3);
    if (rounded < size) return nullptr;
    HGLOBAL h = GlobalAlloc(GMEM_MOVEABLE | GMEM_ZEROINIT, sizeof(BlockHeader) + rounded);
    if (!h) return nullptr;
    auto* header = static_cast<BlockHeader*>(GlobalLock(h));
    if (!header) {
        GlobalFree(h);
        return nullptr;
    }
    header->handle = h;
    header->next = nullptr;
    header->data = header + 1;
    return header->data;
}

void* Blk_Chain(size_t size, void* data) {
    if (!data) return nullptr;
    BlockHeader* last = HeaderOf(data);
    while (last->next) last = HeaderOf(last->next);
    void* fresh = Blk_New(size);
    if (!fresh) return nullptr;
    std::memset(fresh, 0xBB, size < 4 ? 4 : (size + 3) & ~size_t(3));
    last->next = fresh;
    return fresh;
}

int Blk_FreeChain(void* data) {
    while (data) {
        BlockHeader* header = HeaderOf(data);
        void* next = header->next;
        HGLOBAL h = header->handle;
        GlobalUnlock(h);
        if ((GlobalFlags(h) & GMEM_LOCKCOUNT) != 0 || GlobalFree(h) != nullptr) return 1;
        data = next;
    }
    return 0;
}
