// The answer field's Chinese keys: the pinyin before the caret becomes the characters chosen from the Chinese
// library's dictionary (Space, F7, F8, F10), a choice is made again (F4), and the system keys switch the
// search modes. The status window's buttons follow every change of the mode.
#include "player/answers/win/AnswersInternal.h"

#include "scripts/chinese/core/SearchMode.h"
#include "scripts/chinese/ovchn.h"
#include "langinfo/ovkey.h"

#include <cstring>
#include <string>

using namespace ovanswers;

namespace answerswin {
namespace {

using namespace ovchn;
// What an all-tone search leaves out: tones, default words only, words only, memory only, the predictor and
// bit 0x80.
constexpr WORD kAnyTone = kModeTone | kModeDefault | kModeWord | kModeNoDisk | kModeNet | 0x80;
constexpr size_t kMostChosen = (sizeof(ChineseSelection) - 2) / 2;

bool g_converted = false;      // the last Space or F10 ran a selection: the blank that follows is dropped
ChineseSelection g_last{};     // the last choice
std::u16string g_lastPinyin;   // what it was chosen for

std::u16string Chosen(const ChineseSelection& r) {
    std::u16string out;
    const size_t n = r.bytes[0] < kMostChosen ? r.bytes[0] : kMostChosen;
    for (size_t i = 0; i < n; ++i) out.push_back(char16_t(r.bytes[2 + 2 * i] << 8 | r.bytes[3 + 2 * i]));
    return out;
}

void PaintStatus() {
    if (HWND main = Wnd_Main()) PaintStatusButtons(FindWindowExW(main, nullptr, L"StatusWindow", nullptr));
}

// The pinyin before the caret looked up and replaced by the characters chosen.
void SelectBeforeCaret() {
    if (!(ChnGetSearchMode() & kModeNoConvert)) g_converted = false;
    if (!IsLangChinese() || (ChnGetSearchMode() & kModeNoConvert) || !LessonRuns()) return;
    AnswersState& s = State();
    const std::u16string_view text = s.field.Buffer().Text();
    const size_t caret = s.field.Buffer().Caret();
    if (caret == 0 || !IsAlpha(text[caret - 1])) {
        g_converted = false;
        return;
    }
    g_converted = true;
    const std::u16string pinyin = s.field.WordBeforeCaret(s.keyboard);
    if (pinyin.empty()) return;
    const std::wstring typed(pinyin.begin(), pinyin.end());
    ChineseSelection r{};
    if (!ChineseSelect(&r, typed.c_str(), ChnGetSearchMode())) return;
    g_last = r;
    g_lastPinyin = pinyin;
    s.field.ReplaceBeforeCaret(pinyin.size(), Chosen(r), TaskMaxLength());
}

// F4: the characters of the last choice, still before the caret, chosen again from the same pinyin.
void Reselect() {
    AnswersState& s = State();
    const std::u16string last = Chosen(g_last);
    const std::u16string_view text = s.field.Buffer().Text();
    const size_t caret = s.field.Buffer().Caret();
    if (last.empty() || caret < last.size() || text.substr(caret - last.size(), last.size()) != last) return;
    const WORD saved = ChnGetSearchMode();
    UnSetSrchMode(kAnyTone);
    const std::wstring typed(g_lastPinyin.begin(), g_lastPinyin.end());
    ChineseSelection r{};
    if (ChineseSelect(&r, typed.c_str(), ChnGetSearchMode()) &&
        s.field.ReplaceBeforeCaret(last.size(), Chosen(r), TaskMaxLength()))
        g_last = r;
    SetSrchMode(saved & kAnyTone);
}

}  // namespace

bool ChineseKey(UINT vk) {
    if (!IsLangChinese()) return false;
    switch (vk) {
    case VK_SPACE: SelectBeforeCaret(); break;
    case VK_F7: {
        const WORD saved = ChnGetSearchMode();
        UnSetSrchMode(kModeWord | kModeNoDisk | kModeNet);
        SelectBeforeCaret();
        ChnSetSearchMode(saved);
        break;
    }
    case VK_F8: {
        const WORD saved = ChnGetSearchMode();
        UnSetSrchMode(kAnyTone);
        SelectBeforeCaret();
        SetSrchMode(saved & kAnyTone);
        break;
    }
    case VK_F4:
        if (!LessonRuns()) return false;
        Reselect();
        break;
    default: return false;
    }
    PaintStatus();
    return true;
}

bool DropsBlank(wchar_t ch) { return ch == L' ' && g_converted && IsLangChinese(); }

}  // namespace answerswin

using namespace answerswin;

bool Answers_ChineseSysKey(UINT vk, bool alt) {
    try {
        WORD toggle = 0;
        switch (vk) {
        case VK_F3: toggle = kModeNoCache; break;
        case VK_F5: toggle = kModeNoConvert; break;
        case VK_F7: toggle = kModeWord; break;
        case VK_F8: toggle = kModeTone; break;
        case VK_F9: toggle = kModeSimple; break;
        case VK_F12: toggle = kModeNoDisk; break;
        case VK_F10:
            if (alt) {
                ToggleSrchMode(kModeDefault);
                PaintStatus();
                return false;
            } else {
                // The default choice for the pinyin before the caret; with none to make, the last choice again.
                State().field.CancelAccent();
                const WORD saved = ChnGetSearchMode();
                SetSrchMode(kModeDefault);
                SelectBeforeCaret();
                ChnSetSearchMode(saved);
                const std::u16string last = Chosen(g_last);
                if (!g_converted && !last.empty() && LessonRuns())
                    State().field.ReplaceBeforeCaret(0, last, TaskMaxLength());
                PaintStatus();
                return false;
            }
        default: return true;
        }
        ToggleSrchMode(toggle);
        PaintStatus();
        return true;
    } catch (...) {
        return true;
    }
}
