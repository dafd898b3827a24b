// The lesson start and end, the author's feedback texts of the lesson and the chained block allocator.
#include "resources/ovres/OvresIds.h"
#include "player/app/win/Player.h"
#include "player/app/win/Records.h"

#include "player/lesson/win/LessonFiles.h"
#include "player/answers/win/Answers.h"
#include "player/flow/win/LessonFlow.h"
#include "player/media/win/Media.h"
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

// What the lesson reader needs of the player.
class PlayerLessonHost : public lessonfile::LessonHost {
public:
    explicit PlayerLessonHost(std::filesystem::path path) : path_(std::move(path)) {}

    void ShowMessage(uint16_t id, const std::string& arg, const std::string& detail) override {
        // The resource text takes the argument in place of its "%s"; the argument is never a format.
        std::string text = player::ResourceStringA(id);
        const size_t at = text.find("%s");
        if (at != std::string::npos) text.replace(at, 2, arg);
        if (!detail.empty()) text += "\n" + detail;
        PlayerMessageBox(Player().main, text.c_str(), MAKEINTRESOURCEA(IDS_PLAYER_TITLE), MB_OK | MB_ICONEXCLAMATION);
    }
    void QuitLesson() override { PostMessageW(Player().main, WM_COMMAND, IDM_QUIT_LESSON, 0); }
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
};

}  // namespace

lessonfile::LessonHost& Lsn_LessonHost() {
    static PlayerLessonHost host({});
    host = PlayerLessonHost(Lesson().session ? Lesson().session->Path() : std::filesystem::path());
    return host;
}

std::string PathWithoutExtension(const std::string& path) { return std::string(base::WithoutExtension(path)); }

std::wstring Lsn_TitleName(const std::filesystem::path& lessonPath) {
    std::wstring name = player::LessonSession(lessonPath).WithoutExtension().wstring();
    if (!name.empty()) CharUpperBuffW(name.data(), DWORD(name.size()));
    return name;
}

player::TaskList* Player_RunningTasks() {
    PlayerState& p = Player();
    return p.lessonRunning && p.session && p.session->tasks.Exists() ? &p.session->tasks : nullptr;
}

int Lsn_Start(const std::filesystem::path& path) {
    try {
        PlayerState& p = Player();
        if (path.empty()) return 0;
        ovw::WaitCursor wait;
        p.lessonRunning = true;
        p.authorHelp.clear();
        p.authorHelpTopic = -1;

        auto session = std::make_unique<player::LessonSession>(path);
        PlayerLessonHost host(path);
        if (!Lsn_Load(path, host, &session->loaded)) {
            p.lessonRunning = false;
            return 0;
        }
        if (!player::BuildTaskTable(session->loaded, &session->tasks)) {
            host.QuitLesson();
            p.lessonRunning = false;
            return 0;
        }
        const lessonfile::LoadedLesson& lesson = session->loaded;
        p.session = std::move(session);
        Lesson().tasks = &p.session->tasks;
        Lesson().session = p.session.get();
        // The lesson's language becomes current, with its keyboard: the student types in it from the start.
        // The student's own language comes back when the lesson ends.
        p.languageBeforeLesson = GetCurrentLangOffset();
        if (p.languageBeforeLesson == 0xFFFF) p.languageBeforeLesson = 0;
        Player_UseLessonLanguage(lesson.header.keyboardLanguage);
        Flow_StartLesson(lesson.variables, lesson.header.ScoreMode());
        Answers_StartLesson();

        p.authorTexts.loaded = false;
        p.recordsOn = true;
        Lsn_LoadFeedback();

        std::memset(Lesson().tutorialTitles, 0, sizeof Lesson().tutorialTitles);
        HWND question = Wnd_Create(kQuestionWindow, -1, p.main);
        Lsn_SetCurrentWindow(question);
        if (question) ShowWindow(question, SW_SHOW);

        // The title names the lesson: its path without the extension, in capitals.
        const std::wstring title = player::ResourceString(IDS_PLAYER_TITLE) + L" : " + Lsn_TitleName(path);
        SetWindowTextW(p.main, title.c_str());

        if (p.chineseStatus) ShowWindow(p.chineseStatus, IsLangChinese() ? SW_SHOWNA : SW_HIDE);
        return 1;
    } catch (...) {
        Player().lessonRunning = false;
        return 0;
    }
}

int Lsn_End() {
    try {
        PlayerState& p = Player();
        ovw::WaitCursor wait;
        // The clip end watch, the wait limit's and the wait command's timers; the media devices close.
        KillTimer(p.main, kTimerMedia);
        Clip_Halt();
        Media_Reset();
        Clip_Reset();
        KillTimer(p.main, kTimerWaitLimit);
        KillTimer(p.main, kTimerWaitCommand);
        p.waitCommand = false;
        // The answer field, the time limit's timers, a running WAIT and the lesson's variables end with the lesson.
        Answers_EndLesson();
        Flow_EndLesson();

        Player_RestoreLanguage(p.languageBeforeLesson);
        p.languageBeforeLesson = 0xFFFF;

        // One records line for a lesson that ran; a second end of the same lesson adds none.
        if (p.lessonRunning && p.recordsOn) {
            ++p.recordsWritten;
            const player::flow::LessonProgress& progress = Flow_Progress();
            WriteLessonRecord(progress.attempted, progress.answered);
            ResetCaptureCounters();
        }
        p.recordsOn = true;
        EndTranscript();

        p.runRange.Clear();

        LessonState& s = Lesson();
        Popup_Destroy();
        LessonWindows_DestroyAll();
        p.lessonRunning = false;

        s.tasks = nullptr;
        if (p.session) {
            p.session->tasks.FreeBodies();
            p.session->tasks.Free();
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
