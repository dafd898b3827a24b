// The commands whose operand follows none of the common syntaxes of the command table: each has an encoder
// of its own, named in its OV_COMMAND row. A word encoder gives the operand word, a block encoder fills the
// block, a rest-of-group encoder writes what follows the opcode to the end of the line.
#pragma once

#include "suite/ovtxt/compiler/core/CommandSyntax.h"

namespace ovscript {

uint16_t EncodeShowWindow(const Item& c, LineNotes& notes);
uint16_t EncodeWait(const Item& c, LineNotes& notes);

void EncodeBlank(const Item& c, LineNotes& notes, Bytes& b, BlockOp& opcode);
void EncodeCursor(const Item& c, LineNotes& notes, Bytes& b, BlockOp& opcode);
void EncodeScroll(const Item& c, LineNotes& notes, Bytes& b, BlockOp& opcode);
void EncodeSize(const Item& c, LineNotes& notes, Bytes& b, BlockOp& opcode);
void EncodeRecord(const Item& c, LineNotes& notes, Bytes& b, BlockOp& opcode);
void EncodeVideoAt(const Item& c, LineNotes& notes, Bytes& b, BlockOp& opcode);
void EncodeVideoRect(const Item& c, LineNotes& notes, Bytes& b, BlockOp& opcode);  // VIDEO RECT and VIDEO CROP
void EncodePicture(const Item& c, LineNotes& notes, Bytes& b, BlockOp& opcode);
void EncodePictureScaled(const Item& c, LineNotes& notes, Bytes& b, BlockOp& opcode);
void EncodeButton(const Item& c, LineNotes& notes, Bytes& b, BlockOp& opcode);
void EncodeDraw(const Item& c, LineNotes& notes, Bytes& b, BlockOp& opcode);
void EncodeRandom(const Item& c, LineNotes& notes, Bytes& b, BlockOp& opcode);
void EncodeGlue(const Item& c, LineNotes& notes, Bytes& b, BlockOp& opcode);
void EncodeInclude(const Item& c, LineNotes& notes, Bytes& b, BlockOp& opcode);
void EncodeHelp(const Item& c, LineNotes& notes, Bytes& b, BlockOp& opcode);
void EncodeSave(const Item& c, LineNotes& notes, Bytes& b, BlockOp& opcode);  // SAVE and SAVE APPEND

void EncodeVoice(const Item& c, LineNotes& notes, Bytes& rest);
void EncodeCapture(const Item& c, LineNotes& notes, Bytes& rest);  // CAPTURE and HTML
void EncodeMail(const Item& c, LineNotes& notes, Bytes& rest);

}  // namespace ovscript
