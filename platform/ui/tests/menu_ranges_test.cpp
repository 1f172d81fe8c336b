#include "ui/core/command_table.h"

#include <gtest/gtest.h>

using namespace tbxui;

namespace {

// A document's test list as the menus show it: View > Results and Run.
struct TestMenus {
    std::vector<std::string> tests;
    int32_t shown = -1;
    std::vector<CommandId> ran;

    MenuTemplate items(CommandId base) const {
        MenuTemplate out;
        for (size_t i = 0; i < tests.size(); ++i) {
            MenuItem item =
                menuCommand(base + CommandId(i), numberedMenuText(int32_t(i), tests[i]));
            item.checked = base == 45500 && int32_t(i) == shown;
            out.push_back(std::move(item));
        }
        return out;
    }
    void install(CommandTable& t) {
        t.addRange({45500, 45999, [this](CommandId id) { ran.push_back(id); },
                    [this] { return items(45500); }});
        t.addRange({1001, 1032, [this](CommandId id) { ran.push_back(id); },
                    [this] { return items(1001); }});
    }
};

std::vector<std::string> texts(const MenuTemplate& menu) {
    std::vector<std::string> out;
    for (const MenuItem& m : menu) {
        out.push_back(m.isSeparator() ? "-" : m.text);
    }
    return out;
}

} // namespace

TEST(MenuRanges, RunTimeItemsReplaceThePlaceholderEachTimeTheMenuShows) {
    CommandTable table;
    TestMenus doc;
    doc.install(table);
    table.add({32781, "Full Screen", "", [] {}, nullptr, nullptr, nullptr});
    const MenuTemplate view{menuCommand(32781, "Full Screen"), menuSeparator(),
                            menuPopup("Results", {menuCommand(45500, "(tests)")})};

    MenuTemplate shown = view;
    applyCommandStates(shown, table);
    ASSERT_EQ(shown.size(), 3u); // an empty Results pop-up keeps its place
    EXPECT_TRUE(shown[2].submenu.empty());

    doc.tests = {"Throughput", "Latency", "Frame Loss"};
    doc.shown = 1;
    shown = view;
    applyCommandStates(shown, table);
    ASSERT_EQ(shown.size(), 3u);
    EXPECT_EQ(texts(shown[2].submenu),
              (std::vector<std::string>{"&1 Throughput", "&2 Latency", "&3 Frame Loss"}));
    EXPECT_EQ(shown[2].submenu[1].id, 45501u);
    EXPECT_TRUE(shown[2].submenu[1].checked); // the fill's state is kept
    EXPECT_FALSE(shown[2].submenu[0].checked);

    doc.tests = {"Back-to-Back"}; // a smaller list leaves none of the old items behind
    shown = view;
    applyCommandStates(shown, table);
    EXPECT_EQ(texts(shown[2].submenu), (std::vector<std::string>{"&1 Back-to-Back"}));
}

TEST(MenuRanges, ARunOfRangeItemsIsReplacedWholeBetweenFixedItems) {
    CommandTable table;
    std::vector<std::string> recent{"a.tbx", "b.tbx"};
    table.addRange({57616, 57631, [](CommandId) {},
                    [&] {
                        MenuTemplate out;
                        for (size_t i = 0; i < recent.size(); ++i) {
                            out.push_back(menuCommand(57616 + CommandId(i),
                                                      numberedMenuText(int32_t(i), recent[i])));
                        }
                        return out;
                    }});
    MenuTemplate file{menuCommand(57600, "&New"), menuSeparator(),
                      menuCommand(57616, "old1"), menuCommand(57617, "old2"),
                      menuCommand(57618, "old3"), menuSeparator(),
                      menuCommand(57665, "E&xit")};
    fillMenuRanges(file, table);
    EXPECT_EQ(texts(file),
              (std::vector<std::string>{"&New", "-", "&1 a.tbx", "&2 b.tbx", "-", "E&xit"}));
}

TEST(MenuRanges, RangeCommandsRouteTheirIdAndObeyTheGuard) {
    CommandTable view;
    TestMenus doc;
    doc.tests = {"Throughput"};
    doc.install(view);
    CommandTable frame;
    frame.forwardTo(&view);
    bool connecting = false;
    frame.setGuard([&](CommandId) { return connecting; });

    EXPECT_TRUE(frame.has(1017));
    EXPECT_TRUE(frame.dispatch(1001));
    EXPECT_TRUE(frame.dispatch(45500));
    EXPECT_FALSE(frame.dispatch(1033)); // past the range
    EXPECT_EQ(doc.ran, (std::vector<CommandId>{1001, 45500}));

    connecting = true;
    EXPECT_FALSE(frame.dispatch(1001));
    MenuTemplate run{menuCommand(1001, "")};
    applyCommandStates(run, frame);
    ASSERT_EQ(run.size(), 1u);
    EXPECT_TRUE(run[0].greyed);
    EXPECT_EQ(doc.ran.size(), 2u);
}

TEST(MenuRanges, NumberedTextsStopAfterTen) {
    const std::pair<int32_t, const char*> cases[] = {
        {0, "&1 Test"}, {8, "&9 Test"}, {9, "&10 Test"}, {10, "Test"}, {31, "Test"}};
    for (const auto& [index, want] : cases) {
        EXPECT_EQ(numberedMenuText(index, "Test"), want) << index;
    }
}

TEST(MenuTemplates, LoadsByResourceIdAsACopyThatPruningDoesNotChange) {
    MenuTemplates menus;
    menus.add(740,
              {menuPopup("", {menuCommand(1, "Add"), menuSeparator(), menuCommand(2, "Delete")})});
    auto first = menus.load(740);
    ASSERT_TRUE(first.has_value());
    EXPECT_TRUE(removeMenuItem(*first, 2));
    tidySeparators(*first);
    EXPECT_EQ((*first)[0].submenu.size(), 1u);
    EXPECT_EQ(menus.load(740)->at(0).submenu.size(), 3u);
    EXPECT_FALSE(menus.load(741).has_value());
}
