/*
 * Checks that formatted messages reach the box, the pending error text or stderr, and that the
 * right answer or exit code comes back. While a ScriptedBoxes object lives it records the requests
 * and hands out queued answers; without one, ReportBox prints the text and gives the default
 * answer.
 */
#include "report_box.h"

#include "scripted_boxes.h"

#include <gtest/gtest.h>

namespace {

TEST(ReportBox, FormatsAndReturnsTheAnswer) {
    ScriptedBoxes boxes;
    boxes.answer(box::IdOk);
    EXPECT_EQ(ReportBox(box::OkCancel, "File %s: %d", "a", 7), box::IdOk);
    // One answer was queued and the first call used it, so this question gets IdCancel.
    EXPECT_EQ(ReportBox(box::OkCancel, "again"), box::IdCancel);
    EXPECT_EQ(boxes.texts(), (std::vector<std::string>{"File a: 7", "again"}));
    EXPECT_EQ(boxes.shown[0].type, box::OkCancel);
}

TEST(ReportBox, TextIsLimitedTo16KiB) {
    ScriptedBoxes boxes;
    std::string huge(40000, 'x');
    ReportBox(box::Ok, "%s", huge.c_str());
    EXPECT_EQ(boxes.shown.at(0).text.size(), 16u * 1024 - 1);
}

TEST(ReportBox, DefaultSinkAnswersQuestionsWithCancel) {
    EXPECT_EQ(defaultAnswer(box::Ok | box::IconError), box::IdOk);
    EXPECT_EQ(defaultAnswer(box::OkCancel), box::IdCancel);
    EXPECT_EQ(defaultAnswer(box::YesNo), box::IdNo);
    EXPECT_EQ(defaultAnswer(box::YesNoCancel), box::IdCancel);
    testing::internal::CaptureStderr();
    EXPECT_EQ(ReportBox(box::OkCancel, "Question %d?", 1), box::IdCancel);
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "Question 1?\n");
}

TEST(SetErrorText, ReplacesThePendingTextAndReturnsTwo) {
    EXPECT_EQ(SetErrorText("first %u", 1u), 2);
    EXPECT_EQ(SetErrorText("line %d\n", 2), 2);
    EXPECT_EQ(pendingErrorText(), "line 2\n");
}

TEST(FatalError, ShowsTheTextAndExitsWithOne) {
    // The exit would end the test program, so it runs in a child process whose stderr is matched
    // against the text.
    EXPECT_EXIT(FatalError("Memory allocation error"), testing::ExitedWithCode(1),
                "Memory allocation error");
}

} // namespace
