// The Japanese input library as a program or library of the suite reaches it without linking it: ovjpn.dll
// loaded on first use and its exports bound by the ordinals of ovjpn.def, which the build writes into
// ovjpnImports.h (link ovjpn_imports). Where the library is missing every
// entry stays null, and callers treat a null entry as Japanese input being unavailable.
#pragma once

#include "suite/ovjpn/ovjpn.h"

#include <windows.h>

#include "ovjpnImports.h"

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
        namespace jpn = ovimport::ovjpn;
        const HMODULE library = LoadLibraryW(jpn::kFile);
        if (!library) return x;
        ovw::Bind(library, jpn::JpnIsInputActive, &x.IsInputActive);
        ovw::Bind(library, jpn::JpnConvert, &x.Convert);
        ovw::Bind(library, jpn::JpnGetCandidates, &x.GetCandidates);
        ovw::Bind(library, jpn::JpnSearchDictionary, &x.SearchDictionary);
        ovw::Bind(library, jpn::JpnAddToDictionary, &x.AddToDictionary);
        ovw::Bind(library, jpn::JpnSearchDictionary2, &x.SearchDictionary2);
        return x;
    }();
    return bound;
}

}  // namespace ovjpn
