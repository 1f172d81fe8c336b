#include "qt_probes.h"
#include "ui/qt/print_service.h"

#include <QFile>
#include <QPrintDialog>
#include <QPrintPreviewDialog>
#include <QPrintPreviewWidget>
#include <QTemporaryDir>

#include <gtest/gtest.h>

using namespace tbxui;
using tbxui::test::pdfPages;
using namespace tbxui::qt;

namespace {

struct TwoPages : IPrintable {
    bool hasPage(int32_t page) const override { return page <= 2; }
    bool printPage(IPrintCanvas& canvas, int32_t page) override {
        const HiRect r = canvas.pageRect();
        canvas.rectangle({r.left + 1000, r.top - 1000, r.right - 1000, r.bottom + 1000});
        canvas.text({r.left + 2000, r.top - 2000, r.right, r.top - 3000},
                    "Page " + std::to_string(page), kTextLeftTop);
        return true;
    }
};

} // namespace

TEST(QtPrintService, TheDialogLeavesOutWhatTheFlagsSayAndThePagesReachTheFile) {
    QTemporaryDir dir;
    QtPrintService service;
    service.printer().setOutputFormat(QPrinter::PdfFormat);
    service.printer().setOutputFileName(dir.filePath(QStringLiteral("hex.pdf")));
    std::vector<bool> options;
    bool accept = false;
    service.onShown = [&](QDialog& dialog) {
        auto& print = static_cast<QPrintDialog&>(dialog);
        options = {print.testOption(QAbstractPrintDialog::PrintPageRange),
                   print.testOption(QAbstractPrintDialog::PrintToFile),
                   print.testOption(QAbstractPrintDialog::PrintSelection)};
        if (accept) {
            dialog.accept();
        } else {
            dialog.reject();
        }
    };
    TwoPages doc;
    const uint32_t flags = kPrintNoPageNumbers | kPrintNoToFile | kPrintNoSelection;
    EXPECT_FALSE(printDocument(service, "Hex", doc, flags));
    EXPECT_EQ(options, (std::vector<bool>{false, false, false}));
    EXPECT_FALSE(QFile::exists(dir.filePath(QStringLiteral("hex.pdf"))));

    accept = true;
    EXPECT_TRUE(printDocument(service, "Hex", doc, kPrintNoSelection));
    EXPECT_EQ(options, (std::vector<bool>{true, true, false}));
    EXPECT_EQ(pdfPages(dir.filePath(QStringLiteral("hex.pdf"))), 2);
}

TEST(QtPrintService, PreviewDrawsEveryPageOnScreen) {
    QtPrintService service;
    int shownPages = -1;
    service.onShown = [&](QDialog& dialog) {
        shownPages = dialog.findChild<QPrintPreviewWidget*>()->pageCount();
        dialog.reject();
    };
    TwoPages doc;
    previewDocument(service, "Hex", doc);
    EXPECT_EQ(shownPages, 2);
}
