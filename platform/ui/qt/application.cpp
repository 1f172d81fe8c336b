/*
 * Starts the Qt application and records what the rest of the program asks about the platform, then
 * serves as its event pump. makeApplication has to run before screen facts are wanted, since Qt
 * knows its screens only once the application object exists. The pump checks the calling thread
 * before it runs events.
 */
#include "ui/qt/application.h"

#include "ui/core/application.h"
#include "ui/qt/services.h"

#include <QAbstractEventDispatcher>

#include <QLocale>
#include <QScreen>

#include <chrono>
#include <clocale>
#include <thread>

namespace tbxui::qt {

std::unique_ptr<QApplication> makeApplication(int& argc, char** argv) {
    auto app = std::make_unique<QApplication>(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    PlatformFacts facts = platformFacts();
    // Without a screen the facts keep the values platformFacts() gave.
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
    // The facts were changed in a copy, so they take effect only here.
    setPlatformFacts(facts);
    return app;
}

bool QtEventPump::pumpOne() {
    QAbstractEventDispatcher* events = QAbstractEventDispatcher::instance();
    // The answer is whether any event was handled; it is false off the UI thread or when the
    // thread has no dispatcher.
    return onUiThread() && events != nullptr && events->processEvents(QEventLoop::AllEvents);
}

void QtEventPump::processEvents() { tbxui::qt::processEvents(); }

void QtEventPump::waitPumping(int64_t ms) {
    if (onUiThread()) {
        tbxui::qt::waitPumping(ms);
    } else if (ms > 0) {
        // A wait of zero or less returns at once.
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
    }
}

} // namespace tbxui::qt
