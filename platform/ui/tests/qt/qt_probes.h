// What the Qt view tests read off and do to widgets: the items a menu shows, a tab dragged with
// the mouse, the pages of a printed PDF file.
#pragma once

#include "ui/core/command_table.h"

#include <QAction>
#include <QApplication>
#include <QByteArray>
#include <QFile>
#include <QMenu>
#include <QMouseEvent>
#include <QStringList>
#include <QTabBar>
#include <QTest>

namespace tbxui::test {

// The visible items of a menu as "text" or "text (greyed)", separators as "-".
inline QStringList shownItems(const QMenu& menu) {
    QStringList out;
    for (QAction* a : menu.actions()) {
        if (a->isVisible()) {
            out << (a->isSeparator() ? QStringLiteral("-")
                    : a->isEnabled() ? a->text()
                                     : a->text() + QStringLiteral(" (greyed)"));
        }
    }
    return out;
}

// The visible item of a menu that carries the command.
inline QAction* actionOf(const QMenu& menu, CommandId id) {
    for (QAction* a : menu.actions()) {
        if (a->isVisible() && a->data().toUInt() == id) {
            return a;
        }
    }
    return nullptr;
}

// Presses the left button at one point of a tab bar, moves there with it held and releases it
// at the other.
inline void dragTab(QTabBar& bar, const QPoint& from, const QPoint& to) {
    QTest::mousePress(&bar, Qt::LeftButton, {}, from);
    QMouseEvent move(QEvent::MouseMove, QPointF(to), bar.mapToGlobal(QPointF(to)), Qt::NoButton,
                     Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(&bar, &move);
    QTest::mouseRelease(&bar, Qt::LeftButton, {}, to);
}

// The number of pages in a PDF file; -1 when it cannot be read.
inline int pdfPages(const QString& path) {
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        return -1;
    }
    const QByteArray pdf = file.readAll();
    return int(pdf.count("/Type /Page\n") + pdf.count("/Type /Page "));
}

} // namespace tbxui::test
