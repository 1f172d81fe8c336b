// The printer dialogs and jobs on Qt: one printer kept between uses, so page and printer set-up
// change the jobs that follow.
#pragma once

#include "ui/core/printer.h"

#include <QPrinter>

#include <functional>

class QDialog;
class QWidget;

namespace tbxui::qt {

class QtPrintService : public IPrintService {
public:
    explicit QtPrintService(QWidget* owner = nullptr) : owner_(owner) {}
    QPrinter& printer() { return printer_; }
    // Called with each dialog once it is shown (tests answer it from here).
    std::function<void(QDialog&)> onShown;

    std::optional<PrintChoice> printDialog(uint32_t flags) override;
    bool pageSetupDialog() override;
    bool printerSetupDialog() override;
    bool print(const std::string& documentName, const PrintDrawing& draw) override;
    void preview(const std::string& documentName, const PrintDrawing& draw) override;

private:
    int run(QDialog& dialog);
    QWidget* owner_;
    QPrinter printer_;
};

} // namespace tbxui::qt
