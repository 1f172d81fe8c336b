#include "ui/qt/qt_text.h"
#include "ui/qt/windows.h"

#include <QApplication>
#include <QDropEvent>
#include <QLabel>
#include <QMimeData>
#include <QPointer>
#include <QUrl>

#include <gtest/gtest.h>

using namespace tbxui::qt;

TEST(QtWindows, TheFirstDroppedFileOpens) {
    QWidget frame;
    std::vector<std::string> opened;
    new FileDropFilter(frame, [&](const std::string& p) { opened.push_back(p); });
    frame.show();
    QMimeData data;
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
    refused.setAccepted(false);
    QApplication::sendEvent(&frame, &refused);
    EXPECT_FALSE(refused.isAccepted());
}

TEST(QtWindows, NoticeIsShownAtOnceAndGoneWhenClosed) {
    QPointer<NoticeBox> notice = new NoticeBox("Please wait...");
    EXPECT_TRUE(notice->isVisible());
    EXPECT_EQ(notice->findChild<QLabel*>()->text(), QStringLiteral("Please wait..."));
    notice->setText("Resizing columns...");
    EXPECT_EQ(notice->findChild<QLabel*>()->text(), QStringLiteral("Resizing columns..."));
    notice->close();
    QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    EXPECT_TRUE(notice.isNull());
}
