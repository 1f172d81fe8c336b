// Printing the byte editor with Qt: the print dialog (or the default printer), ten-point
// fixed-pitch text with one-inch margins, bold and grey runs, and the modeless status box
// whose Cancel stops the job.
#pragma once

#include "tbxctrls/hex_print.h"

#include <QPrinter>
#include <QString>

class QWidget;

namespace tbxctrls::qt {

class QtHexPrinter : public IHexPrinter {
public:
    explicit QtHexPrinter(QWidget* owner = nullptr);
    // Prints into a PDF file instead of the printer (print to file, and tests).
    void setOutputFile(const QString& path);

    std::optional<PrintRequest> choose(bool showDialog, bool allowSelection) override;
    PrintOutcome print(const PrintRequest& request, const std::string& docTitle,
                       const std::vector<PrintLine>& lines) override;

    int32_t pagesPrinted() const { return pages_; }
    // Called with each page number as the status box shows it; a test may cancel from here.
    std::function<void(int32_t page)> onPage;
    void cancel() { cancelled_ = true; }

private:
    QWidget* owner_;
    QPrinter printer_;
    int32_t pages_ = 0;
    bool cancelled_ = false;
};

} // namespace tbxctrls::qt
