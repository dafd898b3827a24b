// Recognisers: created on the exercise's model with their live input, prepared with a syntax for live speech
// or a wave file, run over a whole sentence or in steps of frames, finalised and prepared again.
#include "speech/core/SpeechSystem.h"

#include <cmath>
#include <iterator>

namespace speech {

// A value of a setting call with what it sets: the silence count, or the two beams.
struct RecSetting {
    // Compared with the upper-cased argument, so it has to be written in capitals here.
    const char* value;
    // 0 leaves the recogniser's silence count as it is.
    int silence;
    // genBeam decides for both: unless it is above 0, neither beam is changed.
    float genBeam, goptBeam;
};

namespace {

constexpr RecSetting kPauses[] = {{"SHORT", 60, 0, 0}, {"MEDIUM", 100, 0, 0}, {"LONG", 150, 0, 0}};
constexpr RecSetting kSpeeds[] = {
    {"SPEEDBIAS", 0, 125.0f, 15.0f}, {"NORMAL", 0, 150.0f, 25.0f}, {"ACCBIAS", 0, 250.0f, 40.0f}};

constexpr int kWholeSentStep = 50;   // frames processed a time when the rest of an utterance is run

}  // namespace

// Writes the error line itself, so a caller has just to return its own failure value.
bool SpeechSystem::CheckNotNull(const void* p) {
    if (p) return true;
    ctx_->log.Error("SysCheck: NULL pointer passed to the dll");
    return false;
}

// Traces the two parameters that calls on a recognised word have in common and returns the log, so
// that the caller can go on with the third.
TraceLog& SpeechSystem::TraceWordCall(RecogniserObject* rec, int word) {
    TraceLog& log = ctx_->log;
    log.ParamPointer(1, "recogniser ptr", rec);
    log.ParamInt(2, "word index", word);
    return log;
}

// Longer text is cut to kOutputLimit characters and a terminating zero is added, so out needs room
// for up to kOutputLimit + 1 characters. A null out is passed over.
void SpeechSystem::PutText(char* out, const std::string& text) {
    if (!out) return;
    size_t n = std::min(text.size(), kOutputLimit);
    text.copy(out, n);
    out[n] = 0;
}

// The overrides go to the layer's configuration and not to a handle. They therefore have to be
// passed again before a recogniser is made, or it would get the values of whichever recogniser
// passed its own last.
void SpeechSystem::PassSettings(const RecogniserObject* rec) {
    hapi_.OverrideConf("SILSEQCOUNT", std::to_string(rec->silSeqCount));
    hapi_.OverrideConf("GENBEAM", Format("%f", double(rec->genBeam)));
    hapi_.OverrideConf("GOPTBEAM", Format("%f", double(rec->goptBeam)));
    hapi_.OverrideConf("NBEST", std::to_string(rec->nbest));
    hapi_.OverrideConf("NTOKS", std::to_string(rec->tokens));
}

// The layer's recogniser with its two results, the settings passed first.
bool SpeechSystem::MakeHapiRec(RecogniserObject* rec, const char* who) {
    PassSettings(rec);
    rec->rec = hapi_.CreateRecObject(rec->hmmSet);
    // Handles made before a failure stay in rec. vxRecCreate relies on that, since FreeRec
    // releases what it finds there.
    if (rec->rec <= 0 || hapi_.RecInitialise(rec->rec) < 0) {
        ctx_->log.Error(std::string(who) + ": Error initialising recogniser");
        return false;
    }
    rec->final = hapi_.CreateResObject(rec->rec, 0x802);
    rec->interim = hapi_.CreateResObject(rec->rec, 0x801);
    return rec->final > 0 && rec->interim > 0;
}

// Builds a recogniser from the bottom up: live source, a coder on that source, then the layer's
// recogniser with its results. Beams and silence count start from the context's values. Returns
// null on failure.
RecogniserObject* SpeechSystem::vxRecCreate() {
    RecogniserObject* r;
    if (!Prologue<RecogniserObject*>("vxRecCreate", nullptr, reinterpret_cast<RecogniserObject*>(1), r)) return r;
    TraceLog& log = ctx_->log;
    log.Info("No parameters passed");
    auto rec = std::make_unique<RecogniserObject>();
    rec->owner = ctx_->current;
    rec->hmmSet = ctx_->current->model->hmmSet;
    rec->genBeam = ctx_->genBeam;
    rec->goptBeam = ctx_->goptBeam;
    rec->silSeqCount = ctx_->silSeqCount;
    PassSettings(rec.get());
    bool ok = false;
    rec->liveSource = hapi_.CreateSourceObject(Hapi::kSourceLive);
    if (rec->liveSource <= 0 || hapi_.SourceInitialise(rec->liveSource) < 0) {
        log.Error("vxRecCreate: Error setting up the audio");
    } else if ((rec->liveCoder = hapi_.CreateCoderObject(rec->liveSource)) <= 0 ||
               hapi_.CoderInitialise(rec->liveCoder, rec->hmmSet) < 0) {
        log.Error("vxRecCreate: Error setting up the channel");
    } else {
        // source and coder just point at the pair in use, live or wave. The live and wave fields
        // own the handles, and FreeRec deletes through those.
        rec->source = rec->liveSource;
        rec->coder = rec->liveCoder;
        ok = MakeHapiRec(rec.get(), "vxRecCreate");
    }
    if (!ok) {
        // What was made before the failure is released again.
        FreeRec(rec.get());
        return nullptr;
    }
    // The plain pointer is taken first because rec is empty after the move into the exercise's
    // list, which owns the object from then on.
    RecogniserObject* made = rec.get();
    Register(made, kTagRecogniser);
    ctx_->current->recognisers.push_front(std::move(rec));
    return Leave("vxRecCreate", made);
}

// Rebuilds the layer's recogniser so that changed settings take effect; the sources and coders are
// kept. The results go before the recogniser they were made from. Each handle is zeroed once
// deleted, so that after a failure halfway FreeRec does not delete it a second time.
int SpeechSystem::ReinitRecogniser(RecogniserObject* rec) {
    PassSettings(rec);
    if (hapi_.DeleteResObject(rec->final) < 0) return Fail("ReinitRecogniser: Error deleting the results");
    rec->final = 0;
    if (hapi_.DeleteResObject(rec->interim) < 0)
        return Fail("ReinitRecogniser: Error deleting the intermediate results");
    rec->interim = 0;
    if (hapi_.DeleteRecObject(rec->rec) < 0) return Fail("ReinitRecogniser: Error deleting the recogniser");
    rec->rec = 0;
    return MakeHapiRec(rec, "ReinitRecogniser") ? 1 : -1;
}

// The common body of the calls that choose a setting by name. It changes the fields of the
// matching row and rebuilds the recogniser; an unknown name changes nothing and fails with
// noMatch.
int SpeechSystem::SetFromTable(const char* name, const char* label, const char* notNew, const char* noMatch,
                               RecogniserObject* rec, const char* value, const RecSetting* table, size_t size) {
    int r;
    if (!Prologue(name, -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.ParamPointer(1, "recogniser ptr", rec);
    log.ParamText(2, label, value);
    if (!CheckRecogniser(rec)) return -1;
    // The rebuild throws away the recogniser and its results, so it is refused while an utterance
    // is prepared, running or not yet finalised.
    if (rec->status != RecStatus::New) return Fail(notNew);
    std::string v = UpperCase(Arg(value));
    for (size_t i = 0; i < size; ++i) {
        const RecSetting& s = table[i];
        if (v != s.value) continue;
        // "long" matches LONG and sets the silence count to 150, leaving the beams alone;
        // "ACCBIAS" sets the beams to 250 and 40 and leaves the count.
        if (s.silence) rec->silSeqCount = s.silence;
        if (s.genBeam > 0) {
            rec->genBeam = s.genBeam;
            rec->goptBeam = s.goptBeam;
        }
        if (ReinitRecogniser(rec) < 0) return -1;
        return Leave(name, 1);
    }
    return Fail(noMatch);
}

int SpeechSystem::vxRecSetPauseLength(RecogniserObject* rec, const char* value) {
    return SetFromTable("vxRecSetPauseLength", "pause value", "Recogniser must be finalised before altering the pause length",
                        "vxRecSetPauseLength: Invalid name of sil length", rec, value, kPauses, std::size(kPauses));
}

// Traced under its older name.
int SpeechSystem::vxRecSetOptimisation(RecogniserObject* rec, const char* value) {
    return SetFromTable("vxRecSetSpeed", "speed value", "Recogniser must be finalised before altering the speed",
                        "vxRecSetSpeed: Incorrect parameter for Set Speed", rec, value, kSpeeds, std::size(kSpeeds));
}

int SpeechSystem::vxRecActivateNBest(RecogniserObject* rec) {
    int r;
    if (!Prologue("vxRecActivateNBest", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.ParamPointer(1, "recogniser ptr", rec);
    if (!CheckRecogniser(rec)) return -1;
    if (rec->status != RecStatus::New)
        return Fail("vxRecActivateNBest: Cannot set the NBest until a recognition has been completed");
    // Both values reach the layer when the recogniser is rebuilt on the next line; setting the
    // fields alone would have no effect on the existing one.
    rec->nbest = rec->tokens = 3;
    if (ReinitRecogniser(rec) < 0) return -1;
    return Leave("vxRecActivateNBest", 1);
}

// Takes a New recogniser to Prepared. It wraps the syntax in a small grammar lattice, picks the
// live or the wave input, builds a network from the grammar, and then prepares first the coder and
// then the recogniser. A failure undoes the grammar or the network made so far and leaves the
// status at New, so the call can be repeated.
int SpeechSystem::vxRecPrepare(RecogniserObject* rec, SyntaxObject* syntax, const char* waveFile, const char* mapFile) {
    int r;
    if (!Prologue("vxRecPrepare", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.ParamPointer(1, "recogniser ptr", rec);
    log.ParamPointer(2, "syntax ptr", syntax);
    log.ParamText(3, "wav filename", waveFile);
    log.ParamText(4, "map filename", mapFile);
    if (!CheckRecogniser(rec)) return -1;
    if (rec->status != RecStatus::New) return Fail("vxRecPrepare: Only a completed/new recogniser can be prepared.");
    if (mapFile) return Fail("vxRecPrepare: Pronunciation mapping not yet implemented");
    if (!CheckSyntax(syntax)) return -1;
    if (syntax->empty) return Fail("vxRecPrepare: Recogniser cannot be prepared with an empty syntax");
    SpeechExercise* ex = ctx_->current;
    if (rec->owner != ex || syntax->owner != ex) return Fail("vxRecPrepare: Somehow the vocabs have been messed up");
    // Silence, one sentence of the syntax, silence.
    int silence = GetWordId(ex, "<s>");
    if (silence <= 0) return Fail("vxRecPrepare: Cannot find silence!");
    HapiHandle grammar = hapi_.CreateLatObject(ex->exerciseDict, "");
    // Serves the failures up to the building of the network, while the temporary grammar still
    // exists.
    auto fail = [&] {
        if (grammar > 0) hapi_.DeleteLatObject(grammar);
        return -1;
    };
    // Starting at -1 lets a grammar that could not be created or opened for changes end in the
    // same error branch as a failed node.
    int first = -1, sub = -1, second = -1;
    if (grammar > 0 && hapi_.LatModify(grammar) >= 0) {
        first = hapi_.LatAddNode(grammar, silence, 0);
        // The syntax's lattice is referenced as a sub-lattice, so the grammar has three nodes
        // whatever the size of the syntax.
        sub = hapi_.LatAddSublatNode(grammar, syntax->lattice);
        second = hapi_.LatAddNode(grammar, silence, 0);
    }
    if (first <= 0 || sub <= 0 || second <= 0 || hapi_.LatAddArc(grammar, first, sub) <= 0 ||
        hapi_.LatAddArc(grammar, sub, second) <= 0 || hapi_.LatFinalise(grammar) < 0) {
        log.Error("vxRecPrepare: Error creating recognition grammar");
        return fail();
    }
    if (waveFile) {
        std::string file = Arg(waveFile);
        if (!Readable(file)) {
            log.Error("vxRecPrepare: Error opening the waveform file");
            return fail();
        }
        // The wave source and its coder are made on the first wave file and then kept; later files
        // just change the source's file name.
        if (rec->waveSource > 0) {
            hapi_.SourceOverrideFilename(rec->waveSource, file);
        } else {
            rec->waveSource = hapi_.CreateSourceObject(Hapi::kSourceWave);
            if (rec->waveSource <= 0 || hapi_.SourceOverrideFilename(rec->waveSource, file) < 0 ||
                hapi_.SourceInitialise(rec->waveSource) < 0) {
                log.Error("vxRecPrepare: Error while reading the audio file");
                if (rec->waveSource > 0) hapi_.DeleteSourceObject(rec->waveSource);
                // Zeroed so that the next call makes a new source and FreeRec does not delete this
                // one again.
                rec->waveSource = 0;
                return fail();
            }
            rec->waveCoder = hapi_.CreateCoderObject(rec->waveSource);
            if (rec->waveCoder <= 0 || hapi_.CoderInitialise(rec->waveCoder, rec->hmmSet) < 0) {
                log.Error("vxRecPrepare: Error setting up the channel");
                // The coder goes before the source it was created on.
                if (rec->waveCoder > 0) hapi_.DeleteCoderObject(rec->waveCoder);
                hapi_.DeleteSourceObject(rec->waveSource);
                rec->waveSource = rec->waveCoder = 0;
                return fail();
            }
        }
        // From here on the other calls work through source and coder and need not know which kind
        // of input was chosen.
        rec->source = rec->waveSource;
        rec->coder = rec->waveCoder;
    } else {
        rec->source = rec->liveSource;
        rec->coder = rec->liveCoder;
    }
    const std::string& background = ex->model->background;
    // Set again on every prepare because the override belongs to the layer, not to this
    // recogniser, and another exercise's model may have set it since.
    hapi_.OverrideConf("BKHMMNAME", background == "none" ? "" : background);
    rec->net = hapi_.BuildNetObject(rec->hmmSet, ex->exerciseDict, grammar);
    if (rec->net <= 0) {
        // A failure code must not stay in the field as if it were a handle.
        rec->net = 0;
        log.Error("vxRecPrepare: Error building the recognition network");
        return fail();
    }
    // What is written is the grammar lattice, so this has to come before its deletion. The name is
    // relative and the same each time, so a later prepare writes to the same file.
    if (ctx_->saveNetwork) hapi_.LatSave(grammar, "test.lat");
    // The network has been built, so the grammar is no longer needed. From this point dropNet
    // takes over from fail as the way out.
    int deleted = hapi_.DeleteLatObject(grammar);
    grammar = 0;
    auto dropNet = [&] {
        hapi_.DeleteNetObject(rec->net);
        rec->net = 0;
        return -1;
    };
    if (deleted < 0) {
        log.Error("vxRecPrepare: Error deleting temporary lattice");
        return dropNet();
    }
    if (hapi_.CoderPrepare(rec->coder) < 0) {
        log.Error("vxRecPrepare: Error preparing the coder");
        return dropNet();
    }
    if (hapi_.RecPrepare(rec->rec, rec->coder, rec->net) < 0) {
        log.Error("vxRecPrepare: Error preparing the recogniser");
        // The coder was already prepared, and this takes it back so that it can be prepared again
        // by a later call.
        hapi_.CoderComplete(rec->coder);
        return dropNet();
    }
    // Set last, so that Prepared means that the network, the coder and the recogniser are all
    // ready.
    rec->status = RecStatus::Prepared;
    return Leave("vxRecPrepare", 1);
}

// Runs what is left of the utterance, 50 frames a time.
int SpeechSystem::ProcessRemaining(RecogniserObject* rec, const char* who) {
    for (;;) {
        // The count is unsigned, so failure cannot be a negative number; it is the special value
        // kRecFailed and has to be tested before going on.
        uint32_t left = hapi_.RecRemaining(rec->rec);
        if (left == 0) return 1;
        if (left == Hapi::kRecFailed) return Fail(std::string(who) + ": Problem during recognition");
        // The 0 stands in place of a results handle: no interim results are collected here.
        if (hapi_.RecProcess(rec->rec, kWholeSentStep, 0) < 0)
            return Fail(std::string(who) + ": Error processing the observations");
    }
}

// Runs a prepared utterance from start to end in one call, and returns once the final results are
// in rec->final. vxRecFinalise has to follow before the recogniser can be prepared again.
int SpeechSystem::vxRecDoWholeSent(RecogniserObject* rec) {
    int r;
    if (!Prologue("vxRecDoWholeSent", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.ParamPointer(1, "recogniser ptr", rec);
    if (!CheckRecogniser(rec)) return -1;
    // Only a prepared recogniser has a network and a source to hear.
    if (rec->status != RecStatus::Prepared) return Fail("vxRecDoWholeSent: Recogniser has not been prepared");
    if (hapi_.SourceStart(rec->source) < 0) return Fail("vxRecDoWholeSent: Error starting the source");
    if (ProcessRemaining(rec, "vxRecDoWholeSent") < 0) return -1;
    if (hapi_.RecComplete(rec->rec, rec->final) < 0) return Fail("vxRecDoWholeSent: Error completing the recognition");
    if (hapi_.SourceStop(rec->source) < 0) return Fail("vxRecDoWholeSent: Error stopping the source");
    rec->status = RecStatus::Completed;
    return Leave("vxRecDoWholeSent", 1);
}

// Can be called when there is no lattice, and repeatedly, since the handle is zeroed.
void SpeechSystem::DropNBest(RecogniserObject* rec) {
    if (rec->nbestLattice > 0) hapi_.DeleteLatObject(rec->nbestLattice);
    rec->nbestLattice = 0;
}

// Recognises an utterance step by step. Returns 1 while there is more to do, 0 when the utterance
// is complete and the final results are there, and -1 on failure. Passing -1 as frames ends the
// utterance early.
int SpeechSystem::vxRecDoPartSent(RecogniserObject* rec, int frames) {
    int r;
    if (!Prologue("vxRecDoPartSent", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.ParamPointer(1, "recogniser ptr", rec);
    log.ParamInt(2, "number of frames", frames);
    if (!CheckRecogniser(rec)) return -1;
    // checkStop tells whether a source that fails to stop makes the call fail. The status is
    // already Completed by then, so vxRecFinalise can follow either way.
    auto complete = [&](bool checkStop) {
        if (hapi_.RecComplete(rec->rec, rec->final) < 0)
            return Fail("vxRecDoPartSent: Error completing the recognition");
        rec->status = RecStatus::Completed;
        if (hapi_.SourceStop(rec->source) < 0 && checkStop) return Fail("vxRecDoPartSent: Error stopping the source");
        return Leave("vxRecDoPartSent", 0);
    };
    if (frames == -1) {
        if (rec->status != RecStatus::Processing)
            return Fail("vxRecDoPartSent: Cannot stop recognition before it has started");
        DropNBest(rec);
        if (hapi_.ResClear(rec->interim) < 0) return Fail("vxRecDoPartSent: Error clearing the results");
        // The source is stopped before the remaining frames are run, the reverse of
        // vxRecDoWholeSent, because here the caller ends the utterance and just the speech taken
        // in so far is to be finished.
        if (hapi_.SourceStop(rec->source) < 0) return Fail("vxRecDoPartSent: Error stopping the source");
        if (ProcessRemaining(rec, "vxRecDoPartSent") < 0) return -1;
        if (hapi_.RecComplete(rec->rec, rec->final) < 0)
            return Fail("vxRecDoPartSent: Error completing the recognition");
        rec->status = RecStatus::Completed;
        return Leave("vxRecDoPartSent", 0);
    }
    // The first step starts the source. Later steps find it running and instead clear the interim
    // results, and the N-best lattice with them, before new ones are written.
    if (rec->status == RecStatus::Prepared) {
        if (hapi_.SourceStart(rec->source) < 0) return Fail("vxRecDoPartSent: Error starting the source");
    } else if (rec->status == RecStatus::Processing) {
        DropNBest(rec);
        if (hapi_.ResClear(rec->interim) < 0) return Fail("vxRecDoPartSent: Error clearing the results");
    } else {
        return Fail("vxRecDoPartSent: Recogniser at incorrect status");
    }
    // Goes back to the first alternative, since the position belonged to the results of the step
    // before.
    rec->nbestPosition = 1;
    if (hapi_.RecRemaining(rec->rec) == 0) return complete(true);
    int p = hapi_.RecProcess(rec->rec, frames, rec->interim);
    // Set before p is looked at, so that after a failed step FreeRec still knows that the source
    // is running and stops it.
    rec->status = RecStatus::Processing;
    // Nothing is left to process, so the interim results give way to the final ones.
    if (p == 0) {
        hapi_.ResClear(rec->interim);
        return complete(false);
    }
    if (p < 0) return -1;
    return Leave("vxRecDoPartSent", 1);
}

// Takes a Completed recogniser back to New, which vxRecPrepare and the setting calls require. The
// final results are cleared here, so they have to be read before. Sources, coders and the layer's
// recogniser are kept for the next utterance.
int SpeechSystem::vxRecFinalise(RecogniserObject* rec) {
    int r;
    if (!Prologue("vxRecFinalise", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.ParamPointer(1, "recogniser ptr", rec);
    if (!CheckRecogniser(rec)) return -1;
    if (rec->status != RecStatus::Completed) return Fail("vxRecFinalise: Recogniser has not finished processing");
    // Closes what CoderPrepare opened in vxRecPrepare.
    if (hapi_.CoderComplete(rec->coder) < 0) return Fail("vxRecFinalise: Error clearing the coder");
    if (hapi_.ResClear(rec->final) < 0) return Fail("vxRecFinalise: Error clearing the results");
    if (rec->nbestLattice > 0 && hapi_.DeleteLatObject(rec->nbestLattice) < 0)
        return Fail("vxRecFinalise: Error deleting the results lattice");
    rec->nbestLattice = 0;
    rec->nbestPosition = 1;
    rec->nbestFirst = rec->nbestLast = 0;
    // The network was built for one prepare with one syntax, and the next prepare builds its own.
    if (rec->net > 0) hapi_.DeleteNetObject(rec->net);
    rec->net = 0;
    rec->status = RecStatus::New;
    return Leave("vxRecFinalise", 1);
}

// Releases the layer's objects behind a recogniser in whatever status it is, including one that
// vxRecCreate left half made. A failure is remembered in the result but does not stop the rest.
// The RecogniserObject itself stays, for its owner to destroy.
int SpeechSystem::FreeRec(RecogniserObject* rec) {
    int result = 1;
    auto check = [&](int r) {
        if (r < 0) result = -1;
    };
    // First the running work is closed, as far as the status says it was begun: Processing has a
    // started source, Prepared has just the recogniser and the coder open, and Completed still has
    // an open coder and results to clear.
    switch (rec->status) {
    case RecStatus::Processing:
        check(hapi_.SourceStop(rec->source));
        // With 0 for the results handle, the unfinished recognition is closed without keeping a
        // result.
        check(hapi_.RecComplete(rec->rec, 0));
        check(hapi_.CoderComplete(rec->coder));
        break;
    case RecStatus::Completed:
        check(hapi_.CoderComplete(rec->coder));
        check(hapi_.ResClear(rec->final));
        break;
    case RecStatus::Prepared:
        check(hapi_.RecComplete(rec->rec, 0));
        check(hapi_.CoderComplete(rec->coder));
        break;
    case RecStatus::New: break;
    }
    rec->tag = 0;
    DropNBest(rec);
    // Everything the recogniser holds is released, whatever fails on the way.
    for (HapiHandle res : {rec->final, rec->interim})
        if (res > 0) check(hapi_.DeleteResObject(res));
    // The order is roughly that of creation reversed: results before their recogniser, and coders
    // before the sources they were created on.
    if (rec->rec > 0) check(hapi_.DeleteRecObject(rec->rec));
    if (rec->net > 0) check(hapi_.DeleteNetObject(rec->net));
    // The live and wave pairs are deleted here, and not source and coder, which repeat one of them
    // and would cause a second deletion.
    for (HapiHandle coder : {rec->liveCoder, rec->waveCoder})
        if (coder > 0) check(hapi_.DeleteCoderObject(coder));
    for (HapiHandle source : {rec->liveSource, rec->waveSource})
        if (source > 0) check(hapi_.DeleteSourceObject(source));
    // With the handles at 0, a second call would find nothing more to delete.
    rec->final = rec->interim = rec->rec = rec->net = 0;
    rec->liveCoder = rec->waveCoder = rec->liveSource = rec->waveSource = 0;
    return result;
}

int SpeechSystem::vxRecDelete(RecogniserObject* rec) {
    int r;
    if (!Prologue("vxRecDelete", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.ParamPointer(1, "recogniser ptr", rec);
    if (!CheckRecogniser(rec)) return -1;
    auto& list = ctx_->current->recognisers;
    // The search covers the current exercise's list, so a recogniser of another exercise is not
    // deleted from here.
    auto it = std::find_if(list.begin(), list.end(), [&](const std::unique_ptr<RecogniserObject>& p) { return p.get() == rec; });
    if (it == list.end()) return Fail("vxRecDelete: Unable to free recogniser");
    int freed = FreeRec(rec);
    Unregister(rec);
    // Erasing destroys the object, so releasing its handles and unregistering it come first, and
    // rec must not be used after this line.
    list.erase(it);
    // Tested last on purpose of order: even when the call returns -1 here, the recogniser is gone
    // and its pointer is no longer valid.
    if (freed < 0) return Fail("vxRecDelete: Unable to free recogniser");
    return Leave("vxRecDelete", 1);
}

}  // namespace speech
