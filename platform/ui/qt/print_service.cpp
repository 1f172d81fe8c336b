/*
 * Runs Qt's printer dialogs and print jobs over one kept QPrinter, which carries the settings from
 * a dialog to the next job. The service's own dialogs go through run, and print and preview share
 * drawJob, which gives each drawing a fresh canvas.
 */
#include "ui/qt/print_service.h"

#include "ui/qt/gallery.h"
#include "ui/qt/print_canvas_qt.h"
#include "ui/qt/qt_text.h"

#include <QPageSetupDialog>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QTimer>

namespace tbxui::qt {

int QtPrintService::run(QDialog& dialog) {
    if (onShown) {
        // exec blocks, so the callback is queued first and runs from the dialog's own event loop.
        // With the dialog as context, Qt drops the call if the dialog is gone.
        QTimer::singleShot(0, &dialog, [this, &dialog] { onShown(dialog); });
    }
    return dialog.exec();
}

std::optional<PrintChoice> QtPrintService::printDialog(uint32_t flags) {
    QPrintDialog dialog(&printer_, owner_);
    // The flags take choices away: a set bit turns its option off.
    dialog.setOption(QAbstractPrintDialog::PrintPageRange, (flags & kPrintNoPageNumbers) == 0);
    dialog.setOption(QAbstractPrintDialog::PrintToFile, (flags & kPrintNoToFile) == 0);
    dialog.setOption(QAbstractPrintDialog::PrintSelection, (flags & kPrintNoSelection) == 0);
    if (run(dialog) != QDialog::Accepted) {
        return std::nullopt;
    }
    PrintChoice choice;
    choice.copies = printer_.copyCount();
    // Without a chosen page range, fromPage and toPage keep PrintChoice's defaults.
    if (printer_.printRange() == QPrinter::PageRange) {
        choice.fromPage = printer_.fromPage();
        choice.toPage = printer_.toPage();
    }
    return choice;
}

bool QtPrintService::pageSetupDialog() {
    QPageSetupDialog dialog(&printer_, owner_);
    return run(dialog) == QDialog::Accepted;
}

bool QtPrintService::printerSetupDialog() {
    QPrintDialog dialog(&printer_, owner_);
    // setOptions replaces the whole set, so the range, selection and file choices are off here.
    dialog.setOptions(QAbstractPrintDialog::PrintShowPageSize);
    return run(dialog) == QDialog::Accepted;
}

namespace {

bool drawJob(QPrinter& printer, const PrintDrawing& draw) {
    QtPrintCanvas canvas(printer);
    const bool ok = draw(canvas);
    if (ok) {
        canvas.endDocument();
    } else {
        canvas.abort();
    }
    return ok;
}

} // namespace

bool QtPrintService::print(const std::string& documentName, const PrintDrawing& draw) {
    printer_.setDocName(toQt(documentName));
    return drawJob(printer_, draw);
}

void QtPrintService::preview(const std::string& documentName, const PrintDrawing& draw) {
    printer_.setDocName(toQt(documentName));
    QPrintPreviewDialog dialog(&printer_, owner_);
    // The preview asks for its pages again when its settings change, so draw may run several times
    // and must give the same document each time. Holding it by reference works because run returns
    // after the dialog closes.
    QObject::connect(&dialog, &QPrintPreviewDialog::paintRequested, &dialog,
                     [&draw](QPrinter* shown) { drawJob(*shown, draw); });
    run(dialog);
}

namespace {

// The printing dialogs in the UI gallery, over a printer of their own.
template <class D> GallerySample printerSample() {
    // The dialog holds a bare pointer to the printer, so the sample carries the printer with it.
    auto printer = std::make_shared<QPrinter>();
    GallerySample s;
    s.window = std::make_unique<D>(printer.get());
    s.keep = std::move(printer);
    return s;
}

const GalleryRegistration kPageSetup("Page set-up dialog", "default printer",
                                     printerSample<QPageSetupDialog>);
const GalleryRegistration kPrint("Print dialog", "default printer", printerSample<QPrintDialog>);

} // namespace

} // namespace tbxui::qt
