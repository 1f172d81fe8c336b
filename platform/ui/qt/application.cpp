#include "ui/qt/application.h"

#include "ui/core/application.h"

#include <QScreen>

#include <clocale>

namespace tbxui::qt {

std::unique_ptr<QApplication> makeApplication(int& argc, char** argv) {
    auto app = std::make_unique<QApplication>(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        PlatformFacts facts = platformFacts();
        facts.screenBitsPerPixel = screen->depth();
        setPlatformFacts(facts);
    }
    return app;
}

} // namespace tbxui::qt
