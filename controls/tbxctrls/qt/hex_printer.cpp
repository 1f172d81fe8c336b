/*
 * Prints prepared lines of styled runs through one QPrinter and lets the user choose the printer.
 * choose runs first and fills a request from the printer's settings; print then draws with that
 * same printer, so the dialog's choices carry over without being passed along. While printing, a
 * modeless box shows the page number, and its Cancel button sets a flag that is read between
 * lines.
 */
#include "hex_printer.h"

#include "ui/qt/qt_text.h"

#include <QApplication>
#include <QDialog>
#include <QFontMetrics>
#include <QLabel>
#include <QPainter>
#include <QPrintDialog>
#include <QPushButton>
#include <QVBoxLayout>

namespace tbxctrls::qt {

using tbxui::qt::fromQt;
using tbxui::qt::toQt;

// With the full page, the origin is the corner of the paper and not of the printable area, so
// print adds its own margins.
QtHexPrinter::QtHexPrinter(QWidget* owner) : owner_(owner) { printer_.setFullPage(true); }

void QtHexPrinter::setOutputFile(const QString& path) {
    printer_.setOutputFormat(QPrinter::PdfFormat);
    printer_.setOutputFileName(path);
}

// Returns nothing when the user cancels. Without a dialog, the printer's current settings are used
// and the request keeps its default selection setting.
std::optional<PrintRequest> QtHexPrinter::choose(bool showDialog, bool allowSelection) {
    PrintRequest request;
    if (showDialog) {
        QPrintDialog dialog(&printer_, owner_);
        QAbstractPrintDialog::PrintDialogOptions options;
        if (allowSelection) {
            options |= QAbstractPrintDialog::PrintSelection;
        }
        dialog.setOptions(options);
        if (dialog.exec() != QDialog::Accepted) {
            return std::nullopt;
        }
        request.selectionOnly = printer_.printRange() == QPrinter::Selection;
    }
    request.printer = fromQt(printer_.printerName()).substr(0, 32);
    request.port = fromQt(printer_.outputFileName());
    return request;
}

namespace {

// The modeless status box: document, printer, port and page line, with Cancel.
class StatusBox : public QDialog {
public:
    // Keeps a reference to the caller's flag, which must outlive the box. Cancel only sets it; the
    // print loop does the stopping.
    StatusBox(QWidget* owner, const PrintRequest& request, const std::string& title,
              bool& cancelled)
        : QDialog(owner) {
        setWindowTitle(QApplication::applicationName());
        auto* layout = new QVBoxLayout(this);
        layout->addWidget(new QLabel(toQt(title), this));
        layout->addWidget(new QLabel(toQt(request.printer), this));
        layout->addWidget(new QLabel(QStringLiteral("on %1").arg(toQt(request.port)), this));
        page_ = new QLabel(this);
        layout->addWidget(page_);
        auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
        layout->addWidget(cancel);
        connect(cancel, &QPushButton::clicked, this, [&cancelled] { cancelled = true; });
    }
    void showPage(int32_t page) { page_->setText(QStringLiteral("Printing Page %1").arg(page)); }

private:
    QLabel* page_;
};

} // namespace

PrintOutcome QtHexPrinter::print(const PrintRequest& request, const std::string& docTitle,
                                 const std::vector<PrintLine>& lines) {
    pages_ = 0;
    cancelled_ = false;
    StatusBox status(owner_, request, docTitle, cancelled_);
    status.show();
    printer_.setDocName(toQt(docTitle));
    QPainter painter;
    if (!painter.begin(&printer_)) {
        return PrintOutcome::Failed;
    }
    const int dpiX = printer_.logicalDpiX();
    const int dpiY = printer_.logicalDpiY();
    // Height of the whole sheet in pixels, in the same resolution as the font height, as
    // hexLinesPerPage sets one against the other.
    const int vertRes = printer_.pageLayout().fullRectPixels(dpiY).height();
    QFont normal(QStringLiteral("Courier New"));
    normal.setStyleHint(QFont::TypeWriter);
    normal.setFixedPitch(true);
    normal.setPixelSize(std::max(1, hexPrintFontHeight(dpiY)));
    QFont bold = normal;
    bold.setBold(true);
    const int fontHeight = QFontMetrics(normal, &printer_).height();
    const int32_t perPage = hexLinesPerPage(fontHeight, dpiY, vertRes);
    int32_t linesOnPage = 0;
    // Counts and announces a page but does not eject one: starting the painter already opened the
    // first, so newPage belongs only to later ones. With no lines at all, one blank page is still
    // printed.
    auto startPage = [&] {
        ++pages_;
        status.showPage(pages_);
        if (onPage) {
            onPage(pages_);
        }
    };
    startPage();
    for (const PrintLine& line : lines) {
        QApplication::processEvents(); // the status box's Cancel
        if (cancelled_) {
            printer_.abort();
            return PrintOutcome::Cancelled;
        }
        // Checked before drawing, so a page break comes only when another line needs it: at 60
        // lines a page, 60 lines fill one page and the 61st starts the second.
        if (linesOnPage >= perPage) {
            printer_.newPage();
            linesOnPage = 0;
            startPage();
        }
        // Bottom edge of the line, one inch below the top of the sheet. At 600 dots an inch and a
        // font height of 100, the first line spans 600 to 700.
        const int y = dpiY + (linesOnPage + 1) * fontHeight;
        int x = dpiX;
        for (const PrintRun& run : line) {
            painter.setFont(run.bold ? bold : normal);
            const QString text = toQt(run.text);
            // Each run is measured in its own weight on the printer, so the next one starts
            // exactly where this one ends.
            const int width = QFontMetrics(painter.font(), &printer_).horizontalAdvance(text);
            painter.fillRect(QRect(x, y - fontHeight, width, fontHeight),
                             run.grey ? QColor(0xE0, 0xE0, 0xE0) : QColor(Qt::white));
            painter.drawText(QRect(x, y - fontHeight, width, fontHeight), Qt::AlignLeft, text);
            x += width;
        }
        ++linesOnPage;
    }
    // Output can still fail when the job is closed, so the result is known only here.
    return painter.end() ? PrintOutcome::Printed : PrintOutcome::Failed;
}

} // namespace tbxctrls::qt
