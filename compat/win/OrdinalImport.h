// Calls of a library bound at run time by their ordinals. The build writes one header per library of the suite
// from the library's .def (its name <library>Imports.h, namespace ovimport::<library>): the library's file name
// and an Ordinal for each of its exports, so that a number is never copied by hand.
//
//   const HMODULE jpn = LoadLibraryW(ovimport::ovjpn::kFile);
//   ovw::Bind(jpn, ovimport::ovjpn::JpnConvert, &exports.JpnConvert);
//
// The caller declares the function's type (the pointer it binds): the .def knows no types.
//
// A library outside the suite (the system's, or a back end that names its calls) is bound by name instead:
//
//   const bool all = ovw::Bind(m, "MAPILogon", &mapi.logon) && ovw::Bind(m, "MAPILogoff", &mapi.logoff);
#pragma once

#include <windows.h>

namespace ovw {

struct Ordinal {
    WORD number;
    const char* name;   // the export's name in the .def, for messages
};

// The export of `module` at the ordinal, as a pointer of the caller's type; nullptr when the module is missing
// or has no export there.
template <class F>
F BindOrdinal(HMODULE module, Ordinal ordinal) {
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, MAKEINTRESOURCEA(ordinal.number))))
                  : nullptr;
}

template <class F>
void Bind(HMODULE module, Ordinal ordinal, F* slot) {
    *slot = BindOrdinal<F>(module, ordinal);
}

// As BindOrdinal, but only when the export at the ordinal is the one the .def names there: an older library
// with other exports (or none) at these numbers binds nothing.
template <class F>
F BindNamedOrdinal(HMODULE module, Ordinal ordinal) {
    const FARPROC byOrdinal = BindOrdinal<FARPROC>(module, ordinal);
    if (!byOrdinal || byOrdinal != GetProcAddress(module, ordinal.name)) return nullptr;
    return reinterpret_cast<F>(reinterpret_cast<void*>(byOrdinal));
}

// The export of `module` named `name`, as a pointer of the caller's type; nullptr when the module is missing or
// has no export of that name.
template <class F>
F BindName(HMODULE module, const char* name) {
    return module ? reinterpret_cast<F>(reinterpret_cast<void*>(GetProcAddress(module, name))) : nullptr;
}

// As BindName, into `slot`; true when the export is there.
template <class F>
bool Bind(HMODULE module, const char* name, F* slot) {
    *slot = BindName<F>(module, name);
    return *slot != nullptr;
}

}  // namespace ovw
