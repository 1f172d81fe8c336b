// The GUI programs' application object: Qt's, with the numbers of the C locale kept.
#pragma once

#include "ui/core/dispatch.h"

#include <QApplication>

#include <memory>

namespace tbxui::qt {

// Constructs the application, then puts LC_NUMERIC back to "C": Qt sets the process locale
// from the environment, and numbers in files must not follow it.
std::unique_ptr<QApplication> makeApplication(int& argc, char** argv);

// The application's event pump for presenters. Called off the UI thread it runs no events (a
// worker has none of its own), and a wait there just lets the time pass. Qt has no single-event
// dispatch: pumpOne makes one pass of the event dispatcher without waiting, which runs what is
// pending at that moment.
class QtEventPump : public IEventPump {
public:
    bool pumpOne() override;
    void processEvents() override;
    void waitPumping(int64_t ms) override;
};

} // namespace tbxui::qt
