/*
 * Checks how an exception in a handler becomes an error message. Two tables pin the pure text
 * functions: the title taken from the program's path and the full stop added to a message. The
 * RunHandler tests then use RecordingDialogs to see both applied together, and the last test
 * inspects the real message box without showing it.
 */
#include "ui/error_box.hpp"

#include <gtest/gtest.h>

#include <ostream>

#include <QMessageBox>
#include <stdexcept>
#include <string>

#include "recording_dialogs.hpp"

namespace orvask {
namespace {

struct TitleCase {
  const char* name;
  const char* path;
  const char* title;
  // GoogleTest finds this by argument-dependent lookup and prints the case name instead of the raw
  // bytes of the struct.
  friend void PrintTo(const TitleCase& c, std::ostream* os) { *os << c.name; }
};

class ApplicationTitleTest : public testing::TestWithParam<TitleCase> {};

TEST_P(ApplicationTitleTest, FileNameBeforeFirstFullStopCapitalised) {
  EXPECT_EQ(ApplicationTitle(GetParam().path), QString::fromUtf8(GetParam().title));
}

// The folder is dropped before the name is cut at its first full stop, so "./Orvask_1.1.1.exe"
// gives "Orvask_1" and "/a.b/ui_Test" is not cut at "a.". The first letter is raised and the rest
// lowered: "ui_Test" gives "Ui_test".
INSTANTIATE_TEST_SUITE_P(
    Table, ApplicationTitleTest,
    testing::Values(TitleCase{"Plain", "orvask", "Orvask"},
                    TitleCase{"UpperCaseWithSuffixes", "/x/ORVASK.bin.exe", "Orvask"},
                    TitleCase{"InAFolder", "/usr/local/bin/orvask", "Orvask"},
                    TitleCase{"CutAtTheFirstFullStop", "./Orvask_1.1.1.exe", "Orvask_1"},
                    TitleCase{"FullStopInTheFolderOnly", "/a.b/ui_Test", "Ui_test"},
                    TitleCase{"LeadingFullStop", "/opt/.hidden", ""}, TitleCase{"Empty", "", ""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

struct FullStopCase {
  const char* name;
  const char* message;
  const char* shown;
  friend void PrintTo(const FullStopCase& c, std::ostream* os) { *os << c.name; }
};

class MessageWithFullStopTest : public testing::TestWithParam<FullStopCase> {};

TEST_P(MessageWithFullStopTest, AppendsWhenLastCharacterSortsAfterFullStop) {
  EXPECT_EQ(MessageWithFullStop(GetParam().message), GetParam().shown);
}

// The rule compares character codes, not kinds of punctuation. The full stop is 0x2E: '!' (0x21),
// ')' (0x29) and '-' (0x2D) sort before it and stay as they are, while '/' (0x2F) sorts after it
// and gets one.
INSTANTIATE_TEST_SUITE_P(
    Table, MessageWithFullStopTest,
    testing::Values(FullStopCase{"Letter", "abc", "abc."}, FullStopCase{"FullStop", "abc.", "abc."},
                    FullStopCase{"ExclamationMark", "abc!", "abc!"},
                    FullStopCase{"Parenthesis", "x)", "x)"}, FullStopCase{"Hyphen", "a-", "a-"},
                    FullStopCase{"Slash", "a/", "a/."},
                    FullStopCase{"ConversionMessage", "'x' is not a valid floating point value",
                                 "'x' is not a valid floating point value."},
                    FullStopCase{"NonAsciiLetter", "Größe", "Größe."},
                    FullStopCase{"Empty", "", ""}),
    [](const auto& caseInfo) { return std::string(caseInfo.param.name); });

TEST(RunHandlerTest, ShowsTheMessageAndLeavesTheBodyAtTheThrow) {
  RecordingDialogs dialogs;
  int reached = 0;
  RunHandler(dialogs, [&] {
    reached = 1;
    throw std::runtime_error("Cannot open clipboard");
  });
  EXPECT_EQ(reached, 1);
  // Ends the test here if nothing was recorded, since errors[0] below needs an element.
  ASSERT_EQ(dialogs.errors.size(), 1u);
  EXPECT_EQ(dialogs.errors[0].title, CurrentApplicationTitle());
  EXPECT_EQ(dialogs.errors[0].text, QStringLiteral("Cannot open clipboard."));
}

TEST(RunHandlerTest, ShowsNothingWhenTheBodySucceeds) {
  RecordingDialogs dialogs;
  RunHandler(dialogs, [] {});
  EXPECT_TRUE(dialogs.errors.empty());
}

TEST(ErrorBoxTest, HasErrorIconAndOkOnly) {
  const auto box = MakeErrorBox(QStringLiteral("Orvask"), QStringLiteral("Kaputt."));
  EXPECT_EQ(box->icon(), QMessageBox::Critical);
  EXPECT_EQ(box->standardButtons(), QMessageBox::StandardButtons(QMessageBox::Ok));
  EXPECT_EQ(box->windowTitle(), QStringLiteral("Orvask"));
  EXPECT_EQ(box->text(), QStringLiteral("Kaputt."));
}

}  // namespace
}  // namespace orvask
