#include "ui/qt/qt_text.h"
#include "ui/qt/workbook_view.h"

#include <QFontMetrics>
#include <QStyle>
#include <QTableView>

#include <gtest/gtest.h>

using namespace tbxui;
using namespace tbxui::qt;

namespace {

struct WidthCase {
    int32_t width; // 1/256 of a character
    const char* text;
};

// Columns as wide as their texts need, in characters of the standard cell font: each text is
// shown whole, its margins included, whatever font the view itself has.
constexpr WidthCase kWidthCases[] = {
    {2999, "Delta-120A"},
    {2560, "0000000000"},
    {4864, "Firmware Version"},
    {256, "8"},
};

} // namespace

TEST(QtWorkbookWidths, AColumnShowsTheCharactersItsWidthCounts) {
    Workbook book;
    book.setLastRow(1);
    book.setLastCol(static_cast<int32_t>(std::size(kWidthCases)));
    for (size_t i = 0; i < std::size(kWidthCases); ++i) {
        const auto col = static_cast<int32_t>(i + 1);
        book.setColWidth(col, kWidthCases[i].width);
        book.setTextAt(1, col, kWidthCases[i].text);
    }
    WorkbookView view(book);
    QFont small = view.font();
    small.setPointSize(7); // a view font narrower than the cells' must not narrow the columns
    view.setFont(small);
    view.refresh();

    const CellFont standard;
    QFont cellFont(toQt(standard.name));
    cellFont.setPointSizeF(standard.points);
    const QFontMetrics metrics(cellFont);
    const QTableView& table = *view.table();
    const int margins =
        2 * (table.style()->pixelMetric(QStyle::PM_FocusFrameHMargin, nullptr, &table) + 1);
    for (size_t i = 0; i < std::size(kWidthCases); ++i) {
        const QString text = toQt(kWidthCases[i].text);
        EXPECT_GE(table.columnWidth(static_cast<int>(i)),
                  metrics.horizontalAdvance(text) + margins + 1)
            << kWidthCases[i].text;
    }
}

TEST(QtWorkbookWidths, AHiddenColumnStaysHidden) {
    Workbook book;
    book.setLastRow(1);
    book.setLastCol(2);
    book.setColWidth(1, 0);
    WorkbookView view(book);
    view.refresh();
    EXPECT_EQ(view.table()->columnWidth(0), 0);
    EXPECT_GT(view.table()->columnWidth(1), 0);
}
