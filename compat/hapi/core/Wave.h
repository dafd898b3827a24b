// Wave files of 16-bit PCM samples, and the pitch tracker the coders give their F0 track with.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace hapi {

struct Wave {
    int rate = 0;
    std::vector<int16_t> samples;   // one channel
};

// A RIFF wave file of 16-bit PCM; several channels are mixed down to one. A data chunk the file ends inside
// (a recording cut short) gives the whole frames it holds. False with a message for anything else (compressed
// data, 8- or 24-bit samples, another chunk past the end, a cut data chunk without one whole frame).
bool ParseWave(std::string_view bytes, Wave& out, std::string& error);

// The longest wave file read, in seconds: an hour, the longest recording the player makes.
inline constexpr uint32_t kLongestWaveSeconds = 3600;

// What a wave file holds, from its header and its size alone: its rate, channels and whole frames (of a data
// chunk cut short, those that are there). False with a message for a file ParseWave refuses by its header,
// and for one larger than 256 MiB.
struct WaveShape {
    int rate = 0, channels = 0;
    uint64_t frames = 0;
};
bool ReadWaveShape(const std::string& file, WaveShape& out, std::string& error);

// A wave file read whole as ParseWave reads it; refused from its header alone when its shape is, or when it
// is longer than kLongestWaveSeconds.
bool ReadWaveFile(const std::string& file, Wave& out, std::string& error);
bool WriteWaveFile(const std::string& file, const Wave& wave);

// The samples converted from one rate to another by a band-limited resampler, as many as the same time takes
// at the new rate (rounded), their first sample at the same time as the input's. The input itself when the
// rates are equal; empty when a rate is out of range (1 kHz to 192 kHz).
std::vector<int16_t> Resample(const std::vector<int16_t>& samples, int from, int to);

// The fundamental frequency of every frame of `advance` samples, in Hz, 0 where the frame is unvoiced or
// silent: the normalised autocorrelation peak between 60 and 400 Hz over a 40 ms window.
std::vector<float> TrackPitch(const std::vector<int16_t>& samples, int rate, int advance);

// The levels a microphone is calibrated by, over 10 ms frames: the mean level of the frames heard as speech
// (10 dB or more above the background) in dB of full scale, the background (the tenth percentile of the
// frames' levels), their difference, and the peak-to-peak amplitude in sample units.
struct Levels {
    float speech = 0, background = 0, signalToNoise = 0, peakToPeak = 0;
};
Levels MeasureLevels(const std::vector<int16_t>& samples, int rate);

}  // namespace hapi
