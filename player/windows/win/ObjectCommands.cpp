// Pictures, fields and objects in a lesson window's text: the commands that put them there through the
// window's rich-text control. A picture file is a .bmp of the lesson's folder, or a JPEG, PNG or metafile that
// the image layer turns into a bitmap of its own in the temporary folder first.
#include "player/windows/win/WindowsState.h"
#include "player/session/core/OutsideCommands.h"
#include "player/windows/win/WinHelpers.h"

#include "compat/image/ImageSource.h"
#include "compat/win/TextFit.h"
#include "lessonfile/core/LessonNames.h"
#include "base/core/PathNames.h"
#include "suite/ovrtw/ovrtw.h"

void InstallObjectCommands();

namespace {

namespace op = player::op;
using player::CommandOperand;

// A bitmap made from another picture format: a file of the temporary folder under a name of its own (never a
// name the user's files may have), removed when this goes.
class TemporaryBitmap {
public:
    TemporaryBitmap() {
        char folder[MAX_PATH] = {};
        const DWORD n = GetTempPathA(MAX_PATH, folder);
        if (n == 0 || n >= MAX_PATH - 14) return;
        char file[MAX_PATH] = {};
        if (GetTempFileNameA(folder, "ovp", 0, file)) path_ = file;
    }
    ~TemporaryBitmap() {
        if (!path_.empty()) DeleteFileA(path_.c_str());
    }
    TemporaryBitmap(const TemporaryBitmap&) = delete;
    TemporaryBitmap& operator=(const TemporaryBitmap&) = delete;
    const std::string& Path() const { return path_; }

private:
    std::string path_;
};

// Turns a JPEG, PNG or metafile into the bitmap at `bitmap`; false when the file does not open or read.
bool ConvertPicture(const std::string& file, player::PictureType type, COLORREF fill, const std::string& bitmap) {
    ISHandle source = _ISOpenFileSource(file.c_str());
    if (!source) return false;
    UINT width = 0, height = 0;
    HGLOBAL rgb = nullptr;
    switch (type) {
    case player::PictureType::Jpeg: rgb = _ISReadJPGToRGB(source, &width, &height); break;
    case player::PictureType::Png: rgb = _ISReadPNGToRGB(source, &width, &height); break;
    case player::PictureType::Metafile: rgb = _ISReadMetafileToRGB(source, &width, &height, 200, 200, fill); break;
    default: break;
    }
    _ISCloseSource(source);
    if (!rgb) {
        _ISGetLastError();
        return false;
    }
    bool written = false;
    if (ISHandle dest = _ISOpenFileDest(bitmap.c_str())) {
        written = _ISWriteRGBToBMP(dest, rgb, width, height) != 0;
        written = _ISCloseDest(dest) != 0 && written;
    }
    GlobalFree(rgb);
    return written;
}

// The path beside the lesson of the picture file a command names, for a window with a rich-text control `rtw`:
// empty when there is no control or operand, or the name is refused.
std::string PicturePath(HWND rtw, const std::u16string* file) {
    return rtw && file ? Lsn_LessonFilePath(*file) : std::string();
}

intptr_t Picture(HWND w, const CommandOperand& o) {
    HWND rtw = Wnd_GetRichText(w);
    const auto p = player::ReadPicture(o.block);
    const std::string file = PicturePath(rtw, p ? &p->file : nullptr);
    if (file.empty()) return 0;
    const player::PictureType type = player::PictureTypeOf(file);
    if (type == player::PictureType::Unknown) return 0;
    if (type == player::PictureType::Bitmap)
        return RTW_InsertBitmap(rtw, lessonfile::WithExtension(file, ".bmp").c_str(), p->name.c_str());
    TemporaryBitmap bitmap;
    if (bitmap.Path().empty() || !ConvertPicture(file, type, Wnd_GetBackColour(w), bitmap.Path())) return 0;
    return RTW_InsertBitmap(rtw, bitmap.Path().c_str(), p->name.c_str());
}

intptr_t ScaledPicture(HWND w, const CommandOperand& o) {
    HWND rtw = Wnd_GetRichText(w);
    const auto p = player::ReadScaledPicture(o.block);
    const std::string file = PicturePath(rtw, p ? &p->file : nullptr);
    if (file.empty()) return 0;
    RECT client{};
    GetClientRect(w, &client);
    const int height = player::ScaledExtent(client.bottom - client.top, p->heightPercent);
    const int width = player::ScaledExtent(client.right - client.left, p->widthPercent);
    if (height <= 0 || width <= 0) return 0;
    return RTW_InsertBitmapScaled(rtw, height, width, lessonfile::WithExtension(file, ".bmp").c_str());
}

intptr_t Field(HWND w, const CommandOperand& o) {
    const auto f = player::ReadField(o.block);
    if (!f) return 0;
    HWND rtw = Wnd_GetRichText(Wnd_Target(w, f->window));
    if (!rtw) return 0;
    const char* name = f->name.c_str();
    const auto* text = reinterpret_cast<const wchar_t*>(f->text.c_str());
    switch (f->call) {
    case player::FieldCall::Define: return RTW_DefineField(rtw, name, text, f->a, f->b, f->c);
    case player::FieldCall::SetWord: return RTW_SetFieldWord(rtw, name, WORD(f->value));
    case player::FieldCall::SetLong: return RTW_SetFieldLong(rtw, name, LONG(f->value));
    case player::FieldCall::SetValue: return RTW_SetFieldValue(rtw, name, DWORD(f->value));
    case player::FieldCall::SetText: return RTW_SetFieldText(rtw, name, text);
    case player::FieldCall::SetFlag: return RTW_SetFieldFlag(rtw, name, WORD(f->value));
    case player::FieldCall::None: return 1;
    }
    return 0;
}

intptr_t Object(HWND w, const CommandOperand& o) {
    const auto b = player::ReadObject(o.block);
    if (!b) return 0;
    HWND target = Wnd_Target(w, b->window);
    HWND rtw = Wnd_GetRichText(target);
    if (!rtw) return 0;
    const COLORREF text = b->textColour == player::kWindowColour ? Wnd_GetTextColour(target) : b->textColour;
    const COLORREF back = b->backColour == player::kWindowColour ? Wnd_GetBackColour(target) : b->backColour;
    return RTW_DefineObject(rtw, b->name.c_str(), b->a, b->b, b->c, b->d, text, back, b->e);
}

// The box about a file a lesson names: the wide resource text with its %s filled in, so that a translation
// and the name keep letters the 8-bit code page has not got; the reason is 8-bit text.
void FileNameBox(UINT textId, std::u16string_view name, const std::string& why) {
    std::wstring text = player::ResourceString(textId);
    if (text.empty()) text = L"%s: %s";
    size_t from = 0;
    const std::u16string_view shown = name.substr(0, 80);
    for (const std::wstring& part : {std::wstring(shown.begin(), shown.end()), base::WidenAnsi(why)}) {
        const size_t at = text.find(L"%s", from);
        if (at == std::wstring::npos) break;
        text.replace(at, 2, part);
        from = at + part.size();
    }
    ovw::FittedMessageBox(WindowsState().main, text.c_str(), player::ResourceString(IDS_PLAYER_TITLE).c_str(),
                          MB_OK | MB_ICONEXCLAMATION);
}

}  // namespace

void Lsn_RefuseFileName(std::u16string_view name, const std::string& why) {
    FileNameBox(IDS_FILE_NOT_IN_FOLDER, name, why);
}

bool Lsn_NarrowFileName(std::u16string_view name, std::string* narrowed, unsigned codePage) {
    if (base::NarrowAnsiPath(name, narrowed, codePage)) return true;
    FileNameBox(IDS_FILE_NAME_BEYOND_CODE_PAGE, name, {});
    return false;
}

bool Wnd_GetText(HWND window, std::u16string* text) {
    HWND rtw = window ? Wnd_GetRichText(window) : nullptr;
    if (!rtw || !text) return false;
    std::u16string buffer(player::kMaxSavedText, u'\0');
    if (!RTW_GetText(rtw, 0, 0, 0, 0, int(buffer.size() * 2), reinterpret_cast<wchar_t*>(buffer.data()), 0))
        return false;
    buffer.resize(std::char_traits<char16_t>::length(buffer.c_str()));
    *text = std::move(buffer);
    return true;
}

std::string Lsn_ConfinedName(const std::u16string& name, unsigned codePage) {
    std::string narrowed, why;
    if (!Lsn_NarrowFileName(name, &narrowed, codePage)) return {};
    if (auto file = player::LessonFileName(name, narrowed, &why)) return *file;
    Lsn_RefuseFileName(name, why);
    return {};
}

std::string Lsn_BesideLesson(const std::string& confined) {
    const player::LessonSession* session = WindowsState().session;
    if (!session || session->Folder().empty()) return confined;
    // A folder the code page cannot spell is reached through its short form, where the file system keeps one.
    std::string folder;
    if (!base::NarrowAnsiPathOrShortForm(session->Folder().wstring(), &folder)) return {};
    return base::JoinPath(folder, confined);
}

std::string Lsn_LessonFilePath(const std::u16string& name) {
    const std::string file = Lsn_ConfinedName(name);
    return file.empty() ? std::string() : Lsn_BesideLesson(file);
}

void Lsn_SetWindowHandler(UINT opcode, intptr_t (*handler)(HWND window, const player::CommandOperand& operand)) {
    Lsn_SetCommandHandler(opcode, [handler](player::WindowId id, uint16_t, const CommandOperand& o) -> intptr_t {
        return handler(Wnd_FromId(id), o);
    });
}

void InstallObjectCommands() {
    Lsn_SetWindowHandler(op::kPicture, Picture);
    Lsn_SetWindowHandler(op::kScaledPicture, ScaledPicture);
    Lsn_SetWindowHandler(op::kField, Field);
    Lsn_SetWindowHandler(op::kObject, Object);
}
