// Reading and writing the lesson object file.
#include "authoring/core/ObjectFile.h"
#include "base/core/FileIO.h"

#include "base/core/ByteCursor.h"

#include <cstdio>
#include <fstream>
#include <iterator>
#include <system_error>

namespace ovauthor {
namespace {

// Turns a lesson tree into the bytes of an object file and back, and moves those bytes to and from
// disk. EncodeNode and Decoder::Node are mirror images: head, record, text, then children,
// recursively, so a change to one needs the same change in the other. Both apply the same depth,
// child count and text rules. Saving encodes the whole tree in memory before the disk is touched,
// and loading reads the whole file before decoding. Failures come back as an empty result, with
// the reason in the error object if the caller gave one.
constexpr uint8_t kFill = 0xAA;
constexpr char kObjectFileText[] = "Object File\n\n";
constexpr char kScriptText[] = "Script\n\n";
constexpr char kVersionText[] = "v0.01\n\x16";

void PutU16(std::vector<uint8_t>& out, uint16_t v) { base::LeWriter(out).U16(v); }

// Lays down 20 fill bytes, then overwrites the front with the text and a zero. The text may have
// at most 19 characters. "Object File\n\n" has 13, so byte 13 is the zero and bytes 14 to 19 stay
// 0xAA.
void PutField(std::vector<uint8_t>& out, const char* text) {
    size_t start = out.size();
    out.insert(out.end(), 20, kFill);
    for (size_t i = 0; text[i]; ++i) out[start + i] = uint8_t(text[i]);
    out[start + std::char_traits<char>::length(text)] = 0;
}

// Appends a node and its subtree to `out`. On failure the bytes written so far stay in `out`, and
// EncodeObjectFile drops them.
bool EncodeNode(const LessonNode& node, size_t depth, std::vector<uint8_t>& out, ObjectFileError* error) {
    auto fail = [&](const std::string& m) {
        if (error) *error = {m, out.size()};
        return false;
    };
    if (depth > kMaxObjectDepth) return fail("the lesson is nested too deeply to be saved");
    if (node.ChildCount() > kMaxObjectChildren)
        return fail("a node has more than " + std::to_string(kMaxObjectChildren) + " children");
    PutU16(out, node.Type());
    // Record length plus 8: a task's 8-byte record gives 16. The reader refuses a size that does
    // not match the type.
    PutU16(out, uint16_t(NodeTypeSize(node.Type()) - 4));
    PutU16(out, uint16_t(node.ChildCount()));
    PutU16(out, 0);
    out.insert(out.end(), node.Record().begin(), node.Record().end());
    if (!node.HasText()) {
        // Length 0 means no text at all; a text that is present but empty is written as length 2,
        // its terminator alone.
        PutU16(out, 0);
    } else {
        const std::u16string& t = *node.Text();
        // 0x7FFE units take 65,534 bytes with the terminator, the largest even length 16 bits can
        // hold. One unit more would make 65,536 and wrap to 0, which reads as no text.
        if (t.size() > 0x7FFE) return fail("a text of " + std::to_string(t.size()) + " characters is too long to be saved");
        if (t.find(u'\0') != std::u16string::npos) return fail("a text holds a zero character");
        PutU16(out, uint16_t(t.size() * 2 + 2));
        for (char16_t c : t) PutU16(out, uint16_t(c));
        PutU16(out, 0);
    }
    for (const NodePtr& child : node.Children())
        if (!EncodeNode(*child, depth + 1, out, error)) return false;
    return true;
}

// Reads nodes through one position and one node count shared by the whole recursion. It holds a
// view of the bytes, so the caller's buffer must outlive it.
class Decoder {
public:
    Decoder(std::span<const uint8_t> bytes, ObjectFileError* error, size_t maxNodes)
        : bytes_(bytes), error_(error), maxNodes_(maxNodes) {}

    // Reads one node with all its descendants and leaves the position just past them. A null
    // result means the error has already been recorded.
    NodePtr Node(size_t depth) {
        const size_t at = pos_;
        uint16_t type = 0, size = 0, children = 0, reserved = 0;
        if (!U16(&type) || !U16(&size) || !U16(&children) || !U16(&reserved)) return Fail("the file is cut short", at);
        (void)reserved;
        if (depth > kMaxObjectDepth) return Fail("the lesson is nested deeper than " + std::to_string(kMaxObjectDepth), at);
        // Counted over the whole tree and before the node is made, so a file with too many nodes
        // stops using memory at the limit.
        if (++nodes_ > maxNodes_) return Fail("the lesson has more than " + std::to_string(maxNodes_) + " nodes", at);
        if (!IsValidNodeType(type)) return Fail("node type " + std::to_string(type) + " is not a node type", at);
        // The type must be known valid before its size is looked up. The lower bound of 8 keeps
        // the record size below from wrapping around.
        if (size < 8 || size > kMaxObjectNodeSize || size != NodeTypeSize(type) - 4)
            return Fail("node of type " + std::to_string(type) + " has size " + std::to_string(size) + ", not " +
                            std::to_string(NodeTypeSize(type) - 4),
                        at);
        if (children > kMaxObjectChildren)
            return Fail("a node has " + std::to_string(children) + " children (at most " +
                            std::to_string(kMaxObjectChildren) + ")",
                        at);
        NodePtr node = NodeCreate(type);
        const size_t recordSize = size_t(size) - 8;
        // Compares with what is left instead of adding to the position, which cannot overflow; the
        // position never passes the end, so the subtraction cannot wrap.
        if (bytes_.size() - pos_ < recordSize) return Fail("the file is cut short", pos_);
        node->SetRecord(std::vector<uint8_t>(bytes_.begin() + ptrdiff_t(pos_), bytes_.begin() + ptrdiff_t(pos_ + recordSize)));
        pos_ += recordSize;
        const size_t textAt = pos_;
        uint16_t length = 0;
        if (!U16(&length)) return Fail("the file is cut short", textAt);
        if (length != 0) {
            if (length % 2 != 0) return Fail("a text length of " + std::to_string(length) + " bytes is odd", textAt);
            if (bytes_.size() - pos_ < length) return Fail("the file is cut short", pos_);
            std::u16string text;
            // Stops before the terminator: length 6 yields two units, and length 2 yields an empty
            // text.
            for (size_t i = 0; i + 2 < length; i += 2) {
                const char16_t c = char16_t(base::LeU16At(bytes_, pos_ + i));
                if (c == 0) return Fail("a text has a zero character before its end", pos_ + i);
                text.push_back(c);
            }
            // The length is even and not zero here, so there are at least two bytes to look at.
            if (bytes_[pos_ + length - 2] != 0 || bytes_[pos_ + length - 1] != 0)
                return Fail("a text is not terminated", pos_ + length - 2);
            pos_ += length;
            node->SetText(std::move(text));
        }
        for (uint16_t i = 0; i < children; ++i) {
            NodePtr child = Node(depth + 1);
            // The child's own message and offset are kept, and the partly built tree is released
            // with `node`.
            if (!child) return nullptr;
            NodeAppendChild(*node, std::move(child));
        }
        return node;
    }

    size_t Pos() const { return pos_; }
    // Returns a null node so that a check can record its error and leave in one statement.
    NodePtr Fail(const std::string& message, size_t at) {
        if (error_) *error_ = {message, at};
        return nullptr;
    }
    // Does no range check; DecodeObjectFile compares the size with the header length first.
    void Seek(size_t at) { pos_ = at; }

private:
    bool U16(uint16_t* v) {
        // A failed read leaves the position where it was.
        if (!base::ReadU16At<base::Endian::Little>(bytes_, pos_, v)) return false;
        pos_ += 2;
        return true;
    }

    std::span<const uint8_t> bytes_;
    ObjectFileError* error_;
    size_t pos_ = 0;
    size_t maxNodes_;
    size_t nodes_ = 0;
};

}  // namespace

std::optional<std::vector<uint8_t>> EncodeObjectFile(const LessonNode& root, ObjectFileError* error) {
    std::vector<uint8_t> out;
    PutField(out, kObjectFileText);
    PutField(out, kScriptText);
    PutField(out, kVersionText);
    if (!EncodeNode(root, 0, out, error)) return std::nullopt;
    return out;
}

NodePtr DecodeObjectFile(std::span<const uint8_t> bytes, ObjectFileError* error, size_t maxNodes) {
    Decoder d(bytes, error, maxNodes);
    if (bytes.size() < kObjectHeaderSize) return d.Fail("not a lesson object file: the header is cut short", bytes.size());
    d.Seek(kObjectHeaderSize);
    NodePtr root = d.Node(0);
    if (!root) return nullptr;
    if (root->Type() != kLessonRoot) return d.Fail("the file holds no lesson (its first node is not a lesson)", kObjectHeaderSize);
    // The tree must end exactly at the end of the bytes, and the offset reported is that of the
    // first extra byte.
    if (d.Pos() != bytes.size()) return d.Fail("there are bytes after the end of the lesson", d.Pos());
    return root;
}

std::filesystem::path WithLessonExtension(const std::filesystem::path& path, const char* extension) {
    std::filesystem::path p = path;
    // Replaces only the last extension, or adds one if there is none: "a.b.txt" becomes "a.b.OVA".
    p.replace_extension(extension);
    return p;
}

bool WriteObjectFile(const LessonNode& root, const std::filesystem::path& path, ObjectFileError* error) {
    // Must come before the extension is replaced, which would turn an empty path into a file named
    // ".OVA".
    if (path.empty()) {
        if (error) *error = {"the lesson has no file name", 0};
        return false;
    }
    std::optional<std::vector<uint8_t>> bytes = EncodeObjectFile(root, error);
    // A tree that cannot be encoded leaves the file on disk untouched.
    if (!bytes) return false;
    std::string message;
    if (!WriteFileReplacing(WithLessonExtension(path, ".OVA"), *bytes, &message)) {
        if (error) *error = {message, 0};
        return false;
    }
    return true;
}

NodePtr ReadObjectFile(const std::filesystem::path& path, ObjectFileError* error) {
    base::Bytes bytes;
    // Opens the path exactly as given, while WriteObjectFile forces the ".OVA" extension.
    const base::ReadResult read = base::ReadWholeFile(path, kMaxObjectFileBytes, &bytes);
    if (read == base::ReadResult::CannotRead) {
        if (error) *error = {"cannot read " + base::PathString(path), 0};
        return nullptr;
    }
    if (read == base::ReadResult::TooLarge) {
        if (error)
            *error = {base::PathString(path.filename()) + " is larger than " +
                          std::to_string(kMaxObjectFileBytes >> 20) + " MB: it is not a lesson object file",
                      0};
        return nullptr;
    }
    NodePtr root = DecodeObjectFile(bytes, error);
    // Puts the file name before the decoder's message and leaves the offset as the decoder set it.
    if (!root && error) error->message = base::PathString(path.filename()) + " is not a sound lesson object file: " + error->message;
    return root;
}

}  // namespace ovauthor
