#include "compat/hapi/core/Wave.h"

#include "base/core/ByteCursor.h"
#include "base/core/FileIO.h"

#include <algorithm>
#include <cmath>

namespace hapi {

namespace {
constexpr size_t kMaxWave = 256u << 20;   // a wave file is read whole, up to this
}

bool ParseWave(std::string_view text, Wave& out, std::string& error) {
    base::ByteSpan bytes(reinterpret_cast<const uint8_t*>(text.data()), text.size());
    base::LeCursor in(bytes);
    auto fail = [&](const char* what) {
        error = what;
        return false;
    };
    uint8_t id[4];
    auto tag = [&](const char* want) {
        in.Raw(id, 4);
        return in.Ok() && std::string_view(reinterpret_cast<char*>(id), 4) == want;
    };
    if (!tag("RIFF")) return fail("not a RIFF file");
    in.U32();
    if (!tag("WAVE")) return fail("not a wave file");
    int channels = 0, bits = 0, rate = 0;
    bool haveFormat = false;
    while (in.Has(8)) {
        in.Raw(id, 4);
        std::string_view chunk(reinterpret_cast<char*>(id), 4);
        uint32_t size = in.U32();
        if (size > in.Remaining()) return fail("chunk past the end of the file");
        base::ByteSpan body = in.Span(size);
        if (size & 1) in.Skip(in.Remaining() ? 1 : 0);
        base::LeCursor c(body);
        if (chunk == "fmt ") {
            uint16_t format = c.U16();
            channels = c.U16();
            rate = int(c.U32());
            c.U32();
            c.U16();
            bits = c.U16();
            if (!c.Ok()) return fail("short format chunk");
            if (format != 1 && format != 0xFFFE) return fail("not PCM");
            if (bits != 16) return fail("not 16-bit samples");
            if (channels < 1 || channels > 8 || rate < 1000 || rate > 192000) return fail("bad channels or rate");
            haveFormat = true;
        } else if (chunk == "data") {
            if (!haveFormat) return fail("data before format");
            size_t frames = size / (2u * unsigned(channels));
            out.rate = rate;
            out.samples.resize(frames);
            for (size_t i = 0; i < frames; ++i) {
                int sum = 0;
                for (int ch = 0; ch < channels; ++ch) sum += int16_t(c.U16());
                out.samples[i] = int16_t(sum / channels);
            }
            return true;
        }
    }
    return fail(haveFormat ? "no data chunk" : "no format chunk");
}

bool ReadWaveFile(const std::string& file, Wave& out, std::string& error) {
    base::Bytes bytes;
    if (file.empty()) {
        error = "cannot read " + file;
        return false;
    }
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
