// A dialog that places its own OK and Cancel buttons gets no second button row from the runner.
#include "ui/core/dialog.h"
#include "ui/core/window_layout.h"
#include "ui/qt/dialog_runner.h"
#include "ui/qt/qt_text.h"

#include <QDialogButtonBox>
#include <QPushButton>
#include <QTest>

#include <gtest/gtest.h>

namespace tbxui::qt {
namespace {

class OwnButtonsDialog final : public Dialog {
public:
    OwnButtonsDialog() {
        controls().add(IDOK, ControlKind::Button, "OK");
        controls().add(IDCANCEL, ControlKind::Button, "Cancel");
        controls().on(IDOK, Notify::Click, [this](const ControlEvent&) { pressOk(); });
        controls().on(IDCANCEL, Notify::Click, [this](const ControlEvent&) { pressCancel(); });
        controls().setLayout(WindowLayout{buttonRow({IDOK, IDCANCEL}), std::nullopt});
    }
};

TEST(QtOwnButtons, TheDialogsOwnButtonsAreItsOnlyOnes) {
    QtDialogRunner runner;
    int32_t boxes = -1;
    runner.onShown = [&](DialogWindow& w) {
        boxes = static_cast<int32_t>(w.findChildren<QDialogButtonBox*>().size());
        QTest::mouseClick(w.findChild<QPushButton*>(controlName(IDOK)), Qt::LeftButton);
    };
    OwnButtonsDialog dialog;
    EXPECT_EQ(runner.runModal(dialog), IDOK);
    EXPECT_EQ(boxes, 0);
}

} // namespace
} // namespace tbxui::qt
