// The authoring program started in a test's process as the program starts (without the splash's wait), in a
// data folder of the test's own, and closed again.
#pragma once

#include <gtest/gtest.h>

#include <string>
#include <string_view>

#include "editor/shell/win/AuthorApp.h"

namespace ovtest { class TempFolder; }

// Makes `folder` the data and current folder, starts the program; null when it did not start.
CAuthorApp* StartZelauth(const std::wstring& folder);
// Closes the frame and ends the program.
void StopZelauth(CAuthorApp* app);

// A data folder of the test's own with the program's data files, lesson windows at VGA size, and the author's
// user-interface texts (userint.mle, UTF-16 with its mark) when `userint` is given.
ovtest::TempFolder* MakeZelauthData(std::u16string_view userint = {});
// The lesson's and the panes' changes dropped, so that closing asks nothing.
void DropLessonChanges();

// What tests do at the frame as the author does: a menu command (the frame's answer), a pane made active, a
// window's title, and the texts of a box or dialog (its caption, then each static control's text after a '|').
LRESULT FrameCommand(UINT id);
void ActivatePane(int n);
std::wstring WindowTitle(HWND window);
std::wstring BoxText(HWND box);

// Tests run in order on one program: started before the first in a data folder of their own (MakeZelauthData),
// closed after the last. A test fails at once when the program did not start.
class ZelauthSuite : public ::testing::Test {
protected:
    // For the suite's SetUpTestSuite.
    static void StartSuite(std::u16string_view userint = {});
    static void TearDownTestSuite();
    void SetUp() override { ASSERT_TRUE(app_) << "the program did not start"; }

    static inline ovtest::TempFolder* data_ = nullptr;
    static inline CAuthorApp* app_ = nullptr;
};
