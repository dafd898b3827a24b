// A speech system over the in-memory recogniser layer, set up in a fresh temporary folder with a small
// English vocabulary, a system dictionary and a configuration the test can extend.
#pragma once

#include "compat/hapi/core/MemoryHapi.h"
#include "speech/core/SpeechSystem.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace speech::testing {

class SpeechTest : public ::testing::Test {
protected:
    SpeechTest() : SpeechTest(std::make_unique<hapi::MemoryHapi>()) {}
    // A test over another layer in the place of the in-memory one.
    explicit SpeechTest(std::unique_ptr<hapi::MemoryHapi> layer) : layer_(std::move(layer)), hapi_(*layer_) {}

    void SetUp() override;
    void TearDown() override;

    std::string Path(const std::string& name) const { return (dir_ / name).string(); }
    void WriteFile(const std::string& name, const std::string& text) const;
    std::string ReadFile(const std::string& name) const;

    // Writes the configuration (one model, vocabulary EX with its dictionary, the system dictionary, the
    // log in the test folder) followed by `extra` lines, and starts the system with it.
    int Init(const std::string& extra = "DEBUG = FULL\n");
    std::string Log() const { return ReadFile("vxapi.log"); }

    // Whether the syntax's lattice has a path from start to end meeting exactly these words (base words).
    bool Accepts(SyntaxObject* syntax, const std::vector<std::string>& words);

    std::filesystem::path dir_;
    std::unique_ptr<hapi::MemoryHapi> layer_;
    hapi::MemoryHapi& hapi_;
    std::unique_ptr<SpeechSystem> sys_;
};

}  // namespace speech::testing
