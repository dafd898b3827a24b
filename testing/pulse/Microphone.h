// Live sound in Wine tests run inside testing/pulsemic: the microphone pipe that the test speaks into, in
// real time, and the Wine name of the server's files.
#pragma once

#include "testing/paths/TestPaths.h"
#include "testing/time/TimeBounds.h"

#include <gtest/gtest.h>
#include <windows.h>

#include <atomic>
#include <cstdint>
#include <cstdio>
#include <deque>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace ovtest {

// A Unix path as Wine names it.
inline std::string WinePath(const std::string& unixPath) {
    std::string p = "Z:" + unixPath;
    for (auto& c : p)
        if (c == '/') c = '\\';
    return p;
}

// A microphone thread left blocked in its pipe write (the server no longer reading it) can hold the process's
// end under Wine without end, after every test has passed. A program that has a microphone therefore ends at
// once after the tests' summary, with their result.
class EndAfterSummary : public ::testing::EmptyTestEventListener {
    void OnTestProgramEnd(const ::testing::UnitTest& unit) override {
        std::fflush(stdout);
        std::fflush(stderr);
        TerminateProcess(GetCurrentProcess(), unit.Passed() ? 0 : 1);
    }
};
inline const bool kEndAfterSummary = [] {
    ::testing::UnitTest::GetInstance()->listeners().Append(new EndAfterSummary);
    return true;
}();

// The microphone: a thread that writes into the server's pipe source in real time, 20 ms at a time, quiet
// until something is spoken.
class Microphone {
public:
    Microphone() {
        pipe_ = CreateFileA(WinePath(ovtest::EnvPath("OV_MIC_FIFO")).c_str(), GENERIC_WRITE, 0, nullptr, OPEN_EXISTING, 0,
                            nullptr);
        if (pipe_ == INVALID_HANDLE_VALUE) return;
        thread_ = std::thread([this] {
            std::vector<int16_t> chunk(320);
            DWORD next = GetTickCount();
            while (!stop_) {
                {
                    std::lock_guard<std::mutex> hold(lock_);
                    for (auto& v : chunk) {
                        v = queue_.empty() ? int16_t(0) : queue_.front();
                        if (!queue_.empty()) queue_.pop_front();
                    }
                }
                DWORD written = 0;
                if (!WriteFile(pipe_, chunk.data(), DWORD(chunk.size() * 2), &written, nullptr)) break;
                next += 20;
                LONG wait = LONG(next - GetTickCount());
                if (wait > 0) Sleep(DWORD(wait));
            }
            done_ = true;
        });
    }
    // A write the server no longer reads would block for ever: the thread is then left to the process's end.
    // One merely slow to see the stop on a busy machine is waited for: left running, it would use this object
    // after it has gone.
    ~Microphone() {
        stop_ = true;
        for (DWORD i = 0; i < ovtest::Bound(50) && !done_; ++i) Sleep(20);
        if (!thread_.joinable()) return;
        if (done_) {
            thread_.join();
            CloseHandle(pipe_);
        } else {
            thread_.detach();
        }
    }
    bool ok() const { return pipe_ != INVALID_HANDLE_VALUE; }
    // Says the samples after a fifth of a second.
    void Say(const std::vector<int16_t>& samples) {
        std::lock_guard<std::mutex> hold(lock_);
        queue_.insert(queue_.end(), 3200, 0);
        queue_.insert(queue_.end(), samples.begin(), samples.end());
    }

private:
    HANDLE pipe_ = INVALID_HANDLE_VALUE;
    std::thread thread_;
    std::atomic<bool> stop_{false}, done_{false};
    std::mutex lock_;
    std::deque<int16_t> queue_;
};

}  // namespace ovtest
