// One load error (a language file, a keyboard), kept until the next language-menu build shows it. The menu is
// what a program builds at start, so that is where a person sees what went wrong while loading.
#include "langinfo/win/Internal.h"
#include "compat/win/ResourceText.h"
#include "resources/ovres/OvresIds.h"

namespace ovkey {
namespace {

struct RecordedError {
    std::string text;
    std::string caption;
    UINT style = MB_OK;
    bool set = false;
};
RecordedError g_error;


}  // namespace

void RecordError(UINT textId, UINT style, const std::string& arg) {
    g_error.text = ovw::FillIn(OvresString(textId), {arg});
    g_error.caption = OvresString(IDS_KEY_LIBRARY);
    if (g_error.caption.empty()) g_error.caption = "OVKEY.DLL";
    g_error.style = style;
    g_error.set = true;
}

void ClearRecordedError() { g_error = RecordedError{}; }

bool ShowRecordedError() {
    if (!g_error.set) return false;
    // Forgotten before it is shown: one bad file is reported once, and later menus are built again.
    const RecordedError error = g_error;
    g_error = RecordedError{};
    MessageBeep(MB_OK);
    MessageBoxA(GetFocus(), error.text.c_str(), error.caption.c_str(), error.style);
    return true;
}

}  // namespace ovkey
