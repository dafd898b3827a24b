/*
 * Records and plays 16-bit mono PCM through the Windows wave functions. Recording runs on a ring:
 * StartInput queues every buffer with the driver, ReadInput empties the filled ones in queue order
 * and queues each again, and StopInput takes them all back. ReadInput returns false unless input
 * is open. Playback opens its own output device for each call, blocks until it ends and shares no
 * state with recording.
 */
#include "compat/hapi/win/WaveDevice.h"

#include <windows.h>
#include <mmsystem.h>

#include <vector>

namespace hapi {

namespace {

WAVEFORMATEX Mono16(int rate) {
    WAVEFORMATEX f{};
    f.wFormatTag = WAVE_FORMAT_PCM;
    f.nChannels = 1;
    f.nSamplesPerSec = DWORD(rate);
    f.wBitsPerSample = 16;
    // With one channel a frame is a single 2-byte sample, so 16000 Hz gives 32000 bytes a second.
    f.nBlockAlign = 2;
    f.nAvgBytesPerSec = DWORD(rate) * 2;
    return f;
}

// Input goes through a ring of buffers of 50 ms each (two seconds in all), handed back to the device as they are read; the device
// signals an event as each fills.
class WaveDevice final : public AudioDevice {
public:
    ~WaveDevice() override {
        StopInput();
        if (event_) CloseHandle(event_);
    }

    bool StartInput(int rate) override {
        StopInput();
        if (!event_) event_ = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        WAVEFORMATEX f = Mono16(rate);
        if (!event_ || waveInOpen(&in_, WAVE_MAPPER, &f, DWORD_PTR(event_), 0, CALLBACK_EVENT) != MMSYSERR_NOERROR) {
            in_ = nullptr;
            return false;
        }
        // The driver keeps pointers into both vectors, so they get their full size before the
        // first header is queued and must not reallocate until StopInput. At 16000 Hz a buffer
        // holds 800 samples, 1600 bytes.
        buffers_.assign(kBuffers, std::vector<int16_t>(size_t(rate / 20)));
        headers_.assign(kBuffers, WAVEHDR{});
        for (size_t i = 0; i < kBuffers; ++i) {
            WAVEHDR& h = headers_[i];
            h.lpData = reinterpret_cast<LPSTR>(buffers_[i].data());
            h.dwBufferLength = DWORD(buffers_[i].size() * 2);
            if (waveInPrepareHeader(in_, &h, sizeof h) != MMSYSERR_NOERROR ||
                waveInAddBuffer(in_, &h, sizeof h) != MMSYSERR_NOERROR) {
                StopInput();
                return false;
            }
        }
        next_ = 0;
        if (waveInStart(in_) != MMSYSERR_NOERROR) {
            StopInput();
            return false;
        }
        return true;
    }

    // Waits up to a fifth of a second for a filled buffer, then takes every filled one in order.
    bool ReadInput(std::vector<int16_t>& out) override {
        if (!in_) return false;
        // The flags decide what is read, not the event: one signal may cover several buffers or
        // one already taken. A wait that times out still returns true, with nothing added.
        if (!(headers_[next_].dwFlags & WHDR_DONE)) WaitForSingleObject(event_, 200);
        while (headers_[next_].dwFlags & WHDR_DONE) {
            WAVEHDR& h = headers_[next_];
            const int16_t* data = buffers_[next_].data();
            out.insert(out.end(), data, data + h.dwBytesRecorded / 2);
            h.dwFlags &= ~DWORD(WHDR_DONE);
            h.dwBytesRecorded = 0;
            if (waveInAddBuffer(in_, &h, sizeof h) != MMSYSERR_NOERROR) return false;
            next_ = (next_ + 1) % kBuffers;
        }
        return true;
    }

    void StopInput() override {
        if (!in_) return;
        // The reset makes the driver give back its queued buffers; only then may headers be
        // unprepared and their memory freed.
        waveInReset(in_);
        for (auto& h : headers_)
            if (h.dwFlags & WHDR_PREPARED) waveInUnprepareHeader(in_, &h, sizeof h);
        waveInClose(in_);
        in_ = nullptr;
        headers_.clear();
        buffers_.clear();
    }

    // Plays the samples through and returns once they are heard (or their time and five seconds more passed).
    bool Play(const int16_t* samples, int count, int rate) override {
        if (count <= 0) return true;
        HANDLE done = CreateEventW(nullptr, FALSE, FALSE, nullptr);
        HWAVEOUT out = nullptr;
        WAVEFORMATEX f = Mono16(rate);
        if (!done || waveOutOpen(&out, WAVE_MAPPER, &f, DWORD_PTR(done), 0, CALLBACK_EVENT) != MMSYSERR_NOERROR) {
            if (done) CloseHandle(done);
            return false;
        }
        WAVEHDR h{};
        h.lpData = reinterpret_cast<LPSTR>(const_cast<int16_t*>(samples));
        h.dwBufferLength = DWORD(count) * 2;
        bool ok = waveOutPrepareHeader(out, &h, sizeof h) == MMSYSERR_NOERROR &&
                  waveOutWrite(out, &h, sizeof h) == MMSYSERR_NOERROR;
        // One second of sound gives a limit of 6000 ms from now. Comparing the signed difference
        // keeps the test right when the tick count wraps.
        DWORD limit = GetTickCount() + DWORD(1000.0 * count / rate) + 5000;
        while (ok && !(h.dwFlags & WHDR_DONE) && LONG(limit - GetTickCount()) > 0) WaitForSingleObject(done, 100);
        ok = ok && (h.dwFlags & WHDR_DONE);
        // After a timeout this stops the sound, so the driver lets go of the local header and the
        // caller's samples before they can disappear.
        waveOutReset(out);
        if (h.dwFlags & WHDR_PREPARED) waveOutUnprepareHeader(out, &h, sizeof h);
        waveOutClose(out);
        CloseHandle(done);
        return ok;
    }

private:
    static constexpr size_t kBuffers = 40;   // two seconds, for a caller busy recognising
    HWAVEIN in_ = nullptr;
    HANDLE event_ = nullptr;
    std::vector<std::vector<int16_t>> buffers_;
    std::vector<WAVEHDR> headers_;
    size_t next_ = 0;
};

}  // namespace

std::unique_ptr<AudioDevice> MakeWaveDevice() { return std::make_unique<WaveDevice>(); }

}  // namespace hapi
