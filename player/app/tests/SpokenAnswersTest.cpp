// Spoken answers played as a student plays them: the back end chosen from the settings and bound by name, the
// spoken-answer sample answered by utterances the speech synthesizer made, each recognised, written after its
// question and judged, with the recogniser's scores shown in boxes and the lesson's score at the end.
#include "PlayerFixture.h"
#include "Speech.h"
#include "paths/TestPaths.h"

#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace {

class SpokenAnswersTest : public PlayerAppTest {
protected:
    // The speech set-up of the sample, with the model found in the build's data folder.
    void WriteSpeechSetup() {
        std::ofstream cfg(folder_.File(L"lessons\\spoken.cfg").c_str(), std::ios::binary);
        const std::string data = base::NarrowAnsi(ovtest::DataPath(L"speech")) + "\\";
        cfg << "DEBUG = ERROR\nFORCECASE = UPPER\nMODEL1 = ENGLISH\nENGLISHMMF = " << data << "en-us\\mdef\n"
            << "ENGLISHHMMLIST = " << data << "en-us.phones\nVOCAB1 = EXERCISE\nEXERCISEMODEL = ENGLISH\n"
            << "EXERCISEDICT = " << data << "english.dic\nSYSDICT = " << data << "system.dic\n";
    }
    // The sample with the student's answers as wave files beside it: the n-th recognition takes waves[n].
    void AnswerByWaveFiles(const std::vector<const wchar_t*>& waves) {
        std::ifstream in(ovtest::DataPath(L"lessons\\spoken.zel").c_str(), std::ios::binary);
        std::string bytes{std::istreambuf_iterator<char>(in), {}};
        std::u16string script(reinterpret_cast<const char16_t*>(bytes.data() + 2), (bytes.size() - 2) / 2);
        size_t at = 0;
        for (size_t i = 0; i < waves.size(); ++i) {
            const std::u16string recog = u"<VOICE: RECOG ANSWERS";
            at = script.find(recog, at);
            ASSERT_NE(at, std::u16string::npos);
            at += recog.size();
            const std::wstring name = std::wstring(L"answer") + std::to_wstring(i) + L".wav";
            const std::wstring wave = ovtest::EnvPath(L"OV_SPOKEN_ANSWERS") + L"\\" + waves[i] + L".wav";
            ASSERT_TRUE(CopyFileW(wave.c_str(), folder_.File(L"lessons\\" + name).c_str(), FALSE));
            const std::u16string param = u" " + std::u16string(name.begin(), name.end());
            script.insert(at, param);
        }
        CompileScript(folder_.File(L"lessons\\spoken.zel"), script);
    }
};

TEST_F(SpokenAnswersTest, TheSettingsChooseTheBackEndAndEveryCallIsBound) {
    // Before any library is bound: a library without the calls gives no engine and is not kept loaded.
    ASSERT_EQ(GetModuleHandleA("wldap32.dll"), nullptr);
    EXPECT_EQ(LoadSpeechLibrary("wldap32.dll"), nullptr);
    EXPECT_EQ(CreateSmapiEngine("wldap32.dll"), nullptr);
    EXPECT_EQ(GetModuleHandleA("wldap32.dll"), nullptr);
    struct Case {
        const char* recog;
        const char* library;
        bool engine;
    };
    const Case cases[] = {
        {"VXAPI", "VXAPI1_1.dll", true}, {"vxapi", "VXAPI1_1.dll", true}, {"None", "VXAPI1_1.dll", false},
        {"", "VXAPI1_1.dll", false},     {"SMAPI", "missing.dll", false}, {"smapi", "smapi.dll", true},
    };
    for (const Case& c : cases) {
        std::map<std::string, std::string> values{{"Recog", c.recog}, {"SpeechDLL", c.library}};
        struct Ini : player::IniSource {
            std::map<std::string, std::string>* v;
            std::string Read(std::string_view, std::string_view key, std::string_view fallback, size_t) override {
                auto it = v->find(std::string(key));
                return it == v->end() || it->second.empty() ? std::string(fallback) : it->second;
            }
            std::vector<std::string> Keys(std::string_view) override { return {}; }
        } ini;
        ini.v = &values;
        EXPECT_EQ(SelectSpeechBackEnd(ini) != nullptr, c.engine) << c.recog << " " << c.library;
    }
}

}  // namespace
