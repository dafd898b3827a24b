#include "compat/hapi/core/Wave.h"

#include "base/core/ByteCursor.h"
#include "base/core/FileIO.h"

#include <algorithm>
#include <cmath>
#include <filesystem>

namespace hapi {

namespace {

constexpr size_t kMaxWave = 256u << 20;    // a wave file is read whole, up to this
constexpr size_t kHeaderRead = 64u << 10;  // what is read first to find the data chunk's header

// Where a wave file's samples are and what they are.
struct Layout {
    int channels = 0, rate = 0;
    size_t data = 0;       // the offset of the data chunk's bytes
    uint32_t stated = 0;   // their number as the chunk's header gives it
};

// Walks the chunks of a wave file up to its data chunk. `text` is the whole file or, with `whole` false, its
// first bytes: a chunk that goes on past them sets `more` to the length that reaches the next chunk's header,
// and the result is false with no error. A data chunk may go on past the end (a recording cut short).
bool FindData(std::string_view text, bool whole, Layout& out, size_t& more, std::string& error) {
    base::ByteSpan bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    base::LeCursor in(bytes);
    more = 0;
    auto fail = [&](const char* what) {
        error = what;
        return false;
    };
    auto later = [&](size_t length) {
        more = length;
        return false;
    };
    uint8_t id[4];
    auto tag = [&](const char* want) {
        in.Raw(id, 4);
        return in.Ok() && std::string_view(reinterpret_cast<char*>(id), 4) == want;
    };
    if (!whole && text.size() < 12) return later(12);
    if (!tag("RIFF")) return fail("not a RIFF file");
    in.U32();
    if (!tag("WAVE")) return fail("not a wave file");
    int bits = 0;
    bool haveFormat = false;
    for (;;) {
        const size_t at = bytes.size() - in.Remaining();
        if (!in.Has(8)) {
            if (!whole) return later(at + 8);
            break;
        }
        in.Raw(id, 4);
        std::string_view chunk(reinterpret_cast<char*>(id), 4);
        uint32_t size = in.U32();
        if (chunk == "data") {
            if (!haveFormat) return fail("data before format");
            out.data = at + 8;
            out.stated = size;
            return true;
        }
        if (size > in.Remaining()) {
            if (!whole) return later(at + 8 + size_t(size) + (size & 1) + 8);
            return fail("chunk past the end of the file");
        }
        base::ByteSpan body = in.Span(size);
        if (size & 1) in.Skip(in.Remaining() ? 1 : 0);
        base::LeCursor c(body);
        if (chunk == "fmt ") {
            uint16_t format = c.U16();
            out.channels = c.U16();
            out.rate = int(c.U32());
            c.U32();
            c.U16();
            bits = c.U16();
            if (!c.Ok()) return fail("short format chunk");
            if (format != 1 && format != 0xFFFE) return fail("not PCM");
            if (bits != 16) return fail("not 16-bit samples");
            if (out.channels < 1 || out.channels > 8 || out.rate < 1000 || out.rate > 192000)
                return fail("bad channels or rate");
            haveFormat = true;
        }
    }
    return fail(haveFormat ? "no data chunk" : "no format chunk");
}

// The whole frames of a data chunk of `stated` bytes when `present` of them are in the file. A recording cut
// short (a full disk, a copy broken off) keeps its header's length: its frames are counted as far as they go,
// a frame cut in two dropped. False when the chunk is cut before its first whole frame.
bool WholeFrames(const Layout& l, size_t present, size_t& frames, std::string& error) {
    const size_t frame = 2u * unsigned(l.channels);
    frames = std::min<size_t>(l.stated, present) / frame;
    if (l.stated > present && frames == 0) {
        error = "chunk past the end of the file";
        return false;
    }
    return true;
}

}  // namespace

bool ParseWave(std::string_view text, Wave& out, std::string& error) {
    Layout l;
    size_t more = 0, frames = 0;
    if (!FindData(text, true, l, more, error)) return false;
    if (!WholeFrames(l, text.size() - l.data, frames, error)) return false;
    base::LeCursor c(base::ByteSpan(reinterpret_cast<const uint8_t*>(text.data()) + l.data, text.size() - l.data));
    out.rate = l.rate;
    out.samples.resize(frames);
    for (size_t i = 0; i < frames; ++i) {
        int sum = 0;
        for (int ch = 0; ch < l.channels; ++ch) sum += int16_t(c.U16());
        out.samples[i] = int16_t(sum / l.channels);
    }
    return true;
}

bool ReadWaveShape(const std::string& file, WaveShape& out, std::string& error) {
    std::error_code sizeError;
    const uintmax_t size = file.empty() ? 0 : std::filesystem::file_size(file, sizeError);
    if (file.empty() || sizeError) {
        error = "cannot read " + file;
        return false;
    }
    if (size > kMaxWave) {
        error = "larger than 256 MiB";
        return false;
    }
    // The chunks before the samples are read, in reads that at least double, until the data chunk's header.
    base::Bytes bytes;
    Layout l;
    for (size_t want = kHeaderRead;;) {
        const size_t length = size_t(std::min<uintmax_t>(want, size));
        if (!base::ReadFileStart(file, length, &bytes) || bytes.size() != length) {
            error = "cannot read " + file;
            return false;
        }
        size_t more = 0;
        std::string_view text(reinterpret_cast<const char*>(bytes.data()), bytes.size());
        if (FindData(text, length == size, l, more, error)) break;
        if (more == 0) return false;
        want = std::max(more, 2 * length);
    }
    size_t frames = 0;
    if (!WholeFrames(l, size_t(size) - std::min(l.data, size_t(size)), frames, error)) return false;
    out.rate = l.rate;
    out.channels = l.channels;
    out.frames = frames;
    return true;
}

bool ReadWaveFile(const std::string& file, Wave& out, std::string& error) {
    // The length is known from the header: a file longer than is ever heard is refused before its samples
    // are read or converted (a day at 1 kHz would take gigabytes at the model's rate).
    WaveShape shape;
    if (!ReadWaveShape(file, shape, error)) return false;
    if (shape.frames > uint64_t(shape.rate) * kLongestWaveSeconds) {
        error = "longer than " + std::to_string(kLongestWaveSeconds) + " seconds";
        return false;
    }
    base::Bytes bytes;
    if (!base::ReadFileBytes(file, kMaxWave, &bytes, &error)) return false;
    return ParseWave(std::string_view(reinterpret_cast<const char*>(bytes.data()), bytes.size()), out, error);
}

bool WriteWaveFile(const std::string& file, const Wave& wave) {
    base::Bytes out;
    base::LeWriter w(out);
    uint32_t data = uint32_t(wave.samples.size() * 2);
    auto tag = [&](const char* t) {
        for (int i = 0; i < 4; ++i) w.U8(uint8_t(t[i]));
    };
    tag("RIFF");
    w.U32(36 + data);
    tag("WAVE");
    tag("fmt ");
    w.U32(16);
    w.U16(1);
    w.U16(1);
    w.U32(uint32_t(wave.rate));
    w.U32(uint32_t(wave.rate) * 2);
    w.U16(2);
    w.U16(16);
    tag("data");
    w.U32(data);
    for (int16_t s : wave.samples) w.I16(s);
    return base::WriteFileReplacing(file, out);
}

std::vector<float> TrackPitch(const std::vector<int16_t>& samples, int rate, int advance) {
    std::vector<float> f0;
    if (rate <= 0 || advance <= 0) return f0;
    const int window = rate / 25;                 // 40 ms: two periods of the lowest pitch
    const int minLag = rate / 400, maxLag = rate / 60;
    const size_t frames = samples.size() / size_t(advance);
    f0.assign(frames, 0.0f);
    for (size_t f = 0; f < frames; ++f) {
        size_t start = f * size_t(advance);
        if (start + size_t(window + maxLag) > samples.size()) break;
        const int16_t* x = samples.data() + start;
        double energy = 0;
        for (int i = 0; i < window; ++i) energy += double(x[i]) * x[i];
        if (energy / window < 100.0 * 100.0) continue;   // silence
        double best = 0;
        int bestLag = 0;
        for (int lag = minLag; lag <= maxLag; ++lag) {
            double r = 0, e2 = 0;
            for (int i = 0; i < window; ++i) {
                r += double(x[i]) * x[i + lag];
                e2 += double(x[i + lag]) * x[i + lag];
            }
            double nr = e2 > 0 ? r / std::sqrt(energy * e2) : 0;
            if (nr > best) {
                best = nr;
                bestLag = lag;
            }
        }
        if (best > 0.6 && bestLag) {
            // A peak at a multiple of the period scores about as well: take the shortest lag near the best.
            for (int div = 4; div >= 2; --div) {
                int lag = bestLag / div;
                if (lag < minLag) continue;
                double r = 0, e2 = 0;
                for (int i = 0; i < window; ++i) {
                    r += double(x[i]) * x[i + lag];
                    e2 += double(x[i + lag]) * x[i + lag];
                }
                if (e2 > 0 && r / std::sqrt(energy * e2) > 0.9 * best) {
                    bestLag = lag;
                    break;
                }
            }
            f0[f] = float(rate) / float(bestLag);
        }
    }
    return f0;
}

Levels MeasureLevels(const std::vector<int16_t>& samples, int rate) {
    Levels l;
    size_t frame = size_t(std::max(rate / 100, 1));
    std::vector<float> db;
    for (size_t at = 0; at + frame <= samples.size(); at += frame) {
        double sum = 0;
        for (size_t i = at; i < at + frame; ++i) sum += double(samples[i]) * samples[i];
        double rms = std::sqrt(sum / double(frame));
        db.push_back(rms > 0 ? float(20 * std::log10(rms / 32768.0)) : -100.0f);
    }
    if (db.empty()) return l;
    std::vector<float> sorted = db;
    std::sort(sorted.begin(), sorted.end());
    l.background = sorted[sorted.size() / 10];
    double sum = 0;
    int n = 0;
    for (float d : db)
        if (d >= l.background + 10) sum += d, ++n;
    l.speech = n ? float(sum / n) : l.background;
    l.signalToNoise = l.speech - l.background;
    auto [lo, hi] = std::minmax_element(samples.begin(), samples.end());
    l.peakToPeak = float(int(*hi) - int(*lo));
    return l;
}

}  // namespace hapi
