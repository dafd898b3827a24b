// What a recogniser heard: the words (after the leading silence, without a closing sentence mark), their
// names, qualifiers, output symbols, times, acoustic scores and confidences over spans, the further-best
// sentences and the phones of each word.
#include "speech/core/SpeechSystem.h"

#include <cmath>

namespace speech {

// Hands out the interim result while the recogniser is still processing and the final one once it
// has completed. In any other state it logs the error itself and returns 0, which is why callers
// that get 0 give up without a message of their own.
HapiHandle SpeechSystem::GetResults(RecogniserObject* rec) {
    if (rec->status == RecStatus::Processing) return rec->interim;
    if (rec->status == RecStatus::Completed) return rec->final;
    ctx_->log.Error("SysError: No results available");
    return 0;
}

// Counts the words a caller may ask for. Entry 1 of a result is the leading silence, so caller
// word k sits at entry k + 1, a shift repeated throughout these methods. With 5 entries of which
// the last is a sentence mark the answer is 5 - 1 - 1 = 3; without the mark it is 4.
int SpeechSystem::RecGetNumWords(RecogniserObject* rec, HapiHandle res) {
    (void)rec;
    int n = hapi_.ResWordCount(res);
    if (n < 0) return -1;
    // An empty result, or one holding just the silence, has no words. Returning here also means
    // the last entry examined below is never the silence itself.
    if (n <= 1) return 0;
    auto last = hapi_.ResWordName(res, n);
    if (!last) return Fail("RecGetNumWords: Error getting the word name");
    return n - 1 - (IsSentenceMark(*last) ? 1 : 0);
}

// Turns a word index into 1..count: negative ones count from the end (-1 the last word; in the word-info
// rule -1 is the word before the last). False when it is out of range.
bool SpeechSystem::WordIndex(int& word, int count, bool infoRule) {
    // With 3 words, -1 becomes 3 under the plain rule and 2 under the word-info rule. The index is
    // changed in place even when the answer is false, so -4 under the plain rule leaves 0 behind,
    // and 0 is refused like anything above count.
    if (word < 0) word += count + (infoRule ? 0 : 1);
    return word >= 1 && word <= count;
}

// Joins the base forms of all heard words with single spaces and returns how many there are. A
// null out is allowed and gives the count alone. No buffer length is taken, so the caller must
// supply room for the whole sentence.
int SpeechSystem::vxRecGetWords(RecogniserObject* rec, char* out) {
    int r;
    if (!Prologue("vxRecGetWords", -1, 0, r)) return r;
    // Cleared before the checks, so that each failure below leaves the caller an empty string
    // rather than old text.
    if (out) *out = 0;
    TraceLog& log = ctx_->log;
    log.ParamPointer(1, "recogniser ptr", rec);
    log.ParamPointer(2, "results string", out);
    if (!CheckRecogniser(rec)) return -1;
    HapiHandle res = GetResults(rec);
    if (!res) return -1;
    int count = RecGetNumWords(rec, res);
    if (count < 0) return Fail("vxRecGetWords: Error retrieving the number of words");
    if (out && count) {
        std::string text;
        // Starts at entry 2 to pass over the silence and stops at count + 1, which leaves out a
        // closing sentence mark. For 3 words the entries read are 2, 3 and 4.
        for (int i = 2; i <= count + 1; ++i) {
            auto name = hapi_.ResWordName(res, i);
            if (!name) return Fail("vxRecGetWords: Error getting results");
            text += (text.empty() ? "" : " ") + BaseWordOf(*name);
        }
        PutText(out, text);
        log.OutString(out);
    }
    return Leave("vxRecGetWords", count);
}

// The three word-text exports share their frame and checks; what differs is their lines, their index rule and
// the text they give.
struct SpeechSystem::WordTextCall {
    const char* name;
    const char* label;
    const char* noWords;
    const char* badIndex;
    const char* readFailed;
    bool infoRule;        // -1 the word before the last; a count of 0 is not refused before the index
    // Receives the entry number in the result, with the silence counted, not the caller's word
    // index. An empty optional means the read failed and makes WordText log readFailed.
    std::optional<std::string> (*read)(Hapi& hapi, HapiHandle res, int resultWord);
};

// Runs one word-text export from its description: open the frame, clear the output, check the
// arguments, resolve the index, read, copy out. Returns 1 when text was delivered and -1 on
// failure; unlike vxRecGetWords it insists on an output buffer.
int SpeechSystem::WordText(const WordTextCall& c, RecogniserObject* rec, int word, char* out) {
    int r;
    if (!Prologue(c.name, -1, 0, r)) return r;
    if (out) *out = 0;
    TraceLog& log = TraceWordCall(rec, word);
    log.ParamPointer(3, c.label, out);
    if (!CheckNotNull(out) || !CheckRecogniser(rec)) return -1;
    HapiHandle res = GetResults(rec);
    if (!res) return -1;
    int count = RecGetNumWords(rec, res);
    // Under the word-info rule a count of 0 passes this test, but WordIndex then refuses every
    // index because none lies in 1..0. The call still fails, only with the bad-index message in
    // place of the no-words one.
    if (count < 0 || (count == 0 && !c.infoRule)) return Fail(c.noWords);
    if (!WordIndex(word, count, c.infoRule)) return Fail(c.badIndex);
    auto text = c.read(hapi_, res, word + 1);
    if (!text) return Fail(c.readFailed);
    PutText(out, *text);
    log.OutString(out);
    return Leave(c.name, 1);
}

int SpeechSystem::vxRecGetWordName(RecogniserObject* rec, int word, char* out) {
    static const WordTextCall call{"vxRecGetWordName", "word name", "vxRecGetWordName: No words available",
                                   "vxRecGetWordName: Invalid word index", "vxRecGetWordName: Error accessing results",
                                   false, [](Hapi& h, HapiHandle res, int w) {
                                       auto name = h.ResWordName(res, w);
                                       return name ? std::optional<std::string>(BaseWordOf(*name)) : std::nullopt;
                                   }};
    return WordText(call, rec, word, out);
}

// Shares the lookup of vxRecGetWordName but keeps the qualifier part of the entry's name instead
// of its base word.
int SpeechSystem::vxRecGetResSyntaxName(RecogniserObject* rec, int word, char* out) {
    static const WordTextCall call{"vxRecGetResSyntaxName", "sublat name", "vxRecGetResSyntaxName: No results available",
                                   "vxRecGetResSyntaxName: Invalid word index",
                                   "vxRecGetResSyntaxName: Error getting results", false,
                                   [](Hapi& h, HapiHandle res, int w) {
                                       auto name = h.ResWordName(res, w);
                                       return name ? std::optional<std::string>(QualifierOf(*name)) : std::nullopt;
                                   }};
    return WordText(call, rec, word, out);
}

// Gives the output symbol exactly as the result holds it. The info rule shifts negative indices by
// one: with 4 words, -1 reads word 3 and -4 becomes 0 and is refused, so word 4 can be reached
// only as 4.
int SpeechSystem::vxRecGetWordInfo(RecogniserObject* rec, int word, char* out) {
    static const WordTextCall call{"vxRecGetWordInfo", "pronunciation info",
                                   "vxRecGetWordInfo: Unable to retrieve the number of words",
                                   "vxRecGetWordInfo: Invalid word index", "vxRecGetWordInfo: Error retrieving results", true,
                                   [](Hapi& h, HapiHandle res, int w) { return h.ResOutSym(res, w); }};
    return WordText(call, rec, word, out);
}

// The times of word `word` (1..count) of the recogniser's results, without the export's frame.
int SpeechSystem::TimesOf(RecogniserObject* rec, int word, double* start, double* end) {
    HapiHandle res = GetResults(rec);
    return res ? hapi_.ResWordTimes(res, word + 1, start, end) : -1;
}

int SpeechSystem::vxRecGetWordTimes(RecogniserObject* rec, int word, double* start, double* end) {
    // With nowhere to put a time there is nothing to do, and the call ends before the frame is
    // opened. One of the two pointers may be null; the score code relies on that to fetch just a
    // start or just an end.
    if (!start && !end) return 0;
    const char* name = "vxRecGetWordTimes";
    int r;
    if (!Prologue(name, -1, 0, r)) return r;
    TraceLog& log = TraceWordCall(rec, word);
    log.ParamPointer(3, "start time", start);
    log.ParamPointer(4, "end time", end);
    if (!CheckRecogniser(rec)) return -1;
    HapiHandle res = GetResults(rec);
    if (!res) return -1;
    int count = RecGetNumWords(rec, res);
    if (count < 1) return Fail("vxRecGetWordTimes: No results available");
    if (!WordIndex(word, count, false)) return Fail("vxRecGetWordTimes: Invalid word index");
    if (hapi_.ResWordTimes(res, word + 1, start, end) < 0)
        return Fail("vxRecGetWordTimes: Error getting timing information");
    return Leave(name, 1);
}

double SpeechSystem::FrameStep(RecogniserObject* rec) { return hapi_.CoderObservationWindowAdvance(rec->coder); }

// The acoustic score per frame step over words first..last, or their mean confidence.
float SpeechSystem::SpanScore(RecogniserObject* rec, const char* who, int first, int last, bool confidence) {
    TraceLog& log = ctx_->log;
    std::string w = who;
    if (!CheckRecogniser(rec)) return kFloatFailure;
    HapiHandle res = GetResults(rec);
    if (!res) return kFloatFailure;
    int count = RecGetNumWords(rec, res);
    if (count <= 0) {
        log.Error(w + ": No results available");
        return kFloatFailure;
    }
    // Both indices are resolved before either is judged, since the order test below needs them
    // both in 1..count. If both are bad, the confidence message names the start index.
    bool firstOk = WordIndex(first, count, false), lastOk = WordIndex(last, count, false);
    if (!firstOk || !lastOk) {
        log.Error(confidence ? w + (firstOk ? ": Invalid end word index" : ": Invalid start word index")
                             : w + ": Invalid word index");
        return kFloatFailure;
    }
    if (first > last) {
        log.Error(confidence ? w + ": Invalid word indices" : w + ": Start index cannot be larger than end index");
        return kFloatFailure;
    }
    double span = 0;
    if (!confidence) {
        double start = 0, end = 0;
        int a = -1, b = -1;
        // Goes through the exported call, so its checks and messages apply here too. The indices
        // passed are already positive and resolve to themselves. Both results start at -1, so they
        // count as failures until a call has replaced them.
        Nested([&] {
            a = vxRecGetWordTimes(rec, first, &start, nullptr);
            b = vxRecGetWordTimes(rec, last, nullptr, &end);
        });
        if (a < 0 || b < 0) return kFloatFailure;
        // Rounds the duration to the nearest whole unit: 412.6 becomes 413 and 412.4 becomes 412.
        span = std::floor(end - start + 0.5);
    }
    double step = FrameStep(rec);
    if (step <= 0) {
        log.Error(w + ": Error finding length of observation advance");
        return kFloatFailure;
    }
    // Also protects the division at the end: step is above 0 here, so a span that passes is above
    // 0 as well. Confidence mode never sets span and must not be tested.
    if (!confidence && span < step / 2) {
        log.Error(w + ": Invalid time difference between words");
        return kFloatFailure;
    }
    double sum = 0;
    int added = 0;
    for (int i = first; i <= last; ++i) {
        double s = 0, e = 0;
        if (TimesOf(rec, i, &s, &e) < 0) {
            log.Error(w + ": Error retrieving start and end times");
            return kFloatFailure;
        }
        // Words shorter than half a frame step are left out. With a step of 10, a word of length 4
        // is skipped and one of length 5 counts.
        if (e - s < step / 2) continue;
        float score = hapi_.ResWordScore(res, i + 1, confidence ? Hapi::kScoreConfidence : Hapi::kScoreAcoustic);
        if (score == kFloatFailure) {
            log.Error(confidence ? w + ": Error getting confidence score" : w + ": Error returning finding acoustic score");
            return kFloatFailure;
        }
        sum += score;
        ++added;
    }
    if (confidence) {
        // Guards the mean against dividing by zero. Otherwise confidences 0.8 and 0.6 beside one
        // skipped word give 0.7, because the skipped word is not in the divisor.
        if (!added) {
            log.Error(w + ": All words have zero duration");
            return kFloatFailure;
        }
        return float(sum / added);
    }
    // span / step is the number of frame steps, so this is the sum per step: scores totalling
    // -3000 over a span of 400 with a step of 10 give -3000 * 10 / 400 = -75.
    return float(sum * step / span);
}

// Wraps SpanScore in the trace frame for both span exports. The noop value is handed to Prologue,
// which decides through r what an early return gives. A failed score returns at once, without the
// return-value and leaving lines.
float SpeechSystem::SpanExport(const char* name, float noop, RecogniserObject* rec, int first, int last,
                              bool confidence) {
    float r;
    if (!Prologue(name, kFloatFailure, noop, r)) return r;
    TraceLog& log = ctx_->log;
    log.ParamPointer(1, "recogniser ptr", rec);
    log.ParamInt(2, "start index", first);
    log.ParamInt(3, "end index", last);
    float value = SpanScore(rec, name, first, last, confidence);
    if (value == kFloatFailure) return value;
    log.ReturnFloat(value);
    log.Leaving(name);
    return value;
}

// Negative indices count from the end, so 1 and -1 cover the whole sentence.
float SpeechSystem::vxRecGetWordScore(RecogniserObject* rec, int first, int last) {
    return SpanExport("vxRecGetWordScore", 100.0f, rec, first, last, false);
}

float SpeechSystem::vxRecGetWordConf(RecogniserObject* rec, int first, int last) {
    return SpanExport("vxRecGetWordConf", 2.0f, rec, first, last, true);
}

// Steps through the alternatives for a span of words, one for each call: 1 with text, 0 when none
// are left, -1 on failure. The place reached and the lattice are kept in the recogniser between
// calls, while the list of distinct spans is rebuilt from the lattice each time.
int SpeechSystem::vxRecGetNextBest(RecogniserObject* rec, int first, int last, char* out) {
    int r;
    if (!Prologue("vxRecGetNextBest", -1, 0, r)) return r;
    if (out) *out = 0;
    TraceLog& log = ctx_->log;
    log.ParamPointer(1, "recogniser ptr", rec);
    log.ParamInt(2, "start index", first);
    log.ParamInt(3, "end index", last);
    log.ParamPointer(4, "next best string", out);
    if (!CheckNotNull(out) || !CheckRecogniser(rec)) return -1;
    if (rec->nbest == 1) return Fail("vxRecGetNextBest: Recogniser has not been activated for NBest results");
    HapiHandle res = GetResults(rec);
    if (!res) return -1;
    int count = RecGetNumWords(rec, res);
    if (count <= 0) return Fail("vxRecGetNextBest: No results available");
    // A new range starts the walk again. The indices are compared as the caller wrote them, before
    // negative ones are resolved, so with 3 words a switch from (1, -1) to (1, 3) also restarts
    // it.
    if (first != rec->nbestFirst || last != rec->nbestLast) {
        rec->nbestPosition = 1;
        rec->nbestFirst = first;
        rec->nbestLast = last;
    }
    if (!WordIndex(first, count, false)) return Fail("vxRecGetNextBest: Invalid start word index");
    // Only the lower bound is enforced for the end index. With 4 words, -1 becomes 4, while 9
    // stays 9 and is cut to 4 where the tail is computed.
    if (last < 0) last += count + 1;
    if (last < 1) return Fail("vxRecGetNextBest: Invalid end word index");
    if (last < first) return Fail("vxRecGetNextBest: Invalid word indices");
    // The lattice is generated on the first request and reused while its handle is positive. A
    // failed attempt is stored as 0, so the next call tries again.
    if (rec->nbestLattice <= 0) {
        rec->nbestLattice = hapi_.ResLatGenerate(res, rec->nbest);
        if (rec->nbestLattice <= 0) {
            rec->nbestLattice = 0;
            return Fail("vxRecGetNextBest: Error building NBest results");
        }
    }
    auto done = [&] {
        return Leave("vxRecGetNextBest", 0);
    };
    // A restart sets the position to 1, so the first call after it moves to 2 and passes over the
    // first distinct span. With nbest at 3, positions 2 and 3 can be delivered and the next call
    // returns 0. Failures above this line do not use up a position.
    if (++rec->nbestPosition > rec->nbest) return done();
    // The span of every route: the alternatives of those words with the words around them as heard.
    std::vector<std::string> heard;
    // A name that cannot be read still takes a slot, which keeps heard[k - 1] in step with word k
    // for the comparisons below.
    for (int i = 2; i <= count + 1; ++i) heard.push_back(BaseWordOf(hapi_.ResWordName(res, i).value_or("")));
    std::vector<std::vector<std::string>> spans;
    // Routes are numbered from 1, and the first one without words ends the list.
    for (int route = 1;; ++route) {
        auto words = hapi_.LatRouteWordNames(rec->nbestLattice, route);
        if (words.empty()) break;
        for (auto& w : words) w = BaseWordOf(w);
        // Routes that differ from what was heard outside the span are not alternatives of the span.
        size_t tail = heard.size() - size_t(std::min(last, count));
        // Must come before the comparisons, which would otherwise run past a short route. In the
        // example above a route needs at least 1 + 2 words; one with exactly 3 leaves an empty
        // span, meaning the words were dropped, and one with 6 gives a span of 3 words.
        if (words.size() < size_t(first - 1) + tail) continue;
        if (!std::equal(heard.begin(), heard.begin() + (first - 1), words.begin())) continue;
        if (!std::equal(heard.end() - long(tail), heard.end(), words.end() - long(tail))) continue;
        std::vector<std::string> span(words.begin() + (first - 1), words.end() - long(tail));
        // Routes that are alike once reduced to base words would offer the same text twice, so
        // only the first is kept. The linear search preserves the route order that the position
        // counts in.
        if (std::find(spans.begin(), spans.end(), span) == spans.end()) spans.push_back(span);
    }
    // There may be fewer distinct spans than nbest, so the walk can end here before the limit
    // above is reached.
    if (size_t(rec->nbestPosition) > spans.size()) return done();
    std::string text;
    for (auto& w : spans[size_t(rec->nbestPosition) - 1]) text += (text.empty() ? "" : " ") + w;
    PutText(out, text);
    log.OutString(out);
    return Leave("vxRecGetNextBest", 1);
}

// ---- phones ----------------------------------------------------------------------------------------------

// The checks every phone export starts with: a completed recogniser, words in its final result, a word
// index in range (0, the leading silence, where `silenceToo`). False after the export's line.
bool SpeechSystem::PhoneWord(const std::string& who, RecogniserObject* rec, int& word, const char* noResults,
                             const char* badWord, bool silenceToo) {
    TraceLog& log = ctx_->log;
    // The phone exports read rec->final directly instead of asking GetResults, so an interim
    // result is not enough for them. The recogniser must already have passed CheckRecogniser.
    if (rec->status != RecStatus::Completed) {
        log.Error(who + ": No phone level results available");
        return false;
    }
    int count = RecGetNumWords(rec, rec->final);
    if (count <= 0) {
        log.Error(who + noResults);
        return false;
    }
    // Word 0 is let through unchanged and later becomes entry 1, the silence. Only a literal 0
    // does so: with 3 words, -4 also resolves to 0 but is refused by WordIndex.
    if (!(silenceToo && word == 0) && !WordIndex(word, count, false)) {
        log.Error(who + badWord);
        return false;
    }
    return true;
}

int SpeechSystem::PhoneCountOf(HapiHandle res, int word) { return hapi_.ResPhoneCount(res, word + 1); }

// Writes the names of a word's phones, separated by spaces, and returns their number. A word
// without phones succeeds with an empty string and 0.
int SpeechSystem::vxRecGetPhones(RecogniserObject* rec, int word, char* out) {
    const char* name = "vxRecGetPhones";
    int r;
    if (!Prologue(name, -1, 0, r)) return r;
    if (out) *out = 0;
    TraceLog& log = TraceWordCall(rec, word);
    log.ParamPointer(3, "phone string array", out);
    if (!CheckNotNull(out) || !CheckRecogniser(rec)) return -1;
    if (!PhoneWord("vxRecGetPhones", rec, word, ": No results available", ": Invalid word index", false)) return -1;
    int phones = PhoneCountOf(rec->final, word);
    if (phones < 0) return Fail("vxRecGetPhones: Error getting phone ids");
    auto names = hapi_.DictAllPhoneNames(ctx_->current->exerciseDict);
    std::string text;
    for (int p = 0; p < phones; ++p) {
        // Phones are counted from 0 in the result, while the ids that come back start at 1, hence
        // the - 1 when indexing the names. An id beyond the dictionary's list is refused before it
        // is used as an index.
        int id = hapi_.ResPhoneId(rec->final, word + 1, p);
        if (id <= 0) return Fail("vxRecGetPhones: Unable to get the phone id");
        if (size_t(id) > names.size()) return Fail("vxRecGetPhones: Error retrieving phone name");
        text += (text.empty() ? "" : " ") + names[size_t(id) - 1];
    }
    PutText(out, text);
    log.OutString(out);
    return Leave(name, phones);
}

// Returns the phone's id and, if out is given, its name. Without a buffer the dictionary is not
// consulted, so an id that has no name there still succeeds.
int SpeechSystem::vxRecGetPhone(RecogniserObject* rec, int word, int phone, char* out) {
    const char* name = "vxRecGetPhone";
    int r;
    if (!Prologue(name, -1, 0, r)) return r;
    if (out) *out = 0;
    TraceLog& log = TraceWordCall(rec, word);
    log.ParamInt(3, "phone index", phone);
    log.ParamPointer(4, "phone string array", out);
    if (!CheckRecogniser(rec)) return -1;
    if (!PhoneWord("vxRecGetPhone", rec, word, ": Error getting number of words", ": Invalid word index", false)) return -1;
    int phones = PhoneCountOf(rec->final, word);
    // The count itself is returned, so a word without phones gives 0 and a failed count its own
    // negative value; both are logged.
    if (phones <= 0) {
        log.Error("vxRecGetPhone: Error getting phone ids");
        return phones;
    }
    // With 4 phones, -1 becomes 4 and is read as phone 3 of the result's zero-based numbering; -5
    // becomes 0 and is refused.
    if (phone < 0) phone += phones + 1;
    if (phone < 1 || phone > phones) return Fail("vxRecGetPhone: Invalid phone index");
    int id = hapi_.ResPhoneId(rec->final, word + 1, phone - 1);
    if (id <= 0) return Fail("vxRecGetPhone: Error retrieving phone id");
    if (out) {
        auto names = hapi_.DictAllPhoneNames(ctx_->current->exerciseDict);
        if (size_t(id) > names.size()) return Fail("vxRecGetPhone: Error retrieving phone name");
        PutText(out, names[size_t(id) - 1]);
        log.OutString(out);
    }
    return Leave(name, id);
}

// Accepts word 0, so the times of the leading silence can be read as well. As with the word times,
// either pointer may be null, and when both are the call returns 0 before anything is traced.
int SpeechSystem::vxRecGetPhoneTimes(RecogniserObject* rec, int word, int phone, double* start, double* end) {
    if (!start && !end) return 0;
    const char* name = "vxRecGetPhoneTimes";
    int r;
    if (!Prologue(name, -1, 0, r)) return r;
    TraceLog& log = TraceWordCall(rec, word);
    log.ParamInt(3, "phone index", phone);
    log.ParamPointer(4, "start time", start);
    log.ParamPointer(5, "end time", end);
    if (!CheckRecogniser(rec)) return -1;
    if (!PhoneWord("vxRecGetPhoneTimes", rec, word, ": No results available", ": Invalid word index", true)) return -1;
    int phones = PhoneCountOf(rec->final, word);
    if (phones < 0) return Fail("vxRecGetPhonesTimes: Invalid number of phones in the results");
    if (phone < 0) phone += phones + 1;
    if (phone < 1 || phone > phones) return Fail("vxRecGetPhoneTimes: Invalid phone index");
    if (hapi_.ResPhoneTimes(rec->final, word + 1, phone - 1, start, end) < 0) return -1;
    return Leave(name, 1);
}

// Applies the acoustic arithmetic of SpanScore to phones first..last inside one word of the final
// result. Negative phone indices count from the word's last phone.
float SpeechSystem::vxRecGetPhoneScore(RecogniserObject* rec, int word, int first, int last) {
    const char* name = "vxRecGetPhoneScore";
    float r;
    if (!Prologue(name, kFloatFailure, 100.0f, r)) return r;
    TraceLog& log = TraceWordCall(rec, word);
    log.ParamInt(3, "start index", first);
    log.ParamInt(4, "end index", last);
    if (!CheckRecogniser(rec)) return kFloatFailure;
    if (!PhoneWord("vxRecGetPhoneScore", rec, word, ": No results available", ": Incorrect word index", false)) return kFloatFailure;
    int phones = PhoneCountOf(rec->final, word);
    if (phones <= 0) {
        log.Error("vxRecGetPhoneScore: number of phones in word invalid");
        return kFloatFailure;
    }
    if (first < 0) first += phones + 1;
    if (last < 0) last += phones + 1;
    if (first < 1 || first > phones || last < 1 || last > phones) {
        log.Error("vxRecGetPhoneScore: Incorrect phone index");
        return kFloatFailure;
    }
    if (first > last) {
        log.Error("vxRecGetPhoneScore: Start index cannot be larger than the end index");
        return kFloatFailure;
    }
    double start = 0, end = 0;
    int a = -1, b = -1;
    // word, first and last are already resolved to positive values, so the nested calls address
    // the same phones.
    Nested([&] {
        a = vxRecGetPhoneTimes(rec, word, first, &start, nullptr);
        b = vxRecGetPhoneTimes(rec, word, last, nullptr, &end);
    });
    if (a < 0 || b < 0) return kFloatFailure;
    double step = FrameStep(rec);
    if (step <= 0) {
        log.Error("vxRecGetPhoneScore: Unable to find the window advance time");
        return kFloatFailure;
    }
    // Rounded to a whole number, as for words: 100.2 to 230.1 gives 130. The test that follows
    // keeps a zero span out of the division.
    double span = std::floor(end - start + 0.5);
    if (span < step / 2) {
        log.Error("vxRecGetPhoneScore: Error retrieving phone score");
        return kFloatFailure;
    }
    double sum = 0;
    for (int p = first; p <= last; ++p) {
        double s = 0, e = 0;
        if (hapi_.ResPhoneTimes(rec->final, word + 1, p - 1, &s, &e) < 0) {
            log.Error("vxRecGetPhoneScore: Error retrieving start and end times");
            return kFloatFailure;
        }
        // Phones shorter than half a step add no score, though their time still lies within span.
        if (e - s < step / 2) continue;
        float score = hapi_.ResPhoneScore(rec->final, word + 1, p - 1);
        if (score == kFloatFailure) {
            log.Error("vxRecGetPhoneScore: Unable to retrieve the acoustic scores");
            return kFloatFailure;
        }
        sum += score;
    }
    // Sum per frame step: scores of -900 in total over a span of 120 with a step of 10 give -75.
    float result = float(sum * step / span);
    log.ReturnFloat(result);
    log.Leaving(name);
    return result;
}

float SpeechSystem::vxRecGetPhoneConf(RecogniserObject* rec, int word, int first, int last) {
    float r;
    if (!Prologue("vxRecGetPhoneConf", kFloatFailure, 2.0f, r)) return r;
    TraceLog& log = TraceWordCall(rec, word);
    log.ParamInt(3, "start index", first);
    log.ParamInt(4, "end index", last);
    log.Error("vxRecGetPhoneConf: Phone level confidence results not yet implemented");
    return kFloatFailure;
}

}  // namespace speech
