/*
 * Reads one option text by recursive descent and, when building, lays its paths into a syntax's
 * lattice as it goes, with no parse tree in between. Next keeps one token of lookahead in token_,
 * and Alternatives, Sequence and Item call one another for nested brackets. They share pos_ in the
 * text and current_, the lattice node in which the path read so far ends: an item hangs its nodes
 * on current_ and then moves it to its own end. With build_ false the same reading and checking
 * happens, but no node or arc is made.
 */
#include "speech/core/BnfReader.h"

#include <cstring>

namespace speech {

namespace {
constexpr size_t kMaxWord = 255;   // longest word or syntax name an option may hold
// Beyond this depth Includes answers true, so an over-deep chain of inclusions is refused in the
// same way as a circular one.
constexpr int kMaxIncludeDepth = 1000;
}  // namespace

BnfReader::BnfReader(SpeechSystem& sys, SpeechExercise* exercise, SyntaxObject* syntax, const std::string& text,
                     bool build)
    : sys_(sys), hapi_(sys.Layer()), exercise_(exercise), syntax_(syntax), text_(text), build_(build) {}

bool BnfReader::Fail(const std::string& line) {
    if (!line.empty()) sys_.Context()->log.Error(line);
    return false;
}

// Besides white space, the characters in the context's bnfPunc part words, so a word or name ends
// before one of them.
bool BnfReader::IsSeparator(char c) const {
    return std::strchr(" \t\n\v\f\r", c) || (c && sys_.Context()->bnfPunc.find(c) != std::string::npos);
}

// Leaves pos_ on the first character of a word and on a "$", for Item to take it from there, but
// steps past a bracket or bar.
void BnfReader::Next() {
    while (pos_ < text_.size() && IsSeparator(text_[pos_])) ++pos_;
    if (pos_ >= text_.size() || text_[pos_] == 0) {
        token_ = Token::End;
        return;
    }
    switch (text_[pos_]) {
    case '$': token_ = Token::Dollar; return;
    case '[': token_ = Token::OpenSquare; break;
    case ']': token_ = Token::CloseSquare; break;
    case '<': token_ = Token::OpenAngle; break;
    case '>': token_ = Token::CloseAngle; break;
    case '(': token_ = Token::OpenParen; break;
    case ')': token_ = Token::CloseParen; break;
    case '{': token_ = Token::OpenBrace; break;
    case '}': token_ = Token::CloseBrace; break;
    case '|': token_ = Token::Bar; break;
    default: token_ = Token::Word; return;
    }
    ++pos_;
}

// A word or a referenced name runs up to a separator, a line end or a bracket or bar; "$" does not end it.
std::string BnfReader::TakeName() {
    size_t start = pos_;
    while (pos_ < text_.size() && text_[pos_] && !IsSeparator(text_[pos_]) && !std::strchr("()<>[]{}|", text_[pos_]))
        ++pos_;
    return text_.substr(start, pos_ - start);
}

// Word id 1 makes a null node, which joins paths without a word. The 0 returned while just
// checking is no real node; Arc accepts it because it tests build_ first.
int BnfReader::NullNode() { return build_ ? hapi_.LatAddNode(syntax_->lattice, 1, 0) : 0; }

bool BnfReader::Arc(int from, int to) { return !build_ || hapi_.LatAddArc(syntax_->lattice, from, to) > 0; }

bool BnfReader::ItemStarts() const {
    return token_ == Token::Word || token_ == Token::Dollar || token_ == Token::OpenSquare ||
           token_ == Token::OpenAngle || token_ == Token::OpenParen || token_ == Token::OpenBrace;
}

// Tells whether s, or a syntax reached through its includes, bears the name. Item asks this of the
// referenced syntax with the name of the one being read: while A is read, "$B" is refused if B
// includes A, and so is "$A" itself.
bool BnfReader::Includes(SyntaxObject* s, const std::string& name, int depth) const {
    if (s->name == name) return true;
    if (depth > kMaxIncludeDepth) return true;
    for (auto& inc : s->includes)
        if (Includes(inc.syntax, name, depth + 1)) return true;
    return false;
}

bool BnfReader::Read(int startNode, int endNode) {
    current_ = startNode;
    Next();
    if (!Alternatives()) return false;
    // Alternatives stops at a token it cannot use, so leftover text, such as the bracket in "a ]",
    // shows up here.
    if (token_ != Token::End) return Fail("vxSyntaxAddOption: Error in BNF");
    if (!Arc(current_, endNode)) return Fail("vxSyntaxAddOption: Error adding to the arc");
    return true;
}

// For "a | b" both branches leave from the node that current_ held on entry and meet in one null
// node, which becomes current_. The join is made once a bar is seen, so a plain sequence costs no
// extra node.
bool BnfReader::Alternatives() {
    int start = current_;
    if (!Sequence()) return false;
    if (token_ != Token::Bar) return true;
    int join = NullNode();
    if (build_ && join <= 0) return Fail("vxSyntaxAddOption: Unable to build lattice");
    if (!Arc(current_, join)) return Fail("vxSyntaxAddOption: Unable to build lattice");
    while (token_ == Token::Bar) {
        Next();
        // Without this the next branch would hang on the end of the one before and be taken as
        // following it.
        current_ = start;
        if (!Sequence()) return false;
        if (!Arc(current_, join)) return Fail("vxSyntaxAddOption: Unable to build lattice");
    }
    current_ = join;
    return true;
}

bool BnfReader::Sequence() {
    if (!ItemStarts()) return false;   // an empty alternative or a stray closing bracket: no line of its own
    while (ItemStarts())
        if (!Item()) return false;
    return true;
}

bool BnfReader::Item() {
    const std::string build = "vxSyntaxAddOption: Unable to build lattice";
    switch (token_) {
    case Token::Word: {
        std::string word = TakeName();
        if (word.size() > kMaxWord) return Fail("ReadBNF: Word too long");
        // This happens in a checking pass too, and GetWordId may then copy the word into the
        // exercise and vocabulary dictionaries.
        int id = sys_.GetWordId(exercise_, SpeechSystem::QualifyWord(word, &syntax_->name));
        if (id <= 0) return Fail(Format("Could not find word %s in dictionaries", word.c_str()));
        if (build_) {
            int node = hapi_.LatAddNode(syntax_->lattice, id, 1);
            if (node <= 0 || !Arc(current_, node)) return Fail(build);
            current_ = node;
        }
        break;
    }
    case Token::Dollar: {
        ++pos_;
        std::string name = TakeName();
        if (name.empty()) return Fail("vxSyntaxAddOption: Invalid syntax name");
        if (name.size() > kMaxWord) return Fail("ReadBNF: Word too long");
        SyntaxObject* other = nullptr;
        for (auto& s : exercise_->syntaxes)
            if (s->name == name) {
                other = s.get();
                break;
            }
        if (!other || !sys_.IsLive(other, kTagSyntax))
            return Fail(Format("vxSyntaxAddOption: Cannot find the syntax with name %s", name.c_str()));
        if (other->empty) return Fail(Format("vxSyntaxAddOption: Syntax %s is empty and has not been added", name.c_str()));
        if (Includes(other, syntax_->name, 0)) return Fail("vxSyntaxAddOption: Cannot allow circular includes of lattices");
        if (build_) {
            int node = hapi_.LatAddSublatNode(syntax_->lattice, other->lattice);
            if (node <= 0 || !Arc(current_, node)) return Fail(build);
            current_ = node;
            // Recorded so that later calls of Includes can follow this reference.
            SpeechSystem::RecordInclusion(syntax_, other);
        }
        break;
    }
    case Token::OpenSquare: {
        // "[x]" becomes a -> x -> b, plus the arc a -> b that skips x.
        int a = NullNode();
        if (!Arc(current_, a)) return Fail(build);
        Next();
        current_ = a;
        if (!Alternatives()) return false;
        int b = NullNode();
        if (!Arc(current_, b) || !Arc(a, b)) return Fail(build);
        if (token_ != Token::CloseSquare) return Fail("ReadBNF: Missing ']'");
        current_ = b;
        break;
    }
    case Token::OpenAngle: {
        // "<x>" gets an arc from the end of x back to a, which repeats it. Nothing leads from a
        // straight to b, so x is passed at least once.
        int a = NullNode();
        if (!Arc(current_, a)) return Fail(build);
        Next();
        current_ = a;
        if (!Alternatives()) return false;
        if (token_ != Token::CloseAngle) return Fail("ReadBNF: Missing '>'");
        int b = NullNode();
        if (!Arc(current_, a) || !Arc(current_, b)) return Fail(build);
        current_ = b;
        break;
    }
    case Token::OpenParen: {
        int a = NullNode();
        if (!Arc(current_, a)) return Fail(build);
        Next();
        current_ = a;
        if (!Alternatives()) return false;
        if (token_ != Token::CloseParen) return Fail("ReadBNF: Missing ')'");
        break;
    }
    case Token::OpenBrace: {
        // "{x}" becomes a -> b with x starting at b. The end of x leads back to b for another
        // round or on to z, and the arc a -> z skips x altogether.
        int a = NullNode();
        int b = NullNode();
        if (!Arc(current_, a) || !Arc(a, b)) return Fail(build);
        Next();
        current_ = b;
        if (!Alternatives()) return false;
        if (token_ != Token::CloseBrace) return Fail("ReadBNF: Missing '}'");
        int z = NullNode();
        if (!Arc(current_, b) || !Arc(current_, z) || !Arc(a, z)) return Fail(build);
        current_ = z;
        break;
    }
    default:
        return false;
    }
    // Moves on from the name or the closing bracket, so that Sequence can test the token after
    // this item.
    Next();
    return true;
}

}  // namespace speech
