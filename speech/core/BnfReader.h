// The reader of option texts: words in sequence, [optional], <one or more>, (group), {zero or more},
// alternatives with "|" and "$NAME" references to other syntaxes. It checks an option and, when building,
// adds its paths between two nodes of the syntax's word lattice.
#pragma once

#include "speech/core/SpeechSystem.h"

namespace speech {

class BnfReader {
public:
    BnfReader(SpeechSystem& sys, SpeechExercise* exercise, SyntaxObject* syntax, const std::string& text, bool build);
    // 1 when the whole text is one well-formed option whose words and syntaxes all exist.
    bool Read(int startNode, int endNode);

private:
    enum class Token { Word, Dollar, OpenSquare, CloseSquare, OpenAngle, CloseAngle, OpenParen, CloseParen,
                       OpenBrace, CloseBrace, Bar, End, TooLong };

    void Next();
    std::string TakeName();
    bool IsSeparator(char c) const;
    bool Alternatives();
    bool Sequence();
    bool Item();
    bool ItemStarts() const;
    int NullNode();
    bool Arc(int from, int to);
    bool Includes(SyntaxObject* s, const std::string& name, int depth) const;
    bool Fail(const std::string& line);

    SpeechSystem& sys_;
    Hapi& hapi_;
    SpeechExercise* exercise_;
    SyntaxObject* syntax_;
    const std::string& text_;
    bool build_;
    size_t pos_ = 0;
    Token token_ = Token::End;
    int current_ = 0;
};

}  // namespace speech
