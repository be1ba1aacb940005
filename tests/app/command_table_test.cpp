/*
 * Exercises CommandTable through the QAction objects it hands out: their texts and shortcut, their
 * enabled and checked states, and which handler a command reaches. Each test builds its own table
 * from the same two texts, so no handler or rule carries over. Enable and check rules are lambdas
 * over local variables, which lets a test change the answer between calls without touching the
 * table.
 */
#include "command_table.h"

#include <gtest/gtest.h>

namespace {

std::vector<CommandText> texts() {
    return {{1, "&One\tCtrl+1", "First command", "One", {QKeySequence(Qt::CTRL | Qt::Key_1)}},
            {2, "Two", "", "", {}}};
}

TEST(CommandTable, ActionsCarryTheirTexts) {
    CommandTable table(texts());
    QAction* one = table.action(1);
    EXPECT_EQ(one->text(), "&One\tCtrl+1");
    EXPECT_EQ(one->statusTip(), "First command");
    EXPECT_EQ(one->toolTip(), "One");
    EXPECT_EQ(one->shortcut(), QKeySequence(Qt::CTRL | Qt::Key_1));
    EXPECT_EQ(table.action(1), one);
}

TEST(CommandTable, WithoutHandlerACommandIsDisabled) {
    CommandTable table(texts());
    table.updateStates();
    EXPECT_FALSE(table.action(2)->isEnabled());
    EXPECT_FALSE(table.execute(2));
    table.setHandler(2, CommandOwner::Frame, [] {});
    table.updateStates();
    EXPECT_TRUE(table.action(2)->isEnabled());
}

TEST(CommandTable, RoutesToTheFirstOwnerAndFollowsRules) {
    CommandTable table(texts());
    std::vector<std::string> calls;
    // Application registers first, yet execute must reach the View handler alone: registering
    // early gives an owner no precedence.
    table.setHandler(1, CommandOwner::Application, [&] { calls.push_back("app"); });
    table.setHandler(1, CommandOwner::View, [&] { calls.push_back("view"); });
    bool allowed = false;
    table.setEnableRule(1, [&] { return allowed; });
    EXPECT_FALSE(table.execute(1));
    allowed = true;
    EXPECT_TRUE(table.execute(1));
    EXPECT_EQ(calls, std::vector<std::string>{"view"});

    bool shown = true;
    table.setCheckRule(2, [&] { return shown; });
    table.setHandler(2, CommandOwner::Frame, [&] { shown = !shown; });
    table.updateStates();
    EXPECT_TRUE(table.action(2)->isChecked());
    // No updateStates follows the trigger, so running the command must itself bring the check mark
    // in line with the rule.
    table.action(2)->trigger();
    EXPECT_FALSE(table.action(2)->isChecked());
    table.action(2)->trigger();
    EXPECT_TRUE(table.action(2)->isChecked());
}

} // namespace
