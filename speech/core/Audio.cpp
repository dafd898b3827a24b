// The audio around a spoken answer: prompts played from wave files, the last utterance played back, saved,
// its samples and pitch track given by the size-then-fill calls, and the microphone's calibration.
#include "speech/core/SpeechSystem.h"

#include <cmath>
#include <cstdio>

namespace speech {

// The coder goes before the source it was made on. A handle of 0 or less was never created and is
// skipped, so a failure branch can pass a half-built pair. The reset at the end keeps stale
// handles from being deleted a second time.
void SpeechSystem::DeleteTempWave(TempWave& t) {
    if (t.coder > 0) hapi_.DeleteCoderObject(t.coder);
    if (t.source > 0) hapi_.DeleteSourceObject(t.source);
    t = {};
}

// Plays samples on an output source made for the call, at the sample period of the source they came from:
// 1, or -1 with the caller's line.
int SpeechSystem::PlaySamples(const std::vector<int16_t>& samples, double period, const char* who) {
    TraceLog& log = ctx_->log;
    std::string w = who;
    HapiHandle out = hapi_.CreateSourceObject(Hapi::kSourceOutput);
    // The name in `who` also picks the wording: the prompt call reports a failed creation and a
    // failed initialisation with the same line, while playback of an utterance names the play
    // object.
    if (out <= 0)
        return Fail(w == "vxSysPlayPrompt" ? w + ": Unable to initialise source"
                                           : w + ": Unable to create play object");
    // Stays -1 unless the last step succeeds. The chain stops at the first failing call, logs that
    // one line, and falls through to the single delete below, so the output source is freed on
    // success and failure alike.
    int result = -1;
    if (hapi_.SourceInitialise(out) < 0) {
        log.Error(w == "vxSysPlayPrompt" ? w + ": Unable to initialise source" : w + ": Unable to initialise play object");
    } else if (hapi_.SourceSetSamplePeriod(out, period) < 0.0) {
        log.Error(w + ": Error setting the source sample period");
    } else if (hapi_.SourcePlayWave(out, samples.data(), int(samples.size())) < 0) {
        log.Error(w + ": Error playing the waveform");
    } else {
        result = 1;
    }
    hapi_.DeleteSourceObject(out);
    return result;
}

int SpeechSystem::vxSysPlayPrompt(const char* waveFile) {
    int r;
    // When the prologue refuses the call, it has already put the value to return in `r`.
    if (!Prologue("vxSysPlayPrompt", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.ParamText(1, "filename", waveFile);
    if (!CheckNotNull(waveFile)) return -1;
    std::string file = Arg(waveFile);
    if (!Readable(file)) return Fail("vxSysPlayPrompt: Unable to read file");
    TempWave t;
    t.source = hapi_.CreateSourceObject(Hapi::kSourceWave);
    // The order matters: the source is created, told its file, and only then initialised.
    // Short-circuiting stops at the first failure, and one cleanup serves all three.
    if (t.source <= 0 || hapi_.SourceOverrideFilename(t.source, file) < 0 || hapi_.SourceInitialise(t.source) < 0) {
        log.Error("vxSysPlayPrompt: Unable to initialise source");
        DeleteTempWave(t);
        return -1;
    }
    t.coder = hapi_.CreateCoderObject(t.source);
    if (t.coder <= 0 || hapi_.CoderInitialise(t.coder, ctx_->current->model->hmmSet) < 0) {
        log.Error("vxSysPlayPrompt: Unable to initialise coder");
        DeleteTempWave(t);
        return -1;
    }
    // Read while the wave source still exists, because both temporary objects are gone before
    // playback starts and the output source needs this period.
    double period = hapi_.SourceSamplePeriod(t.source);
    if (period <= 0) {
        log.Error("vxSysPlayPrompt: Error retrieving source sample period");
        DeleteTempWave(t);
        return -1;
    }
    // From here on a successful prepare has to be matched by CoderComplete before the coder is
    // deleted. The branches above and this one's own failure skip it, since nothing was prepared.
    if (hapi_.CoderPrepare(t.coder) < 0) {
        log.Error("vxSysPlayPrompt: Error preparing the coder");
        DeleteTempWave(t);
        return -1;
    }
    // The size-then-fill pattern: a null buffer only asks for the number of samples, and 0 to -1
    // stands for the whole wave.
    int count = hapi_.CoderAccessWave(t.coder, 0, -1, nullptr);
    // The count is tested only after this line, so a negative one is raised to 0 first; converted
    // to size_t as it is, it would ask for an enormous vector.
    std::vector<int16_t> samples(size_t(std::max(count, 0)));
    // The second call must deliver exactly the number the first one promised. An empty wave skips
    // it and is not an error.
    if (count < 0 || (count > 0 && hapi_.CoderAccessWave(t.coder, 0, -1, samples.data()) != count)) {
        log.Error("vxSysPlayPrompt: Error accessing the waveform");
        hapi_.CoderComplete(t.coder);
        DeleteTempWave(t);
        return -1;
    }
    hapi_.CoderComplete(t.coder);
    DeleteTempWave(t);
    // An empty prompt returns 0 without opening an output source, which tells it apart from a
    // played prompt (1) and a failure (-1).
    if (count == 0) {
        log.ReturnInt(0);
        return 0;
    }
    if (PlaySamples(samples, period, "vxSysPlayPrompt") < 0) return -1;
    return Leave("vxSysPlayPrompt", 1);
}

int SpeechSystem::vxRecPlayUtterance(RecogniserObject* rec, double start, double end) {
    int r;
    if (!Prologue("vxRecPlayUtterance", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.ParamPointer(1, "recogniser ptr", rec);
    log.ParamDouble(2, "start time", start);
    log.ParamDouble(3, "end time", end);
    if (!CheckRecogniser(rec)) return -1;
    if (rec->status != RecStatus::Completed)
        return Fail("vxRecPlayUtterance: Can only playback last utterance immediately after recognition");
    double step = FrameStep(rec);
    double period = hapi_.SourceSamplePeriod(rec->source);
    // Both values are divisors below, so zero is refused along with negative error results.
    if (step <= 0 || period <= 0) return Fail("vxRecPlayUtterance: Error finding length of observation advance");
    if (start < 0.0) return Fail("vxRecPlayUtterance: Incorrect start value");
    // An end of exactly -1.0 means up to the end of the utterance; the start has no such special
    // value.
    if (end < 0.0 && end != -1.0) return Fail("vxRecPlayUtterance: Only negative value allowed is -1.0");
    // Frames count from 1; the samples of frames first..last, at the source's own rate (a frame need not
    // hold a whole number of its samples).
    long firstFrame = long(start / step + 1.5);
    // Adding 1.5 and truncating rounds to the nearest frame and shifts to counting from 1. With a
    // step of 10, a start of 20 gives 3.5, so frame 3, and an end of 50 gives 6.5, so frame 6.
    long lastFrame = end < 0.0 ? -1 : long(end / step + 1.5);
    // Samples per frame, kept as a double. A step of 10 and a period of 0.125 give 80, while a
    // period of 0.15 gives about 66.67.
    double perFrame = step / period;
    long first = std::lround(double(firstFrame - 1) * perFrame);
    // The last sample is one before the rounded start of the following frame, so neighbouring
    // frames neither overlap nor leave a gap. At 80 samples per frame, frames 3 to 6 cover samples
    // 160 to 479. At 66.67, frame 1 ends at 66 and frame 2 starts at 67.
    long last = lastFrame < 0 ? -1 : std::lround(double(lastFrame) * perFrame) - 1;
    // The coder takes int positions, so where long is wider, a larger value is refused here
    // instead of being cut by the casts below.
    if (first > INT32_MAX || last > INT32_MAX) return Fail("vxRecPlayUtterance: Error accessing the waveform");
    int count = hapi_.CoderAccessWave(rec->coder, int(first), int(last), nullptr);
    if (count < 0) return Fail("vxRecPlayUtterance: Error accessing the waveform");
    if (count == 0) {
        return Leave("vxRecPlayUtterance", 0);
    }
    std::vector<int16_t> samples(static_cast<size_t>(count));
    if (hapi_.CoderAccessWave(rec->coder, int(first), int(last), samples.data()) != count)
        return Fail("vxRecPlayUtterance: Error accessing the waveform");
    if (PlaySamples(samples, period, "vxRecPlayUtterance") < 0) return -1;
    // Success returns the number of samples played, not the 1 that vxSysPlayPrompt gives.
    return Leave("vxRecPlayUtterance", count);
}

int SpeechSystem::vxRecSaveSpeech(RecogniserObject* rec, const char* file) {
    int r;
    if (!Prologue("vxRecSaveSpeech", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.ParamPointer(1, "recogniser ptr", rec);
    log.ParamText(2, "save filename", file);
    if (!CheckNotNull(file) || !CheckRecogniser(rec)) return -1;
    std::string name = Arg(file);
    // The status is checked before the file is touched, so that a refused call leaves no empty file.
    if (rec->status != RecStatus::Completed)
        return Fail("vxRecSaveSpeech: Can only save speech immediately after recognition");
    // Opening for append proves the file can be written, and creates it if needed, without
    // truncating a recording that is already there. It is closed again before the coder saves
    // under the same name.
    std::FILE* f = std::fopen(name.c_str(), "ab");
    if (!f) return Fail(Format("vxRecSaveSpeech: Unable to write speech file %s", name.c_str()));
    std::fclose(f);
    if (hapi_.CoderSaveSource(rec->coder, name) < 0)
        return Fail(Format("vxRecSaveSpeech: Error retrieving speech from file %s", name.c_str()));
    return Leave("vxRecSaveSpeech", 1);
}

// The lines of the two calls that read an utterance's samples or a wave file's.
struct SpeechSystem::SampleCallLines {
    const char* name;
    const char* arrayLabel;
    const char* needsCompleted;
    const char* notWhileProcessing;
    // The two file lines are formats that take the wave file's name; the two for the last
    // utterance are logged as they stand.
    const char* sizeLast, *fillLast, *sizeFile, *fillFile;
    // Only `unreadable` and `sourceFailed` are passed through Format with the file name. The
    // others are logged unformatted, so a %s in them would appear literally.
    const char* unreadable, *noSource, *sourceFailed, *noCoder, *coderFailed, *prepareFailed;
};

namespace {

// The initialisers go by position and all the fields have the same type, so a swapped or misplaced
// string still compiles and shows up only as a wrong log line. Keep the order of the struct.
constexpr SpeechSystem::SampleCallLines kF0Lines{
    "vxSysGetF0Track", "float ptr", "vxSysGetF0Track: Can only get F0 results immediately after recognition",
    "vxSysGetF0Track: Cannot get F0 results during recognition", "Retrieving size of array required from last utterance",
    "Retrieving F0 track from last utterance", "Retrieving size of array required from file %s",
    "Retrieving F0 track from file %s", "vxSysGetF0Track: Error reading the source file %s",
    "vxSysGetF0Track: Unable to create source object", "vxSysGetF0Track: Error reading the waveform from file %s",
    "vxSysGetF0Track: Unable to create coder object", "vxSysGetF0Track: Error setting up the channel",
    "vxSysGetF0Track: Error preparing the coder"};

constexpr SpeechSystem::SampleCallLines kSpeechLines{
    "vxSysGetSpeech", "short ptr", "vxSysGetSpeech: Can only get speech immediately after recognition",
    "vxSysGetSpeech: Cannot get speech whilst processing speech", "Retrieving size of waveform from last utterance",
    "Retrieving waveform from last utterance", "Retrieving size of waveform from file %s",
    "Retrieving waveform from file %s", "vxSysGetSpeech: Error reading the waveform file",
    "vxSysGetSpeech: Error creating the source object", "vxSysGetSpeech: Error reading the waveform from the file %s",
    "vxSysGetSpeech: Error creating the coder object", "vxSysGetSpeech: Error initialising the coder",
    "vxSysGetSpeech: Error preparing the coder"};

}  // namespace

// The shared shape of the F0 and samples calls: the coder to read (the recogniser's or one made for the
// wave file), then `read` with it. Temporary objects go on every way out.
template <class Read>
static int WithCoder(SpeechSystem& sys, Hapi& hapi, TraceLog& log, const SpeechSystem::SampleCallLines& l,
                     RecogniserObject* rec, const char* waveFile, bool sizeOnly, HapiHandle hmmSet, Read&& read) {
    // A null file name selects the last utterance, which exists only once recognition has
    // completed.
    if (!waveFile) {
        if (rec->status != RecStatus::Completed) {
            log.Error(l.needsCompleted);
            return -1;
        }
        log.Info(sizeOnly ? l.sizeLast : l.fillLast);
        // This coder belongs to the recogniser, so it is neither completed nor deleted here.
        return read(rec->coder);
    }
    // Reading a file needs no finished utterance, so every status except Processing is accepted.
    if (rec->status == RecStatus::Processing) {
        log.Error(l.notWhileProcessing);
        return -1;
    }
    std::string file = Arg(waveFile);
    log.Info(Format(sizeOnly ? l.sizeFile : l.fillFile, file.c_str()));
    if (!Readable(file)) {
        log.Error(Format(l.unreadable, file.c_str()));
        return -1;
    }
    // The coder starts at 0 so that the cleanup below skips it when the chain stops before
    // creating one.
    HapiHandle source = hapi.CreateSourceObject(Hapi::kSourceWave), coder = 0;
    int result = -1;
    if (source <= 0) {
        log.Error(l.noSource);
    } else if (hapi.SourceOverrideFilename(source, file) < 0 || hapi.SourceInitialise(source) < 0) {
        log.Error(Format(l.sourceFailed, file.c_str()));
    } else if ((coder = hapi.CreateCoderObject(source)) <= 0) {
        log.Error(l.noCoder);
    } else if (hapi.CoderInitialise(coder, hmmSet) < 0) {
        log.Error(l.coderFailed);
    } else if (hapi.CoderPrepare(coder) < 0) {
        log.Error(l.prepareFailed);
    } else {
        // `read` may itself return a negative result; the coder is completed all the same, and the
        // result is passed on after the cleanup.
        result = read(coder);
        hapi.CoderComplete(coder);
    }
    (void)sys;
    if (coder > 0) hapi.DeleteCoderObject(coder);
    if (source > 0) hapi.DeleteSourceObject(source);
    return result;
}

// The frame of the two calls: the prologue, the parameters and the checks, the coder to read, and the count
// traced as the return.
template <class Read>
int SpeechSystem::SampleExport(const SampleCallLines& l, RecogniserObject* rec, const char* waveFile, const void* out,
                               Read&& read) {
    int r;
    if (!Prologue(l.name, -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.ParamPointer(1, "recogniser ptr", rec);
    log.ParamText(2, "wav filename", waveFile);
    log.ParamPointer(3, l.arrayLabel, out);
    // A recogniser is required even when a wave file is named, because its status and its hmmSet
    // are used on that path too.
    if (!CheckRecogniser(rec)) return -1;
    // A null `out` marks a size request. The flag passed here only chooses the log line; the
    // `read` lambdas test `out` themselves.
    int n = WithCoder(*this, hapi_, log, l, rec, waveFile, !out, rec->hmmSet, std::forward<Read>(read));
    if (n < 0) return -1;
    return Leave(l.name, n);
}

int SpeechSystem::vxSysGetF0Track(RecogniserObject* rec, const char* waveFile, float* out) {
    return SampleExport(kF0Lines, rec, waveFile, out, [&](HapiHandle coder) {
        // The sample count only detects an empty wave, for which the track is not computed; it is
        // not the value returned for a non-empty one.
        int count = hapi_.CoderAccessWave(coder, 0, -1, nullptr);
        if (count < 0) return Fail("vxSysGetF0Track: Error accessing the wave");
        if (count == 0) return 0;
        std::vector<float> f0;
        // The track's length is known only from the computed track, so a size request does the
        // full computation and merely omits the copy.
        if (hapi_.CoderGetF0Track(coder, f0) < 0) return Fail("vxSysGetF0Track: Error getting the F0 track");
        // No capacity is passed in, so the caller's array must hold as many floats as the size
        // call returned for the same input.
        if (out) std::copy(f0.begin(), f0.end(), out);
        return int(f0.size());
    });
}

int SpeechSystem::vxSysGetSpeech(RecogniserObject* rec, const char* waveFile, short* out) {
    return SampleExport(kSpeechLines, rec, waveFile, out, [&](HapiHandle coder) {
        int count = hapi_.CoderAccessWave(coder, 0, -1, nullptr);
        if (count < 0) return Fail("vxSysGetSpeech: No samples available");
        // With a null `out` or an empty wave the count alone is the answer. Otherwise the array
        // must have room for `count` samples, and a fill of any other length fails.
        if (count > 0 && out && hapi_.CoderAccessWave(coder, 0, -1, reinterpret_cast<int16_t*>(out)) != count)
            return Fail("vxSysGetSpeech: Error accessing the wave");
        return count;
    });
}

int SpeechSystem::vxSysCalibrateSpeech(float* levels) {
    int r;
    if (!Prologue("vxSysCalibrateSpeech", -1, 0, r)) return r;
    TraceLog& log = ctx_->log;
    log.ParamPointer(1, "float ptr", levels);
    HapiHandle source = hapi_.CreateSourceObject(Hapi::kSourceLive), coder = 0;
    int result = -1;
    if (source <= 0) {
        log.Error("vxSysCalibrateSpeech: Unable to create source object");
    } else if (hapi_.SourceInitialise(source) < 0) {
        log.Error("vxSysCalibrateSpeech: Error initialising the source");
    } else if ((coder = hapi_.CreateCoderObject(source)) <= 0) {
        log.Error("vxSysCalibrateSpeech: Unable to create coder");
    } else if (hapi_.CoderInitialise(coder, ctx_->current->model->hmmSet) < 0) {
        // The result of the calibration is assigned inside the condition, so a negative one leaves
        // through the same check as the initial -1. The coder is never prepared here, so there is
        // nothing to complete.
        log.Error("vxSysCalibrateSpeech: Error creating the coder");
    } else if ((result = hapi_.SourceCalibrateSpeech(source, levels)) < 0) {
        log.Error("vxSysCalibrateSpeech: Error calibrating the speech");
    }
    if (coder > 0) hapi_.DeleteCoderObject(coder);
    if (source > 0) hapi_.DeleteSourceObject(source);
    if (result < 0) return -1;
    // Only a call without an array can end this way: a result of 0 then returns 0. With an array,
    // a result of 0 still traces the levels and returns 1.
    if (!levels && result == 0) {
        log.Info("Speech Calibration not required");
        log.ReturnInt(0);
        return 0;
    }
    // The array must have at least four elements, as indices 0 to 3 are read back for the trace.
    if (levels) {
        log.Info(Format("Mean Speech level = %f dB", double(levels[0])));
        log.Info(Format("Background = %f dB", double(levels[1])));
        log.Info(Format("Signal to noise ration = %f dB", double(levels[2])));
        log.Info(Format("Peak to peak  = %f", double(levels[3])));
    }
    return Leave("vxSysCalibrateSpeech", 1);
}

}  // namespace speech
