// The fixture of the tests of documents in edit windows: an engine's test window, the editor module and a
// folder for the files.
#pragma once
#include "editor/conv/tests/EditorTestSupport.h"
#include "editor/conv/core/Surrogates.h"
#include "editor/mle/tests/MleTestWindow.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <windows.h>

namespace edittest {

// Tests of a document in an edit window titled "Document 1" (pane 0), with an empty table of supplementary
// characters, the editor module and a fresh folder for its files.
class DocumentWindowTest : public ::testing::Test {
protected:
    void SetUp() override {
        ASSERT_NE(module.Get(), nullptr);
        window = mletest::CreateTestEditWindow(0, 0, 640, 300, L"Document 1");
        ASSERT_NE(window, nullptr);
        conv::ClearSurrogateMap(map);
    }
    void TearDown() override { DestroyWindow(window); }

    EditorModule module;
    ovtest::TempFolder folder;
    HWND window = nullptr;
    conv::SurrogateMap map;
};

}  // namespace edittest
