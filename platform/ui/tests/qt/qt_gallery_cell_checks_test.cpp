// The gallery's check of table cells too narrow for their texts.
#include "ui/qt/gallery.h"

#include <QApplication>
#include <QTableWidget>
#include <QVBoxLayout>

#include <gtest/gtest.h>

using namespace tbxui::qt;

TEST(GalleryCellChecks, ACellNarrowerThanItsTextIsAFault) {
    struct Case {
        const char* text;
        int columnWidth;
        bool cut;
    };
    const Case cases[] = {
        {"Delta-120A", 30, true},
        {"Delta-120A", 200, false},
        {"", 5, false},
    };
    for (const Case& tc : cases) {
        SCOPED_TRACE(std::string(tc.text) + " in " + std::to_string(tc.columnWidth));
        QWidget window;
        auto* layout = new QVBoxLayout(&window);
        auto* table = new QTableWidget(1, 1, &window);
        table->setObjectName("F1Book1");
        table->setItem(0, 0, new QTableWidgetItem(QString::fromUtf8(tc.text)));
        table->setColumnWidth(0, tc.columnWidth);
        layout->addWidget(table);
        window.resize(300, 150);
        window.show();
        QCoreApplication::processEvents();
        const std::vector<std::string> faults = layoutFaults(window, nullptr);
        const bool cut = std::ranges::any_of(faults, [](const std::string& f) {
            return f.find("F1Book1 cuts the text") != std::string::npos;
        });
        EXPECT_EQ(cut, tc.cut);
    }
}
