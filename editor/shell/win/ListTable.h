// A dialog's list box whose entries name the records of a table, in the same order: the Set Tools and Set
// Fonts dialogs keep their records so, each entry showing one text field of its record.
#pragma once

#include <windows.h>

#include <algorithm>
#include <string>
#include <utility>
#include <vector>

#include "base/core/AnsiText.h"
#include "suite/ovarc/OvarcIds.h"

template <class Record>
class ListTable {
public:
    ListTable(HWND dialog, int list, std::string Record::*label) : dialog_(dialog), list_(list), label_(label) {}

    std::vector<Record>& Records() { return records_; }
    int Size() const { return int(records_.size()); }

    // Takes the records and lists them.
    void Fill(std::vector<Record> records) {
        records_ = std::move(records);
        Send(LB_RESETCONTENT);
        for (const Record& r : records_) Send(LB_ADDSTRING, 0, base::WidenAnsi(r.*label_).c_str());
    }
    void Append(Record r) {
        records_.push_back(std::move(r));
        Send(LB_ADDSTRING, 0, base::WidenAnsi(records_.back().*label_).c_str());
        Select(Size() - 1);
    }
    // The selected record, null when none is selected.
    Record* Selected() {
        const int i = SelectedIndex();
        return i >= 0 && i < Size() ? &records_[size_t(i)] : nullptr;
    }
    int SelectedIndex() { return int(Send(LB_GETCURSEL)); }
    void Select(int i) { Send(LB_SETCURSEL, WPARAM(i)); }
    // The selected record's label changed: its entry shows it, still selected.
    void Relabel(int i) {
        Send(LB_DELETESTRING, WPARAM(i));
        Send(LB_INSERTSTRING, WPARAM(i), base::WidenAnsi(records_[size_t(i)].*label_).c_str());
        Select(i);
    }
    // Removes the selected record; the index of the record that takes its place (the one before at the end),
    // -1 when nothing was removed or nothing is left.
    int RemoveSelected() {
        const int i = SelectedIndex();
        if (i < 0 || i >= Size()) return -1;
        records_.erase(records_.begin() + i);
        Send(LB_DELETESTRING, WPARAM(i));
        return std::min(i, Size() - 1);
    }
    // Exchanges the selected record with its neighbour `step` away, which is then selected; nothing at the ends.
    void MoveSelected(int step) {
        const int i = SelectedIndex(), other = i + step;
        if (i < 0 || i >= Size() || other < 0 || other >= Size()) return;
        std::swap(records_[size_t(i)], records_[size_t(other)]);
        Relabel(i);
        Relabel(other);
    }

    // The list's selection notice and its buttons Remove (1403), Move Up (1404) and Move Down (1405): true when
    // the command was one of them; `show` shows the record that is selected afterwards.
    template <class Show>
    bool Command(int id, int code, Show show) {
        if (id == list_) {
            if (code == LBN_SELCHANGE) show(SelectedIndex());
        } else if (id == IDC_TOOL_REMOVE) {
            show(RemoveSelected());
        } else if (id == IDC_TOOL_UP || id == IDC_TOOL_DOWN) {
            MoveSelected(id == IDC_TOOL_UP ? -1 : 1);
        } else {
            return false;
        }
        return true;
    }

private:
    LRESULT Send(UINT msg, WPARAM wp = 0, const wchar_t* text = nullptr) {
        return SendDlgItemMessageW(dialog_, list_, msg, wp, reinterpret_cast<LPARAM>(text));
    }

    HWND dialog_;
    int list_;
    std::string Record::*label_;
    std::vector<Record> records_;
};
