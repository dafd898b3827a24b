// Resource strings: a string resource as a whole std::wstring, and "%s" arguments filled into a translated
// string.
#pragma once

#include <windows.h>

#include <initializer_list>
#include <string>
#include <string_view>

namespace ovw {

// String `id` of `module`, whatever its length, in the thread's language, or in English when that language's
// table lacks it; empty when the module has none.
std::wstring LoadResourceString(HINSTANCE module, UINT id);

// Filter string `id` of `module` for the system's file dialogs: its last character separates the entries and
// becomes the terminators the dialog reads.
std::wstring LoadResourceFilter(HINSTANCE module, UINT id);

// `format` with each "%s" replaced by the next argument and "%%" by "%"; a "%s" beyond the arguments stays as
// written, and nothing else is interpreted. A translated string is never handed to a formatting function, so a
// stray directive in it cannot read past the arguments.
template <class Char>
std::basic_string<Char> FillIn(std::basic_string_view<Char> format,
                               std::initializer_list<std::basic_string_view<Char>> args) {
    std::basic_string<Char> out;
    auto next = args.begin();
    for (size_t i = 0; i < format.size(); ++i) {
        if (format[i] == Char('%') && i + 1 < format.size()) {
            if (format[i + 1] == Char('%')) {
                out += Char('%');
                ++i;
                continue;
            }
            if (format[i + 1] == Char('s') && next != args.end()) {
                out += *next++;
                ++i;
                continue;
            }
        }
        out += format[i];
    }
    return out;
}

inline std::wstring FillIn(std::wstring_view format, std::initializer_list<std::wstring_view> args) {
    return FillIn<wchar_t>(format, args);
}
inline std::string FillIn(std::string_view format, std::initializer_list<std::string_view> args) {
    return FillIn<char>(format, args);
}

}  // namespace ovw
