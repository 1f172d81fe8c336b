// A disabled static draws its text greyed, also when it labels a field, like the control it names.
#include "ui/core/dialog.h"
#include "ui/core/window_layout.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/qt_text.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QStyle>
#include <QTest>

#include <gtest/gtest.h>

namespace tbxui::qt {
namespace {

constexpr ControlId kLabel = 1000;
constexpr ControlId kEdit = 1001;

class GreyedFieldDialog final : public Dialog {
public:
    GreyedFieldDialog() {
        controls().add(kLabel, ControlKind::Static, "Pie Chart");
        controls().add(kEdit, ControlKind::Edit);
        controls().add(IDOK, ControlKind::Button, "OK");
        controls().on(IDOK, Notify::Click, [this](const ControlEvent&) { pressOk(); });
        controls().setLayout(
            WindowLayout{column({fieldOfStatic(kLabel, kEdit), buttonRow({IDOK})}), std::nullopt});
    }
    void onInit() override {
        controls().setEnabled(kLabel, false);
        controls().setEnabled(kEdit, false);
    }
};

TEST(QtDisabledLabel, ADisabledLabelOfAFieldIsDrawnGreyed) {
    QtDialogRunner runner;
    QColor drawn;
    QColor greyed;
    bool enabled = true;
    runner.onShown = [&](DialogWindow& w) {
        auto* label = w.findChild<QLabel*>(controlName(kLabel));
        ASSERT_NE(label, nullptr);
        enabled = label->isEnabled();
        drawn = label->palette().color(QPalette::Disabled, QPalette::WindowText);
        greyed = label->style()->standardPalette().color(QPalette::Disabled, QPalette::WindowText);
        QTest::mouseClick(w.findChild<QPushButton*>(controlName(IDOK)), Qt::LeftButton);
    };
    GreyedFieldDialog dialog;
    EXPECT_EQ(runner.runModal(dialog), IDOK);
    EXPECT_FALSE(enabled);
    EXPECT_EQ(drawn, greyed);
    EXPECT_NE(drawn, QColor(Qt::black));
}

} // namespace
} // namespace tbxui::qt
