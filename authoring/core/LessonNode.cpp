// The lesson tree: nodes, their size table and the tree operations.
#include "authoring/core/LessonNode.h"

#include <algorithm>

namespace ovauthor {

// Holds the lesson as a tree in which each node owns its children and keeps its fixed fields in a
// byte record sized by its type. Record access is bounds-checked, and a broken rule throws
// TreeError, while a search that finds nothing returns null or an empty optional. The free
// functions build on one another: lookups by type serve the task, answer and default helpers, and
// creation goes through NodeCreate. Raw pointers and references handed out stay valid while the
// node lives, even when its parent's child list grows, since the list holds only owning pointers.
bool IsValidNodeType(uint32_t type) {
    return type < std::size(kNodeTypeSizes) && kNodeTypeSizes[type] != 0;
}

size_t NodeTypeSize(uint32_t type) {
    if (!IsValidNodeType(type)) throw TreeError(kErrInvalidType, "invalid node type " + std::to_string(type));
    return kNodeTypeSizes[type];
}

// NodeTypeSize throws for an invalid type before the subtraction could wrap below zero. A task
// node has 20 - 12 = 8 record bytes, that is words 0 to 3.
LessonNode::LessonNode(NodeType type) : type_(type), record_(NodeTypeSize(type) - kNodeHeaderSize, 0) {}

void LessonNode::SetRecord(const std::vector<uint8_t>& bytes) {
    // The record's length never changes after construction, so offsets valid for a type stay valid
    // for each node of it.
    if (bytes.size() != record_.size())
        throw TreeError(kErrNodeUnlockable, "record of " + std::to_string(bytes.size()) + " bytes for node type " +
                                                std::to_string(type_));
    record_ = bytes;
}

void LessonNode::Check(size_t offset, size_t width) const {
    // Comparing the remaining bytes avoids an overflow in offset + width. In an 8-byte record,
    // offset 7 with width 2 leaves 1 byte and throws.
    if (offset > record_.size() || record_.size() - offset < width)
        throw TreeError(kErrNodeUnlockable, "record access at byte " + std::to_string(offset) + " of node type " +
                                                std::to_string(type_));
}

uint8_t LessonNode::ByteAt(size_t offset) const {
    Check(offset, 1);
    return record_[offset];
}

void LessonNode::SetByteAt(size_t offset, uint8_t v) {
    Check(offset, 1);
    record_[offset] = v;
}

// Values are put together byte by byte, low byte first, so the record format does not depend on
// the host's byte order or alignment.
uint16_t LessonNode::U16At(size_t offset) const {
    Check(offset, 2);
    return uint16_t(uint16_t(record_[offset]) | uint16_t(record_[offset + 1]) << 8);
}

void LessonNode::SetU16At(size_t offset, uint16_t v) {
    Check(offset, 2);
    record_[offset] = uint8_t(v);
    record_[offset + 1] = uint8_t(v >> 8);
}

uint32_t LessonNode::U32At(size_t offset) const {
    Check(offset, 4);
    return uint32_t(record_[offset]) | uint32_t(record_[offset + 1]) << 8 | uint32_t(record_[offset + 2]) << 16 |
           uint32_t(record_[offset + 3]) << 24;
}

void LessonNode::SetU32At(size_t offset, uint32_t v) {
    Check(offset, 4);
    for (size_t i = 0; i < 4; ++i) record_[offset + i] = uint8_t(v >> (8 * i));
}

std::string LessonNode::Text8At(size_t offset, size_t capacity) const {
    Check(offset, capacity);
    std::string s;
    // The capacity also bounds the read, so a field without a terminator gives all its bytes.
    for (size_t i = 0; i < capacity && record_[offset + i] != 0; ++i) s.push_back(char(record_[offset + i]));
    return s;
}

void LessonNode::SetText8At(size_t offset, size_t capacity, const std::string& text) {
    Check(offset, capacity);
    // A capacity of 0 has no room for a terminator, and capacity - 1 below would wrap.
    if (capacity == 0) return;
    // One byte is kept for the terminator: ten characters in a field of 8 are cut to seven.
    const size_t n = std::min(text.size(), capacity - 1);
    for (size_t i = 0; i < capacity; ++i) record_[offset + i] = i < n ? uint8_t(text[i]) : 0;
}

LessonNode& NodeLock(LessonNode* node, NodeType expected) {
    if (!node) throw TreeError(kErrNullNode, "no node where one of type " + std::to_string(expected) + " is needed");
    if (node->Type() != expected)
        throw TreeError(kErrWrongType, "node of type " + std::to_string(node->Type()) + " where type " +
                                           std::to_string(expected) + " is needed");
    return *node;
}

const LessonNode& NodeLock(const LessonNode* node, NodeType expected) {
    // The cast only shares the checks of the other overload, which does not change the node.
    return NodeLock(const_cast<LessonNode*>(node), expected);
}

NodePtr NodeCreate(uint32_t type) {
    // Must come before the cast to the 16-bit NodeType, which would turn 65541 into 5, a valid
    // type.
    NodeTypeSize(type);  // refuses an invalid type
    return std::make_unique<LessonNode>(static_cast<NodeType>(type));
}

NodePtr NodeCopyTree(const LessonNode& node) {
    NodePtr copy = NodeCreate(node.Type());
    copy->SetRecord(node.Record());
    copy->SetText(node.Text());
    for (const NodePtr& child : node.Children()) copy->MutableChildren().push_back(NodeCopyTree(*child));
    return copy;
}

bool NodeTextEmpty(const LessonNode* node) {
    return !node || !node->HasText() || node->Text()->empty();
}

LessonNode* NodeAppendChild(LessonNode& parent, NodePtr child) {
    if (!child) return nullptr;
    // Taken before the move, because `child` is null afterwards and the caller needs the node.
    LessonNode* raw = child.get();
    parent.MutableChildren().push_back(std::move(child));
    return raw;
}

LessonNode* NodeInsertChild(LessonNode& parent, size_t n, NodePtr child) {
    if (!child) return nullptr;
    LessonNode* raw = child.get();
    auto& list = parent.MutableChildren();
    if (n > 0) {
        size_t count = n;
        for (auto it = list.begin(); it != list.end(); ++it) {
            // The countdown runs only on children of the same type. With children task, answer,
            // task, inserting a task at n = 2 places it before the last one.
            if ((*it)->Type() == raw->Type() && --count == 0) {
                list.insert(it, std::move(child));
                return raw;
            }
        }
    }
    list.push_back(std::move(child));
    return raw;
}

NodePtr NodeRemoveChild(LessonNode& parent, const LessonNode* child) {
    auto& list = parent.MutableChildren();
    for (auto it = list.begin(); it != list.end(); ++it) {
        if (it->get() == child) {
            // Ownership is taken out before the erase, which would otherwise destroy the node
            // together with its slot.
            NodePtr taken = std::move(*it);
            list.erase(it);
            return taken;
        }
    }
    return nullptr;
}

NodePtr NodeDetachNthOfType(LessonNode& parent, size_t n, NodeType type) {
    LessonNode* child = NodeNthChildOfType(&parent, n, type);
    return child ? NodeRemoveChild(parent, child) : nullptr;
}

LessonNode* NodeNthChild(const LessonNode* node, size_t n) {
    if (!node || n >= node->ChildCount()) return nullptr;
    return node->Children()[n].get();
}

LessonNode* NodeNthChildOfType(const LessonNode* node, size_t n, NodeType type) {
    if (!node) return nullptr;
    // `n` drops only on a child of the right type and is tested before the decrement, so 0 finds
    // the first one.
    for (const NodePtr& child : node->Children())
        if (child->Type() == type && n-- == 0) return child.get();
    return nullptr;
}

LessonNode* FirstChildOfType(const LessonNode* node, NodeType type) { return NodeNthChildOfType(node, 0, type); }

size_t CountChildrenOfType(const LessonNode* node, NodeType type) {
    if (!node) return 0;
    return size_t(std::count_if(node->Children().begin(), node->Children().end(),
                                [type](const NodePtr& c) { return c->Type() == type; }));
}

std::optional<size_t> IndexAmongType(const LessonNode* parent, const LessonNode* child) {
    if (!parent || !child) return std::nullopt;
    size_t k = 0;
    for (const NodePtr& c : parent->Children()) {
        // The identity test comes before the count, so the child itself is not counted: the second
        // answer gets 1, however many other nodes stand between.
        if (c.get() == child) return k;
        if (c->Type() == child->Type()) ++k;
    }
    return std::nullopt;
}

LessonNode& FindOrCreateChild(LessonNode& node, NodeType type) {
    if (LessonNode* found = FirstChildOfType(&node, type)) return *found;
    return *NodeAppendChild(node, NodeCreate(type));
}

LessonNode& FindChildOrLessonDefault(LessonNode& root, LessonNode& node, NodeType type) {
    // Runs even when the node has a child of its own, so a call can add a default to the root. A
    // root of another type throws.
    LessonNode& lessons = FindOrCreateChild(NodeLock(&root, kLessonRoot), type);
    if (LessonNode* own = FirstChildOfType(&node, type)) return *own;
    return lessons;
}

size_t CountTasks(const LessonNode& root) { return CountChildrenOfType(&root, kTaskNode); }

// Read from the root's record without comparison to the number of tasks; GetCurrentTask returns
// null when it points past the last one.
size_t GetCurrentTaskIndex(const LessonNode& root) { return NodeLock(&root, kLessonRoot).Word(4); }

LessonNode* GetCurrentTask(const LessonNode& root) { return NthTask(root, GetCurrentTaskIndex(root)); }

LessonNode* NthTask(const LessonNode& root, size_t index) { return NodeNthChildOfType(&root, index, kTaskNode); }

std::optional<size_t> TaskIndexOf(const LessonNode& root, const LessonNode* task) {
    return IndexAmongType(&root, task);
}

size_t CountTaskAnswers(const LessonNode& task) { return CountChildrenOfType(&task, kAnswerNode); }

size_t CountMarkAnswers(const LessonNode& mark) { return CountChildrenOfType(&mark, kAnswerNode); }

// Appends an answer numbered after the owner's others; the owner's words `last` and `last + 1` become the new
// answer's index and the count of answers.
static LessonNode& AppendAnswer(LessonNode& owner, NodeType type, size_t last) {
    NodeLock(&owner, type);
    // Counted before the new answer is appended, so the count is also its 0-based index. With two
    // answers present, the third gets 2 and the owner's words become 2 and 3.
    const size_t k = CountChildrenOfType(&owner, kAnswerNode);
    LessonNode& answer = *NodeAppendChild(owner, NodeCreate(kAnswerNode));
    answer.SetWord(1, uint16_t(k));
    owner.SetWord(last, uint16_t(k));
    owner.SetWord(last + 1, uint16_t(k + 1));
    return answer;
}

// Words 2 and 3 are the last two of a task's record; a mark keeps the same pair at 7 and 8.
LessonNode& AddTaskAnswer(LessonNode& task) { return AppendAnswer(task, kTaskNode, 2); }

LessonNode& AddMarkAnswer(LessonNode& mark) { return AppendAnswer(mark, kMarkNode, 7); }

uint16_t LessonRandom::NextRandom() {
    // Unsigned arithmetic wraps at 32 bits, which is the generator's modulus. The upper half is
    // returned because the low bits of such a generator repeat after short periods. A state of 0
    // becomes 0x40001 and gives 4.
    state_ = state_ * 0x102009u + 0x40001u;
    return uint16_t(state_ >> 16);
}

std::vector<uint16_t> LessonRandom::ShuffleIndexes(size_t n) {
    std::vector<uint16_t> slots;
    std::vector<bool> used(n, false);
    // With n = 0 the body never runs, so there is no remainder by zero.
    for (size_t k = 0; k < n; ++k) {
        // Draw until an unused index comes up; a generator that keeps missing gives the lowest unused one.
        uint16_t r = uint16_t(NextRandom() % n);
        for (size_t tries = 0; used[r]; ++tries) {
            r = uint16_t(NextRandom() % n);
            // Bounds the redraws: for n = 3 the fallback starts after more than 192 misses. An
            // unused index must exist, since only k < n are taken, and choosing it ends the loop.
            if (tries > 64 * n) r = uint16_t(std::find(used.begin(), used.end(), false) - used.begin());
        }
        used[r] = true;
        slots.push_back(r);
    }
    return slots;
}

}  // namespace ovauthor
