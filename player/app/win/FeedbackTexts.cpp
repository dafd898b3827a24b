// The reader of the author's feedback texts.
#include "player/app/win/FeedbackTexts.h"

namespace player {
namespace {

bool IsLineEnd(char16_t c) { return c == u'\r' || c == u'\n'; }

class SectionScan {
public:
    SectionScan(std::u16string_view text, AuthorTexts* out) : t_(text), out_(out) {}

    void Run() {
        size_t i = 0;
        while (i < t_.size()) {
            int number = 0;
            size_t after = 0;
            if (t_[i] == u'[' && Header(i, &number, &after)) {
                i = ReadSection(number, after);
            } else {
                ++i;
            }
        }
    }

private:
    // "[" digits "." with a number the player reads; `after` is the position after the full stop.
    bool Header(size_t at, int* number, size_t* after) const {
        size_t p = at + 1;
        long n = 0;
        size_t digits = 0;
        while (p < t_.size() && t_[p] >= u'0' && t_[p] <= u'9') {
            if (n < 1000) n = n * 10 + (t_[p] - u'0');
            ++p;
            ++digits;
        }
        if (digits == 0 || p >= t_.size() || t_[p] != u'.' || !IsFeedbackSection(int(n))) return false;
        *number = int(n);
        *after = p + 1;
        return true;
    }

    // Skips the rest of the header line, then reads the section's lines; gives the position the scan goes
    // on from (a line that begins with "[" is left to the scan).
    size_t ReadSection(int number, size_t p) {
        while (p < t_.size() && !IsLineEnd(t_[p])) ++p;
        const bool list = number == kFeedbackCorrect || number == kFeedbackIncorrect;
        std::vector<std::u16string>* messages = number == kFeedbackCorrect ? &out_->correct : &out_->incorrect;
        for (;;) {
            while (p < t_.size() && IsLineEnd(t_[p])) ++p;   // empty lines and the line end before
            if (p >= t_.size() || t_[p] == u'[') return p;
            size_t end = p;
            while (end < t_.size() && !IsLineEnd(t_[end]) && end - p < kFeedbackLineChars) ++end;
            std::u16string line(t_.substr(p, end - p));
            // A longer line gives its first 255 characters; the 256th is dropped and the rest is a new line.
            p = end;
            if (p < t_.size() && !IsLineEnd(t_[p])) ++p;
            if (list) {
                if (messages->size() < kFeedbackListSlots) messages->push_back(std::move(line));
                continue;
            }
            out_->texts[number] = std::move(line);
            return p;
        }
    }

    std::u16string_view t_;
    AuthorTexts* out_;
};

}  // namespace

const std::u16string* AuthorTexts::Text(int section) const {
    if (section < 3 || section > kFeedbackLastSection || !texts[section]) return nullptr;
    return &*texts[section];
}

void AuthorTexts::Clear() {
    correct.clear();
    incorrect.clear();
    for (auto& t : texts) t.reset();
}

void AuthorTexts::ReleaseForLessonEnd() {
    for (int i = 0; i <= kFeedbackLastSection; ++i)
        if (i != kFeedbackWelcome) texts[i].reset();
}

bool IsFeedbackSection(int number) { return (number >= 1 && number <= 21) || number == 32; }

void ParseAuthorTexts(std::u16string_view file, AuthorTexts* out) {
    if (!out) return;
    if (file.size() > kFeedbackMaxChars) file = file.substr(0, kFeedbackMaxChars);
    SectionScan(file, out).Run();
}

std::u16string FeedbackFileText(const uint8_t* bytes, size_t size) {
    std::u16string text;
    if (!bytes) return text;
    text.reserve(size / 2);
    for (size_t i = 0; i + 1 < size; i += 2) text.push_back(char16_t(bytes[i] | (uint16_t(bytes[i + 1]) << 8)));
    return text;
}

}  // namespace player
