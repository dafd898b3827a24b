// The history of an edit window: a fixed buffer of 8192 bytes per window, holding records of deleted text,
// inserted ranges and line breaks packed one after the other. Undo replays them backwards, redo forwards; a
// record chained to the one before it is undone and redone together with it (a replaced character and its
// replacement). When the buffer is full the oldest records go, about 2 KB at a time.
#pragma once

#include <cstdint>

#include "editor/mle/core/MleCore.h"

namespace mle {

constexpr uint32_t kUndoBufferSize = 8192;
constexpr uint32_t kUndoRound = 2048;  // the oldest records are passed over in rounds of at most this many bytes

enum : uint16_t {
    kUndoDeleted = 1,    // the text that was deleted from the range
    kUndoInserted = 2,   // the range that was inserted, with its text
    kUndoLineBreak = 4,  // a line split at the start position
    kUndoChained = 0x1000,
};

// One record; its text (length UTF-16 units, the terminating 0 included) follows the header. Its positions are
// kept by paragraph (the lines joined by soft ends): the line is the paragraph's number and the column counts
// from the paragraph's start, so that they hold however the paragraph is wrapped. The functions below take and
// give lines and columns as the window has them.
struct MleUndoRec {
    uint16_t kind;
    uint16_t length;
    uint32_t startCol;
    uint32_t startLine;
    uint32_t endCol;
    uint32_t endLine;
};
static_assert(sizeof(MleUndoRec) == 20, "records are packed in the buffer with 20-byte headers");

// What the history tells the user: the refused-record box (strings 735 and 736) and the status text while
// undoing (713) or redoing (714).
class MleUndoNotices {
public:
    virtual ~MleUndoNotices() = default;
    virtual void Refused() {}
    virtual void Status(int /*stringId*/) {}
};

// The record after `rec`.
MleUndoRec* Mle_NextUndoRecord(MleUndoRec* rec);

// The window's buffer in MleData::undoBuffer, zeroed; 0 when it cannot be had. Freeing empties the history.
int Mle_AllocUndo(MleEdit* e);
void Mle_FreeUndo(MleEdit* e);
// Empties the history.
void Mle_ClearUndo(MleEdit* e);

// Records one action: kind 1 with the deleted text of n units, kind 2 with the inserted text, kind 4 with none;
// kUndoChained on kind 2 ties it to the record before. 1 when recorded (any other kind records nothing and
// answers 1); 0 when refused: the box is shown and the whole history dropped, the edit itself goes on.
// `sources` (n bytes, or none) is what the text's characters stand for (MleCell::source): kept beside the
// buffer, it is given back to the cells when undo or redo puts the text in again.
int Mle_SaveUndo(MleEdit* e, int32_t col, int32_t line, int32_t endCol, int32_t endLine, const char16_t* text,
                 uint32_t n, uint32_t kind, MleUndoNotices* notices = nullptr, const uint8_t* sources = nullptr);
// 1 when an action was undone or redone, 0 when there was nothing to do.
int Mle_Undo(MleEdit* e, MleUndoNotices* notices = nullptr);
int Mle_Redo(MleEdit* e, MleUndoNotices* notices = nullptr);

// The recorder the editing functions write through, for one window.
class MleUndoHistory : public MleUndoRecorder {
public:
    MleUndoHistory(MleEdit* e, MleUndoNotices* notices) : e_(e), notices_(notices) {}
    void SaveUndo(int kind, int32_t col, int32_t line, int32_t endCol, int32_t endLine, const char16_t* text,
                  uint32_t n, uint32_t flags, const uint8_t* sources) override {
        Mle_SaveUndo(e_, col, line, endCol, endLine, text, n, uint32_t(kind) | (flags & kUndoChained), notices_,
                     sources);
    }
    int Undo() { return Mle_Undo(e_, notices_); }
    int Redo() { return Mle_Redo(e_, notices_); }

private:
    MleEdit* e_;
    MleUndoNotices* notices_;
};

}  // namespace mle
