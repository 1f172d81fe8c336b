#include "ui/core/sheet.h"

#include <gtest/gtest.h>

using namespace tbxui;

TEST(SheetSizing, TabsReachTheEdgesAndPagesKeepTheirInset) {
    const TabRect tabs{7, 7, 300, 200};
    const TabRect page{12, 34, 290, 190};
    struct Row {
        int32_t cx;
        int32_t cy;
        int32_t inset;
        TabRect page;
    };
    for (const Row& r : {Row{640, 480, 10, {12, 34, 630, 470}}, // main set-up sheet
                         Row{640, 480, 5, {12, 34, 635, 475}},  // flow sheet
                         Row{15, 20, 10, {12, 34, 12, 34}}}) {  // too small: no negative size
        SCOPED_TRACE(r.inset);
        EXPECT_EQ(fitPage(page, r.cx, r.cy, r.inset), r.page);
    }
    EXPECT_EQ(fitTabControl(tabs, 640, 480), (TabRect{7, 7, 640, 480}));
}

TEST(SheetSizing, ANestedSheetTakesTheFramesWidthAndItsOwnHeight) {
    EXPECT_EQ(nestedSheetRect({8, 40, 408, 90}, 260), (TabRect{8, 40, 408, 300}));
}
