/*
 * Drives the Qt side of menus, printing, prompts and timers through their public calls and looks
 * at the resulting widgets, PDF bytes and counters. Calls that block, such as a message box, are
 * answered by a zero-delay timer queued beforehand. The printing tests write a PDF inside an inner
 * block and read it back after that block has closed. The timer tests run the event loop until the
 * callbacks have counted far enough.
 */
#include "ui/core/prompt.h"
#include "ui/qt/menus.h"
#include "ui/qt/print_canvas_qt.h"
#include "ui/qt/printing.h"
#include "ui/qt/prompt_service.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/services.h"

#include <QApplication>
#include <QFile>
#include <QMenu>
#include <QMessageBox>
#include <QPdfWriter>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>

#include <gtest/gtest.h>

#include <functional>

using namespace tbxui;
using namespace tbxui::qt;

TEST(QtMenus, StatesComeFromThePredicatesJustBeforeShowing) {
    CommandTable table;
    bool canPaste = false;
    bool running = true;
    int pasted = 0;
    // The handler is followed by predicates for enabled, checked and visible, in that order. They
    // capture the locals by reference, so flipping a flag changes the next answer without filling
    // the menu again.
    table.add({57637, "&Paste", "", [&] { ++pasted; }, [&] { return canPaste; }, nullptr, nullptr});
    table.add({32781, "Full Screen", "", [] {}, nullptr, [&] { return running; }, nullptr});
    table.add({57616, "Recent", "", [] {}, nullptr, nullptr, [] { return false; }});
    QMenu menu;
    fillMenu(menu,
             {menuCommand(57637, "&Paste"), menuSeparator(),
              menuPopup("View", {menuCommand(32781, "Full Screen"), menuCommand(57616, "Recent")})},
             table);
    // The search is recursive, so it reaches the actions inside the View popup too. An action
    // without data reads as 0, which is none of the ids used here.
    auto action = [&](CommandId id) {
        for (QAction* a : menu.findChildren<QAction*>()) {
            if (a->data().toUInt() == id) {
                return a;
            }
        }
        // The cast gives both returns the same type, which the lambda's deduced return type
        // requires.
        return static_cast<QAction*>(nullptr);
    };
    // Emitting the signal by hand avoids popping up a real menu. The top menu's signal alone must
    // also refresh 32781 and 57616, which sit in the popup.
    emit menu.aboutToShow();
    EXPECT_FALSE(action(57637)->isEnabled());
    EXPECT_TRUE(action(32781)->isChecked());
    EXPECT_FALSE(action(57616)->isVisible());
    canPaste = true;
    running = false;
    emit menu.aboutToShow();
    EXPECT_TRUE(action(57637)->isEnabled());
    EXPECT_FALSE(action(32781)->isChecked());
    action(57637)->trigger();
    EXPECT_EQ(pasted, 1);
}

TEST(QtPrinting, LinesGoToPdfPagesWithoutABlankLastPage) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("lines.pdf"));
    int32_t pages = 0;
    {
        // The block ends the lives of printer, sink and writer before the file is read, because a
        // PDF is complete only after painting on it has ended.
        QPdfWriter pdf(path);
        pdf.setResolution(72);
        QFont font(QStringLiteral("DejaVu Sans Mono"));
        font.setPointSize(10);
        PagedLineSink sink(pdf, font);
        LinePrinter printer(sink, sink.pageHeight(), sink.lineHeight());
        // The division drops a partial line at the foot. If 58 lines fit, the loop prints 117: two
        // full pages and one line on the third.
        const int32_t perPage = sink.pageHeight() / sink.lineHeight();
        for (int32_t i = 0; i < 2 * perPage + 1; ++i) {
            printer.line("line " + std::to_string(i), i % 10 == 0);
        }
        printer.end();
        pages = printer.pages();
    }
    EXPECT_EQ(pages, 3);
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    // The character after "Page" keeps the page tree's "/Type /Pages" entry out of the count.
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 3);
}

namespace {

// Presses a key on the message box that shows next.
void pressOnNextBox(int key) {
    // The box blocks in its own event loop, so the key is queued first and delivered once that
    // loop runs. The key is captured by value because this function has returned by then.
    QTimer::singleShot(0, [key] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        QTest::keyClick(box, Qt::Key(key));
    });
}

void clickOnNextBox(const QString& text) {
    QTimer::singleShot(0, [text] {
        QWidget* box = QApplication::activeModalWidget();
        ASSERT_NE(box, nullptr);
        for (QPushButton* b : box->findChildren<QPushButton*>()) {
            // The comparison includes the mnemonic's ampersand, so callers pass "&Retry" and not
            // "Retry".
            if (b->text() == text) {
                b->click();
                // Without this return a successful click would still run on into FAIL.
                return;
            }
        }
        FAIL() << "no button " << fromQt(text);
    });
}

} // namespace

TEST(QtPrompts, EscapeAnswersByBoxTypeAndButtonsAnswerTheirCodes) {
    QtPromptService p;
    p.setDefaultCaption("Benchwise");
    pressOnNextBox(Qt::Key_Escape);
    EXPECT_EQ(p.messageBox("Stop?", {}, MB_YESNOCANCEL | MB_ICONQUESTION), IDCANCEL);
    pressOnNextBox(Qt::Key_Escape);
    EXPECT_EQ(p.messageBox("Done", {}, MB_OK | MB_ICONINFORMATION), IDOK);
    clickOnNextBox(QStringLiteral("&Retry"));
    EXPECT_EQ(p.messageBox("Failed", "Error", MB_ABORTRETRYIGNORE | MB_ICONSTOP), IDRETRY);
    // Escape on a Yes/No box does nothing; the box stays until a button answers it.
    QTimer::singleShot(0, [] {
        QWidget* box = QApplication::activeModalWidget();
        QTest::keyClick(box, Qt::Key_Escape);
        EXPECT_TRUE(box->isVisible());
        for (QPushButton* b : box->findChildren<QPushButton*>()) {
            if (b->text() == QStringLiteral("&No")) {
                b->click();
            }
        }
    });
    EXPECT_EQ(p.messageBox("Delete?", {}, MB_YESNO), IDNO);
    // The three-button box: Escape answers No even when No is hidden.
    pressOnNextBox(Qt::Key_Escape);
    EXPECT_EQ(p.threeButtonBox("Delete all?", {}, kThreeNo), kThreeNo);
    clickOnNextBox(QStringLiteral("Yes To &All"));
    EXPECT_EQ(p.threeButtonBox("Delete all?"), kThreeYesToAll);
}

TEST(QtServicesTimers, TimersFireOnTheUiThreadAndOneShotsEnd) {
    QtTimerService timers;
    int ticks = 0;
    int once = 0;
    timers.start(1, 1, true, [&] { ++ticks; });
    timers.start(2, 1, false, [&] { ++once; });
    // The plain counters rely on the callbacks running inside this loop, on the test's own thread.
    // Timer 1 repeats, so there is always another event to wake the wait.
    while (ticks < 3) {
        QApplication::processEvents(QEventLoop::WaitForMoreEvents);
    }
    timers.stop(1);
    EXPECT_FALSE(timers.isActive(1));
    EXPECT_FALSE(timers.isActive(2));
    EXPECT_EQ(once, 1);
}

TEST(QtServicesTimers, RestartingAnIdReplacesItsTimerEvenFromItsOwnCallback) {
    QtTimerService timers;
    int slow = 0;
    int fast = 0;
    // A minute is far longer than qWaitFor's default five seconds, so this callback cannot run
    // here. The isActive check at the end is what shows that the repeating timer was replaced.
    timers.start(1004, 60000, true, [&] { ++slow; });
    // A named std::function lets the lambda refer to itself; it is captured by reference and must
    // outlive the timers that call it.
    std::function<void()> again = [&] {
        // Calls one and two start the timer again; the third does not, which leaves the id
        // inactive.
        if (++fast < 3) {
            timers.start(1004, 1, false, again); // a one-shot that starts itself anew
        }
    };
    timers.start(1004, 1, false, again);
    ASSERT_TRUE(QTest::qWaitFor([&] { return fast == 3; }));
    EXPECT_EQ(slow, 0);
    EXPECT_FALSE(timers.isActive(1004));
}

TEST(QtPrinting, PageFramesInHundredthsOfAMillimetreLandOnThePage) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("frame.pdf"));
    {
        QPdfWriter pdf(path);
        pdf.setResolution(300);
        QtPrintCanvas canvas(pdf);
        const HiRect page = canvas.pageRect();
        EXPECT_EQ(page.top, 0);
        EXPECT_LT(page.bottom, -20000); // a page is taller than 20 cm
        for (int i = 0; i < 2; ++i) {
            canvas.startPage();
            // Heights run from 0 at the top into negative numbers, so adding moves up: page.bottom
            // + 50 lies half a millimetre above the lower edge, and page.top - 100 one millimetre
            // below the upper.
            canvas.rectangle({page.left, page.top, page.right - 50, page.bottom + 50});
            canvas.setFont("DejaVu Sans", 423, 700, false);
            canvas.text({page.left + 100, page.top - 100, page.right - 100, -2000}, "Company",
                        kTextCentred);
            canvas.line(page.left, -2000, page.right, -2000);
            canvas.endPage();
        }
        EXPECT_EQ(canvas.pageNumber(), 2);
        canvas.endDocument();
    }
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray pdf = file.readAll();
    EXPECT_EQ(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "), 2);
}
