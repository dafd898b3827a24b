// Compiling lesson scripts: lines into tasks, sections, answer lists and the lesson's header.
//
// Layout of a compiled lesson. Every task of the script is kept out of the first play list (in the reserve),
// and one opening task, labelled "0" and stored last, forms the first play list alone: it shows the lesson's
// own Directions, Text and Question lines and then queues the tasks to play (the script's own order
// commands, or all ordinary tasks in script order). Tasks that open or close a group come after the
// ordinary tasks, so that a range of ordinary tasks never takes them in.
#include "suite/ovtxt/compiler/core/LessonCompiler.h"

#include "suite/ovtxt/compiler/core/CommandEncoder.h"
#include "lessonfile/core/LessonWriter.h"
#include "suite/ovtxt/compiler/core/NameChecks.h"
#include "suite/ovtxt/compiler/core/ScriptSource.h"
#include "lessonfile/core/TaskFlags.h"

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <map>
#include <set>

namespace ovscript {
namespace {

using namespace lessonfile::flags;

constexpr uint32_t kDefaultFlags = kTaskScored | kTaskShowAnswers | kTaskPassAllowed | kTaskFeedbackDiagnostic |
                                   kTaskClearQuestion | kTaskDefaultVerdict | kTaskGiveUpAllowed | kTaskShowCaret;
constexpr size_t kMaxGroups = 1000;   // the player runs no more groups of a section
constexpr char kOpeningLabel[] = "0";

struct Options {
    uint32_t flags = kDefaultFlags;
    int16_t maxTries = 3;
    uint16_t giveUpTries = 1;
    int16_t answersAsked = 0;
    uint16_t maxAnswerLength = 0;
};

struct Answer {
    int line = 0;
    uint8_t verdict = 0;
    bool typed = true;
    std::u16string pattern, condition;   // typed answers
    uint16_t kind = 0, value = 0;        // responses
    Bytes data;
    std::optional<std::u16string> guard; // a condition that guards a response
    std::vector<Bytes> feedback;
    bool cut = false;                    // a ';' ended the answer part
    bool faulty = false;                 // its answer part has an error: it only holds its feedback lines
    std::vector<std::u16string> buttons; // the objects a button answer names
};

struct Task {
    int line = 0;
    std::string label, firstLink, secondLink;
    Options options;
    std::vector<Bytes> directions, text, question, setup;
    std::vector<Answer> answers;
};

// A task once its lines are read: what the lesson's checks need, and where its body lies in the file. The body
// is laid out as soon as the task ends, so that the script's tasks are never all held at once.
struct LaidTask {
    std::string label;
    size_t at = 0;                       // the body in the file, when it was laid out
    uint32_t size = 0;
    int line = 0;
    uint32_t flags = 0;
    uint32_t links = kNoLinks;           // its entry in the lesson's list of <GROUP> links
    bool opener = false;                 // named as a group's opener or closer
    bool oversized = false;              // a window of more groups than the player runs
    bool refused = false;                // the writer refused its body (the lesson's list says why)
    static constexpr uint32_t kNoLinks = UINT32_MAX;
};

// The tasks that name a group's opener and closer, and those whose body the writer refused: few, kept apart.
struct TaskLinks {
    std::string first, second;
};
struct RefusedBody {
    size_t task;
    std::string why;
};

// A button an answer waits for, checked against the buttons the lesson makes once all are known.
struct ButtonUse {
    int line;
    std::u16string name;
};

std::string Lower(std::string s) {
    for (char& c : s)
        if (c >= 'A' && c <= 'Z') c = char(c - 'A' + 'a');
    return s;
}

Bytes SectionBytes(const std::vector<Bytes>& groups) {
    Bytes body;
    for (const Bytes& g : groups) {
        size_t padded = g.size() + (g.size() & 1);
        PutU16(body, uint16_t(padded));
        body.insert(body.end(), g.begin(), g.end());
        if (padded != g.size()) body.push_back(0);
    }
    Bytes s;
    PutU16(s, uint16_t(body.size()));
    PutU16(s, uint16_t(groups.size()));
    s.insert(s.end(), body.begin(), body.end());
    return s;
}

lessonfile::CommandSection Section(std::vector<Bytes> groups) {
    lessonfile::CommandSection s;
    s.groups = std::move(groups);
    return s;
}

class Compiler {
public:
    explicit Compiler(const LessonContext& context) : context_(context) {}
    CompileResult Run(std::span<const uint8_t> bytes);

private:
    void Error(int line, std::string message) { errors_.push_back({line, std::move(message)}); }
    void Errors(int line, const ScriptError& e) {
        for (std::string& m : FaultMessages(e)) Error(line, std::move(m));
    }
    void Line(const ScriptLine& line);
    void SettingsLine(const ScriptLine& line, std::u16string_view body);
    void TaskLine(const ScriptLine& line, std::u16string_view body);
    void AnswerLine(const ScriptLine& line, char16_t marker, std::u16string_view body);
    void ExpectedAnswer(const ScriptLine& line, const std::u16string& answerPart, Answer& a);
    Bytes Encode(const ScriptLine& line, std::u16string_view body, bool* flow = nullptr);
    bool ApplyOption(const Item& c, Options* o, bool task);
    void Declare(const Item& c);
    Task& Current() { return inTask_ ? task_ : opening_; }
    void BeginFile();
    bool PrepareBody(Task& t);
    lessonfile::Task BodyOf(Task& t);
    void LayOut(Task& t);
    void CheckAnswers(const Task& t, std::vector<ButtonUse>* buttons, std::vector<Diagnostic>* warnings) const;
    bool Finish(std::vector<uint8_t>* file, std::string* writeError);
    void CheckNames();
    void CheckLabelUses(const std::map<std::string, size_t>& byLabel);
    void CheckLanguage(const NameUse& u) const;
    void CheckClip(const NameUse& u) const;
    Bytes TypedList(const Task& t);
    Bytes ResponseList(const Task& t);

    const LessonContext& context_;
    std::vector<Diagnostic> errors_;
    Options lessonOptions_;
    Task opening_;
    Task task_;                          // the task whose lines are being read
    bool inTask_ = false;
    std::vector<LaidTask> tasks_;        // the tasks read before it
    size_t taskCount_ = 0;               // the script's task lines, counted before the compile
    std::vector<uint8_t> file_;          // the compiled lesson as far as it is laid out
    bool begun_ = false;
    std::string headError_;              // why the writer refused the lesson's start
    std::vector<Bytes> setupInForce_;    // the set-up lines the next task takes when it brings none
    std::vector<ButtonUse> buttons_;     // the buttons the laid-out tasks' answers wait for
    std::vector<Diagnostic> answerWarnings_;
    std::vector<TaskLinks> links_;
    std::vector<RefusedBody> refused_;
    size_t scriptSize_ = 0;
    size_t bodiesStart_ = 0;             // where the first task's body goes
    std::vector<Bytes> description_;
    std::vector<lessonfile::Variable> variables_;
    std::set<std::string> variableNames_;
    std::string font_, language_;
    bool scoreMode_ = false;
    bool openingHasFlow_ = false;
    std::vector<LabelUse> labelUses_;
    std::vector<NameUse> uses_;          // variables, conditions, assignments, objects made, includes
    std::vector<Diagnostic> warnings_;
};

// Every fault of the line is reported, and what its good commands name is still checked with the lesson.
Bytes Compiler::Encode(const ScriptLine& line, std::u16string_view body, bool* flow) {
    GroupEncoder enc(line.number);
    std::vector<std::string> faults;
    enc.Add(ParseItems(body, &faults), &faults);
    for (LabelUse& u : enc.Labels()) labelUses_.push_back(u);
    for (NameUse& u : enc.Uses()) uses_.push_back(std::move(u));
    if (!faults.empty()) throw LineFaults(std::move(faults));
    if (flow) {
        // Does the line reorder tasks?  Then the opening task queues nothing of its own.
        const Bytes& g = enc.Group();
        for (size_t i = 0, size; (size = lessonfile::CommandSize(g, i)) != 0; i += size) {
            const uint16_t code = uint16_t(g[i] | g[i + 1] << 8);
            if (code == op::kQueue || code == op::kSetAside || code == op::kPlayNext || code == op::kRandom)
                *flow = true;
        }
    }
    return enc.Group();
}

// The most tries a task allows: the authoring program's "as many as the student likes", which it never writes
// out; more would only hide a typing slip.
constexpr long kMostTries = 99;

// The student may give up only after the tries before giving up: more of them than tries means never.
void CheckTries(const Options& o) {
    if (o.maxTries > 0 && o.giveUpTries > o.maxTries)
        throw ScriptError("the task allows " + std::to_string(o.maxTries) + " tries but " + std::to_string(o.giveUpTries) +
                          " before the student may give up: giving up would never be offered");
}

bool Compiler::ApplyOption(const Item& c, Options* o, bool task) {
    auto noOperands = [&] {
        if (!c.text.empty()) throw ScriptError("<" + std::string(Text(c.kw)) + "> takes no operands");
    };
    auto set = [&](uint32_t bits) { noOperands(); o->flags |= bits; };
    auto clear = [&](uint32_t bits) { noOperands(); o->flags &= ~bits; };
    switch (c.kw) {
    case Kw::Tries: {
        std::vector<Token> tok = Tokenize(c.text);
        if (tok.empty() || tok.size() > 2) throw ScriptError("<TRIES> needs the tries allowed and, if you like, the tries before giving up");
        o->maxTries = int16_t(ParseNumber(tok[0].text, 0, kMostTries, "tries"));
        if (tok.size() == 2)
            o->giveUpTries = uint16_t(ParseNumber(tok[1].text, 0, kMostTries, "tries before giving up"));
        // A task line's tries are checked once, after all its options.
        if (!task) CheckTries(*o);
        return true;
    }
    case Kw::Len: {
        std::vector<Token> tok = Tokenize(c.text);
        if (tok.size() != 1) throw ScriptError("<LEN> needs one number");
        o->maxAnswerLength = uint16_t(ParseNumber(tok[0].text, 0, 99, "answer length"));
        return true;
    }
    case Kw::Answers: {
        std::vector<Token> tok = Tokenize(c.text);
        if (tok.size() != 1) throw ScriptError("<ANSWERS> needs one number");
        o->answersAsked = int16_t(ParseNumber(tok[0].text, 0, 999, "answers"));
        o->flags |= kTaskMultiAnswer;
        return true;
    }
    case Kw::Rep: set(kTaskRepeatable); return true;
    case Kw::NoScore: clear(kTaskScored); return true;
    case Kw::NoPrompt: clear(kTaskShowAnswers | kTaskDefaultVerdict); return true;
    case Kw::NoSolution: clear(kTaskShowAnswers); return true;
    case Kw::NoPass: clear(kTaskPassAllowed); return true;
    case Kw::NoGiveUp: clear(kTaskGiveUpAllowed); return true;
    case Kw::KeepQuestion: clear(kTaskClearQuestion); return true;
    case Kw::NoVerdict: clear(kTaskDefaultVerdict); return true;
    case Kw::NoCaret: clear(kTaskShowCaret); return true;
    case Kw::AllAnswers: set(kTaskMultiAnswer); return true;
    case Kw::Case: set(kTaskCaseCounts); return true;
    case Kw::Accents: set(kTaskAccentsCount); return true;
    case Kw::Punctuation: set(kTaskPunctuationCounts); return true;
    case Kw::QuestionFeedback: clear(kTaskFeedbackDiagnostic); return true;
    case Kw::Grouped:
        if (!task) throw ScriptError("<GROUPED> belongs on a task line");
        set(kTaskGrouped);
        return true;
    default: return false;
    }
}

void Compiler::Declare(const Item& c) {
    std::u16string t = c.text;
    size_t eq = t.find(u'=');
    std::u16string name(Trim(t.substr(0, eq)));
    if (!IsAscii(name) || name.empty() || name.size() > 15 || name.find(u' ') != std::u16string::npos)
        throw ScriptError("a variable name has 1 to 15 ASCII characters without blanks");
    std::string n = Narrow(name);
    if (!variableNames_.insert(n).second) throw ScriptError("the variable " + n + " is declared twice");
    lessonfile::Variable v;
    v.name = n;
    std::u16string value(eq == std::u16string::npos ? std::u16string_view() : Trim(t.substr(eq + 1)));
    if (c.kw == Kw::Integer) {
        v.type = lessonfile::kIntegerVariable;
        v.size = 2;
        v.initialValue = value.empty() ? 0 : uint16_t(int16_t(ParseNumber(value, -32768, 32767, "initial value")));
    } else {
        v.type = lessonfile::kStringVariable;
        std::u16string text;
        if (!value.empty()) {
            std::vector<Token> tok = Tokenize(value);
            if (tok.size() != 1 || !tok[0].quoted) throw ScriptError("a text variable's value stands in double quotes");
            text = tok[0].text;
        }
        if (text.size() > 2000) throw ScriptError("a text variable's value is longer than 2000 characters");
        v.initialText = text;
        v.initialText.push_back(u'\0');
        v.size = uint16_t(v.initialText.size() * 2);
    }
    variables_.push_back(std::move(v));
}

void Compiler::SettingsLine(const ScriptLine& line, std::u16string_view body) {
    std::vector<std::string> faults;
    std::vector<Item> items = ParseItems(body, &faults);
    std::vector<Item> flow;
    for (const Item& it : items) try {
        if (it.type == Item::Type::Text) {
            if (!Trim(it.text).empty()) throw ScriptError("a lesson line holds only commands in < >");
            continue;
        }
        if (ApplyOption(it, &lessonOptions_, false)) continue;
        switch (it.kw) {
        case Kw::Language: {
            std::u16string v(Trim(it.text));
            if (!IsAscii(v) || v.empty() || v.size() > 33) throw ScriptError("<LANGUAGE> needs a language name of 1 to 33 ASCII characters");
            language_ = Narrow(v);
            uses_.push_back({Kw::Language, v, line.number});
            break;
        }
        case Kw::Font: {
            std::u16string v(Trim(it.text));
            if (!IsAscii(v) || v.empty() || v.size() > 19) throw ScriptError("<FONT> needs a font name of 1 to 19 ASCII characters");
            font_ = Narrow(v);
            break;
        }
        case Kw::ScoreMode:
            if (!it.text.empty()) throw ScriptError("<SCORE MODE> takes no operands");
            scoreMode_ = true;
            break;
        case Kw::Integer: case Kw::String: Declare(it); break;
        case Kw::Queue: case Kw::SetAside: case Kw::PlayNext: case Kw::Random: flow.push_back(it); break;
        default:
            throw ScriptError("<" + std::string(Text(it.kw)) + "> does not belong on a lesson line");
        }
    } catch (const ScriptError& e) {
        for (std::string& m : FaultMessages(e)) faults.push_back(std::move(m));
    }
    if (!flow.empty()) {
        GroupEncoder enc(line.number);
        enc.Add(flow, &faults);
        for (LabelUse& u : enc.Labels()) labelUses_.push_back(u);
        opening_.question.push_back(enc.Group());
        openingHasFlow_ = true;
    }
    if (!faults.empty()) throw LineFaults(std::move(faults));
}

void Compiler::TaskLine(const ScriptLine& line, std::u16string_view body) {
    size_t end = 0;
    while (end < body.size() && body[end] != u' ' && body[end] != u'<' && body[end] != u'\t') ++end;
    std::u16string label(body.substr(0, end));
    if (inTask_) LayOut(task_);
    else BeginFile();
    task_ = Task();
    inTask_ = true;
    Task& task = task_;
    task.line = line.number;
    task.options = lessonOptions_;
    std::vector<std::string> faults;
    if (label.empty()) faults.push_back("a task line begins with the task's label: #label");
    else if (!IsLabel(label)) faults.push_back("the label \"" + ToUtf8(label) + "\" is not 1 to 15 letters, digits, '_', '.' or '-'");
    else if (Narrow(label) == kOpeningLabel || Narrow(label) == "end") faults.push_back("the labels \"0\" and \"end\" are the player's own");
    else task.label = Narrow(label);
    for (const Item& it : ParseItems(body.substr(end), &faults)) try {
        if (it.type == Item::Type::Text) {
            if (!Trim(it.text).empty()) throw ScriptError("a task line holds its label and commands in < > only");
            continue;
        }
        if (ApplyOption(it, &task.options, true)) continue;
        if (it.kw == Kw::Group) {
            std::vector<Token> tok = Tokenize(it.text);
            if (tok.empty() || tok.size() > 2) throw ScriptError("<GROUP> names an opener task and, if you like, a closer task");
            for (const Token& x : tok)
                if (!IsLabel(x.text)) throw ScriptError("\"" + ToUtf8(x.text) + "\" is not a task label");
            task.firstLink = Narrow(tok[0].text);
            if (tok.size() == 2) task.secondLink = Narrow(tok[1].text);
            continue;
        }
        throw ScriptError("<" + std::string(Text(it.kw)) + "> does not belong on a task line");
    } catch (const ScriptError& e) {
        faults.push_back(e.what());
    }
    // Tries taken from the lesson line as they are were checked there.
    const bool ownTries = task.options.maxTries != lessonOptions_.maxTries ||
                          task.options.giveUpTries != lessonOptions_.giveUpTries;
    try {
        if (ownTries) CheckTries(task.options);
    } catch (const ScriptError& e) {
        faults.push_back(e.what());
    }
    if (!faults.empty()) throw LineFaults(std::move(faults));
}

// The answer part ends at the first ';' that is not escaped with '\' and, in an action answer (one that
// begins with a command), not inside a command.
size_t FeedbackSeparator(std::u16string_view body) {
    std::u16string start(Trim(body));
    const bool action = !start.empty() && start[0] == u'<' && !(start.size() > 1 && start[1] == u'<');
    bool inTag = false, quoted = false;
    for (size_t i = 0; i < body.size(); ++i) {
        char16_t c = body[i];
        if (inTag) {
            if (c == u'"') quoted = !quoted;
            else if (!quoted && c == u'>') inTag = false;
            continue;
        }
        if (c == u'\\') {
            ++i;
            continue;
        }
        if (c == u'<' && action) {
            if (i + 1 < body.size() && body[i + 1] == u'<') ++i;
            else inTag = true;
        } else if (c == u';') {
            return i;
        }
    }
    return std::u16string_view::npos;
}

uint16_t KeyValue(const Item& c) {
    std::u16string t = c.text;
    uint16_t mods = 0;
    std::vector<std::u16string> parts;
    std::u16string cur;
    for (char16_t ch : t) {
        if (ch == u'+' || ch == u' ') {
            if (!cur.empty()) parts.push_back(cur);
            cur.clear();
        } else {
            cur.push_back(ch);
        }
    }
    if (!cur.empty()) parts.push_back(cur);
    if (parts.empty()) throw ScriptError("<KEY> names no key");
    for (size_t i = 0; i + 1 < parts.size(); ++i) {
        std::optional<Kw> m = FindKeyword(parts[i]);
        if (m == Kw::Shift) mods |= 0x100;
        else if (m == Kw::Ctrl) mods |= 0x200;
        else throw ScriptError("\"" + ToUtf8(parts[i]) + "\" is not SHIFT or CTRL");
    }
    const std::u16string& k = parts.back();
    if (k.size() == 1 && ((k[0] >= u'A' && k[0] <= u'Z') || (k[0] >= u'0' && k[0] <= u'9'))) return uint16_t(k[0] | mods);
    if (k.size() == 1 && k[0] >= u'a' && k[0] <= u'z') return uint16_t((k[0] - u'a' + u'A') | mods);
    if (std::optional<uint16_t> v = FindKeyName(k)) return uint16_t(*v == 2048 ? 2048 : *v | mods);
    throw ScriptError("\"" + ToUtf8(k) + "\" is not a key name");
}

// The expected part of an answer line: typed text, or an action with its guard.
void Compiler::ExpectedAnswer(const ScriptLine& line, const std::u16string& answerPart, Answer& a) {
    if (answerPart.empty()) throw ScriptError("the answer has no text before its ';'");
    if (answerPart[0] == u'<' && !(answerPart.size() > 1 && answerPart[1] == u'<')) {
        std::vector<Item> items = ParseItems(answerPart);
        const Item& first = items[0];
        auto oneOnlyAndGuard = [&](size_t from) {
            for (size_t i = from; i < items.size(); ++i) {
                if (items[i].type == Item::Type::Text && Trim(items[i].text).empty()) continue;
                if (items[i].type == Item::Type::Command && items[i].kw == Kw::If && !a.guard) {
                    if (items[i].text.empty()) throw ScriptError("<IF> needs a condition");
                    a.guard = items[i].text;
                    uses_.push_back({Kw::If, items[i].text, line.number});
                    continue;
                }
                throw ScriptError("an action answer holds one action and, if you like, one <IF condition>");
            }
        };
        a.typed = false;
        switch (first.kw) {
        case Kw::If:
            if (first.text.empty()) throw ScriptError("<IF> needs a condition");
            uses_.push_back({Kw::If, first.text, line.number});
            if (items.size() == 1) {
                a.kind = kResponseCondition;
                PutText16(a.data, first.text);
            } else {
                a.typed = true;
                a.condition = first.text;
                a.pattern = Trim(answerPart.substr(first.written.size()));
                if (a.pattern.empty()) throw ScriptError("the answer has no text after its condition");
                CheckPattern(a.pattern, a.cut);
            }
            break;
        case Kw::Key:
            a.kind = kResponseKey;
            a.value = KeyValue(first);
            oneOnlyAndGuard(1);
            break;
        case Kw::Pass: case Kw::PassBack: case Kw::GiveUp:
            if (!first.text.empty()) throw ScriptError("<" + std::string(Text(first.kw)) + "> takes no operands");
            a.kind = first.kw == Kw::Pass ? kResponsePass : first.kw == Kw::PassBack ? kResponsePassBack : kResponseGiveUp;
            oneOnlyAndGuard(1);
            break;
        case Kw::Span: {
            std::vector<Token> tok = Tokenize(first.text);
            if (tok.size() != 2) throw ScriptError("<SPAN> needs the marks at its start and its end");
            for (const Token& x : tok) {
                if (!IsAscii(x.text) || x.text.size() > 79) throw ScriptError("a mark name has at most 79 ASCII characters");
                PutText8(a.data, x.text);
            }
            a.kind = kResponseSpan;
            a.value = 7;
            oneOnlyAndGuard(1);
            break;
        }
        case Kw::Hotspot: {
            // The area's two corners go to the hit test as two 32-bit values: x | y << 16 each.
            std::vector<Token> tok = Tokenize(first.text);
            if (tok.size() != 5) throw ScriptError("<HOTSPOT> needs a picture name and x1, y1, x2, y2");
            if (!IsAscii(tok[0].text) || tok[0].text.size() > 11) throw ScriptError("a picture name has at most 11 ASCII characters");
            PutText8(a.data, tok[0].text);
            uint32_t v[4];
            for (int k = 0; k < 4; ++k) v[k] = uint32_t(ParseNumber(tok[size_t(k) + 1].text, 0, 0xFFFF, "corner"));
            PutU32(a.data, v[0] | v[1] << 16);
            PutU32(a.data, v[2] | v[3] << 16);
            a.kind = kResponseHotspot;
            oneOnlyAndGuard(1);
            break;
        }
        case Kw::Button: {
            std::vector<Token> tok = Tokenize(first.text);
            if (tok.empty()) throw ScriptError("<BUTTON> names no button");
            auto name = [&](const Token& x) {
                if (!IsAscii(x.text) || x.text.size() > 11) throw ScriptError("a button name has at most 11 ASCII characters");
                PutText8(a.data, x.text);
            };
            name(tok[0]);
            a.buttons.push_back(tok[0].text);
            a.kind = kResponseObject;
            if (tok.size() == 1 || (tok.size() == 2 && FindKeyword(tok[1].text) == Kw::Clicked)) {
                a.value = 0;
            } else if (tok.size() == 2 && FindKeyword(tok[1].text) == Kw::Checked) {
                a.value = 1;
            } else if (tok.size() == 2 && FindKeyword(tok[1].text) == Kw::Unchecked) {
                a.value = 2;
            } else if (tok.size() == 3 && FindKeyword(tok[1].text) == Kw::DragDrop) {
                a.value = 3;
                name(tok[2]);
                a.buttons.push_back(tok[2].text);
            } else {
                throw ScriptError("a button answer is <BUTTON: name [CLICKED | CHECKED | UNCHECKED | DRAGDROP target]>");
            }
            oneOnlyAndGuard(1);
            break;
        }
        default:
            throw ScriptError("an answer begins with its expected text, or with KEY, PASS, PASS BACK, GIVE UP, SPAN, "
                              "HOTSPOT, BUTTON or IF (write \\< for a literal <)");
        }
    } else {
        a.pattern = answerPart;
        CheckPattern(a.pattern, a.cut);
    }
}

void Compiler::AnswerLine(const ScriptLine& line, char16_t marker, std::u16string_view body) {
    Answer a;
    a.line = line.number;
    a.verdict = marker == u'+' ? 1 : marker == u'-' ? 0 : marker == u'=' ? 2 : 3;
    size_t sep = FeedbackSeparator(body);
    std::u16string answerPart(Trim(body.substr(0, sep)));
    a.cut = sep != std::u16string_view::npos;
    std::vector<std::string> faults;
    // A fault of the expected part leaves the answer in place to take its feedback, whose faults count too.
    try {
        ExpectedAnswer(line, answerPart, a);
    } catch (const ScriptError& e) {
        a.faulty = true;
        faults = FaultMessages(e);
    }
    if (sep != std::u16string_view::npos) {
        std::u16string_view fb = body.substr(sep + 1);
        try {
            if (!Trim(fb).empty()) a.feedback.push_back(Encode(line, Trim(fb), !inTask_ ? &openingHasFlow_ : nullptr));
        } catch (const ScriptError& e) {
            for (std::string& m : FaultMessages(e)) faults.push_back(std::move(m));
        }
    }
    Current().answers.push_back(std::move(a));
    if (!faults.empty()) throw LineFaults(std::move(faults));
}

void Compiler::Line(const ScriptLine& line) {
    std::u16string_view text = line.text;
    if (text.empty()) return;
    char16_t marker = text[0];
    std::u16string_view body = text.substr(1);
    if (marker == u';') return;  // comment
    if (marker != u' ' && Trim(body).empty() && marker != u'#') return;  // a marker alone adds nothing
    if (marker == u' ' && Trim(body).empty()) return;
    const bool inLesson = !inTask_;
    switch (marker) {
    case u'C':
        if (!inLesson) throw ScriptError("lesson description lines (C) come before the first task");
        description_.push_back(Encode(line, body));
        return;
    case u'@':
        if (!inLesson) throw ScriptError("lesson lines (@) come before the first task");
        SettingsLine(line, body);
        return;
    case u'#': TaskLine(line, body); return;
    case u'!': Current().directions.push_back(Encode(line, body, inLesson ? &openingHasFlow_ : nullptr)); return;
    case u'/': Current().text.push_back(Encode(line, body, inLesson ? &openingHasFlow_ : nullptr)); return;
    case u'?': Current().question.push_back(Encode(line, body, inLesson ? &openingHasFlow_ : nullptr)); return;
    case u' ': Current().setup.push_back(Encode(line, Trim(body), inLesson ? &openingHasFlow_ : nullptr)); return;
    case u'+': case u'-': case u'=': case u'$': AnswerLine(line, marker, body); return;
    case u'&': {
        Task& t = Current();
        if (t.answers.empty()) throw ScriptError("a feedback line (&) follows an answer of its task");
        t.answers.back().feedback.push_back(Encode(line, body, inLesson ? &openingHasFlow_ : nullptr));
        return;
    }
    default:
        throw ScriptError("a line begins with C, @, #, !, /, ?, +, -, =, $, &, ; or a blank, not \"" +
                          ToUtf8(text.substr(0, 1)) + "\"");
    }
}

// The names of a list for a message: all of them, or the first few.
std::string NameList(const std::vector<std::string>& names) {
    std::string s;
    for (size_t i = 0; i < names.size() && i < 12; ++i) s += (i ? ", " : "") + names[i];
    return names.size() > 12 ? s + ", ..." : s;
}

// The player finds a language by its exact name and writes or types in none when no language has it.
void Compiler::CheckLanguage(const NameUse& u) const {
    const std::vector<std::string>& known = context_.languages.empty() ? SuiteLanguages() : context_.languages;
    const std::string name = ToUtf8(u.text);
    if (std::find(known.begin(), known.end(), name) != known.end()) return;
    for (const std::string& k : known)
        if (Lower(k) == Lower(name))
            throw ScriptError("the language \"" + name + "\" is written \"" + k + "\": the player compares language names exactly");
    throw ScriptError("the language \"" + name + "\" is not one the player knows (" + NameList(known) + ")");
}

// The player plays a clip found by its exact name in the lesson's clip list, and nothing otherwise.
void Compiler::CheckClip(const NameUse& u) const {
    // A name beyond ASCII reaches the clip list in the player's code page, which only the player knows.
    if (!context_.clips || !IsAscii(u.text)) return;
    const std::vector<std::string>& clips = *context_.clips;
    const std::string name = ToUtf8(u.text);
    const std::string command = "<" + std::string(Text(u.kw)) + " " + name + ">";
    if (!context_.clipFileExists)
        throw ScriptError(command + " plays a clip of the lesson's clip file " + context_.clipFile +
                          ", and there is no such file beside the script (<SOUND FILE name> plays a whole file)");
    if (std::find(clips.begin(), clips.end(), name) != clips.end()) return;
    const std::vector<std::string>& refused = context_.refusedClips;
    if (std::find(refused.begin(), refused.end(), name) != refused.end()) return;
    if (clips.empty())
        throw ScriptError("the clip \"" + name + "\" is not in the clip file " + context_.clipFile + ", which names no clip");
    for (const std::string& k : clips)
        if (Lower(k) == Lower(name))
            throw ScriptError("the clip \"" + name + "\" is written \"" + k + "\" in " + context_.clipFile +
                              ": the player compares clip names exactly");
    throw ScriptError("the clip \"" + name + "\" is not in the clip file " + context_.clipFile + " (its clips: " +
                      NameList(clips) + ")");
}

// What needs the whole lesson: the variables that commands name, the buttons that answers wait for, and
// answers that an earlier answer taking every text hides.
// Every label a command gives is a task of this lesson or of a lesson it glues. A glued lesson's tasks wait
// outside the play list, which is all that GOTO can reach, until a PLAY NEXT or QUEUE brings them in; and
// they are there only once the GLUE has run, so the lesson part names them only after its GLUE line.
void Compiler::CheckLabelUses(const std::map<std::string, size_t>& byLabel) {
    struct Glued {
        std::string lesson;
        int line = 0;  // the first GLUE line that adds it
    };
    std::map<std::string, Glued> glued;
    std::vector<std::string> unread;
    for (const NameUse& u : uses_) {
        if (u.kw != Kw::Glue) continue;
        const std::string name = Narrow(u.text);
        std::optional<std::vector<std::string>> labels;
        if (context_.glueLabels) labels = context_.glueLabels(u.text);
        if (!labels) {
            if (std::find(unread.begin(), unread.end(), name) == unread.end()) unread.push_back(name);
            continue;
        }
        for (const std::string& l : *labels) {
            auto [it, added] = glued.emplace(l, Glued{name, u.line});
            if (!added && u.line < it->second.line) it->second.line = u.line;
        }
    }
    const int firstTaskLine = tasks_.empty() ? INT32_MAX : tasks_.front().line;
    for (const LabelUse& u : labelUses_) {
        if (byLabel.count(u.label)) {
            if (u.gotoTarget && u.label.size() > 6)
                Error(u.line, "<GOTO " + u.label + ">: the player goes only to labels of at most 6 characters");
            continue;
        }
        auto g = glued.find(u.label);
        if (g != glued.end()) {
            const Glued& from = g->second;
            if (u.gotoTarget)
                Error(u.line, "<GOTO " + u.label + ">: " + u.label + " is a task of the glued lesson " + from.lesson +
                                  ", which waits outside the play list that GOTO goes through: <PLAY NEXT " + u.label +
                                  "> plays it next");
            else if (u.line < from.line && u.line < firstTaskLine)
                Error(u.line, u.label + " is a task of the glued lesson " + from.lesson + ", which the <GLUE " +
                                  from.lesson + "> on line " + std::to_string(from.line) +
                                  " adds only after this line runs: put that line first");
            continue;
        }
        std::string why = "no task has the label " + u.label;
        if (!unread.empty()) {
            why += " (nor could the glued lesson";
            for (size_t i = 0; i < unread.size(); ++i) why += (i ? ", " : " ") + unread[i];
            why += " be read: compile it beside this script first)";
        }
        Error(u.line, why);
    }
}

void Compiler::CheckNames() {
    VariableTypes declared;
    for (const lessonfile::Variable& v : variables_) declared.emplace(v.name, v.type);
    const VariableTypes vars = WithSystemVariables(std::move(declared));
    std::set<std::string> objects;
    bool included = false;
    for (const NameUse& u : uses_) {
        try {
            switch (u.kw) {
            case Kw::Show: CheckShow(u.text, vars); break;
            case Kw::If: case Kw::While: CheckCondition(u.text, vars); break;
            case Kw::Let: CheckAssignment(u.text, vars); break;
            case Kw::Create: objects.insert(Lower(Narrow(u.text))); break;
            case Kw::Include: included = true; break;
            case Kw::Language: case Kw::WindowLanguage: CheckLanguage(u); break;
            case Kw::Sound: case Kw::VideoCue: case Kw::VideoPlay: case Kw::VideoSound: case Kw::VideoWatch:
                CheckClip(u);
                break;
            default: break;
            }
        } catch (const ScriptError& e) {
            Error(u.line, e.what());
        }
    }
    // The opening task's answers, then those of the tasks in script order.
    std::vector<ButtonUse> buttons;
    CheckAnswers(opening_, &buttons, &warnings_);
    buttons.insert(buttons.end(), buttons_.begin(), buttons_.end());
    warnings_.insert(warnings_.end(), answerWarnings_.begin(), answerWarnings_.end());
    // An include file may make buttons that the lesson cannot see.
    if (!included)
        for (const ButtonUse& b : buttons)
            if (!objects.count(Lower(Narrow(b.name))))
                Error(b.line, "the answer waits for the button " + Narrow(b.name) + ", which no <BUTTON; " +
                                  Narrow(b.name) + ", CREATE ...> of this lesson makes");
}

// What a task's answers give the lesson's checks: the buttons they wait for, and answers that an earlier
// answer taking every text hides.
void Compiler::CheckAnswers(const Task& t, std::vector<ButtonUse>* buttons, std::vector<Diagnostic>* warnings) const {
    const Answer* takesAll = nullptr;
    for (const Answer& a : t.answers) {
        if (a.faulty) continue;
        for (const std::u16string& b : a.buttons) buttons->push_back({a.line, b});
        if (!a.typed) continue;
        if (takesAll) {
            warnings->push_back({a.line, "this answer is never tried: the answer on line " +
                                             std::to_string(takesAll->line) + " takes every text before it"});
        } else if (a.condition.empty() && TakesEveryText(a.pattern)) {
            takesAll = &a;
        }
    }
}

Bytes Compiler::TypedList(const Task& t) {
    Bytes b;
    uint16_t count = 0;
    PutU16(b, 0);
    for (const Answer& a : t.answers) {
        if (!a.typed) continue;
        ++count;
        b.push_back(a.verdict);
        b.push_back(0);
        PutU16(b, 0);
        Bytes text;
        PutText16(text, a.pattern);
        PutU16(b, uint16_t(text.size()));
        b.insert(b.end(), text.begin(), text.end());
        Bytes cond;
        if (!a.condition.empty()) PutText16(cond, a.condition);
        PutU16(b, uint16_t(cond.size()));
        b.insert(b.end(), cond.begin(), cond.end());
        // The feedback length is the section's own length word, and the section's group count the entry's
        // trailing word: the player hands the length word to the section runner.
        Bytes fb = a.feedback.empty() ? Bytes{0, 0, 0, 0} : SectionBytes(a.feedback);
        b.insert(b.end(), fb.begin(), fb.end());
    }
    if (!count) return {};
    b[0] = uint8_t(count);
    b[1] = uint8_t(count >> 8);
    return b;
}

Bytes Compiler::ResponseList(const Task& t) {
    Bytes b;
    uint16_t count = 0;
    PutU16(b, 0);
    auto entry = [&](uint16_t kind, uint16_t value, uint8_t verdict, const Bytes& data, const std::vector<Bytes>& fb) {
        ++count;
        PutU16(b, kind);
        PutU16(b, value);
        b.push_back(verdict);
        b.push_back(0);
        PutU16(b, 0);  // secondary mark
        PutU16(b, 0);  // window: where the action happens
        PutU16(b, uint16_t(data.size()));
        b.insert(b.end(), data.begin(), data.end());
        Bytes s = fb.empty() ? Bytes{0, 0, 0, 0} : SectionBytes(fb);
        b.insert(b.end(), s.begin(), s.end());
    };
    for (const Answer& a : t.answers) {
        if (a.typed) continue;
        entry(a.kind, a.value, a.verdict, a.data, a.feedback);
        if (a.guard) {
            Bytes cond;
            PutText16(cond, *a.guard);
            entry(kResponseCondition, 1, a.verdict, cond, {});
        }
    }
    if (!count) return {};
    b[0] = uint8_t(count);
    b[1] = uint8_t(count >> 8);
    return b;
}

// The lesson's start, once its own lines are read (they all come before the first task): header, room for the
// directory, variables and description. A refusal of the writer is kept for the end, where it is reported
// as the writer's were.
void Compiler::BeginFile() {
    if (begun_) return;
    begun_ = true;
    setupInForce_ = opening_.setup;
    lessonfile::Lesson head;
    head.mode = scoreMode_ ? lessonfile::kScoreMode : 0;
    head.fontName = font_;
    head.keyboardLanguage = language_;
    if (!variables_.empty()) head.variables = variables_;
    if (!description_.empty()) {
        // The selection window takes a description whose length word has a zero low byte for none.
        Bytes s = SectionBytes(description_);
        if (s[0] == 0) description_.push_back({});
        head.description = Section(description_);
    }
    // Room for a compiled lesson somewhat larger than its script: room never written costs no memory.
    file_.reserve(scriptSize_ + scriptSize_ / 2 + 4096);
    if (!lessonfile::BeginLesson(head, taskCount_ + 1, &file_, &headError_)) file_.clear();
    bodiesStart_ = file_.size();
}

// A task's windows as the player runs them: set-up lines first in the Question window, and a Directions or
// Text window cleared before it shows the task's own. False when a window has more groups than the player runs.
bool Compiler::PrepareBody(Task& t) {
    if (!setupInForce_.empty()) t.question.insert(t.question.begin(), setupInForce_.begin(), setupInForce_.end());
    // Each task's Directions and Text replace what the task before showed in those windows.
    for (std::vector<Bytes>* sec : {&t.directions, &t.text}) {
        if (sec->empty()) continue;
        Bytes home;
        Bytes clear, place;
        for (uint16_t v : {0, 0}) PutU16(clear, v);           // the current window, all of it
        for (uint16_t v : {0, 2, 0, 2, 0}) PutU16(place, v);  // line 1, column 1
        lessonfile::AppendCommand(home, op::kClearPart, clear);
        lessonfile::AppendCommand(home, op::kCaretPlace, place);
        sec->front().insert(sec->front().begin(), home.begin(), home.end());
    }
    for (const std::vector<Bytes>* sec : {&t.directions, &t.text, &t.question})
        if (sec->size() > kMaxGroups) return false;
    return true;
}

// The writer's form of a task, its sections taken from it.
lessonfile::Task Compiler::BodyOf(Task& t) {
    lessonfile::Task out;
    out.label = t.label;
    out.firstLink = t.firstLink;
    out.secondLink = t.secondLink;
    out.body.fields.flags = t.options.flags;
    out.body.fields.maxTries = t.options.maxTries;
    out.body.fields.giveUpTries = t.options.giveUpTries;
    out.body.fields.answersAsked = t.options.answersAsked;
    out.body.fields.maxAnswerLength = t.options.maxAnswerLength;
    if (!t.directions.empty()) out.body.directions = Section(std::move(t.directions));
    if (!t.text.empty()) out.body.text = Section(std::move(t.text));
    if (!t.question.empty()) out.body.question = Section(std::move(t.question));
    out.body.typedAnswers = TypedList(t);
    out.body.responses = ResponseList(t);
    return out;
}

// A task whose lines are all read: its answers checked, its body laid out in the file (while no error makes the
// file useless), and no more of it kept than the lesson's checks need.
void Compiler::LayOut(Task& t) {
    LaidTask laid;
    laid.line = t.line;
    laid.label = t.label;
    if (!t.firstLink.empty() || !t.secondLink.empty()) {
        laid.links = uint32_t(links_.size());
        links_.push_back({t.firstLink, t.secondLink});
    }
    laid.flags = t.options.flags;
    CheckAnswers(t, &buttons_, &answerWarnings_);
    // Set-up lines stay in force for the tasks after theirs, until a task brings its own.
    if (!t.setup.empty()) setupInForce_ = std::move(t.setup);
    laid.oversized = !PrepareBody(t);
    if (errors_.empty() && headError_.empty() && !laid.oversized) {
        laid.at = file_.size();
        std::string why;
        if (lessonfile::AppendTaskBody(BodyOf(t), &file_, &why)) {
            laid.size = uint32_t(file_.size() - laid.at);
        } else {
            laid.refused = true;
            refused_.push_back({tasks_.size(), std::move(why)});
        }
    }
    tasks_.push_back(std::move(laid));
    t = Task();
}

bool Compiler::Finish(std::vector<uint8_t>* file, std::string* writeError) {
    if (inTask_) LayOut(task_);
    inTask_ = false;
    BeginFile();
    // Labels: unique, and every name a command gives is a task.
    std::map<std::string, size_t> byLabel;
    for (size_t i = 0; i < tasks_.size(); ++i)  // a task whose label line was faulty has none, and its fault is reported
        if (!tasks_[i].label.empty() && !byLabel.emplace(tasks_[i].label, i).second)
            Error(tasks_[i].line, "the label " + tasks_[i].label + " is used by two tasks");
    const TaskLinks none;
    auto linksOf = [&](const LaidTask& t) -> const TaskLinks& {
        return t.links == LaidTask::kNoLinks ? none : links_[t.links];
    };
    for (size_t i = 0; i < tasks_.size(); ++i) {
        LaidTask& t = tasks_[i];
        for (const std::string* link : {&linksOf(t).first, &linksOf(t).second}) {
            if (link->empty()) continue;
            auto it = byLabel.find(*link);
            if (it == byLabel.end()) {
                Error(t.line, "<GROUP> names " + *link + ", which is no task of this lesson");
                continue;
            }
            if (it->second == i) {
                Error(t.line, "a task cannot open or close its own group");
                continue;
            }
            tasks_[it->second].opener = true;
        }
    }
    for (LaidTask& t : tasks_) {
        if (!t.opener) continue;
        if (!linksOf(t).first.empty()) {
            Error(t.line, "the task " + t.label + " opens or closes a group, so it cannot belong to one itself");
            continue;
        }
        // The player takes a task as an opener or closer only when it may run again and is not scored.
        t.flags = (t.flags | kTaskRepeatable) & ~(kTaskScored | kTaskGrouped);
    }
    CheckLabelUses(byLabel);
    CheckNames();

    if (!opening_.setup.empty()) opening_.question.insert(opening_.question.begin(), opening_.setup.begin(), opening_.setup.end());

    // Order: ordinary tasks, then openers and closers, then the opening task.
    std::vector<size_t> order;
    for (size_t i = 0; i < tasks_.size(); ++i)
        if (!tasks_[i].opener) order.push_back(i);
    const size_t ordinary = order.size();
    for (size_t i = 0; i < tasks_.size(); ++i)
        if (tasks_[i].opener) order.push_back(i);
    if (!openingHasFlow_ && ordinary > 0) {
        GroupEncoder enc(0);
        Item q;
        q.type = Item::Type::Command;
        q.kw = Kw::Queue;
        q.text = Widen(tasks_[order.front()].label) + u" " + Widen(Text(Kw::To)) + u" " + Widen(tasks_[order[ordinary - 1]].label);
        enc.AddCommand(q);
        opening_.question.push_back(enc.Group());
    }
    opening_.label = kOpeningLabel;
    opening_.options = lessonOptions_;
    opening_.options.flags &= ~(kTaskScored | kTaskGrouped);
    const bool hasOpening = !opening_.directions.empty() || !opening_.text.empty() || !opening_.question.empty() ||
                            !opening_.answers.empty();
    if (order.empty() && !hasOpening) {
        if (errors_.empty()) Error(0, "the script holds no task and no text");
        return false;
    }
    if (!errors_.empty()) return false;

    for (size_t i : order)
        if (tasks_[i].oversized) {
            Error(tasks_[i].line, "task " + tasks_[i].label + " has more than 1000 lines in one window; the player runs only 1000");
            return false;
        }
    setupInForce_.clear();  // the opening task's set-up lines stand in its question already
    if (!PrepareBody(opening_)) {
        Error(opening_.line, "task " + opening_.label + " has more than 1000 lines in one window; the player runs only 1000");
        return false;
    }
    if (!headError_.empty()) {
        *writeError = headError_;
        return false;
    }

    // The openers and closers go after the ordinary tasks: their bodies are taken out and put back at the end.
    if (ordinary < order.size()) {
        std::vector<Bytes> moved;
        for (size_t k = ordinary; k < order.size(); ++k) {
            const LaidTask& t = tasks_[order[k]];
            moved.emplace_back(file_.begin() + ptrdiff_t(t.at), file_.begin() + ptrdiff_t(t.at + t.size));
        }
        size_t w = bodiesStart_;
        for (size_t k = 0; k < ordinary; ++k) {
            LaidTask& t = tasks_[order[k]];
            std::memmove(file_.data() + w, file_.data() + t.at, t.size);
            t.at = w;
            w += t.size;
        }
        for (size_t k = ordinary; k < order.size(); ++k) {
            LaidTask& t = tasks_[order[k]];
            std::copy(moved[k - ordinary].begin(), moved[k - ordinary].end(), file_.begin() + ptrdiff_t(w));
            t.at = w;
            w += t.size;
        }
    }
    // The tasks' entries in order, with the writer's checks in its order: labels, body, place.
    for (size_t k = 0; k < order.size(); ++k) {
        LaidTask& t = tasks_[order[k]];
        lessonfile::Task labels;
        labels.label = t.label;
        labels.firstLink = linksOf(t).first;
        labels.secondLink = linksOf(t).second;
        if (!lessonfile::PutTaskEntry(labels, k, 0, 0, &file_, writeError)) return false;
        if (t.refused) {
            for (const RefusedBody& r : refused_)
                if (r.task == order[k]) *writeError = "task " + std::to_string(k + 1) + ": " + r.why;
            return false;
        }
        if (!lessonfile::PutTaskEntry(labels, k, t.at, t.size, &file_, writeError)) return false;
        if (t.opener) {
            // The flags after the body header's 16 unused bytes.
            for (int b = 0; b < 4; ++b) file_[t.at + 16 + size_t(b)] = uint8_t(t.flags >> (8 * b));
        }
    }
    const size_t at = file_.size();
    const lessonfile::Task opening = BodyOf(opening_);
    if (!lessonfile::AppendTaskBody(opening, &file_, writeError)) {
        *writeError = "task " + std::to_string(order.size() + 1) + ": " + *writeError;
        return false;
    }
    if (!lessonfile::PutTaskEntry(opening, order.size(), at, file_.size() - at, &file_, writeError)) return false;
    file->swap(file_);
    return true;
}

CompileResult Compiler::Run(std::span<const uint8_t> bytes) {
    CompileResult result;
    std::string why;
    // The lines are read where they lie in the script's bytes.
    const std::optional<ScriptText> text = LessonScriptText(bytes, &why);
    if (!text) {
        result.errors.push_back({0, why});
        return result;
    }
    // A lesson of more tasks than the player can index is refused before any of them is compiled: its task
    // lines are counted first (the opening task comes on top of them), and the count stops as soon as it
    // passes what the player indexes, so that a script far too long is refused without being read to its end.
    size_t taskLines = 0;
    for (ScriptLineWalker count(*text, false); const ScriptLine* line = count.Next();) {
        if (line->text.empty() || line->text[0] != u'#') continue;
        if (++taskLines + 1 > lessonfile::kMaxTasks) break;
    }
    if (std::string tooMany; !lessonfile::CheckTaskCount(taskLines + 1, &tooMany)) {
        result.errors.push_back({0, "the lesson does not fit the compiled format: " + tooMany});
        return result;
    }
    tasks_.reserve(taskLines);
    taskCount_ = taskLines;
    scriptSize_ = bytes.size();
    for (ScriptLineWalker walker(*text); const ScriptLine* next = walker.Next();) {
        const ScriptLine& line = *next;
        try {
            Line(line);
        } catch (const ScriptError& e) {
            Errors(line.number, e);
        }
        if (errors_.size() >= 100) {
            Error(line.number, "too many errors; the rest of the script is not read");
            break;
        }
    }
    // The lesson's checks run after faulty lines too, so that one compile names every fault it can find.
    std::vector<uint8_t> file;
    std::string writeError;
    bool written = false;
    if (errors_.size() < 100) {
        try {
            written = Finish(&file, &writeError);
        } catch (const ScriptError& e) {
            Error(0, e.what());
        }
    }
    if (errors_.empty()) {
        if (written) result.output = std::move(file);
        else Error(0, "the lesson does not fit the compiled format: " + writeError);
    }
    auto byLine = [](const Diagnostic& a, const Diagnostic& b) { return a.line < b.line; };
    std::stable_sort(errors_.begin(), errors_.end(), byLine);
    std::stable_sort(warnings_.begin(), warnings_.end(), byLine);
    result.errors = std::move(errors_);
    result.warnings = std::move(warnings_);
    if (!result.errors.empty()) result.output.reset();
    return result;
}

}  // namespace

CompileResult CompileLesson(std::span<const uint8_t> script, const LessonContext& context) {
    Compiler c(context);
    return c.Run(script);
}

}  // namespace ovscript
