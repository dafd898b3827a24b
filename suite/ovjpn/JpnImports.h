// The Japanese input library as a program or library of the suite reaches it without linking it: ovjpn.dll
// loaded on first use and its exports bound by the ordinals of ovjpn.def. Where the library is missing every
// entry stays null, and callers treat a null entry as Japanese input being unavailable.
#pragma once

#include "suite/ovjpn/ovjpn.h"

#include <windows.h>

#include <type_traits>

namespace ovjpn {

struct Imports {
    decltype(&::JpnIsInputActive) IsInputActive = nullptr;
    decltype(&::JpnConvert) Convert = nullptr;
    decltype(&::JpnGetCandidates) GetCandidates = nullptr;
    decltype(&::JpnSearchDictionary) SearchDictionary = nullptr;
    decltype(&::JpnAddToDictionary) AddToDictionary = nullptr;
    decltype(&::JpnSearchDictionary2) SearchDictionary2 = nullptr;
};

// The bound exports, one binding for the module this is compiled into.
inline const Imports& LibraryImports() {
    static const Imports bound = [] {
        Imports x;
        const HMODULE library = LoadLibraryW(L"ovjpn.dll");
        if (!library) return x;
        const auto bind = [library](auto& slot, int ordinal) {
            slot = reinterpret_cast<std::remove_reference_t<decltype(slot)>>(
                reinterpret_cast<void*>(GetProcAddress(library, MAKEINTRESOURCEA(ordinal))));
        };
        bind(x.IsInputActive, 2);
        bind(x.Convert, 3);
        bind(x.GetCandidates, 4);
        bind(x.SearchDictionary, 6);
        bind(x.AddToDictionary, 8);
        bind(x.SearchDictionary2, 9);
        return x;
    }();
    return bound;
}

}  // namespace ovjpn
