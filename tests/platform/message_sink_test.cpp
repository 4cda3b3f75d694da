/*
 * Checks the two ways a message gets answered without a user: a scripted sink hands out queued
 * answers and records what it was shown, and the default sink takes the first button of the set.
 */
#include "platform/core/MessageSink.h"

#include <gtest/gtest.h>

using namespace platform;

TEST(MessageSink, ScriptedSinkAnswersFromItsQueueThenTheFirstButton)
{
    ScriptedMessageSink sink;
    // One answer for three messages: the first call uses it up, so the next two fall back to Yes
    // and Ok, their first buttons.
    sink.queueAnswer(Answer::No);
    EXPECT_EQ(sink.show(QStringLiteral("删除吗？"), Buttons::YesNo, Icon::Question, kProductTitle), Answer::No);
    EXPECT_EQ(sink.show(QStringLiteral("again"), Buttons::YesNoCancel, Icon::None, kProductTitle), Answer::Yes);
    EXPECT_EQ(sink.show(QStringLiteral("t"), Buttons::OkCancel, Icon::None, QStringLiteral("更新")), Answer::Ok);
    ASSERT_EQ(sink.shown.size(), 3);
    EXPECT_EQ(sink.shown[0].title, "Quillon");
    EXPECT_EQ(sink.shown[0].text, QStringLiteral("删除吗？"));
    EXPECT_EQ(sink.shown[0].icon, Icon::Question);
    EXPECT_EQ(sink.shown[2].title, QStringLiteral("更新"));
    EXPECT_EQ(sink.texts(), (QStringList{QStringLiteral("删除吗？"), "again", "t"}));
}

TEST(MessageSink, DefaultSinkAnswersTheFirstButton)
{
    EXPECT_EQ(messageSink().show(QStringLiteral("to stderr"), Buttons::RetryCancel, Icon::None, kProductTitle),
              Answer::Retry);
    EXPECT_EQ(firstButton(Buttons::YesNo), Answer::Yes);
    EXPECT_EQ(firstButton(Buttons::Ok), Answer::Ok);
    EXPECT_EQ(firstButton(Buttons::AbortRetryIgnore), Answer::Abort);
}
