// The clip editor's main window: the editor's one state, start-up, the window classes, the commands of the
// menu, buttons and accelerators, and the window's messages.
#include "clipdesk/win/ClipDeskInternal.h"

#include "compat/win/Controls3d.h"
#include "compat/win/WindowClass.h"
#include "compat/win/WindowProc.h"

namespace clipdesk {

// Runs the editor's main window from start to close. ClipDesk_Start registers the window classes
// and creates the window; WM_CREATE arrives inside that call and builds the controls, so the
// instance handle must be stored first. Messages then pass through MainWndProc to
// MainWindow::Dispatch, which hands menu, button and accelerator commands to Command and draws
// through the shared drawing functions. State lives in the single Editor that E() builds on its
// first call and returns by reference. Closing goes through OnClose, which may refuse, and then
// WM_DESTROY, which ends the message loop.
Editor& E() {
    static Editor editor;
    return editor;
}

}  // namespace clipdesk

using namespace clipdesk;

namespace {

constexpr wchar_t kMainClass[] = L"WinOrvan Multimedia Editor";
// Zero until ClipDesk_Start registers the message. Dispatch tests for that first, as message
// number 0 (WM_NULL) would otherwise open the help.
UINT g_commdlgHelp = 0;

// `code` is the notification of a control; only the two lists look at it. Commands that need an
// open medium test `media` and otherwise do nothing.
void Command(UINT id, UINT code) {
    Editor& e = E();
    const bool media = e.device != 0;
    switch (id) {
        case IDC_CD_MARKBEG:
            if (media) SetMarkIn(&e.marks, MediaPosition()), DrawMarks();
            break;
        case IDC_CD_MARKEND:
            if (media) SetMarkOut(&e.marks, MediaPosition()), DrawMarks();
            break;
        case IDC_CD_MEDIA:
            // By CBN_SELCHANGE the list has already moved to the new entry, so while a recording
            // is unsaved the old choice is noted as the list drops down.
            if (code == CBN_DROPDOWN && !e.recordingSaved) e.rememberedMedia = e.SelectedMedia();
            if (code == CBN_SELCHANGE) {
                if (e.recordingSaved) {
                    OpenSelectedMedia();
                } else {
                    // The old entry is put back before the question is asked. CB_SETCURSEL sends
                    // no CBN_SELCHANGE, so this does not come back here. The medium just picked is
                    // not opened in this branch.
                    SendDlgItemMessageW(e.main, IDC_CD_MEDIA, CB_SETCURSEL, WPARAM(e.rememberedMedia), 0);
                    RecordingQuestion();
                }
            }
            break;
        case IDC_CD_RECORD: StartRecording(true); break;
        case IDC_CD_PLAY:
            if (e.playing) break;
            // A negative key state means the key is down: Alt with Play plays from mark to mark,
            // and nothing when the marks are equal. Without Alt, play starts at the current
            // position.
            if (GetKeyState(VK_MENU) < 0) {
                if (e.marks.in != e.marks.out) PlayRange(e.marks.in, e.marks.out, true);
            } else {
                PlayRange(MediaPosition(), MediaLength(), true);
            }
            InvalidateRect(GetDlgItem(e.main, IDC_CD_PLAY), nullptr, FALSE);
            break;
        case IDC_CD_STOP: StopMedia(true); break;
        case IDC_CD_PREVMARK:
            if (media) Seek(PreviousMarkTarget(e.marks, MediaPosition(), MediaStart()));
            break;
        // Rewind and Forward reuse the page codes of the scale's scroll bar, so OnScroll handles a
        // button press and a WM_HSCROLL page step alike.
        case IDC_CD_REWIND: OnScroll(SB_PAGELEFT); break;
        case IDC_CD_FORWARD: OnScroll(SB_PAGERIGHT); break;
        case IDC_CD_NEXTMARK:
            if (media) Seek(NextMarkTarget(e.marks, MediaPosition(), MediaLength()));
            break;
        case IDC_CD_NAMEMARK:
            if (media) NameClip();
            break;
        case IDC_CD_UPDATEMARK:
            if (media) SyncClipMarks(true);
            break;
        case IDC_CD_DELETEMARK:
            if (media) DeleteSelectedClip();
            break;
        case IDC_CD_CLIPS:
            if (code == CBN_SELCHANGE && media) SyncClipMarks(false);
            break;
        case IDM_CD_NEW:
            // The second question is asked only if the first lets the command go on, and the clip
            // file is cleared only after both.
            if (RecordingQuestion() && ClipQuestion(IDS_CD_SAVE_BEFORE_NEW)) ClearClipFile();
            break;
        case IDM_CD_OPEN: {
            if (!RecordingQuestion() || !ClipQuestion(IDS_CD_SAVE_BEFORE_OPEN)) break;
            std::wstring path;
            if (!ClipFileDialog(false, &path)) break;
            ClipDesk_OpenClipFile(path);
            break;
        }
        case IDM_CD_SAVE: SaveCommand(false); break;
        case IDM_CD_SAVEAS: SaveCommand(true); break;
        // Posted rather than sent, so this command has returned before WM_CLOSE runs. It takes the
        // same path through OnClose as the window's close box.
        case IDM_CD_EXIT: PostMessageW(e.main, WM_CLOSE, 0, 0); break;
        case IDM_CD_PLAYCLIP:
            if (!e.playing && e.marks.in != e.marks.out && PlayRange(e.marks.in, e.marks.out, true))
                InvalidateRect(GetDlgItem(e.main, IDC_CD_PLAY), nullptr, FALSE);
            break;
        case IDM_CD_SELECTION:
            if (media) DialogBoxParamW(e.instance, MAKEINTRESOURCEW(IDD_CD_SELECTION), e.main, SelectionDlgProc, 0);
            break;
        case IDM_CD_GOTO:
            if (media) DialogBoxParamW(e.instance, MAKEINTRESOURCEW(IDD_CD_GOTO), e.main, GotoDlgProc, 0);
            // The Go To box seeks by itself, so the wave display, which is drawn from the current
            // position, has to be repainted afterwards.
            RepaintWave();
            break;
        case IDM_CD_HELP: Help(200); break;
        case IDM_CD_ABOUT: DialogBoxParamW(e.instance, MAKEINTRESOURCEW(IDD_CD_ABOUT), e.main, AboutDlgProc, 0); break;
        case IDM_CD_SAVEWAVE: SaveRecordedWave(true); break;
        default:
            // The device entries hold a continuous range of ids, and the offset is the entry's
            // index: IDM_CD_DEVICE + 2 opens item 2. The range is tested first so that an
            // unrelated id never raises the recording question.
            if (id >= IDM_CD_DEVICE && id <= IDM_CD_DEVICE_LAST && RecordingQuestion()) OpenDeviceMenuItem(id - IDM_CD_DEVICE);
            break;
    }
}

// Both questions come before any teardown, so a refusal leaves the editor as it was. The lists are
// reset while the window and its controls still exist; DestroyWindow must stay last.
void OnClose() {
    Editor& e = E();
    if (!RecordingQuestion() || !ClipQuestion(IDS_CD_SAVE_BEFORE_EXIT)) return;
    ResetMediaLists();
    e.devices.Clear();
    DeleteDrawingTools();
    DestroyWindow(e.main);
}

// The main window: the editor's state is the process's one (E()), so a message needs no object of its own.
class MainWindow {
public:
    explicit MainWindow(HWND window) : window_(window) {}
    LRESULT Dispatch(UINT msg, WPARAM wp, LPARAM lp) {
        Editor& e = E();
        // The number is given out at run time, so it cannot be a case label. The common dialogs
        // send this message to their owner when their Help button is pressed.
        if (g_commdlgHelp && msg == g_commdlgHelp) {
            Help(200);
            return 0;
        }
        switch (msg) {
            case WM_CREATE: CreateControls(window_); return 0;
            case WM_COMMAND: Command(LOWORD(wp), HIWORD(wp)); return 0;
            case WM_HSCROLL: OnScroll(wp); return 0;
            case WM_TIMER:
                if (wp == kTimerId) OnTimer();
                return 0;
            case MM_MCINOTIFY:
                // A notification can also come from a play command that a newer one replaced.
                // Stopping only when nothing is playing keeps the newer one running.
                if (!MediaPlaying()) StopMedia(false);
                return 0;
            case WM_ACTIVATEAPP:
                if (wp && e.device) ShowPosition();
                return 0;
            case WM_MOVE:
                if (e.videoWindow) InvalidateRect(e.videoWindow, nullptr, TRUE);
                RepaintWave();
                return 0;
            case WM_SETFOCUS:
                // The main window passes the focus on to the control last noted. The Tab handling
                // in the controls sets e.focus and posts this message, so Tab ends here too.
                if (e.focus) SetFocus(e.focus);
                return 0;
            case WM_KEYDOWN: return 0;
            case WM_PAINT: PaintMainWindow(window_); return 0;
            case WM_DRAWITEM: DrawButton(*reinterpret_cast<const DRAWITEMSTRUCT*>(lp)); return TRUE;
            case WM_MENUSELECT: {
                const UINT flags = HIWORD(wp), item = LOWORD(wp);
                HMENU menu = reinterpret_cast<HMENU>(lp);
                // These flags with a null menu mean that the menu has closed; there is no item to
                // describe.
                if (flags == 0xFFFF && !menu) break;
                if (flags & MF_POPUP) {
                    UINT id = 0;
                    // For an item that opens a popup the low word is a position, not a command id,
                    // so the popup's handle is looked up and compared with those saved at
                    // start-up.
                    HMENU popup = GetSubMenu(menu, int(item));
                    if (menu == e.systemMenu || popup == e.systemMenu || (flags & MF_SYSMENU)) id = IDS_CD_STATUS_SYSMENU;
                    // The popups' texts have consecutive ids in menu order: popups[2] shows
                    // IDS_CD_STATUS_FILE + 2. An unknown popup leaves id 0, which clears the line.
                    for (int i = 0; i < 4; ++i)
                        if (popup == e.popups[i]) id = IDS_CD_STATUS_FILE + UINT(i);
                    ShowStatusText(id);
                } else {
                    // A command's id is also the id of its status text. The device entries share
                    // one text, that of IDM_CD_DEVICE.
                    ShowStatusText(item >= IDM_CD_DEVICE && item <= IDM_CD_DEVICE_LAST ? IDM_CD_DEVICE : item);
                }
                return 0;
            }
            case WM_MOUSEMOVE: ShowStatusText(0); return 0;
            case WM_CTLCOLORSTATIC:
                SetBkColor(reinterpret_cast<HDC>(wp), GetSysColor(COLOR_BTNFACE));
                // The system does not delete a brush returned here; it stays the editor's and is
                // freed in DeleteDrawingTools.
                return reinterpret_cast<LRESULT>(e.faceBrush);
            case WM_CLOSE: OnClose(); return 0;
            case WM_SYSCOLORCHANGE: ovw::Colors3dChanged(); return 0;
            case WM_DESTROY:
                ovw::Unregister3dControls(e.instance);
                // With e.main null, DrawMarks, DrawVideoFrame and ShowStatusText return at once
                // instead of drawing on a destroyed window.
                e.main = nullptr;
                PostQuitMessage(0);
                return 0;
        }
        return DefWindowProcW(window_, msg, wp, lp);
    }

private:
    HWND window_;
};

}  // namespace

// The window and dialog procedures are exported by ordinal (clipdesk.def).
extern "C" LRESULT CALLBACK MainWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    return ovw::StatelessWindowProc<MainWindow>(w, msg, wp, lp);
}

extern "C" LRESULT CALLBACK WaveWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    if (msg == WM_PAINT) {
        PaintWaveWindow(w);
        return 0;
    }
    return DefWindowProcW(w, msg, wp, lp);
}

extern "C" LRESULT CALLBACK VideoWndProc(HWND w, UINT msg, WPARAM wp, LPARAM lp) {
    return DefWindowProcW(w, msg, wp, lp);
}

namespace {

// A second start in the same process (a test's) finds the classes there already and takes them as they are.
bool RegisterClasses(HINSTANCE instance) {
    ovw::WindowClass main;
    main.name = kMainClass;
    main.procedure = MainWndProc;
    main.instance = instance;
    main.cursor = ovw::SystemCursor(IDC_ARROW);
    main.background = ovw::SystemColourBackground(COLOR_BTNFACE);
    main.icon = LoadIconW(instance, MAKEINTRESOURCEW(IDI_CLIPDESK));
    // The main window is created without a menu of its own and so gets this one, which GetMenu
    // finds in ClipDesk_Start.
    main.menu = MAKEINTRESOURCEW(IDR_CLIPDESK_MENU);
    ovw::WindowClass wave;
    wave.name = L"WaveAudio";
    wave.procedure = WaveWndProc;
    wave.instance = instance;
    wave.background = static_cast<HBRUSH>(GetStockObject(BLACK_BRUSH));
    // Copied after the wave class is filled in, so it shares the instance and the black
    // background; only name and procedure differ.
    ovw::WindowClass video = wave;
    video.name = L"Video";
    video.procedure = VideoWndProc;
    for (const ovw::WindowClass* c : {&main, &wave, &video})
        if (!ovw::EnsureWindowClass(*c)) return false;
    return true;
}

}  // namespace

HWND ClipDesk_Start(HINSTANCE instance, int show) {
    Editor& e = E();
    e.instance = instance;
    if (!RegisterClasses(instance)) return nullptr;
    ovw::Register3dControls(instance);
    g_commdlgHelp = RegisterWindowMessageW(L"commdlg_help");
    HWND main = CreateWindowExW(0, kMainClass, Str(IDS_CD_CAPTION).c_str(),
                                WS_CAPTION | WS_SYSMENU | WS_MINIMIZEBOX | WS_CLIPCHILDREN, 20, 20, 580, 455, nullptr,
                                nullptr, instance, nullptr);
    if (!main) return nullptr;
    e.systemMenu = GetSystemMenu(main, FALSE);
    for (int i = 0; i < 4; ++i) e.popups[i] = GetSubMenu(GetMenu(main), i);
    ShowWindow(main, show);
    // Paints the window now. A first WM_PAINT arriving later would fill the status panel and wipe
    // the text shown next, while the devices are still being listed.
    UpdateWindow(main);
    ShowStatusText(IDS_CD_CHECKING);
    if (!BuildDeviceMenu()) {
        Message(IDS_CD_NO_DRIVERS, MB_OK);
        // Sent, so the window goes through OnClose before null is returned; its WM_DESTROY also
        // posts the quit message.
        SendMessageW(main, WM_CLOSE, 0, 0);
        return nullptr;
    }
    ShowStatusText(0);
    // The wave and video windows share one place and are created without WS_VISIBLE, so neither
    // shows yet.
    e.wave = CreateWindowExW(0, L"WaveAudio", L"", WS_CHILD, 135, 90, 300, 75, main, nullptr, instance, nullptr);
    e.video = CreateWindowExW(0, L"Video", L"", WS_CHILD | WS_THICKFRAME, 135, 90, 300, 75, main, nullptr, instance, nullptr);
    e.accelerators = LoadAcceleratorsW(instance, MAKEINTRESOURCEW(IDR_CLIPDESK_ACCEL));
    return main;
}

HACCEL ClipDesk_Accelerators() { return E().accelerators; }

// A snapshot: position, start and length are asked for at the call, the rest is copied from the
// editor. videoWindow is e.videoWindow, not the e.video child made at start-up.
ClipDeskState ClipDesk_State() {
    Editor& e = E();
    ClipDeskState s;
    s.device = e.device;
    s.type = e.type;
    s.markIn = e.marks.in;
    s.markOut = e.marks.out;
    s.position = MediaPosition();
    s.start = MediaStart();
    s.length = MediaLength();
    s.playing = e.playing;
    s.recording = e.recording;
    s.recordingSaved = e.recordingSaved;
    s.clean = e.clean;
    s.videoWindow = e.videoWindow;
    s.deviceCount = e.devices.Size();
    return s;
}
