// The conversion exports: the conversions folder from the suite's settings, the loader's boxes, and the
// window-free conversions of the core.
#include "editlib/versed32.h"
#include "compat/win/ProfileFile.h"

#include "editor/conv/core/ConvTable.h"
#include "editlib/core/Conversions.h"
#include "base/core/PathNames.h"
#include "langinfo/ovkey.h"

#include <string>

namespace {

// The folder named by [WinOrvan] Conversions of winorvan.ini; a relative name lies beside that file.
void UseConfiguredFolder() {
    const char* ini = KeyGetIniFilePath();
    if (!ini) return;
    std::string path = ovw::ProfileFile(ini).String("WinOrvan", "Conversions");
    const bool absolute = (path.size() > 1 && path[1] == ':') || (!path.empty() && path[0] == '\\');
    if (!absolute) path = base::JoinPath(base::FolderOf(ini), path);
    conv::SetConversionsFolder(path);
}

void ShowTableBox(const std::string& message) {
    MessageBoxA(nullptr, message.c_str(), conv::kConvTableCaption, MB_OK | MB_ICONSTOP | MB_TASKMODAL);
}

}  // namespace

extern "C" int WINAPI ConvertFromUCS2(short choice, LPCWSTR text, LPSTR out) {
    UseConfiguredFolder();
    return editlib::ConvertFromUcs2(choice, reinterpret_cast<const char16_t*>(text), reinterpret_cast<uint8_t*>(out),
                                    ShowTableBox);
}

extern "C" int WINAPI ConvertToUCS2(short choice, LPCVOID text, LPWSTR out) {
    UseConfiguredFolder();
    return editlib::ConvertToUcs2(choice, text, reinterpret_cast<char16_t*>(out), ShowTableBox);
}
