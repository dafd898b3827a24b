#include "player/app/core/MenuStates.h"

#include "lessonfile/core/TaskFlags.h"
#include "player/windows/core/LessonWindowKinds.h"
#include "resources/ovres/OvresIds.h"

namespace player {

using namespace lessonfile::flags;

MenuStates DecideMenuStates(const MenuInputs& in, bool deadKeyIsF2) {
    MenuStates out;
    out.allEnabled = !in.locked;
    auto enable = [&out](unsigned id, bool on) { out.items.push_back({id, on, std::nullopt}); };
    auto check = [&out](unsigned id, bool on, bool checked) { out.items.push_back({id, on, checked}); };
    if (in.locked) {
        // A WAIT or a walk can last long: the lesson can still be quit and the program left.
        if (!in.waiting) {
            enable(IDM_QUIT_LESSON, in.lessonRunning);
            enable(IDM_EXIT, true);
        }
        return out;
    }
    out.addAccent = deadKeyIsF2;
    out.authorHelpText = true;
    const bool running = in.lessonRunning;
    // The Japanese dictionary is a feature this player does not have: its item stays gray rather than do nothing.
    enable(IDM_JAPANESE_DICTIONARY, false);
    // Play Video with a video clip open, Play Audio with a sound ready to play again; the Media Controls item
    // with either, checked while its window shows.
    enable(IDM_PLAY_VIDEO, running && in.videoOpen);
    enable(IDM_PLAY_AUDIO, running && in.audioReady);
    check(IDM_MEDIA_CONTROLS, in.mediaBar && (in.videoOpen || in.audioReady), in.mediaBar && in.mediaBarShown);
    enable(IDM_UNICODE_BROWSER, !in.browserOpen);
    // The lesson's own commands act only while a lesson runs.
    const uint32_t flags = running ? in.taskFlags : 0;
    enable(IDM_QUIT_LESSON, running);
    enable(IDM_POPUP_EDIT, running);
    enable(IDM_CLOSE_EDIT, running);
    // Saving and copying a window's text, unless the settings turn them off.
    const bool saving = running && in.saveAllowed;
    enable(IDM_SAVE_AS, saving);
    enable(IDM_COPY_WINDOW, saving);
    // Dictionary Mode hands the text on to the composition editor: gray without one beside the player.
    enable(IDM_DICTIONARY_MODE, saving && in.composer);
    enable(IDM_DIRECTIONS, running && in.directions);
    enable(IDM_GIVE_UP, running && (flags & kTaskGiveUpAllowed) != 0);
    enable(IDM_PASS_BACK, running && (flags & kTaskPassAllowed) != 0);
    enable(IDM_PASS_FORWARD, running && (flags & kTaskPassAllowed) != 0);
    enable(IDM_PREVIOUS_ANSWER, running);
    enable(IDM_LOOK_UP_WORD, running);
    for (unsigned id = IDM_CHINESE_RESELECT; id <= IDM_CHINESE_DISK_MODE; ++id) enable(id, in.chinese);
    check(IDM_CHINESE_STATUS, in.chinese, in.chineseStatusShown);
    // Hanja and Hangul conversion for the Korean languages (script ids 21 to 30).
    const bool korean = in.scriptId >= 21 && in.scriptId <= 30;
    enable(IDM_HANJA_TO_HANGUL, korean);
    enable(IDM_HANGUL_TO_HANJA, korean);
    for (unsigned n = 1; n <= 10; ++n) enable(TutorialMenuId(n), running && in.tutorialText[n - 1]);
    enable(IDM_AUTHOR_HELP, in.authorHelp);
    return out;
}

bool TaskRefusesCommand(unsigned command, uint32_t taskFlags) {
    if (command == IDM_GIVE_UP) return !(taskFlags & kTaskGiveUpAllowed);
    if (command == IDM_PASS_BACK || command == IDM_PASS_FORWARD) return !(taskFlags & kTaskPassAllowed);
    return false;
}

}  // namespace player
