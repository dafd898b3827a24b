// The running lesson's variables: the lesson's own, declared in its variable block, followed by the
// player's 40 system variables; showing a value, one-operator assignment, and the conditions of IF and
// WHILE. Platform-neutral: the speech engine and the check state of objects in the text are reached
// through the small interfaces below.
#pragma once

#include "base/core/TextHelpers.h"
#include "lessonfile/core/Lesson.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace player::flow {

enum VariableType : uint32_t { kVarInteger = 0, kVarString = 1, kVarSpeechText = 2, kVarSpeechScore = 3 };

inline constexpr size_t kVarNameSize = 16;       // 8-bit name, terminator included
inline constexpr uint16_t kSpeechTextChars = 128;
inline constexpr size_t kSystemVariableCount = 40;

// One lesson variable.
struct ScriptVariable {
    uint32_t type = kVarInteger;
    char name[kVarNameSize] = {};
    uint16_t capacity = 1;        // characters of the value, terminator included for texts
    int32_t value = 0;            // integer, or the last score read for a speech score
    std::u16string text;          // string and speech text
};

// What the variables ask of the speech engine about its last recognition. Texts are 8-bit as the engine
// gives them; false when the engine has no answer.
class SpeechResults {
public:
    virtual ~SpeechResults() = default;
    virtual bool LowestWord(std::string* name, float* score) = 0;
    virtual bool HighestWord(std::string* name, float* score) = 0;
    virtual bool WordName(int k, std::string* name) = 0;
    virtual bool WordInfo(int k, std::string* info) = 0;
    virtual bool WordScore(int k, float* score) = 0;
    // Turns the engine's 8-bit text into UTF-16 under the speech encoding in force.
    virtual std::u16string Decode(const std::string& text) = 0;
};

// The check state of a named object in the lesson window's text: state 1 checked, 2 unchecked, 0 any
// other word. True when the object is in that state.
using ObjectStateTest = std::function<bool(const std::string& name, int state)>;

// A value as it is shown in a lesson window.
struct ShownValue {
    bool known = false;
    bool isText = false;
    std::string number;           // integers and scores, 8-bit
    std::u16string text;          // strings and speech texts
};

class VariableTable {
public:
    static constexpr size_t kGrowth = 32;

    // ---- Table
    // Appends one record per entry of the lesson's variable block, in block order.
    void LoadBlock(const std::vector<lessonfile::Variable>& block);
    // Appends the 40 system variables.
    void CreateSystem();
    // Appends one variable: type 0 takes `number`, 1 the text (capacity = length + 1), 2 an empty 128-
    // character buffer, 3 starts at 0. False for an empty or over-long name or an unknown type.
    bool Add(std::string_view name, uint32_t type, int32_t number = 0, std::u16string_view text = {});
    void FreeAll();
    size_t Count() const { return vars_.size(); }
    size_t Reserved() const { return vars_.capacity(); }
    const ScriptVariable* At(int index) const;

    // ---- Lookup and typed access (index 0-based; an index outside the table fails)
    int Find(std::string_view name) const;       // exact, case-sensitive; first match; -1 when absent
    int GetType(int index) const;                // -1 outside the table
    int GetCapacity(int index) const;
    bool GetInt(int index, int32_t* out) const;  // integers only
    bool SetInt(int index, int32_t value);       // integers only
    // Strings take the text; an integer accepts the call and keeps its value; speech variables fail.
    bool SetText(int index, std::u16string_view text);
    // The text of a string or speech text (speech texts ask the engine), at most `maxChars` characters.
    bool GetText(int index, size_t maxChars, std::u16string* out);
    // Reads a speech score from the engine and stores it rounded; false without an engine.
    bool ReadScore(int index, int32_t* out);

    // Setters by name that do nothing when the name is absent.
    void SetResponse(std::u16string_view text) { SetTextByName("response$", text); }
    void SetMark(std::u16string_view text) { SetTextByName("mark$", text); }
    void SetTimeLeft(int32_t n) { SetIntByName("time_left", n); }
    void SetTimeLeftText(std::u16string_view text) { SetTextByName("time_left$", text); }
    void SetTimeAllowed(int32_t n) { SetIntByName("time_allowed", n); }
    bool SetIntByName(std::string_view name, int32_t n);
    bool SetTextByName(std::string_view name, std::u16string_view text);
    bool GetIntByName(std::string_view name, int32_t* out) const;

    // ---- Lesson commands
    // The value of the named variable as shown at the caret. Integers and scores are shown as signed
    // decimal numbers.
    ShownValue Show(std::u16string_view name);
    // "left = right [op operand]"; false (and the target unchanged) on any fault.
    bool Assign(std::u16string_view statement);
    // IF and WHILE: 1 when the condition holds, else 0. `objects` answers object-state lists (none: false).
    int Condition(std::u16string_view text, const ObjectStateTest& objects);
    // A comparison whose left operand is a variable; 0 for anything that cannot be compared.
    int Compare(std::u16string_view text);

    SpeechResults* speech = nullptr;

private:
    bool GetSpeechText(int index, std::u16string* out);
    std::vector<ScriptVariable> vars_;
};

// Removes white space (space, tab, LF, VT, FF, CR) at both ends.
inline std::u16string_view Trim(std::u16string_view s) { return base::Trim(s, base::kWhiteSpace16); }
// The low byte of each unit, and back.
using base::Narrow;
using base::Widen;
// Leading white space, an optional sign, digits up to the first other character; 0 when there are none.
// Values past 32 bits saturate.
int32_t DecimalValue(std::string_view s);

}  // namespace player::flow
