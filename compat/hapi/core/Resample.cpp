// Rate conversion over the sample-rate converter compiled from speexdsp's sources.
#include "compat/hapi/core/Wave.h"

#include <speex_resampler.h>

#include <algorithm>
#include <memory>

namespace hapi {

namespace {

constexpr int kMinRate = 1000, kMaxRate = 192000;
// Its "desktop" setting: a filter steep enough that a 44.1 kHz recording brought to 16 kHz keeps nothing
// above 8 kHz folded back into the speech band, at a cost well below the decoder's.
constexpr int kQuality = SPEEX_RESAMPLER_QUALITY_DESKTOP;
constexpr size_t kStep = 1u << 16;   // samples handed over at once

struct Free {
    void operator()(SpeexResamplerState* s) const { speex_resampler_destroy(s); }
};

}  // namespace

std::vector<int16_t> Resample(const std::vector<int16_t>& samples, int from, int to) {
    if (from < kMinRate || from > kMaxRate || to < kMinRate || to > kMaxRate) return {};
    if (from == to) return samples;
    const size_t want = size_t((uint64_t(samples.size()) * uint64_t(to) + uint64_t(from) / 2) / uint64_t(from));
    std::vector<int16_t> out(want);
    if (want == 0) return out;
    int error = 0;
    std::unique_ptr<SpeexResamplerState, Free> st(
        speex_resampler_init(1, static_cast<spx_uint32_t>(from), static_cast<spx_uint32_t>(to), kQuality, &error));
    if (!st || error != RESAMPLER_ERR_SUCCESS) return {};
    // The filter's delay is dropped at the start and made good at the end by silence after the input.
    speex_resampler_skip_zeros(st.get());
    const std::vector<int16_t> tail(size_t(speex_resampler_get_input_latency(st.get())) + 1, 0);
    size_t made = 0;
    auto feed = [&](const int16_t* data, size_t count) {
        size_t used = 0;
        while (used < count && made < want) {
            spx_uint32_t inLen = static_cast<spx_uint32_t>(std::min(count - used, kStep));
            spx_uint32_t outLen = static_cast<spx_uint32_t>(std::min(want - made, kStep));
            if (speex_resampler_process_int(st.get(), 0, data + used, &inLen, out.data() + made, &outLen) !=
                RESAMPLER_ERR_SUCCESS)
                return false;
            if (inLen == 0 && outLen == 0) return false;
            used += inLen;
            made += outLen;
        }
        return true;
    };
    if (!feed(samples.data(), samples.size())) return {};
    for (int round = 0; made < want && round < 4; ++round)
        if (!feed(tail.data(), tail.size())) return {};
    out.resize(made);
    return out;
}

}  // namespace hapi
