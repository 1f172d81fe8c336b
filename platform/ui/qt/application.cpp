#include "ui/qt/application.h"

#include "ui/core/application.h"

#include <QLocale>
#include <QScreen>

#include <clocale>

namespace tbxui::qt {

std::unique_ptr<QApplication> makeApplication(int& argc, char** argv) {
    auto app = std::make_unique<QApplication>(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    PlatformFacts facts = platformFacts();
    if (const QScreen* screen = QGuiApplication::primaryScreen()) {
        facts.screenBitsPerPixel = screen->depth();
        facts.screenWidth = screen->geometry().width();
        facts.screenHeight = screen->geometry().height();
        facts.screenDpiX = screen->logicalDotsPerInchX();
        facts.screenDpiY = screen->logicalDotsPerInchY();
    }
    const QLocale::Language language = QLocale::system().language();
    facts.cjkLanguage = language == QLocale::Chinese || language == QLocale::Japanese ||
                        language == QLocale::Korean;
    setPlatformFacts(facts);
    return app;
}

} // namespace tbxui::qt
