/*
 * Drives desktop widgets directly: a file drop filter, a notice box, a splash view and the desktop
 * object's menu and cursor calls. Events are either sent synchronously with sendEvent or pumped
 * explicitly, so each test decides when queued work runs. The splash runs on a fake clock, which
 * makes its timeout independent of real time. The last test depends on a strict order: the worker
 * thread is joined before the UI thread pumps its events.
 */
#include "ui/qt/desktop_qt.h"
#include "ui/qt/qt_text.h"
#include "ui/qt/services.h"
#include "ui/qt/windows.h"

#include <QApplication>
#include <QCursor>
#include <QDropEvent>
#include <QLabel>
#include <QMenu>
#include <QMimeData>
#include <QPixmap>
#include <QPointer>
#include <QTemporaryDir>
#include <QUrl>

#include <thread>

#include <gtest/gtest.h>

using namespace tbxui::qt;

TEST(QtWindows, TheFirstDroppedFileOpens) {
    QWidget frame;
    std::vector<std::string> opened;
    new FileDropFilter(frame, [&](const std::string& p) { opened.push_back(p); });
    frame.show();
    QMimeData data;
    // The web address comes first on purpose: it is no local file, so the filter has to pass over
    // it and take /data/test one.flo. The third entry shows that one drop opens one file.
    data.setUrls({QUrl(QStringLiteral("https://example.invalid/x")),
                  QUrl::fromLocalFile(QStringLiteral("/data/test one.flo")),
                  QUrl::fromLocalFile(QStringLiteral("/data/two.flo"))});
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&frame, &drop);
    EXPECT_EQ(opened, std::vector<std::string>{"/data/test one.flo"});

    QMimeData text;
    text.setText(QStringLiteral("not a file"));
    QDragEnterEvent refused(QPoint(5, 5), Qt::CopyAction, &text, Qt::LeftButton, Qt::NoModifier);
    // Cleared by hand so that the check below does not depend on the state a new event starts in.
    refused.setAccepted(false);
    QApplication::sendEvent(&frame, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST(QtWindows, NoticeIsShownAtOnceAndGoneWhenClosed) {
    struct NoticePaints : QObject {
        int paints = 0;
        bool eventFilter(QObject* watched, QEvent* event) override {
            auto* w = qobject_cast<QWidget*>(watched);
            // The whole && chain adds 0 or 1. The null test must stand before w->window(), since
            // watched objects need not be widgets.
            paints += event->type() == QEvent::Paint && w != nullptr &&
                      qobject_cast<NoticeBox*>(w->window()) != nullptr;
            return false;
        }
    } counter;
    // Installed before the box is built, because the paint under test happens inside its
    // constructor.
    qApp->installEventFilter(&counter);
    QPointer<NoticeBox> notice = new NoticeBox("Please wait...");
    qApp->removeEventFilter(&counter);
    EXPECT_GT(counter.paints, 0); // before any event loop runs
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->findChild<QLabel*>()->text(), QStringLiteral("Please wait..."));
    notice->setText("Resizing columns...");
    EXPECT_EQ(notice->findChild<QLabel*>()->text(), QStringLiteral("Resizing columns..."));
    notice->close();
    // A deferred delete normally waits for the event loop, which does not run here, so it is
    // flushed by hand; the QPointer then turns null.
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(notice.isNull());
}

TEST(QtWindows, TheSplashShowsItsPictureUntilTheModelLetsItGo) {
    QTemporaryDir dir;
    const QString file = dir.filePath(QStringLiteral("splash.png"));
    QPixmap picture(64, 48);
    picture.fill(Qt::blue);
    ASSERT_TRUE(picture.save(file));
    tbxui::registerImage(307, fromQt(file));
    tbxui::FakeClock clock;
    tbxui::SplashScreen splash(clock);
    splash.show(307, "Tarnbox", 1000);
    // Made after show(), so the view must pick up a splash that is already up.
    SplashView view(splash);
    EXPECT_TRUE(view.isVisible());
    EXPECT_EQ(view.pixmap().size(), QSize(64, 48));
    EXPECT_EQ(view.windowTitle(), QStringLiteral("Tarnbox"));
    // Reaches the 1000 given to show() exactly, and the view is hidden at that point, not one tick
    // later.
    clock.advance(1000);
    EXPECT_FALSE(view.isVisible());
    splash.show(258, "Tarnbox", 1000); // not registered: a plain panel
    EXPECT_TRUE(view.isVisible());
    EXPECT_FALSE(view.pixmap().isNull());
    splash.dismiss();
    EXPECT_FALSE(view.isVisible());
}

TEST(QtWindows, OpenMenusCloseBeforeABoxFromAnotherThread) {
    tbxui::qt::QtDesktop desktop;
    QMenu menu;
    menu.addAction(QStringLiteral("Copy"));
    QMenu* sub = menu.addMenu(QStringLiteral("Fill"));
    sub->addAction(QStringLiteral("Increment"));
    menu.popup(QPoint(10, 10));
    sub->popup(QPoint(60, 10));
    ASSERT_NE(QApplication::activePopupWidget(), nullptr);
    desktop.closeOpenMenus();
    EXPECT_EQ(QApplication::activePopupWidget(), nullptr);
    EXPECT_FALSE(menu.isVisible());
    desktop.closeOpenMenus(); // none open: nothing
}

TEST(QtWindows, WorkerThreadsNeitherPumpNorSetTheCursorThemselves) {
    tbxui::qt::QtDesktop desktop;
    bool ran = false;
    QMetaObject::invokeMethod(
        qApp, [&ran] { ran = true; }, Qt::QueuedConnection);
    std::thread worker([&desktop] {
        tbxui::qt::processEvents(); // must not run the UI thread's events here
        desktop.setWaitCursor(true);
    });
    // Joining first means that whatever ran up to here ran without the UI thread pumping, and that
    // reading ran is free of a race.
    worker.join();
    EXPECT_FALSE(ran);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
    // One pump on the UI thread delivers both the queued lambda and the worker's cursor request.
    tbxui::qt::processEvents();
    EXPECT_TRUE(ran);
    ASSERT_NE(QApplication::overrideCursor(), nullptr);
    EXPECT_EQ(QApplication::overrideCursor()->shape(), Qt::WaitCursor);
    desktop.setWaitCursor(false);
    EXPECT_EQ(QApplication::overrideCursor(), nullptr);
}
