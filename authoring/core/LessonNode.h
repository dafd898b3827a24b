// The lesson being authored as a tree of typed nodes: the node itself, the size table of its types, the
// operations every part of lesson authoring reads and changes the lesson through, and the small random
// generator with its shuffle. Platform-neutral.
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>
#include <optional>
#include <stdexcept>
#include <string>
#include <vector>

namespace ovauthor {

// Node types. 16, 19 and every value from 23 up are not types.
enum NodeType : uint16_t {
    kTextItem = 0,
    kLessonRoot = 1,
    kMarkNode = 2,
    kLessonTextNode = 3,
    kDirectionsNode = 4,
    kTaskNode = 5,
    kMarkSortList = 6,
    kPane1TextNode = 7,
    kAnswerNode = 8,
    kPane4TextNode = 9,
    kMarkingOptions = 10,
    kTaskGroup = 11,
    kPanePlacement = 12,
    kVideoClip = 13,
    kTutorialRefs = 14,
    kResponseTexts = 15,
    kPictureNode = 17,
    kAudioClip = 18,
    kMainTextNode = 20,
    kPaneItem = 21,
    kUnnamedNode22 = 22,
};

constexpr size_t kNodeHeaderSize = 12;  // type, size, child count, text handle, reserved word

// Fixed sizes of the types, header included, by type value; 0 marks a value that is not a type.
inline constexpr uint16_t kNodeTypeSizes[] = {
    12, 22, 40, 12, 12, 20, 12, 12, 16, 12, 62, 42, 92, 137, 1012, 1212, 0, 308, 234, 0, 12, 302, 278,
};
constexpr size_t RecordSizeOf(NodeType type) { return size_t(kNodeTypeSizes[type]) - kNodeHeaderSize; }

// A broken tree invariant: a null node where one is needed, a node of the wrong type, a record access
// outside the record, an invalid type. `stringId` is the message the program shows before it stops.
class TreeError : public std::runtime_error {
public:
    TreeError(int stringId, const std::string& what) : std::runtime_error(what), stringId_(stringId) {}
    int StringId() const { return stringId_; }

private:
    int stringId_;
};

constexpr int kErrNodeUnlockable = 109;
constexpr int kErrWrongType = 110;
constexpr int kErrInvalidType = 116;
constexpr int kErrNullNode = 117;

bool IsValidNodeType(uint32_t type);

// The fixed size of a type, header included. Throws TreeError(kErrInvalidType) for an invalid type.
size_t NodeTypeSize(uint32_t type);

// One node: its type, its record (exactly NodeTypeSize(type) - 12 bytes, little-endian, byte-packed), its
// text (absent, or a UTF-16 string that may be empty) and the children it owns, in order.
class LessonNode {
public:
    explicit LessonNode(NodeType type);
    LessonNode(const LessonNode&) = delete;
    LessonNode& operator=(const LessonNode&) = delete;

    NodeType Type() const { return type_; }
    size_t RecordSize() const { return record_.size(); }
    const std::vector<uint8_t>& Record() const { return record_; }
    // Replaces the record; `bytes` must be exactly the record size (TreeError otherwise).
    void SetRecord(const std::vector<uint8_t>& bytes);

    // 16-bit word n of the record (at byte 2n). Out of the record: TreeError.
    uint16_t Word(size_t n) const { return U16At(2 * n); }
    void SetWord(size_t n, uint16_t v) { SetU16At(2 * n, v); }
    uint8_t ByteAt(size_t offset) const;
    void SetByteAt(size_t offset, uint8_t v);
    uint16_t U16At(size_t offset) const;
    void SetU16At(size_t offset, uint16_t v);
    uint32_t U32At(size_t offset) const;
    void SetU32At(size_t offset, uint32_t v);
    // An 8-bit zero-terminated text in a field of `capacity` bytes (terminator included). Setting cuts the
    // text to capacity - 1 bytes and zero-fills the rest of the field.
    std::string Text8At(size_t offset, size_t capacity) const;
    void SetText8At(size_t offset, size_t capacity, const std::string& text);

    const std::optional<std::u16string>& Text() const { return text_; }
    void SetText(std::optional<std::u16string> text) { text_ = std::move(text); }
    bool HasText() const { return text_.has_value(); }

    const std::vector<std::unique_ptr<LessonNode>>& Children() const { return children_; }
    std::vector<std::unique_ptr<LessonNode>>& MutableChildren() { return children_; }
    size_t ChildCount() const { return children_.size(); }

private:
    void Check(size_t offset, size_t width) const;

    NodeType type_;
    std::vector<uint8_t> record_;
    std::optional<std::u16string> text_;
    std::vector<std::unique_ptr<LessonNode>> children_;
};

using NodePtr = std::unique_ptr<LessonNode>;

// Throws TreeError(kErrNullNode) for a null node and TreeError(kErrWrongType) for a node of another type; returns the node.
LessonNode& NodeLock(LessonNode* node, NodeType expected);
const LessonNode& NodeLock(const LessonNode* node, NodeType expected);

// A new node: record zero, no children, no text. Throws TreeError(kErrInvalidType) for an invalid type.
NodePtr NodeCreate(uint32_t type);

// A deep copy: record, text (absent stays absent, empty stays empty) and all children in order.
NodePtr NodeCopyTree(const LessonNode& node);

// 1 when the node has no text or an empty one.
bool NodeTextEmpty(const LessonNode* node);

// Appends `child` after the last child and returns it. A null child is refused: nothing is linked and the
// result is null.
LessonNode* NodeAppendChild(LessonNode& parent, NodePtr child);

// Inserts `child` before the n-th (1-based) child of the child's own type; appends when n is 0 or the parent
// has fewer such children. Null is refused as for NodeAppendChild.
LessonNode* NodeInsertChild(LessonNode& parent, size_t n, NodePtr child);

// Takes `child` out of the parent's list, closing the gap; null when it is not a child of the parent.
NodePtr NodeRemoveChild(LessonNode& parent, const LessonNode* child);

// Takes out the n-th (0-based) child of the type; null when there is none.
NodePtr NodeDetachNthOfType(LessonNode& parent, size_t n, NodeType type);

// The n-th (0-based) child of any type, or of one type; null when the node is null or there is none.
LessonNode* NodeNthChild(const LessonNode* node, size_t n);
LessonNode* NodeNthChildOfType(const LessonNode* node, size_t n, NodeType type);
LessonNode* FirstChildOfType(const LessonNode* node, NodeType type);
size_t CountChildrenOfType(const LessonNode* node, NodeType type);
// Position (0-based) of `child` among the parent's children of its type; nothing when it is not a child.
std::optional<size_t> IndexAmongType(const LessonNode* parent, const LessonNode* child);

// The first child of the type, created and appended when there is none.
LessonNode& FindOrCreateChild(LessonNode& node, NodeType type);

// Makes sure the lesson root has a child of the type, then returns the node's own first child of that type,
// or the root's when the node has none.
LessonNode& FindChildOrLessonDefault(LessonNode& root, LessonNode& node, NodeType type);

// Lesson-wide helpers over the root. Task numbers and counts come from the tree itself.
size_t CountTasks(const LessonNode& root);
size_t GetCurrentTaskIndex(const LessonNode& root);
LessonNode* GetCurrentTask(const LessonNode& root);
LessonNode* NthTask(const LessonNode& root, size_t index);
std::optional<size_t> TaskIndexOf(const LessonNode& root, const LessonNode* task);

size_t CountTaskAnswers(const LessonNode& task);
size_t CountMarkAnswers(const LessonNode& mark);
// Appends a new answer to a task (or a mark): its word 1 is its index k; the task's words 2 and 3 (the
// mark's words 7 and 8) become k and k + 1.
LessonNode& AddTaskAnswer(LessonNode& task);
LessonNode& AddMarkAnswer(LessonNode& mark);

// The program's pseudo-random numbers: a 32-bit linear congruential generator seeded once per run (the
// program seeds it with the tick count; tests with a fixed value).
class LessonRandom {
public:
    explicit LessonRandom(uint32_t seed) : state_(seed) {}
    uint16_t NextRandom();
    // A random permutation of 0 .. n - 1.
    std::vector<uint16_t> ShuffleIndexes(size_t n);

private:
    uint32_t state_;
};

}  // namespace ovauthor
