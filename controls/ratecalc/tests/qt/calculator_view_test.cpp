// The calculator component in a Qt program on the offscreen platform: ActiveWindow shows the
// "Flow Rate Calculator" window, Exit hides it, the last release destroys it.
#include "ratecalc/icalculator.h"

#include "../installed_server.h"

#include "tbx/com/creation.h"
#include "tbx/com/library.h"
#include "tbx/com/server_module.h"
#include "ui/qt/application.h"

#include <QApplication>
#include <QTest>
#include <QWidget>

#include <gtest/gtest.h>

#include <filesystem>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

QWidget* calculatorWindow() {
    for (QWidget* w : QApplication::topLevelWidgets()) {
        if (w->windowTitle() == QStringLiteral("Flow Rate Calculator")) {
            return w;
        }
    }
    return nullptr;
}

TEST(CalculatorView, ActiveWindowShowsTheWindowAndReleaseDestroysIt) {
    setenv("QT_QPA_PLATFORM", "offscreen", 1);
    int argc = 1;
    char name[] = "ratecalc_qt_tests";
    char* argv[] = {name, nullptr};
    auto app = tbxui::qt::makeApplication(argc, argv);

    const fs::path dir = fs::temp_directory_path() / ("ratecalc-qt-" + std::to_string(getpid()));
    fs::create_directories(dir);
    tbx::com::Library lib = ratecalc::test::installServer(dir);
    ASSERT_TRUE(lib);
    {
        tbx::com::Ref<ratecalc::ICalculator> calc;
        ASSERT_EQ(tbx::com::createInstance<ratecalc::ICalculator>("ratecalc.Calculator", calc),
                  tbx::com::S_OK);
        EXPECT_EQ(calculatorWindow(), nullptr); // hidden until asked
        EXPECT_EQ(calc->ActiveWindow(1), tbx::com::S_OK);
        QWidget* window = calculatorWindow();
        ASSERT_NE(window, nullptr);
        EXPECT_TRUE(window->isVisible());
        window->close(); // hides only
        EXPECT_FALSE(window->isVisible());
        EXPECT_EQ(calc->ActiveWindow(1), tbx::com::S_OK);
        EXPECT_TRUE(window->isVisible());
        EXPECT_FALSE(window->grab().isNull());
    }
    EXPECT_EQ(calculatorWindow(), nullptr);
    tbx::com::freeLibrary(lib);
    fs::remove_all(dir);
}

} // namespace
