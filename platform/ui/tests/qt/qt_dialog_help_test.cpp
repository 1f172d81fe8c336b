#include "ui/core/application.h"
#include "ui/core/help.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/form_window.h"

#include <QApplication>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

class TopicDialog : public Dialog {
public:
    explicit TopicDialog(int32_t context) : context_(context) {}
    int32_t helpContext() const override { return context_; }

private:
    int32_t context_;
};

struct QtDialogHelpTest : ::testing::Test {
    MemoryHelp help;
    QtDialogRunner runner;
    void SetUp() override {
        installHelp(&help);
        setApplicationHelpFile("rillwy.chm");
    }
    void TearDown() override {
        installHelp(nullptr);
        setApplicationHelpFile("");
    }
};

} // namespace

TEST_F(QtDialogHelpTest, HelpButtonAndF1AskTheDialogsContext) {
    TopicDialog d(534);
    runner.onShown = [](DialogWindow& w) {
        auto* button = w.findChild<QPushButton*>(QStringLiteral("IDHELP"));
        ASSERT_NE(button, nullptr);
        QTest::mouseClick(button, Qt::LeftButton);
        w.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
        QTest::keyClick(&w, Qt::Key_F1);
        EXPECT_TRUE(w.isVisible());
        w.reject();
    };
    EXPECT_EQ(runner.runModal(d), IDCANCEL);
    EXPECT_EQ(help.requests,
              (std::vector<MemoryHelp::Request>{{"rillwy.chm", 534}, {"rillwy.chm", 534}}));
}

TEST_F(QtDialogHelpTest, DialogWithoutTopicHasNoHelpButton) {
    TopicDialog d(0);
    bool hasButton = true;
    runner.onShown = [&](DialogWindow& w) {
        hasButton = w.findChild<QPushButton*>(QStringLiteral("IDHELP")) != nullptr;
        w.reject();
    };
    runner.runModal(d);
    EXPECT_FALSE(hasButton);
}

TEST_F(QtDialogHelpTest, F1InAFormAsksItsContext) {
    Form form;
    form.setHelpContext(508);
    FormWindow window(form);
    form.show();
    QApplication::setActiveWindow(&window);
    ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
    QTest::keyClick(&window, Qt::Key_F1);
    EXPECT_EQ(help.requests, (std::vector<MemoryHelp::Request>{{"rillwy.chm", 508}}));
}
