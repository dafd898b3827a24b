// Documents loaded into an engine's test window and saved back under Wine: every format comes back byte for byte,
// soft and hard line ends as they were, and a save that cannot be written leaves the old file.
#include "editor/docwindows/win/DocumentWindows.h"
#include "resources/editorset/EditorSetIds.h"
#include "editor/docwindows/tests/DocumentWindowTest.h"
#include "editor/mle/tests/MleTestWindow.h"
#include "editor/mle/win/MleWindow.h"
#include "compat/win/ResourceText.h"
#include "editor/conv/core/TextDocument.h"
#include "testing/wintest/WinTest.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <optional>
#include <thread>

namespace {

using edittest::ReadAll;
using edittest::WriteAll;

std::u16string LineText(HWND window, int32_t line) {
    const mle::MleLine* rec = Mle_GetLnRec(window, line);
    std::u16string text;
    for (uint32_t k = 0; rec && k < rec->length; ++k) text.push_back(char16_t(rec->cells[k].ch));
    return text;
}

// Answers the conversion choice `times` times with `choice`, from a second thread.
std::thread ChooseConversionEachTime(int choice, int times) {
    return std::thread([choice, times] {
        for (int t = 0; t < times; ++t) {
            HWND box = edittest::WaitForShownBox();
            if (!box) return;
            SendMessageW(GetDlgItem(box, IDC_CONVERSION_LIST), LB_SETCURSEL, WPARAM(choice), 0);
            PostMessageW(box, WM_COMMAND, IDOK, 0);
            for (DWORD tries = 0; tries < ovtest::Bound(500) && IsWindow(box); ++tries) Sleep(10);
        }
    });
}

}  // namespace

using DocumentWindows = edittest::DocumentWindowTest;

TEST_F(DocumentWindows, EveryFormatRoundTripsThroughAnEditWindow) {
    conv::SetConversionsFolder("conversions");

    const std::u16string mixed = u"Greek \u03b1\u03b2\u03b3 Cyrillic \u0436\u0438 12 Chinese \u4e2d\u6587";
    const std::u16string clef = u"clef \U0001D11E ok";
    const struct {
        uint32_t format;
        int choice;  // the conversion of format 8
        std::vector<conv::DocLine> lines;
    } cases[] = {
        {1, -1, {{mixed, true}, {clef, true}, {u"no end", false}}},
        {2, -1, {{clef, true}, {mixed, true}, {u"", false}}},
        {4, -1, {{mixed, true}, {clef, false}}},
        {5, -1, {{mixed, true}, {u"\u00e9t\u00e9", true}, {clef, true}, {u"", false}}},
        {6, -1, {{u"1+1 = 2 - caf\u00e9-", true}, {mixed, true}, {u"", false}}},
        {7, -1, {{u"caf\u00e9 \u00fc\u00df", true}, {u"\u00ff", false}}},
        {3, -1, {{mixed, true}, {u"after", false}}},
        {8, 62, {{u"\u65e5\u672c\u8a9e \uff76\uff80\uff76\uff85", true}, {u"ASCII", true}, {u"", false}}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        conv::ClearSurrogateMap(map);
        conv::ConvTable table;
        if (c.choice >= 0) {
            ASSERT_TRUE(c.choice == 62 ? conv::LoadPairedConvTable(c.choice) : conv::LoadByteConvTable(c.choice));
            table = conv::LoadedConvTable();
            conv::ReleaseConvTable();
        }
        const std::string bytes = conv::EncodeDocument(c.format, c.lines, table, map);
        const std::wstring from = folder.File(L"in" + std::to_wstring(c.format) + L".txt");
        const std::wstring to = folder.File(L"out" + std::to_wstring(c.format) + L".txt");
        WriteAll(from, bytes);
        const std::u16string name = conv::DocFormatName(c.format).data();
        std::thread chooser;
        if (c.choice >= 0) chooser = ChooseConversionEachTime(c.choice, 1);  // the load asks; the save keeps it

        const std::wstring named = from + std::wstring(name.begin(), name.end());
        // A headerless file read as UTF-16 is read so after the warning's "continue anyway".
        std::optional<ovtest::DialogWatcher> warning;
        if (c.format == 3) warning.emplace(IDC_TRIWARN_SECOND);
        ASSERT_NE(conv::LoadTextFile(module.Get(), window, conv::kCmdOpenActive, map, named.c_str()), 0);
        if (warning) {
            EXPECT_TRUE(warning->WaitHandled());
        }
        EXPECT_EQ(conv::GetDocSlotFormat(0), c.format);
        wchar_t title[128] = {};
        GetWindowTextW(window, title, 128);
        EXPECT_EQ(std::wstring(title), L"Document 1 : in" + std::to_wstring(c.format) + L".txt");
        // Every file line's own end is kept; the last line has none.
        const int32_t lines = Mle_GetNumLns(window);
        EXPECT_EQ(lines, int32_t(c.lines.size()));
        const mle::MleEdit* e = Mle_GetEditor(window)->Edit();
        EXPECT_EQ(e->d.lineTable[lines - 1].cells[e->d.lineTable[lines - 1].length].ch,
                  c.lines.back().hardEnd ? mle::kEndHard : mle::kEndEmpty);
        if (c.format != 2) {
            EXPECT_EQ(LineText(window, 0), c.lines[0].text);
        }

        conv::GetDocSlot(0).path = std::u16string(to.begin(), to.end());
        ASSERT_NE(conv::SaveTextFile(module.Get(), window, conv::kCmdSaveActive, false, map), 0);
        if (chooser.joinable()) chooser.join();
        EXPECT_EQ(ReadAll(to), bytes);
    }
}

// Arabic, Hebrew and Latin in one line are shown with joined forms and embeddings, but a save gives the file
// back the characters it held, in every format that can hold them; embeddings the author wrote stay.
TEST_F(DocumentWindows, MixedDirectionsComeBackAsTheyWere) {
    conv::SetConversionsFolder("conversions");
    const std::vector<conv::DocLine> unicode = {
        {u"Latin \u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 \u05E9\u05DC\u05D5\u05DD end.", true},
        {u"\u0644\u0627 \u0633\u0644\u0627\u0645\u060C \u0649\u0654 ok", true},
        {u"\u202Eabc\u202C and \u202Bxyz\u202C, \uFEF5 as written", true},
        {u"\u05E2\u05D1\u05E8\u05D9\u05EA 12 \u0639\u0631\u0628\u064A", false},
    };
    // Windows 1256 holds Arabic and Latin only.
    const std::vector<conv::DocLine> arabicOnly = {
        {u"caf\u00E9 \u0645\u0631\u062D\u0628\u0627 \u0628\u0643\u0645 end", true},
        {u"\u0639\u0631\u0628\u064A 12", false},
    };
    const struct {
        uint32_t format;
        int choice;
        const std::vector<conv::DocLine>* lines;
    } cases[] = {{5, -1, &unicode}, {1, -1, &unicode}, {2, -1, &unicode}, {3, -1, &unicode},
                 {4, -1, &unicode}, {6, -1, &unicode}, {8, 34, &arabicOnly}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.format);
        conv::ClearSurrogateMap(map);
        conv::ConvTable table;
        if (c.choice >= 0) {
            ASSERT_TRUE(conv::LoadByteConvTable(c.choice));
            table = conv::LoadedConvTable();
            conv::ReleaseConvTable();
        }
        const std::string bytes = conv::EncodeDocument(c.format, *c.lines, table, map);
        const std::wstring path = folder.File(L"mixed" + std::to_wstring(c.format) + L".txt");
        WriteAll(path, bytes);
        const std::u16string name = conv::DocFormatName(c.format).data();
        std::thread chooser;
        if (c.choice >= 0) chooser = ChooseConversionEachTime(c.choice, 1);  // the load asks; the save keeps it
        std::optional<ovtest::DialogWatcher> warning;
        if (c.format == 3) warning.emplace(IDC_TRIWARN_SECOND);
        const std::wstring named = path + std::wstring(name.begin(), name.end());
        ASSERT_NE(conv::LoadTextFile(module.Get(), window, conv::kCmdOpenActive, map, named.c_str()), 0);
        if (warning) {
            EXPECT_TRUE(warning->WaitHandled());
        }
        // The window shows the Arabic joined, inside embeddings of its own.
        EXPECT_NE(LineText(window, 0).find(u"\u202B\uFEE3"), std::u16string::npos);
        ASSERT_NE(conv::SaveTextFile(module.Get(), window, conv::kCmdSaveActive, false, map), 0);
        if (chooser.joinable()) chooser.join();
        EXPECT_EQ(ReadAll(path), bytes);
    }
}

TEST_F(DocumentWindows, SupplementaryCharactersAndAFailedSave) {

    // U+1D11E from a BOM file is held as its placeholder and written back as its pair.
    const std::wstring bom = folder.File(L"clef.txt");
    const std::string clef("\xff\xfe\x34\xd8\x1e\xdd\r\0\n\0", 10);
    WriteAll(bom, clef);
    ASSERT_NE(conv::LoadTextFile(module.Get(), window, conv::kCmdOpenActive, map, (bom + L"(BOM)").c_str()), 0);
    EXPECT_EQ(LineText(window, 0), u"\uea01");

    // A save that cannot be written says so and leaves the file as it was.
    Mle_Replace(window, 0, 1, 0, 1, L"more", 4, 0, nullptr, 0);
    ASSERT_TRUE(SetFileAttributesW(bom.c_str(), FILE_ATTRIBUTE_READONLY));
    {
        ovtest::DialogWatcher watcher(IDOK);
        EXPECT_EQ(conv::SaveTextFile(module.Get(), window, conv::kCmdSaveActive, false, map), 0);
        ASSERT_TRUE(watcher.WaitHandled());
        EXPECT_EQ(watcher.Text(), L"Could not open " + bom);
    }
    EXPECT_EQ(ReadAll(bom), clef);
    SetFileAttributesW(bom.c_str(), FILE_ATTRIBUTE_NORMAL);
    ASSERT_NE(conv::SaveTextFile(module.Get(), window, conv::kCmdSaveActive, false, map), 0);
    EXPECT_EQ(ReadAll(bom), clef + std::string("m\0o\0r\0e\0", 8));

    // A mixed-script document as the window draws it.
    const std::wstring mixed = folder.File(L"mixed.txt");
    WriteAll(mixed, "Greek \xce\xb1\xce\xb2\xce\xb3\r\nHebrew \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d 12\r\n"
                    "Chinese \xe4\xb8\xad\xe6\x96\x87\r\nDevanagari \xe0\xa4\xb9\xe0\xa4\xbf\xe0\xa4\xa8\xe0\xa5\x8d\r\n");
    ASSERT_NE(conv::LoadTextFile(module.Get(), window, conv::kCmdOpenActive, map, (mixed + L"(UTF-8)").c_str()), 0);
    UpdateWindow(window);
    ovtest::CaptureWindow(window, L"document_mixed_scripts");
}

TEST_F(DocumentWindows, ALineLongerThanAnEngineLineComesBackWhole) {

    // 70,000 characters on one line, two bytes each in UTF-8, then a short last line.
    std::string bytes;
    for (int i = 0; i < 70000; ++i) bytes += i % 10 == 9 ? std::string(" ") : std::string("\xce\xb1");
    bytes += "\r\nend";
    const std::wstring path = folder.File(L"long.txt");
    WriteAll(path, bytes);
    ASSERT_NE(conv::LoadTextFile(module.Get(), window, conv::kCmdOpenActive, map, (path + L"(UTF-8)").c_str()), 0);
    // The engine holds it in pieces joined by soft ends; the file's own end follows the last piece.
    ASSERT_EQ(Mle_GetNumLns(window), 3);
    EXPECT_EQ(Mle_GetLnLen(window, 0) + Mle_GetLnLen(window, 1), 70000u);
    EXPECT_EQ(LineText(window, 2), u"end");

    ASSERT_NE(conv::SaveTextFile(module.Get(), window, conv::kCmdSaveActive, false, map), 0);
    EXPECT_EQ(ReadAll(path), bytes);
}

// A document mixing Latin, Greek, Arabic and Hebrew, loaded as the editors load it: the Hebrew word after the
// Arabic ones reads on to their left, and the stop that ends a paragraph stands at its end (the left end of a
// right-to-left one), also after a word of the other direction.
TEST_F(DocumentWindows, MixedRightToLeftLinesInReadingOrder) {
    const std::wstring path = folder.File(L"rtl.txt");
    WriteAll(path, "Hello \xce\x93\xce\xb5\xce\xb9\xce\xac \xcf\x83\xce\xbf\xcf\x85 "
                   "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd9\x83\xd8\xaa\xd8\xa7\xd8\xa8 "
                   "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d\r\n"
                   "\xd9\x85\xd8\xb1\xd8\xad\xd8\xa8\xd8\xa7 \xd9\x83\xd8\xaa\xd8\xa7\xd8\xa8.\r\n"
                   "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d \xd7\xa2\xd7\x95\xd7\x9c\xd7\x9d.\r\n"
                   "\xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d Latin.\r\n"
                   "Latin \xd7\xa9\xd7\x9c\xd7\x95\xd7\x9d.\r\n");
    ASSERT_NE(conv::LoadTextFile(module.Get(), window, conv::kCmdOpenActive, map, (path + L"(UTF-8)").c_str()), 0);
    UpdateWindow(window);
    ovtest::CaptureWindow(window, L"document_rtl_reading_order");

    // Where the characters of a line that `pick` chooses are drawn: the left edges of their boxes, which the
    // painters, the caret and the clicks share.
    MleWindowEdit* editor = Mle_GetEditor(window);
    ASSERT_TRUE(editor);
    auto xs = [&](int32_t line, auto&& pick) {
        std::vector<int> out;
        const std::u16string text = LineText(window, line);
        const std::vector<mle::MleCharBox> boxes = mle::Mle_LineBoxes(editor->Edit(), line);
        for (size_t k = 0; k < text.size() && k < boxes.size(); ++k)
            if (pick(text[k])) out.push_back(boxes[k].left);
        return out;
    };
    auto hebrew = [](char16_t c) { return c >= 0x05D0 && c <= 0x05EA; };
    auto arabic = [](char16_t c) { return (c >= 0x0621 && c <= 0x064A) || (c >= 0xFE70 && c <= 0xFEFC); };
    auto stop = [](char16_t c) { return c == u'.'; };
    const auto heb = xs(0, hebrew), arab = xs(0, arabic);
    ASSERT_EQ(heb.size(), 4u);
    ASSERT_FALSE(arab.empty());
    EXPECT_LT(*std::max_element(heb.begin(), heb.end()), *std::min_element(arab.begin(), arab.end()));
    auto letter = [](char16_t c) { return c != u'.' && c != u' ' && !(c >= 0x202A && c <= 0x202E); };
    for (int32_t line : {1, 2, 3}) {
        const auto dot = xs(line, stop), letters = xs(line, letter);
        ASSERT_EQ(dot.size(), 1u);
        EXPECT_LT(dot[0], *std::min_element(letters.begin(), letters.end())) << "line " << line;
    }
    // In a left-to-right paragraph the stop after Hebrew stands at the right.
    const auto dot = xs(4, stop), letters = xs(4, letter);
    ASSERT_EQ(dot.size(), 1u);
    EXPECT_GT(dot[0], *std::max_element(letters.begin(), letters.end()));
}

// Greek and Hebrew typed into a Windows 1256 document have no place in it: the save says how many characters
// would go and, cancelled, leaves the file alone; confirmed, it writes them as blanks.
TEST_F(DocumentWindows, ASaveThatWouldLoseCharactersAsksFirst) {
    conv::SetConversionsFolder("conversions");
    constexpr int kWindows1256 = 34;
    const std::string arabic = "\xe3\xd1\xcd\xc8\xc7 caf\xe9\r\n";  // marhaba cafe, Windows 1256
    const std::wstring path = folder.File(L"lost.txt");
    WriteAll(path, arabic);
    // The conversion is chosen for the load; Save keeps it and asks only about the lost characters.
    std::thread chooser = ChooseConversionEachTime(kWindows1256, 1);
    ASSERT_NE(conv::LoadTextFile(module.Get(), window, conv::kCmdOpenActive, map, (path + L"(Other)").c_str()), 0);
    chooser.join();
    Mle_Replace(window, 0, 1, 0, 1, L"\u03b1\u03b2\u03b3 \u05e9\u05dc", 6, 0, nullptr, 0);

    const std::wstring caption = ovw::LoadResourceString(module.Get(), IDS_PROGRAM_NAME);
    {
        ovtest::DialogWatcher box(IDCANCEL, 60000, caption);
        EXPECT_EQ(conv::SaveTextFile(module.Get(), window, conv::kCmdSaveActive, false, map), 0);
        ASSERT_TRUE(box.WaitHandled());
        EXPECT_NE(box.Text().find(L"5 characters"), std::wstring::npos) << box.Text();
    }
    EXPECT_EQ(ReadAll(path), arabic);
    {
        ovtest::DialogWatcher box(IDOK, 60000, caption);
        EXPECT_NE(conv::SaveTextFile(module.Get(), window, conv::kCmdSaveActive, false, map), 0);
        ASSERT_TRUE(box.WaitHandled());
    }
    EXPECT_EQ(ReadAll(path), arabic + "      ");
}
