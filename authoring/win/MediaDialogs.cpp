// The media and speech commands of the authoring program: the audio clip dialog, the video clip dialog with its
// size, crop and position dialogs, and the speech command dialog. Each builds a command from its settings and
// inserts it on a line of its own at the caret of the text being edited: the open task dialog's directions or
// answer text, else the active pane.
#include "authoring/win/AuthoringCommands.h"

#include <mmsystem.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <optional>
#include <string>

#include "base/core/AnsiText.h"
#include "editor/host/win/AuthorHost.h"
#include "authoring/win/CommandDialogs.h"
#include "compat/win/DialogFields.h"
#include "resources/editorset/EditorSetIds.h"
#include "clipdesk/win/MciNames.h"
#include "authoring/core/MediaCommands.h"
#include "authoring/win/MediaDialogs.h"
#include "suite/ovarc/MediaDialogIds.h"
#include "editor/mle/win/MleWindow.h"
#include "authoring/core/NodeTypes.h"
#include "editor/shell/win/Shell.h"
#include "editor/shell/win/ShellDialogs.h"
#include "editor/shell/win/ShellState.h"
#include "authoring/win/TaskPanes.h"
#include "compat/win/WindowProc.h"
#include "authoring/win/ZelauthShell.h"

namespace {

using namespace ovauthor;

constexpr int kHelpContext = 1;
// One character less than the record's name field; it limits both typing in the dialogs and
// reading back from them.
constexpr size_t kMaxClipName = kClipNameCapacity - 1;

// Dereferences the root without a test, so a lesson with a root node must exist before a dialog
// here opens.
LessonNode& Root() { return *ZelauthLesson().root; }

// ---- The text being edited and its node ----

// Inserts the command at the target's caret, on a new line when the caret is not at a line's start; false
// when there is no target (the dialog then stays open).
bool InsertAtCommandTarget(const std::u16string& text) {
    // Nothing is touched before the target is known, so a false return leaves the text as it was
    // and the user can try again.
    HWND target = GetCommandTarget(false);
    if (!target) return false;
    if (uint32_t(Mle_GetCaret(target)) != 0) SendMessageW(target, WM_CHAR, 13, 0);
    // Read again, because the line break has moved the caret; the position tested above would put
    // the command on the old line.
    const uint64_t caret = Mle_GetCaret(target);
    // An empty text skips the replacement, yet the target is still marked as modified and the call
    // counts as done.
    if (!text.empty())
        Mle_Replace(target, int32_t(uint32_t(caret)), int32_t(caret >> 32), 0, 0,
                    reinterpret_cast<const WCHAR*>(text.c_str()), uint32_t(text.size()), 0, nullptr, 0x10);
    SetModifiedMarker(target, 1);
    SetFocus(target);
    return true;
}

// The index counts from 0 and the number shown to the author from 1, so index 0 is task 1.
unsigned CurrentTaskNumber() { return unsigned(GetCurrentTaskIndex(Root()) + 1); }

// ---- MCI: the kind of a clip file's media ----

bool OpenMciTypeOnly(const std::wstring& device, MCIDEVICEID* id) {
    // Opens the device by its type name alone, with no file element, which is enough to ask for
    // its capabilities. MCI returns 0 for success, so any other value is a failure, and *id is
    // written only on success.
    MCI_OPEN_PARMSW open{};
    open.lpstrDeviceType = device.c_str();
    if (mciSendCommandW(0, MCI_OPEN, MCI_OPEN_TYPE | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&open))) return false;
    *id = open.wDeviceID;
    return true;
}

// Asks an open device for its MCI device type. *type is written only on success, so callers must
// check the result before using it.
bool GetMciTypeCode(MCIDEVICEID id, DWORD* type) {
    if (!id) return false;
    MCI_GETDEVCAPS_PARMS caps{};
    caps.dwItem = MCI_GETDEVCAPS_DEVICE_TYPE;
    if (mciSendCommandW(id, MCI_GETDEVCAPS, MCI_GETDEVCAPS_ITEM | MCI_WAIT, reinterpret_cast<DWORD_PTR>(&caps)))
        return false;
    *type = caps.dwReturn;
    return true;
}

// Setting the id to 0 makes a second call harmless, and an id that was never opened is skipped.
void CloseMciDevice(MCIDEVICEID* id) {
    if (*id) mciSendCommandW(*id, MCI_CLOSE, MCI_WAIT, 0);
    *id = 0;
}

// The lookup that ClipNamesOfKind uses to sort clips by kind: it derives the device name from the
// media name, opens that device, asks its type and closes it again. No value means that the device
// did not open or did not tell its type.
std::optional<uint32_t> MediaDeviceType(const std::string& mediaName) {
    MCIDEVICEID id = 0;
    if (!OpenMciTypeOnly(base::WidenAnsi(clipdesk::DeviceNameOf(mediaName)), &id)) return std::nullopt;
    DWORD type = 0;
    const bool known = GetMciTypeCode(id, &type);
    // Closed before the result is tested, so that a failed query does not leave the device open.
    CloseMciDevice(&id);
    if (!known) return std::nullopt;
    return uint32_t(type);
}

// Adds the clip names of the lesson's clip file whose media are of the kind to combo box 100; 0 when the
// lesson has no file name yet or its clip file cannot be read.
int FillClipList(HWND dialog, const char* suffix, MediaKind kind) {
    const std::filesystem::path& lesson = ZelauthLesson().fileName;
    const std::u8string u8 = lesson.u8string();
    // LessonClipFilePath works on plain char strings, so the path goes through it as UTF-8 bytes.
    // Turning them back into a u8string makes filesystem::path decode them as UTF-8; from a plain
    // string it would use the ANSI code page and could miss names with other letters.
    const std::string path = LessonClipFilePath(std::string(u8.begin(), u8.end()), suffix);
    if (path.empty()) return 0;
    std::ifstream in(std::filesystem::path(std::u8string(path.begin(), path.end())), std::ios::binary);
    if (!in) return 0;
    const std::string text((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
    // The temporary wide string lives until the end of the statement, and SendDlgItemMessageW does
    // not return before the combo box has handled it.
    for (const std::string& name : ClipNamesOfKind(text, kind, MediaDeviceType))
        SendDlgItemMessageW(dialog, IDC_CLIP_NAME, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(base::WidenAnsi(name).c_str()));
    return 1;
}

// ---- Controls ----

class WinControls : public DialogControls {
public:
    // Puts a real dialog behind the DialogControls interface, so that VideoInitialEnabling,
    // VideoClicked and AudioClicked can work without window handles. It holds nothing but the
    // handle, so the handlers make a new one for each message.
    explicit WinControls(HWND dialog) : d_(dialog) {}
    bool Checked(int id) const override { return IsDlgButtonChecked(d_, id) == BST_CHECKED; }
    void Check(int id, bool on) override { CheckDlgButton(d_, id, on ? BST_CHECKED : BST_UNCHECKED); }
    void Enable(int id, bool on) override { EnableDlgItem(d_, id, on); }

private:
    HWND d_;
};

// The button of a group's lowest set bit is checked.
void CheckLowestBit(HWND dialog, int first, int count, uint16_t bits) {
    // Bits 0x06 in a group of 4 check the second button, first + 1, and bit 2 is ignored. With no
    // bit set inside the group, the buttons stay as they are.
    for (int b = 0; b < count; ++b)
        if (bits & (1u << b)) {
            CheckRadioButton(dialog, first, first + count - 1, first + b);
            return;
        }
}

// The reverse of CheckLowestBit: the third button of a group gives 0x04. A group with nothing
// checked gives 0, which is what the display and place groups yield after Customise has cleared
// them.
uint16_t GroupBits(HWND dialog, int first, int count) {
    uint16_t bits = 0;
    for (int b = 0; b < count; ++b)
        if (IsDlgButtonChecked(dialog, first + b) == BST_CHECKED) bits |= uint16_t(1u << b);
    return bits;
}

// The checked button of a group, 0 for none.
int CheckedButton(HWND dialog, int first, int last) {
    for (int id = first; id <= last; ++id)
        if (IsDlgButtonChecked(dialog, id) == BST_CHECKED) return id;
    return 0;
}

std::string Field8(HWND dialog, int id, size_t max) { return base::NarrowAnsi(ovw::FieldText(dialog, id, max)); }
void SetField8(HWND dialog, int id, const std::string& text) {
    SetDlgItemTextW(dialog, id, base::WidenAnsi(text).c_str());
}

// The clip node a dialog works on: the one under the pane's node, or the one it made on opening, which it owns
// itself when there is no node to hang it under.
struct ClipHolder {
    // May be null when no pane node is active; the clip then hangs under own.
    LessonNode* parent = nullptr;
    // A borrowed pointer: the node belongs to parent's tree or to own, so it must be cleared
    // whenever that node is removed.
    LessonNode* clip = nullptr;
    NodePtr own;

    // What a clip made on opening hangs under: the pane's node, else a node of the dialog's own.
    LessonNode& Holder() {
        // The dialog's own node is made on first use and kept, so repeated calls return the same
        // holder.
        if (parent) return *parent;
        if (!own) own = NodeCreate(kLessonTextNode);
        return *own;
    }
    // Takes the clip out of whichever tree holds it. That includes a clip that was in the lesson
    // before the dialog opened, when the author empties the dialog. The pointer is cleared last
    // because the node it names is gone.
    void Remove() {
        if (parent && clip) NodeRemoveChild(*parent, clip);
        own.reset();
        clip = nullptr;
    }
};

// What the audio and video dialogs share: the clip they work on, made on opening when the command asks for a
// new one (parameter 1), the task whose media the pane's title sums up, and how they end.
template <class T>
class ClipDialog : public ovw::DialogObject<T> {
public:
    // DoMediaCommand passes 1 when the pane has no clip of this kind yet and 0 when there is one
    // to edit.
    ClipDialog(HWND dialog, LPARAM parameter) : ovw::DialogObject<T>(dialog), newClip_(parameter == 1) {}

protected:
    // Nothing to insert: the clip goes and the dialog ends.
    void Drop() {
        h_.Remove();
        // End belongs to a base class that depends on T, so it has to be called through this-> to
        // be found.
        this->End(0);
    }

    // The command is inserted. It is the clip's whole record in the lesson: a clip made on opening goes again
    // (with its default record it would name no clip), and the title then names what the text holds.
    void Inserted() {
        if (newClip_) h_.Remove();
        ShowPaneMediaSummary(task_, CurrentTaskNumber());
        this->End(0);
    }

    // Cancel keeps an earlier clip unless the dialog was emptied; a clip made on opening goes.
    void Cancel(bool nothingChosen) {
        // Three cases: a new clip is dropped, an existing clip is dropped if the dialog was
        // emptied, and otherwise the clip stays and the result is 1. Since Drop ends with 0, a
        // result of 0 does not prove that a command was inserted.
        if (newClip_ || nothingChosen) Drop();
        else this->End(1);
    }

    bool newClip_;
    // Set in OnInitDialog and used by Inserted for the pane's title.
    LessonNode* task_ = nullptr;
    ClipHolder h_;
};

// ---- The video's size, crop and position dialogs ----

// Edits `count` numbers of the clip's record from `offset` in fields 701 on; OK stores them at once.
class VideoValuesDialog {
public:
    // The dialog parameter is the clip node itself, passed by SubDialog. With a null clip the
    // loops below do nothing and the dialog merely opens and closes.
    VideoValuesDialog(HWND dialog, LPARAM clip) : d_(dialog), clip_(reinterpret_cast<LessonNode*>(clip)) {}
    virtual ~VideoValuesDialog() = default;

    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM) {
        if (msg == WM_INITDIALOG) {
            // Field i shows the 16-bit number at Offset() + 2 * i. In the crop dialog the third
            // field, IDC_FIELD_1 + 2, therefore belongs to kCrop + 4, and the field ids must be
            // consecutive.
            for (size_t i = 0; i < Count() && clip_; ++i)
                SetDlgItemInt(d_, IDC_FIELD_1 + int(i), clip_->U16At(Offset() + 2 * i), FALSE);
            return TRUE;
        }
        if (msg != WM_COMMAND) return FALSE;
        switch (LOWORD(wp)) {
        case IDOK:
            for (size_t i = 0; i < Count() && clip_; ++i) {
                BOOL ok = FALSE;
                const UINT v = GetDlgItemInt(d_, IDC_FIELD_1 + int(i), &ok, FALSE);
                // An empty or unreadable field is stored as 0, and so is a number too large for 16
                // bits: 70000 becomes 0, where a plain cast would have left 4464.
                clip_->SetU16At(Offset() + 2 * i, ok && v <= 0xFFFF ? uint16_t(v) : 0);
            }
            EndDialog(d_, 0);
            return TRUE;
        case IDCANCEL: EndDialog(d_, 1); return TRUE;
        case IDC_MEDIA_HELP: ShowHelpTopic(kHelpContext, HelpTopic()); return TRUE;
        }
        return FALSE;
    }

protected:
    // The derived classes differ only in these three answers, which pick the part of the record to
    // edit and the help topic. Count() must not run past that part, as the values are written back
    // unchecked.
    virtual size_t Offset() const = 0;
    virtual size_t Count() const = 0;
    virtual ULONG_PTR HelpTopic() const = 0;

private:
    HWND d_;
    LessonNode* clip_;
};

// Edits the four numbers that IsFullRect later tests to decide whether the display and place
// buttons apply.
class VideoSizeDialog : public VideoValuesDialog {
public:
    using VideoValuesDialog::VideoValuesDialog;
    size_t Offset() const override { return video::kRect; }
    size_t Count() const override { return 4; }
    ULONG_PTR HelpTopic() const override { return 210; }
};
class VideoCropDialog : public VideoValuesDialog {
public:
    using VideoValuesDialog::VideoValuesDialog;
    size_t Offset() const override { return video::kCrop; }
    size_t Count() const override { return 4; }
    ULONG_PTR HelpTopic() const override { return 211; }
};
// Two numbers instead of four; VideoDialog::Specify treats both being 0 as no position.
class VideoPositionDialog : public VideoValuesDialog {
public:
    using VideoValuesDialog::VideoValuesDialog;
    size_t Offset() const override { return video::kPosition; }
    size_t Count() const override { return 2; }
    ULONG_PTR HelpTopic() const override { return 212; }
};

// The full rectangle is 0, 0, 100, 100 in four successive 16-bit numbers. A record holding 0, 0,
// 50, 100 is a customised size.
bool IsFullRect(const LessonNode& clip, size_t offset) {
    return clip.U16At(offset) == 0 && clip.U16At(offset + 2) == 0 && clip.U16At(offset + 4) == 100 &&
           clip.U16At(offset + 6) == 100;
}

// ---- The video dialog ----

class VideoDialog : public ClipDialog<VideoDialog> {
public:
    using ClipDialog::ClipDialog;

    INT_PTR OnInitDialog() {
        task_ = GetCurrentTask(Root());
        h_.parent = GetActivePaneNode();
        if (newClip_) {
            // Holder() supplies a node even when no pane node is active, so a new clip has a place
            // to hang in either case.
            h_.clip = &NewVideoClip(h_.Holder());
        } else {
            // There may be no such clip, so everything below that reads the record tests the
            // pointer first.
            h_.clip = FirstChildOfType(h_.parent, kVideoClip);
            if (h_.clip) SetField8(dialog_, IDC_CLIP_NAME, h_.clip->Text8At(video::kName, kClipNameCapacity));
        }
        if (h_.clip) {
            // Each button group is stored as a bit mask with one bit per button, in id order; Ok
            // writes the masks back with the same first ids and counts.
            CheckLowestBit(dialog_, IDC_VIDEO_PLACE_FIRST, 7, h_.clip->U16At(video::kPlayback));
            CheckLowestBit(dialog_, IDC_VIDEO_DISPLAY_FIRST, 4, h_.clip->U16At(video::kDisplay));
            CheckLowestBit(dialog_, IDC_VIDEO_SOURCE_FIRST, 3, h_.clip->U16At(video::kSource));
            CheckLowestBit(dialog_, IDC_VIDEO_SOUND_FIRST, 4, h_.clip->U16At(video::kSound));
            CheckLowestBit(dialog_, IDC_VIDEO_CONTROLS_FIRST, 2, h_.clip->U16At(video::kControls));
        }
        EnableDlgItem(dialog_, IDC_VIDEO_SPARE_1, FALSE);
        EnableDlgItem(dialog_, IDC_VIDEO_SPARE_2, FALSE);
        SendDlgItemMessageW(dialog_, IDC_CLIP_NAME, CB_LIMITTEXT, kMaxClipName, 0);
        FillClipList(dialog_, ".mmd", MediaKind::kVideo);
        WinControls c(dialog_);
        // Comes after the buttons have been set, so that their checked state can be read through
        // c.
        VideoInitialEnabling(c, newClip_);
        return TRUE;
    }

    INT_PTR OnCommand(int id, int) {
        WinControls c(dialog_);
        // Clicks in the button groups go to VideoClicked and do not reach the switch below. The
        // second range runs from the place group through the controls group and takes in the ids
        // between them.
        if ((id >= IDC_VIDEO_DISPLAY_FIRST && id <= IDC_VIDEO_DISPLAY_LAST) ||
            (id >= IDC_VIDEO_PLACE_FIRST && id <= IDC_VIDEO_CONTROLS_LAST)) {
            VideoClicked(c, id);
            return TRUE;
        }
        switch (id) {
        case IDC_VIDEO_CUSTOMISE: Customise(); return TRUE;
        case IDC_VIDEO_CROP: SubDialog(IDD_VIDEO_CROP, ovw::DialogProc<VideoCropDialog>); return TRUE;
        case IDC_VIDEO_SPECIFY: Specify(); return TRUE;
        case IDC_MEDIA_HELP: ShowHelpTopic(kHelpContext, 209); return TRUE;
        case IDOK: Ok(); return TRUE;
        case IDCANCEL: Cancel(NameEmpty()); return TRUE;
        }
        return FALSE;
    }

private:
    bool NameEmpty() const { return ovw::FieldText(dialog_, IDC_CLIP_NAME, kMaxClipName).empty(); }

    INT_PTR SubDialog(int id, DLGPROC procedure) {
        // The same result as a cancelled dialog, as there is no record to edit.
        if (!h_.clip) return 1;
        return DialogBoxParamW(Shell().resources, MAKEINTRESOURCEW(id), dialog_, procedure,
                               reinterpret_cast<LPARAM>(h_.clip));
    }

    // A customised size takes the place of the display and place buttons; back at full size they return.
    void Customise() {
        SubDialog(IDD_RECTANGLE, ovw::DialogProc<VideoSizeDialog>);
        if (!h_.clip) return;
        // The record decides, not the dialog's result, so cancelling while a customised size is
        // already stored leaves the buttons cleared.
        if (!IsFullRect(*h_.clip, video::kRect)) {
            // Remembered only when a button is checked. On a second visit the buttons are already
            // cleared, and storing 0 then would lose the choice to be restored later.
            if (int b = CheckedButton(dialog_, IDC_VIDEO_DISPLAY_FIRST, IDC_VIDEO_DISPLAY_LAST)) rememberedDisplay_ = b;
            if (int b = CheckedButton(dialog_, IDC_VIDEO_PLACE_FIRST, IDC_VIDEO_PLACE_LAST)) rememberedPlace_ = b;
            // One loop clears both groups, which relies on the place ids following the display
            // ids.
            for (int id = IDC_VIDEO_DISPLAY_FIRST; id <= IDC_VIDEO_PLACE_LAST; ++id)
                CheckDlgButton(dialog_, id, BST_UNCHECKED);
        } else if (rememberedDisplay_ && rememberedPlace_) {
            // Reached at full size with both buttons remembered; if nothing was cleared before,
            // the current buttons stay.
            CheckRadioButton(dialog_, IDC_VIDEO_DISPLAY_FIRST, IDC_VIDEO_DISPLAY_LAST, rememberedDisplay_);
            CheckRadioButton(dialog_, IDC_VIDEO_PLACE_FIRST, IDC_VIDEO_PLACE_LAST, rememberedPlace_);
        }
    }

    // A position takes the place of the place buttons.
    void Specify() {
        SubDialog(IDD_VIDEO_POSITION, ovw::DialogProc<VideoPositionDialog>);
        if (!h_.clip) return;
        // A position of 0, 0 counts as none, and one number other than 0 is enough to make it a
        // position.
        if (h_.clip->U16At(video::kPosition) || h_.clip->U16At(video::kPosition + 2)) {
            // Shares rememberedPlace_ with Customise, so whichever dialog cleared the place
            // buttons first, the other can restore them.
            if (int b = CheckedButton(dialog_, IDC_VIDEO_PLACE_FIRST, IDC_VIDEO_PLACE_LAST)) rememberedPlace_ = b;
            for (int id = IDC_VIDEO_PLACE_FIRST; id <= IDC_VIDEO_PLACE_LAST; ++id)
                CheckDlgButton(dialog_, id, BST_UNCHECKED);
        } else if (rememberedPlace_) {
            CheckRadioButton(dialog_, IDC_VIDEO_PLACE_FIRST, IDC_VIDEO_PLACE_LAST, rememberedPlace_);
        }
    }

    // An empty name means there is nothing to insert, and the clip goes. Otherwise the settings
    // are gathered in a copy of the record and turned into command text. Without a target the
    // dialog stays open and h_.clip has not been changed here.
    void Ok() {
        const std::string name = Field8(dialog_, IDC_CLIP_NAME, kMaxClipName);
        if (name.empty()) return Drop();
        // The copy brings along the size, crop and position numbers, which the sub-dialogs have
        // already stored in h_.clip.
        NodePtr work = h_.clip ? NodeCopyTree(*h_.clip) : nullptr;
        if (!work) {
            NodePtr holder = NodeCreate(kLessonTextNode);
            // NewVideoClip returns a node that belongs to holder, and holder is destroyed at the
            // end of this block, so the default record has to be copied out.
            work = NodeCopyTree(NewVideoClip(*holder));
        }
        work->SetU16At(video::kPlayback, GroupBits(dialog_, IDC_VIDEO_PLACE_FIRST, 7));
        work->SetU16At(video::kDisplay, GroupBits(dialog_, IDC_VIDEO_DISPLAY_FIRST, 4));
        work->SetU16At(video::kSource, GroupBits(dialog_, IDC_VIDEO_SOURCE_FIRST, 3));
        work->SetU16At(video::kSound, GroupBits(dialog_, IDC_VIDEO_SOUND_FIRST, 4));
        work->SetU16At(video::kControls, GroupBits(dialog_, IDC_VIDEO_CONTROLS_FIRST, 2));
        work->SetText8At(video::kName, kClipNameCapacity, name);
        if (InsertAtCommandTarget(VideoCommandText(*work, KeywordTableStrings()))) Inserted();
    }

    // Button ids, with 0 for nothing remembered yet.
    int rememberedDisplay_ = 0, rememberedPlace_ = 0;
};

// ---- The audio dialog ----

class AudioDialog : public ClipDialog<AudioDialog> {
public:
    using ClipDialog::ClipDialog;

    INT_PTR OnInitDialog() {
        h_.parent = GetActivePaneNode();
        task_ = GetCurrentTask(Root());
        EnableDlgItem(dialog_, IDC_AUDIO_PLAYBACK, FALSE);
        if (newClip_) {
            // The new record gets its default file names from Strings(), and the fields below then
            // show them.
            h_.clip = &NewAudioClip(h_.Holder(), Strings());
        } else {
            h_.clip = FirstChildOfType(h_.parent, kAudioClip);
        }
        if (const LessonNode* clip = h_.clip) {
            if (!newClip_) SetField8(dialog_, IDC_CLIP_NAME, clip->Text8At(audio::kName, kClipNameCapacity));
            if (clip->U16At(audio::kPlayFile) & 1) CheckDlgButton(dialog_, IDC_AUDIO_PLAY_FILE, BST_CHECKED);
            CheckLowestBit(dialog_, IDC_AUDIO_MODE_FIRST, 5, clip->U16At(audio::kMode));
            // The seconds occupy a single byte of the record, so the field shows at most 255.
            SetDlgItemInt(dialog_, IDC_FIELD_2, clip->ByteAt(audio::kSeconds), FALSE);
            SetField8(dialog_, IDC_FIELD_1, clip->Text8At(audio::kRecordFile, kClipNameCapacity));
            // Two names lie one after the other from kText703: the first belongs to IDC_FIELD_3
            // and the second, kClipNameCapacity further on, to IDC_FIELD_4.
            SetField8(dialog_, IDC_FIELD_3, clip->Text8At(audio::kText703, kClipNameCapacity));
            if (!newClip_)
                SetField8(dialog_, IDC_FIELD_4, clip->Text8At(audio::kText703 + kClipNameCapacity, kClipNameCapacity));
            SetField8(dialog_, IDC_FIELD_5, clip->Text8At(audio::kPlayFileName, kClipNameCapacity));
        }
        if (newClip_) {
            // A new clip starts with all five fields disabled; after this, AudioClicked is the
            // call that receives the controls and can enable them.
            for (int id = IDC_FIELD_1; id <= IDC_FIELD_5; ++id) EnableDlgItem(dialog_, id, FALSE);
        } else {
            EnableDlgItem(dialog_, IDC_FIELD_3, FALSE);
            EnableDlgItem(dialog_, IDC_FIELD_4, FALSE);
            EnableDlgItem(dialog_, IDC_FIELD_5, IsDlgButtonChecked(dialog_, IDC_AUDIO_PLAY_FILE) == BST_CHECKED);
            // 0x08 is the bit of the fourth mode button. The record button and its two fields are
            // enabled only when the stored mode has it; without a clip they are disabled as well.
            const bool record = h_.clip && (h_.clip->U16At(audio::kMode) & 0x08);
            for (int id : {IDC_AUDIO_RECORD, IDC_FIELD_1, IDC_FIELD_2}) EnableDlgItem(dialog_, id, record);
        }
        SendDlgItemMessageW(dialog_, IDC_CLIP_NAME, CB_LIMITTEXT, kMaxClipName, 0);
        FillClipList(dialog_, ".mmd", MediaKind::kAudio);
        return TRUE;
    }

    INT_PTR OnCommand(int id, int) {
        // The range from the first mode button to the play-file box covers the buttons whose state
        // affects other controls, and AudioClicked deals with those.
        if (id >= IDC_AUDIO_MODE_FIRST && id <= IDC_AUDIO_PLAY_FILE) {
            WinControls c(dialog_);
            AudioClicked(c, id);
            return TRUE;
        }
        switch (id) {
        case IDC_MEDIA_HELP: ShowHelpTopic(kHelpContext, 213); return TRUE;
        case IDOK: Ok(); return TRUE;
        case IDCANCEL: Cancel(NothingChosen()); return TRUE;
        }
        return FALSE;
    }

private:

    static LessonStrings Strings() {
        LessonStrings s;
        // A resource string replaces the default in LessonStrings only if it is not empty, so a
        // string that is not found does not wipe out the default name.
        const std::string record = base::NarrowAnsi(ResString(IDS_AUDIO_RECORD_FILE));
        const std::string play = base::NarrowAnsi(ResString(IDS_AUDIO_PLAY_FILE));
        if (!record.empty()) s.audioRecordFile = record;
        if (!play.empty()) s.audioPlayFile = play;
        return s;
    }

    // A name is not required here as it is for video: a ticked play-file box or record button is
    // also something to insert. Both Ok and Cancel use this test to decide whether the clip goes.
    bool NothingChosen() const {
        return ovw::FieldText(dialog_, IDC_CLIP_NAME, kMaxClipName).empty() &&
               IsDlgButtonChecked(dialog_, IDC_AUDIO_PLAY_FILE) != BST_CHECKED &&
               IsDlgButtonChecked(dialog_, IDC_AUDIO_RECORD) != BST_CHECKED;
    }

    void Ok() {
        if (NothingChosen()) return Drop();
        // The record keeps its file names as 8-bit text: one the code page cannot spell is refused.
        std::string recordInto, playedBack, comparedWith, fileToPlay;
        // All four names are checked before a record is built, and the check stops at the first
        // one refused. The dialog then stays open with nothing inserted.
        if (!FileNameField8(dialog_, IDC_FIELD_1, kMaxClipName, &recordInto) ||
            !FileNameField8(dialog_, IDC_FIELD_3, kMaxClipName, &playedBack) ||
            !FileNameField8(dialog_, IDC_FIELD_4, kMaxClipName, &comparedWith) ||
            !FileNameField8(dialog_, IDC_FIELD_5, kMaxClipName, &fileToPlay))
            return;
        // Without a clip a bare node will do, because the fields that OnInitDialog reads are all
        // written below.
        NodePtr work = h_.clip ? NodeCopyTree(*h_.clip) : NodeCreate(kAudioClip);
        work->SetU16At(audio::kPlayFile, IsDlgButtonChecked(dialog_, IDC_AUDIO_PLAY_FILE) == BST_CHECKED ? 1 : 0);
        work->SetU16At(audio::kMode, GroupBits(dialog_, IDC_AUDIO_MODE_FIRST, 5));
        work->SetText8At(audio::kName, kClipNameCapacity, Field8(dialog_, IDC_CLIP_NAME, kMaxClipName));
        work->SetText8At(audio::kRecordFile, kClipNameCapacity, recordInto);
        // Seconds are kept in one byte: a longer recording is cut to the longest it can hold.
        BOOL ok = FALSE;
        const UINT seconds = GetDlgItemInt(dialog_, IDC_FIELD_2, &ok, FALSE);
        // The limit is applied before the cast: 300 is stored as 255, while a cast alone would
        // give 44. An unreadable or empty field gives 0.
        work->SetByteAt(audio::kSeconds, uint8_t(ok ? std::min<UINT>(seconds, 255) : 0));
        work->SetText8At(audio::kText703, kClipNameCapacity, playedBack);
        work->SetText8At(audio::kText703 + kClipNameCapacity, kClipNameCapacity, comparedWith);
        work->SetText8At(audio::kPlayFileName, kClipNameCapacity, fileToPlay);
        if (InsertAtCommandTarget(AudioCommandText(*work, KeywordTableStrings()))) Inserted();
    }

};

// ---- The speech command dialog ----

struct SpeechBox {
    int box;
    SpeechCommand command;
    int first, second;  // their fields, 0 for none
};
// Links each check box to its command and the controls that it enables. Ok files its entries by
// command, so the order of the rows does not matter there. A new command needs a row here to be
// enabled and read.
constexpr SpeechBox kSpeechBoxes[] = {
    {IDC_SPEECH_CONFIG, kSpeechConfig, IDC_FIELD_1, 0},
    {IDC_SPEECH_ENCODING, kSpeechEncoding, IDC_SPEECH_ENCODINGS, 0},
    {IDC_SPEECH_VOCAB, kSpeechVocab, IDC_FIELD_2, 0},
    {IDC_SPEECH_SYNTAX, kSpeechSyntax, IDC_FIELD_3, IDC_SPEECH_SYNTAX_2},
    {IDC_SPEECH_ADDSYNTAX, kSpeechAddSyntax, IDC_FIELD_4, IDC_SPEECH_GRAMMAR},
    {IDC_SPEECH_RECOG, kSpeechRecog, IDC_FIELD_5, IDC_SPEECH_RECOG_2},
    {IDC_SPEECH_SAVE, kSpeechSave, IDC_FIELD_6, 0},
    {IDC_SPEECH_PLAY, kSpeechPlay, IDC_FIELD_7, 0},
    {IDC_SPEECH_PITCHTRACK, kSpeechPitchTrack, IDC_FIELD_8, 0},
    {IDC_SPEECH_CALIBRATE, kSpeechCalibrate, 0, 0},
    {IDC_SPEECH_SUBST, kSpeechSubst, IDC_SPEECH_SUBSTS, IDC_FIELD_9},
};
// Used both as the typing limit set in Open and as the reading limit in Ok, which must agree or
// typed text would be cut.
constexpr size_t kSpeechFieldMax = 49;

// The grammar window's text with its lines ending in CR LF, without a last line end.
std::u16string GrammarText(HWND window) {
    // Line ends are recognised by CR: each LF is dropped and each CR gets a new one, so CR LF is
    // not doubled. "a", CR, LF, "b", CR becomes "a", CR, LF, "b". Empty lines at the end go too.
    std::u16string text;
    for (char16_t c : EditWindowText(window)) {
        if (c == u'\n') continue;
        text += c;
        if (c == u'\r') text += u'\n';
    }
    while (!text.empty() && (text.back() == u'\r' || text.back() == u'\n')) text.pop_back();
    return text;
}

class SpeechDialog {
public:
    explicit SpeechDialog(HWND dialog) : d_(dialog) {}

    INT_PTR Dispatch(UINT msg, WPARAM wp, LPARAM) {
        if (msg == WM_INITDIALOG) {
            Open();
            return TRUE;
        }
        if (msg != WM_COMMAND) return FALSE;
        const int id = LOWORD(wp);
        // The check boxes are looked up in the table first; the switch below then handles the
        // plain buttons.
        for (const SpeechBox& b : kSpeechBoxes)
            if (b.box == id) {
                Clicked(b);
                return TRUE;
            }
        switch (id) {
        case IDOK: Ok(); return TRUE;
        case IDCANCEL: EndDialog(d_, 1); return TRUE;
        case IDC_MEDIA_HELP: return TRUE;
        }
        return FALSE;
    }

private:
    void AddChoices(int combo, UINT firstString, int count) {
        // The choices are consecutive string resources, so list item i is string firstString + i,
        // and the item number read in Ok depends on this order.
        for (int i = 0; i < count; ++i)
            SendDlgItemMessageW(d_, combo, CB_ADDSTRING, 0, reinterpret_cast<LPARAM>(ResString(firstString + UINT(i)).c_str()));
        SendDlgItemMessageW(d_, combo, CB_SETCURSEL, 0, 0);
    }

    void Open() {
        AddChoices(IDC_SPEECH_ENCODINGS, IDS_ENCODING_FIRST, 2);
        AddChoices(IDC_SPEECH_SUBSTS, IDS_SUBST_FIRST, 5);
        SetDlgItemInt(d_, IDC_FIELD_9, 1, FALSE);
        // Relies on the nine field ids being consecutive; the two extra edit fields lie outside
        // that run and get the same limit below.
        for (int id = IDC_FIELD_1; id <= IDC_FIELD_9; ++id) SendDlgItemMessageW(d_, id, EM_LIMITTEXT, kSpeechFieldMax, 0);
        for (int id : {IDC_SPEECH_SYNTAX_2, IDC_SPEECH_RECOG_2})
            SendDlgItemMessageW(d_, id, EM_LIMITTEXT, kSpeechFieldMax, 0);
        // Hidden until the add-syntax box is ticked; Clicked then shows it, as enabling a window
        // does not bring its scroll bar back.
        ShowScrollBar(GetDlgItem(d_, IDC_SPEECH_GRAMMAR), SB_HORZ, FALSE);
    }

    void Clicked(const SpeechBox& b) {
        // Reads the state after the click, which relies on the box switching itself before it
        // notifies the dialog.
        const bool on = IsDlgButtonChecked(d_, b.box) == BST_CHECKED;
        for (int field : {b.first, b.second})
            if (field) EnableDlgItem(d_, field, on);
        if (b.command == kSpeechAddSyntax) ShowScrollBar(GetDlgItem(d_, IDC_SPEECH_GRAMMAR), SB_HORZ, on);
    }

    void Ok() {
        SpeechChoices choices;
        for (const SpeechBox& b : kSpeechBoxes) {
            SpeechEntry& e = choices.entries[b.command];
            e.checked = IsDlgButtonChecked(d_, b.box) == BST_CHECKED;
            // An unchecked box leaves its entry's texts at their defaults, even if its disabled
            // fields still hold something.
            if (!e.checked) continue;
            if (b.first) e.first = Field8(d_, b.first, kSpeechFieldMax);
            // The grammar is left out here because it can have many lines and would be cut at
            // kSpeechFieldMax; GrammarText reads it in full below.
            if (b.second && b.second != IDC_SPEECH_GRAMMAR) e.second = Field8(d_, b.second, kSpeechFieldMax);
        }
        if (choices.entries[kSpeechAddSyntax].checked) choices.grammar = GrammarText(GetDlgItem(d_, IDC_SPEECH_GRAMMAR));
        const LRESULT item = SendDlgItemMessageW(d_, IDC_SPEECH_SUBSTS, CB_GETCURSEL, 0, 0);
        // -1 means that no item is selected. The item is read whether or not the substitution box
        // is checked, so its entry's checked flag tells if it counts.
        choices.substItem = item == CB_ERR ? -1 : int(item);
        // Without a target the dialog stays open with its settings intact.
        if (!InsertAtCommandTarget(SpeechCommandText(choices))) return;
        EndDialog(d_, 0);
    }

    HWND d_;
};

}  // namespace

// ---- Exported procedures and the pane title ----

INT_PTR CALLBACK OAVideoDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return ovw::DialogProc<VideoDialog>(d, m, w, l); }
// The size, crop and position procedures expect a LessonNode pointer as dialog parameter, as
// SubDialog passes it, unlike the audio and video procedures, which take 0 or 1.
INT_PTR CALLBACK OAVideoCustomizeDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    return ovw::DialogProc<VideoSizeDialog>(d, m, w, l);
}
INT_PTR CALLBACK OAVideoCropDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    return ovw::DialogProc<VideoCropDialog>(d, m, w, l);
}
INT_PTR CALLBACK OAVideoSpecifyDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) {
    return ovw::DialogProc<VideoPositionDialog>(d, m, w, l);
}
INT_PTR CALLBACK OAAudioDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return ovw::DialogProc<AudioDialog>(d, m, w, l); }
INT_PTR CALLBACK OASpeechDlgProc(HWND d, UINT m, WPARAM w, LPARAM l) { return ovw::DialogProc<SpeechDialog>(d, m, w, l); }

// Finds which text pane is active, looks up the node with that pane's text and has PaneMediaTitle
// rework the current title. If the active window is none of the text panes, nothing changes. The
// result is 1 in either case.
int ShowPaneMediaSummary(ovauthor::LessonNode* task, unsigned taskNumber) {
    HWND pane = GetActivePane();
    int n = -1;
    for (int i = kPaneMainText; i <= kPaneLessonText; ++i)
        if (pane && pane == GetPaneWnd(i)) n = i;
    if (n < 0) return 1;
    LessonNode& root = Root();
    // Indexed by pane number, so the order must match the pane constants starting at 0. The lesson
    // text hangs under the root, the other three under the task.
    static constexpr NodeType kTypes[] = {kMainTextNode, kPane1TextNode, kDirectionsNode, kLessonTextNode};
    const LessonNode* text = n == kPaneLessonText ? FirstChildOfType(&root, kLessonTextNode) : FirstChildOfType(task, kTypes[n]);
    // Holds 511 characters and the terminating zero; a longer title is cut before it is reworked.
    wchar_t title[512] = {};
    GetWindowTextW(pane, title, 512);
    const std::u16string retitled = PaneMediaTitle(reinterpret_cast<const char16_t*>(title), n, taskNumber, text,
                                                   (root.Word(1) & rootflag::kNewLesson) != 0);
    SetWindowTextW(pane, reinterpret_cast<const wchar_t*>(retitled.c_str()));
    return 1;
}

// Returns false for an id that is not a media command and leaves *result untouched, so the caller
// can tell that nothing was handled. For the three commands it runs the dialog to its end and
// stores its result.
bool DoMediaCommand(HWND frame, UINT id, int* result) {
    if (id != IDM_AUDIO_CLIP && id != IDM_VIDEO_CLIP && id != IDM_SPEECH_COMMAND) return false;
    if (id == IDM_SPEECH_COMMAND) {
        *result = int(RunModalDialog(Shell().resources, frame, IDD_SPEECH_COMMAND, OASpeechDlgProc, 0));
        MarkActivePane();
        return true;
    }
    const bool audio = id == IDM_AUDIO_CLIP;
    // Decides between editing and creating: a clip found in the pane gives 0, none gives 1, which
    // makes the dialog create one.
    const LPARAM parameter = (audio ? FindPaneAudio() : FindPaneVideo()) ? 0 : 1;
    *result = int(RunModalDialog(Shell().resources, frame, audio ? IDD_AUDIO_CLIP : IDD_VIDEO_CLIP,
                                 audio ? OAAudioDlgProc : OAVideoDlgProc, parameter));
    // With an existing clip the title is refreshed whatever the result, since an emptied dialog
    // removes the clip without passing through Inserted. For a new clip, Inserted has already done
    // it.
    if (parameter == 0) ShowPaneMediaSummary(GetCurrentTask(Root()), CurrentTaskNumber());
    return true;
}
