// The GUI programs' application object: Qt's, with the numbers of the C locale kept.
#pragma once

#include <QApplication>

#include <memory>

namespace tbxui::qt {

// Constructs the application, then puts LC_NUMERIC back to "C": Qt sets the process locale
// from the environment, and numbers in files must not follow it.
std::unique_ptr<QApplication> makeApplication(int& argc, char** argv);

} // namespace tbxui::qt
