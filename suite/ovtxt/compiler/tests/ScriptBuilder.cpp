// Test helpers for the compiler's tests.
#include "suite/ovtxt/compiler/tests/ScriptBuilder.h"

#include "lessonfile/core/LessonReader.h"
#include "suite/ovtxt/compiler/core/OrvanKeywords.h"
#include "suite/ovtxt/compiler/core/ScriptSource.h"

#include <gtest/gtest.h>

namespace ovscript::test {

namespace {

// UTF-8 text as UTF-16 units; characters beyond the first plane keep their low 16 bits.
std::u16string FromUtf8(std::string_view text) {
    std::u16string w;
    // k moves on by the length of each sequence, so the loop has no step of its own.
    for (size_t k = 0; k < text.size();) {
        unsigned char c = static_cast<unsigned char>(text[k]);
        uint32_t cp = c;
        size_t len = c < 0x80 ? 1 : c < 0xE0 ? 2 : c < 0xF0 ? 3 : 4;
        // The mask drops the length bits of the lead byte: 0x1F for two bytes, 0x0F for three,
        // 0x07 for four. For C3 AF, C3 gives 3, and 3 << 6 | 2F gives U+00EF.
        if (len > 1) cp = c & (0x7F >> len);
        // The second condition stops a sequence cut short at the end of the text from reading past
        // it.
        for (size_t m = 1; m < len && k + m < text.size(); ++m) cp = cp << 6 | (static_cast<unsigned char>(text[k + m]) & 0x3F);
        k += len;
        w.push_back(char16_t(cp));
    }
    return w;
}

}  // namespace

Bytes Script(std::u16string_view text) {
    Bytes b(std::begin(kScriptSignature), std::end(kScriptSignature));
    auto put = [&](char16_t c) {
        b.push_back(uint8_t(c));
        b.push_back(uint8_t(c >> 8));
    };
    char16_t previous = 0;
    for (char16_t c : text) {
        // A line feed that already follows a carriage return gets no second one, so "\n" and
        // "\r\n" in a test give the same bytes.
        if (c == u'\n' && previous != u'\r') put(u'\r');
        put(c);
        previous = c;
    }
    return b;
}

// Reads the notation from left to right. Spaces only separate, and a quotation mark counts as one
// only at the start of a token.
Bytes Words(std::string_view n) {
    Bytes b;
    auto word = [&](uint32_t v) {
        b.push_back(uint8_t(v));
        b.push_back(uint8_t(v >> 8));
    };
    for (size_t i = 0; i < n.size();) {
        if (n[i] == ' ') {
            ++i;
            continue;
        }
        if (n[i] == '"' || n[i] == '\'') {
            char q = n[i];
            // The closing mark must be there, because reading goes on one place after it. The
            // other kind of mark may stand inside the text.
            size_t j = n.find(q, i + 1);
            std::string text(n.substr(i + 1, j - i - 1));
            if (q == '"') {
                for (char16_t c : FromUtf8(text)) word(c);  // the notation is UTF-8
            } else {
                for (char c : text) b.push_back(uint8_t(c));
            }
            i = j + 1;
            continue;
        }
        // A token runs to the next space or to the end of the notation.
        size_t j = n.find(' ', i);
        std::string tok(n.substr(i, j == std::string_view::npos ? std::string_view::npos : j - i));
        i = j == std::string_view::npos ? n.size() : j;
        if (tok.rfind("b:", 0) == 0) {
            b.push_back(uint8_t(std::stoul(tok.substr(2), nullptr, 16)));
        } else if (tok.rfind("d:", 0) == 0) {
            // The low word goes first: d:0000FDE8 becomes E8 FD 00 00.
            uint32_t v = uint32_t(std::stoul(tok.substr(2), nullptr, 16));
            word(v & 0xFFFF);
            word(v >> 16);
        } else {
            // A plain token is one word: 40E becomes 0E 04. Without a number at its start, stoul
            // throws and the test fails.
            word(uint32_t(std::stoul(tok, nullptr, 16)));
        }
    }
    return b;
}

std::string Hex(const Bytes& bytes) {
    static const char* digits = "0123456789ABCDEF";
    std::string s;
    for (uint8_t v : bytes) {
        if (!s.empty()) s += ' ';
        s += digits[v >> 4];
        s += digits[v & 15];
    }
    return s;
}

lessonfile::Lesson CompileText(std::u16string_view text) {
    CompileResult r = CompileLesson(Script(text));
    std::string all;
    for (const Diagnostic& d : r.errors) all += std::to_string(d.line) + ": " + d.message + "\n";
    // EXPECT is used because ASSERT returns without a value and so cannot stand in a function that
    // gives one back.
    EXPECT_TRUE(r.output.has_value()) << all;
    if (!r.output) return {};
    lessonfile::ReadError error;
    std::optional<lessonfile::Lesson> lesson = lessonfile::DecodeLesson(*r.output, &error);
    EXPECT_TRUE(lesson.has_value()) << error.message;
    return lesson.value_or(lessonfile::Lesson{});
}

Bytes QuestionGroup(std::u16string_view lines) {
    lessonfile::Lesson l =
        CompileText(u"@<INTEGER score><INTEGER n>\n#1\n" + std::u16string(lines) + u"\n#2\n#3\n#4\n#5\n");
    // Each condition guards the one after it, and the empty lesson that CompileText returns on
    // failure ends here too.
    if (l.tasks.empty() || !l.tasks[0].body.question || l.tasks[0].body.question->groups.empty()) {
        ADD_FAILURE() << "no question group";
        return {};
    }
    return l.tasks[0].body.question->groups.back();
}

Diagnostic FirstError(std::u16string_view text) {
    CompileResult r = CompileLesson(Script(text));
    EXPECT_FALSE(r.output.has_value()) << "the script compiled";
    EXPECT_FALSE(r.errors.empty());
    // With no error to show, a default diagnostic is returned, so the caller never reads the front
    // of an empty list.
    return r.errors.empty() ? Diagnostic{} : r.errors.front();
}

void ExpectRefused(std::span<const BadCase> cases) {
    for (size_t i = 0; i < cases.size(); ++i) {
        // Rows count from 0. The checks are EXPECTs, so one bad row does not hide the rows after
        // it.
        SCOPED_TRACE(testing::Message() << "row " << i);
        Diagnostic d = FirstError(cases[i].script);
        EXPECT_EQ(d.line, cases[i].line) << d.message;
        EXPECT_NE(d.message.find(cases[i].says), std::string::npos) << d.message;
    }
}

std::u16string Gen(uint16_t id, std::vector<Arg> args) {
    std::string error;
    std::optional<std::string> f = ExpandScriptString(id, &error);
    EXPECT_TRUE(f.has_value()) << error;
    std::string out;
    size_t next = 0;
    auto arg = [&]() -> const Arg& {
        // Static because the lambda returns a reference, which must outlive the call. A missing
        // argument counts as empty text: %s then writes nothing, while %u makes std::get throw.
        static const Arg none = std::string();
        return next < args.size() ? args[next++] : none;
    };
    const std::string fmt = f.value_or("");
    for (size_t i = 0; i < fmt.size(); ++i) {
        // A percent sign at the very end has no letter after it and is copied as it is.
        if (fmt[i] != '%' || i + 1 >= fmt.size()) {
            out += fmt[i];
            continue;
        }
        char c = fmt[++i];
        // %% writes a percent sign and uses up no argument.
        const Arg& a = (c == '%') ? Arg{std::string("%")} : arg();
        if (c == 'u') out += std::to_string(std::get<long>(a));
        else if (c == 's' || c == 'c' || c == '%') out += std::get<std::string>(a);
        else if (c == 'w') {
            // %w formats another string by its id, with no arguments passed on to it.
            std::u16string w = Gen(uint16_t(std::get<long>(a)));
            for (char16_t ch : w) out += char(ch);
        }
    }
    return FromUtf8(out);  // ASCII resource strings; UTF-8 arguments are widened as UTF-8
}

}  // namespace ovscript::test
