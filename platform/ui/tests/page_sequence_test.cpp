#include "ui/core/sheet.h"

#include <gtest/gtest.h>

using namespace tbxui;

TEST(PageSequence, StoredTabOrdersReadBackWithTheirHiddenPages) {
    struct Case {
        const char* text;
        std::vector<int32_t> order;
        int32_t listed;
    };
    const std::vector<int32_t> all{0, 1, 2, 3};
    for (const Case& c : {
             Case{"2,0,3,1,", {2, 0, 3, 1}, 4},
             Case{"2,0,", {2, 0, 1, 3}, 2},    // pages 1 and 3 have no tab
             Case{"0,1,2,3", {0, 1, 2, 3}, 3}, // "3" has no comma after it
             Case{" 3x,1,", {3, 1, 0, 2}, 2},  // read as by atoi
             Case{"abc,2,", {0, 2, 1, 3}, 2},  // no number reads as 0
             Case{"1,4,0,", all, 4},           // out of range: everything, default order
             Case{"1,-1,", all, 4},
             Case{"1,1,2,", all, 3},              // repeated: default order, count kept
             Case{"3,2,1,0,3,", {3, 2, 1, 0}, 4}, // beyond the page count: only checked
             Case{"3,2,1,0,7,", all, 4},
             Case{"", all, 0},
         }) {
        EXPECT_EQ(parsePageSequence(c.text, 4), (PageSequence{c.order, c.listed})) << c.text;
    }
    const PageSequence missing = parsePageSequence("0,1,2,3,4,5,6,7,8,9,10,11,12", 13);
    EXPECT_EQ(missing.listed, 12); // the stored default ends without a comma
    EXPECT_EQ(missing.order.back(), 12);
}

TEST(PageSequence, WrittenInTabOrderWithHiddenPagesLeftOut) {
    struct Tab : Page {
        using Page::Page;
    };
    Tab a("Flows"), b("Cards"), c("Groups");
    Sheet sheet;
    sheet.addPage(a);
    sheet.addPage(b);
    sheet.addPage(c);
    sheet.moveTab(2, 0);
    sheet.hideTab(1);
    EXPECT_EQ(formatPageSequence(sheet.tabOrder()), "2,0,");
    const PageSequence back = parsePageSequence("2,0,", 3);
    sheet.setTabOrder({back.order.begin(), back.order.begin() + back.listed});
    EXPECT_EQ(sheet.tabOrder(), (std::vector<int32_t>{2, 0}));
}
