// The shape the program's small dialogs share (a field or a few, OK, Cancel and perhaps Help): the fields'
// lengths limited when the dialog opens, OK handed to T::Ok() (which ends the dialog, or leaves it open after a
// message), Cancel ending it with T::kCancelAnswer, and every other control handed to T::OnControl.
//
// T derives from SmallDialog<T> and declares
//   static constexpr INT_PTR kCancelAnswer         what Cancel ends the dialog with
//   void Ok()
// and where it needs them
//   static constexpr std::array kLimits{FieldLimit{control, characters}, ...}
//   void Init()                                    what else the dialog sets when it opens, after the limits
//   static constexpr int kFirstField               the field that has the focus when it opens (0: the first
//                                                  control the dialog manager would pick)
//   INT_PTR OnControl(int id, int code)            its other controls; FALSE leaves one to the dialog manager
#pragma once

#include <windows.h>

#include <array>

#include "compat/win/WindowProc.h"

struct FieldLimit {
    int control;
    int characters;
};

template <class T>
class SmallDialog : public ovw::DialogObject<T> {
public:
    using ovw::DialogObject<T>::DialogObject;

    INT_PTR OnInitDialog() {
        for (const FieldLimit& field : T::kLimits)
            SendDlgItemMessageW(this->dialog_, field.control, EM_LIMITTEXT, WPARAM(field.characters), 0);
        Self().Init();
        if constexpr (T::kFirstField != 0) {
            SetFocus(GetDlgItem(this->dialog_, T::kFirstField));
            return FALSE;
        }
        return TRUE;
    }

    INT_PTR OnCommand(int id, int code) {
        switch (id) {
        case IDOK: Self().Ok(); return TRUE;
        case IDCANCEL: return this->End(T::kCancelAnswer);
        default: return Self().OnControl(id, code);
        }
    }

    static constexpr std::array<FieldLimit, 0> kLimits{};
    static constexpr int kFirstField = 0;
    void Init() {}
    INT_PTR OnControl(int, int) { return FALSE; }

private:
    T& Self() { return static_cast<T&>(*this); }
};
