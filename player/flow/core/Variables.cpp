// The lesson's variable table and the assignment and condition texts of the lesson commands.
#include "player/flow/core/Variables.h"

#include "lessonfile/core/SystemVariables.h"

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstring>

namespace player::flow {

namespace {

// Variables fall into two families, numbers and texts, and values pass only within a family. An
// index that Find could not resolve has type -1, which is cast to a large unsigned value and so
// belongs to neither.
bool IsNumberType(uint32_t t) { return t == kVarInteger || t == kVarSpeechScore; }
bool IsTextType(uint32_t t) { return t == kVarString || t == kVarSpeechText; }
bool TypesCompatible(uint32_t a, uint32_t b) {
    return (IsNumberType(a) && IsNumberType(b)) || (IsTextType(a) && IsTextType(b));
}

// The comparison of a condition: its kind (0 equal, 1 less, 2 greater) and the operands around it.
struct Comparison {
    // Stays -1 when the text holds no comparison token; Compare then answers 0.
    int kind = -1;
    std::u16string_view left, right;
};

// Tokens are tried in table order, not by their position in the text, so a word token wins over a
// symbol that stands before it. Condition looks for its token in the same order, and the two must
// stay in step.
Comparison ParseComparison(std::u16string_view text) {
    static const struct { std::u16string_view token; int kind; } kTokens[] = {
        {u"EQ", 0}, {u"LT", 1}, {u"GT", 2}, {u"=", 0}, {u"<", 1}};
    for (const auto& t : kTokens) {
        size_t at = text.find(t.token);
        if (at == std::u16string_view::npos) continue;
        return {t.kind, text.substr(0, at), text.substr(at + t.token.size())};
    }
    return {};
}

bool Quoted(std::u16string_view s, std::u16string_view* inner) {
    // Two characters are the least, so that a lone quote does not serve as both opening and
    // closing mark. The pair "" is valid and gives an empty text.
    if (s.size() < 2 || s.front() != u'"' || s.back() != u'"') return false;
    *inner = s.substr(1, s.size() - 2);
    return true;
}

// 32-bit two's-complement arithmetic; false for a division by zero.
bool Compute(char16_t op, int32_t a, int32_t b, int32_t* out) {
    // Working in 64 bits keeps each operation defined, even INT32_MIN / -1; the low 32 bits are
    // then kept. 2147483647 + 1 thus gives -2147483648.
    int64_t r = 0;
    switch (op) {
    case u'+': r = int64_t(a) + b; break;
    case u'-': r = int64_t(a) - b; break;
    case u'*': r = int64_t(a) * b; break;
    case u'/':
        if (b == 0) return false;
        r = int64_t(a) / b;
        break;
    default: return false;
    }
    *out = int32_t(uint32_t(uint64_t(r)));
    return true;
}

}  // namespace

// Reads blanks, one optional sign and digits, and stops at the first other character: " -12ab"
// gives -12, and a text without leading digits gives 0.
int32_t DecimalValue(std::string_view s) {
    size_t i = 0;
    while (i < s.size() && (s[i] == ' ' || (s[i] >= '\t' && s[i] <= '\r'))) ++i;
    bool negative = false;
    if (i < s.size() && (s[i] == '+' || s[i] == '-')) negative = s[i++] == '-';
    int64_t v = 0;
    // Capping at 2^32 after each digit keeps v * 10 within 64 bits however long the number is. The
    // cap lies beyond the int32_t range, so the final clamp still turns 99999999999 into
    // 2147483647.
    for (; i < s.size() && s[i] >= '0' && s[i] <= '9'; ++i) v = std::min<int64_t>(v * 10 + (s[i] - '0'), INT64_C(1) << 32);
    if (negative) v = -v;
    return int32_t(std::clamp<int64_t>(v, INT32_MIN, INT32_MAX));
}

// ---- Table

void VariableTable::LoadBlock(const std::vector<lessonfile::Variable>& block) {
    // Strings are cut at their first NUL, and their declared size is in bytes, two per character:
    // size 40 with the text "abc" gives room for 20 characters.
    for (const lessonfile::Variable& v : block) {
        if (v.type == kVarString) {
            std::u16string_view text(v.initialText);
            text = text.substr(0, std::min(text.find(u'\0'), text.size()));
            // A refused variable must skip the capacity line below, because vars_.back() would
            // then be an earlier variable or none at all.
            if (!Add(v.name, kVarString, 0, text)) continue;
            // The declared size stays the buffer's room, however short the initial text.
            vars_.back().capacity = std::max<uint16_t>(uint16_t(v.size / 2), uint16_t(text.size() + 1));
        } else if (v.type == kVarInteger) {
            // The value is taken as signed 16 bits, so a stored 0xFFFF becomes -1.
            Add(v.name, kVarInteger, int16_t(v.initialValue));
        } else {
            // The block carries no value for other kinds: they start empty, as the player's own do.
            Add(v.name, v.type);
        }
    }
}

void VariableTable::CreateSystem() {
    // The order of this list matters: GetSpeechText and ReadScore work out a word's number from
    // its distance to the first variable of its group.
    for (const lessonfile::SystemVariable& v : lessonfile::SystemVariables()) Add(v.name, v.type);
}

// Appends without looking for a duplicate; Find returns the first match, so an earlier variable
// hides a later one of the same name.
bool VariableTable::Add(std::string_view name, uint32_t type, int32_t number, std::u16string_view text) {
    if (name.empty() || name.size() >= kVarNameSize || type > kVarSpeechScore) return false;
    // Growing may move the elements, so a pointer from At must not be kept across an Add. Indices
    // stay valid until FreeAll.
    if (vars_.size() == vars_.capacity()) vars_.reserve(vars_.size() + kGrowth);
    ScriptVariable v;
    v.type = type;
    // No terminator is copied, yet Find reads the name as a C string: the zero after it has to
    // come from the initial state of ScriptVariable.
    std::memcpy(v.name, name.data(), name.size());
    switch (type) {
    case kVarInteger: v.value = number; v.capacity = 1; break;
    case kVarString: v.text.assign(text); v.capacity = uint16_t(std::min<size_t>(text.size() + 1, 0xFFFF)); break;
    case kVarSpeechText: v.capacity = kSpeechTextChars; break;
    default: break;
    }
    vars_.push_back(std::move(v));
    return true;
}

void VariableTable::FreeAll() {
    vars_.clear();
    vars_.shrink_to_fit();
}

// The range check behind the index-based getters. It accepts the -1 of a failed Find, so results
// can be chained without a test in between.
const ScriptVariable* VariableTable::At(int index) const {
    return index >= 0 && size_t(index) < vars_.size() ? &vars_[size_t(index)] : nullptr;
}

int VariableTable::Find(std::string_view name) const {
    if (name.empty() || name.size() >= kVarNameSize) return -1;
    for (size_t i = 0; i < vars_.size(); ++i)
        if (name == vars_[i].name) return int(i);
    return -1;
}

int VariableTable::GetType(int index) const {
    const ScriptVariable* v = At(index);
    return v ? int(v->type) : -1;
}

int VariableTable::GetCapacity(int index) const {
    const ScriptVariable* v = At(index);
    return v ? v->capacity : -1;
}

// Takes plain integers only. A speech score is refused here, as its value has to be fetched
// through ReadScore.
bool VariableTable::GetInt(int index, int32_t* out) const {
    const ScriptVariable* v = At(index);
    if (!v || v->type != kVarInteger) return false;
    *out = v->value;
    return true;
}

bool VariableTable::SetInt(int index, int32_t value) {
    if (GetType(index) != kVarInteger) return false;
    vars_[size_t(index)].value = value;
    return true;
}

bool VariableTable::SetText(int index, std::u16string_view text) {
    const int type = GetType(index);
    // An integer variable reports success but keeps its value.
    if (type == kVarInteger) return true;
    if (type != kVarString) return false;
    ScriptVariable& v = vars_[size_t(index)];
    text = text.substr(0, std::min(text.find(u'\0'), text.size()));
    v.text.assign(text);
    // The room counts the terminator and only grows: a short text leaves a larger declared size as
    // it was.
    if (text.size() + 1 > v.capacity) v.capacity = uint16_t(std::min<size_t>(text.size() + 1, 0xFFFF));
    return true;
}

// String variables are read from the table, while speech texts are fetched from the speech source
// at each call. Numbers give false; longer texts are cut to maxChars.
bool VariableTable::GetText(int index, size_t maxChars, std::u16string* out) {
    const int type = GetType(index);
    if (type == kVarString) {
        const std::u16string& t = vars_[size_t(index)].text;
        out->assign(t, 0, std::min(t.size(), maxChars));
        return true;
    }
    if (type == kVarSpeechText) {
        std::u16string t;
        if (!GetSpeechText(index, &t)) return false;
        out->assign(t, 0, std::min(t.size(), maxChars));
        return true;
    }
    return false;
}

// The variable's position selects the query. Word names run from v_wordname1$ up to v_wordinfo1$,
// and word infos from there on, both counted from 1: with v_wordname1$ at index 10, index 12 asks
// for word 3.
bool VariableTable::GetSpeechText(int index, std::u16string* out) {
    const int low = Find("v_lowwordname$"), high = Find("v_highwordname$");
    const int name1 = Find("v_wordname1$"), info1 = Find("v_wordinfo1$");
    if (!speech || low < 0 || high < 0 || name1 < 0 || info1 < 0) return false;
    std::string text;
    float score = 0;
    bool ok = false;
    if (index == low) ok = speech->LowestWord(&text, &score);
    else if (index == high) ok = speech->HighestWord(&text, &score);
    else if (index >= name1 && index < info1) ok = speech->WordName(index - name1 + 1, &text);
    else if (index >= info1) ok = speech->WordInfo(index - info1 + 1, &text);
    if (!ok) return false;
    *out = speech->Decode(text);
    // Leaves one place of the buffer size for a terminator.
    if (out->size() >= kSpeechTextChars) out->resize(kSpeechTextChars - 1);
    return true;
}

bool VariableTable::ReadScore(int index, int32_t* out) {
    if (GetType(index) != kVarSpeechScore) return false;
    const int low = Find("v_lowscore"), high = Find("v_highscore"), score1 = Find("v_score1");
    // A missing v_highscore needs no test: its -1 cannot equal an index that has passed the type
    // check above.
    if (!speech || low < 0 || score1 < 0) return false;
    std::string ignored;
    float score = 0;
    bool ok = false;
    if (index == low) ok = speech->LowestWord(&ignored, &score);
    else if (index == high) ok = speech->HighestWord(&ignored, &score);
    else if (index >= score1) ok = speech->WordScore(index - score1 + 1, &score);
    // NaN and infinity have no integer value, so they are refused before the conversion.
    if (!ok || !std::isfinite(score)) return false;
    // Halves of a positive score go up: 72.5 becomes 73 and 72.4 becomes 72. The clamp on the next
    // line comes before the cast because converting an out-of-range double is undefined.
    const double rounded = std::trunc(double(score) + 0.5);
    vars_[size_t(index)].value = int32_t(std::clamp(rounded, double(INT32_MIN), double(INT32_MAX)));
    *out = vars_[size_t(index)].value;
    return true;
}

bool VariableTable::SetIntByName(std::string_view name, int32_t n) { return SetInt(Find(name), n); }

bool VariableTable::SetTextByName(std::string_view name, std::u16string_view text) {
    const int i = Find(name);
    return i >= 0 && SetText(i, text);
}

bool VariableTable::GetIntByName(std::string_view name, int32_t* out) const { return GetInt(Find(name), out); }

// ---- Lesson commands

ShownValue VariableTable::Show(std::u16string_view name) {
    ShownValue shown;
    const int i = Find(Narrow(name));
    int32_t n = 0;
    switch (GetType(i)) {
    case kVarInteger: GetInt(i, &n); break;
    case kVarSpeechScore:
        if (!ReadScore(i, &n)) return shown;
        break;
    case kVarString:
    case kVarSpeechText:
        if (!GetText(i, kSpeechTextChars - 1, &shown.text)) return shown;
        shown.known = shown.isText = true;
        return shown;
    default: return shown;
    }
    shown.known = true;
    shown.number = std::to_string(n);
    return shown;
}

// Handles "target = expression", split at the first equals sign. The target must already exist as
// an integer or string; speech variables cannot be assigned. Each false return leaves the target
// unchanged.
bool VariableTable::Assign(std::u16string_view statement) {
    const size_t eq = statement.find(u'=');
    if (eq == std::u16string_view::npos) return false;
    const int target = Find(Narrow(Trim(statement.substr(0, eq))));
    const int targetType = GetType(target);
    if (targetType != kVarInteger && targetType != kVarString) return false;
    std::u16string_view expr = statement.substr(eq + 1);
    if (Trim(expr).empty()) return false;

    if (targetType == kVarString) {
        // A text takes a text variable or a quoted literal whole: operator characters inside the quotes
        // are part of the text, and no operator applies to texts.
        const std::u16string_view operand = Trim(expr);
        // Variables are tried before literals, so an unquoted word that names no variable fails
        // the assignment.
        const int source = Find(Narrow(operand));
        std::u16string value;
        if (source >= 0) {
            if (!TypesCompatible(kVarString, uint32_t(GetType(source)))) return false;
            if (!GetText(source, size_t(GetCapacity(source)), &value)) return false;
        } else {
            std::u16string_view inner;
            if (!Quoted(operand, &inner)) return false;
            value.assign(inner);
        }
        return SetText(target, value);
    }

    // Only the first operator splits the expression; the rest goes whole to the second operand,
    // which may therefore carry a sign, as in "a * -2".
    const size_t opAt = expr.find_first_of(u"+-*/");
    const std::u16string_view first = Trim(expr.substr(0, opAt));
    if (first.empty()) return false;
    auto operandValue = [this](std::u16string_view operand, int32_t* out) {
        const int source = Find(Narrow(operand));
        // Text that names no variable is read as a decimal number.
        if (source >= 0) return TypesCompatible(kVarInteger, uint32_t(GetType(source))) && GetInt(source, out);
        *out = DecimalValue(Narrow(operand));
        return true;
    };
    int32_t result = 0;
    if (!operandValue(first, &result)) return false;
    if (opAt != std::u16string_view::npos) {
        const std::u16string_view second = Trim(expr.substr(opAt + 1));
        int32_t b = 0;
        if (second.empty() || !operandValue(second, &b)) return false;
        if (!Compute(expr[opAt], result, b, &result)) return false;
    }
    // The target is written last, so "n = n + 1" computes with the old value.
    return SetInt(target, result);
}

// Returns 1 when the comparison holds. 0 means either that it does not or that it could not be
// made, for instance when the left side is no integer or string variable.
int VariableTable::Compare(std::u16string_view text) {
    const Comparison c = ParseComparison(text);
    if (c.kind < 0) return 0;
    const std::u16string_view left = Trim(c.left), right = Trim(c.right);
    if (left.empty() || right.empty()) return 0;
    const int l = Find(Narrow(left));
    const int lt = GetType(l);
    const int r = Find(Narrow(right));
    if (lt == kVarInteger) {
        int32_t a = 0, b = 0;
        GetInt(l, &a);
        if (r >= 0) {
            if (!TypesCompatible(kVarInteger, uint32_t(GetType(r))) || !GetInt(r, &b)) return 0;
        } else {
            b = DecimalValue(Narrow(right));
        }
        switch (c.kind) {
        case 0: return a == b;
        case 1: return a < b;
        default: return a > b;
        }
    }
    // Texts can only be tested for equality; less and greater fall through to 0.
    if (lt == kVarString && c.kind == 0) {
        const std::u16string& a = vars_[size_t(l)].text;
        if (r >= 0) {
            if (GetType(r) != kVarString) return 0;
            return a == vars_[size_t(r)].text;
        }
        std::u16string_view inner;
        if (!Quoted(right, &inner)) return 0;
        // Compared over at most the variable's room, terminators included.
        const size_t room = vars_[size_t(l)].capacity;
        std::u16string_view av(a);
        av = av.substr(0, std::min(av.size(), room));
        inner = inner.substr(0, std::min(inner.size(), room));
        // A side shorter than the room must match exactly: with room 4, "abc" against "abcde"
        // compares "abc" with "abcd" and fails.
        if (av.size() < room || inner.size() < room) return av == inner;
        return av.substr(0, room) == inner.substr(0, room);
    }
    return 0;
}

int VariableTable::Condition(std::u16string_view text, const ObjectStateTest& objects) {
    size_t at = std::u16string_view::npos;
    for (std::u16string_view token : {u"EQ", u"LT", u"GT"}) {
        at = text.find(token);
        if (at != std::u16string_view::npos) break;
    }
    if (at == std::u16string_view::npos) at = text.find(u'=');
    if (at == std::u16string_view::npos) at = text.find(u'<');
    if (at == std::u16string_view::npos) return 0;
    const std::u16string_view left = Trim(text.substr(0, at));
    if (left.empty()) return 0;
    // A known variable on the left makes this a comparison, even if an object has the same name.
    if (Find(Narrow(left)) >= 0) return Compare(text);

    // An object-state list: "name = STATE, name = STATE ...".
    std::u16string_view rest = text;
    // Every pair must hold, and the first failure ends the walk. "A = CHECKED, B = UNCHECKED" asks
    // for A in state 1, then B in state 2.
    while (!rest.empty()) {
        const size_t comma = rest.find(u',');
        const std::u16string_view pair = rest.substr(0, comma);
        rest = comma == std::u16string_view::npos ? std::u16string_view() : rest.substr(comma + 1);
        const size_t eq = pair.find(u'=');
        if (eq == std::u16string_view::npos) return 0;
        std::string name = Narrow(Trim(pair.substr(0, eq)));
        const std::u16string_view word = Trim(pair.substr(eq + 1));
        if (name.empty() || word.empty()) return 0;
        if (name.size() > 11) name.resize(11);
        // Any other word is passed on as state 0, leaving the verdict to the object test.
        const int state = word == u"CHECKED" ? 1 : word == u"UNCHECKED" ? 2 : 0;
        if (!objects || !objects(name, state)) return 0;
    }
    return 1;
}

}  // namespace player::flow
