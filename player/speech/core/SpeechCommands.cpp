/*
 * Turns the bytes of a speech command into an action with UTF-16 parameters, and formats
 * recognition results as text. ReadSpeechOperand fills a SpeechOperand, whose Narrow then hands
 * out single parameters as 8-bit strings. The text functions work apart from it and keep no state.
 */
#include "player/speech/core/SpeechCommands.h"

#include <cmath>
#include <cstdio>

namespace player::speech {

std::optional<std::string> SpeechOperand::Narrow(size_t i, size_t max) const {
    if (i >= parameters.size()) return std::nullopt;
    std::string out;
    for (char16_t c : parameters[i]) {
        if (out.size() >= max) break;
        out.push_back(c <= 0xFF ? char(c) : '?');
    }
    return out;
}

std::optional<SpeechOperand> ReadSpeechOperand(ByteSpan rest) {
    OperandReader r(rest);
    SpeechOperand o;
    o.action = r.U16();
    const uint16_t count = r.U16();
    if (!r.Ok()) return std::nullopt;
    // Parameters that the operand does not hold are not given; a count beyond any action's is not believed.
    for (size_t i = 0; i < count && i < kMaxSpeechParameters && !r.AtEnd(); ++i)
        o.parameters.push_back(r.Text16(kMaxOptionText));
    return o;
}

int EncodingOf(std::u16string_view text) {
    return !text.empty() && (text[0] == u'U' || text[0] == u'u') ? kEncodingConverted : kEncodingPlain;
}

namespace {
std::string Number(float v) {
    // The longest float, -FLT_MAX, takes 43 characters here plus the terminator.
    char b[48];
    std::snprintf(b, sizeof b, "%.2f", double(v));
    return b;
}
}  // namespace

std::string ScoresText(const std::vector<std::string>& words, const std::vector<float>& scores) {
    std::string out;
    for (size_t i = 0; i < scores.size(); ++i) {
        if (i) out += "\n";
        // The scores set the number of lines: words {"a"} with scores {1, 0.5} give "a 1.00" and
        // "0.50", while surplus words are dropped.
        const std::string name = i < words.size() ? words[i] : std::string();
        out += name.empty() ? Number(scores[i]) : name + " " + Number(scores[i]);
    }
    return out;
}

std::string WordScoreText(const std::string& name, float score) { return name + " " + Number(score); }

std::string PitchTrackText(const std::vector<float>& values) {
    std::string out;
    char b[64];
    for (size_t i = 0; i < values.size(); ++i) {
        // %g keeps six significant digits, so 123.4567 is written as 123.457.
        std::snprintf(b, sizeof b, "%zu %g\n", i, double(values[i]));
        out += b;
    }
    return out;
}

}  // namespace player::speech
