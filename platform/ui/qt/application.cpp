#include "ui/qt/application.h"

#include <clocale>

namespace tbxui::qt {

std::unique_ptr<QApplication> makeApplication(int& argc, char** argv) {
    auto app = std::make_unique<QApplication>(argc, argv);
    std::setlocale(LC_NUMERIC, "C");
    return app;
}

} // namespace tbxui::qt
