// Pictures, fields and objects that stand in one cell of the rich-text document.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

namespace ovrtw {

constexpr size_t kMaxNameLength = 31;    // bytes of an 8-bit item name
constexpr size_t kMaxItemText = 255;     // units of a field's text or an object's caption

enum class ItemKind : uint8_t { Picture = 1, Field = 2, Object = 3 };

// Field styles (the first value given when a field is defined): the button kinds a lesson creates, and the
// empty box of a drop. Any other value is a text field.
enum : int32_t {
    kRaisedButton = 0,   // raised button, caption in any script
    kFlatButton = 1,     // flat button, caption in any script
    kSystemButton = 2,   // the system's push button
    kGraphicButton = 3,  // a button showing a picture: its text names the .bmp file
    kCheckBox = 4,
    kGroupBox = 5,       // a frame with a caption: no clicks
    kRadioButton = 6,    // checking one unchecks the other radio buttons of its window
    kBlankBox = 7,
    kTextField = 8,
};

// Object shapes (the first value given when an object is defined); any other value is a push button.
enum : int32_t { kPushButton = 0, kLineShape = 1, kBoxShape = 2, kEllipseShape = 3 };
constexpr int32_t kMaxPenWidth = 50;

// Check states as the callers name them; any other state is "other" (0).
enum : uint8_t { kStateOther = 0, kStateChecked = 1, kStateUnchecked = 2 };

struct Position {
    uint32_t line = 1;    // from 1
    uint32_t column = 1;  // from 1: the cell before which the caret stands

    friend bool operator==(const Position&, const Position&) = default;
    friend auto operator<=>(const Position&, const Position&) = default;
};

// Positions cross the library's boundary as 64 bits: the line in the high half, the column in the low half.
inline uint64_t PackPosition(Position p) { return uint64_t(p.line) << 32 | p.column; }
inline Position UnpackPosition(uint64_t v) { return {uint32_t(v >> 32), uint32_t(v)}; }

// What each kind keeps:
// - Picture: `path` of its .bmp file, `width` x `height` in pixels as shown.
// - Field (defined with a text and three values a, b, c):
//     a = a button kind (kRaisedButton .. kRadioButton): `text` is its caption (of a graphic button: its
//         picture file, kept in `path` with its full name), b x c its size in pixels (0: fitted). Check boxes
//         and radio buttons start unchecked. Buttons can be dragged like objects.
//     a = kBlankBox: an empty box b character widths wide and c lines high (each at least 1), for drops.
//     otherwise:     a text field showing `text`, at least b character widths wide.
// - Object (defined with A, B, C, D, colours, E):
//     A = kLineShape, kBoxShape, kEllipseShape: a drawn shape B x C pixels with lines D pixels wide (at least
//         1) in the text colour; a box or an ellipse is filled with the background colour. A line runs from
//         the top left to the bottom right corner (across when C is 0, down when B is 0).
//     otherwise: a button showing `text` (first its name) in its own colours, B x C pixels (0: fitted to the
//         caption), D its state; a click only reports.
//     E non-zero: hidden once done.
// Any object can be dragged onto another named item. A done item (the player completed its answer) is drawn
// greyed and takes no more clicks or drags.
struct InlineItem {
    ItemKind kind = ItemKind::Picture;
    std::string name;         // at most kMaxNameLength bytes, compared without regard to ASCII case
    std::u16string text;      // field text or object caption, at most kMaxItemText units
    std::string path;         // picture file
    int32_t width = 0;        // picture or object size in pixels
    int32_t height = 0;
    int32_t style = 0;        // field a / object A
    int32_t value1 = 0;       // field b / object D
    int32_t value2 = 0;       // field c / object E
    uint32_t textColor = 0;   // object colours (0x00BBGGRR)
    uint32_t backColor = 0xFFFFFF;
    uint8_t state = kStateOther;
    bool done = false;
    Position at;              // the cell it stands in

    bool IsButtonField() const { return kind == ItemKind::Field && style >= kRaisedButton && style <= kRadioButton; }
    bool IsCheckable() const { return kind == ItemKind::Field && (style == kCheckBox || style == kRadioButton); }
    bool IsShape() const { return kind == ItemKind::Object && style >= kLineShape && style <= kEllipseShape; }
    int PenWidth() const { return value1 < 1 ? 1 : value1 > kMaxPenWidth ? kMaxPenWidth : value1; }
    // Pressing it and moving the pointer drags it onto another item.
    bool IsDraggable() const {
        return kind == ItemKind::Object || (kind == ItemKind::Field && style >= kRaisedButton && style <= kGraphicButton);
    }
    // A press on it is a click (group boxes and text fields only stand there).
    bool IsClickable() const { return kind == ItemKind::Object || (IsButtonField() && style != kGroupBox); }
    bool IsHidden() const { return done && kind == ItemKind::Object && value2 != 0; }
};

// Item names are 8-bit, cut at their first 0 and to kMaxNameLength bytes.
std::string ClampName(std::string_view name);
// Names match without regard to ASCII case.
bool SameName(std::string_view a, std::string_view b);

}  // namespace ovrtw
