#include "benchgui/mainwin/input_filters.h"

#include "ui/core/desktop.h"

#include <gtest/gtest.h>

namespace benchgui {
namespace {

using namespace tbxui;

constexpr ControlId kBox = 1;
constexpr ControlId kList = 2;

struct Filters : ::testing::Test {
    Filters() {
        controls.add(kBox, ControlKind::Edit);
        controls.add(kList, ControlKind::List);
        installDesktop(&desk);
    }
    ~Filters() override { installDesktop(nullptr); }
    ControlSet controls{Regime::Forms};
    MemoryDesktop desk;
};

constexpr int32_t kBackspace = 8;
constexpr int32_t kKeyA = 65;
constexpr int32_t kKeyF = 70;
constexpr int32_t kKeyG = 71;
constexpr int32_t kKeypad0 = 96;
constexpr int32_t kKeypadPlus = 107;
constexpr int32_t kKeypadMinus = 109;
constexpr int32_t kKeypadPoint = 110;
constexpr int32_t kComma = 188;
constexpr int32_t kPeriod = 190;

TEST_F(Filters, EachFilterTakesItsKeysLocksAndBeepsOnTheOthers) {
    using Filter = bool (*)(int32_t, int32_t, ControlSet&, ControlId);
    const struct {
        const char* name;
        Filter filter;
        std::vector<int32_t> taken;
        std::vector<int32_t> refused;
    } cases[] = {
        {"digit", FilterDigitKey, {kBackspace, '0', '9', kKeypad0}, {kKeyA, kPeriod, kComma}},
        {"hex", FilterHexKey, {kBackspace, kKeyA, kKeyF, kKeypad0}, {kKeyG, kPeriod}},
        {"IP", FilterIPKey, {kBackspace, kComma, kPeriod, '5'}, {kKeyA, kKeypadPoint}},
        {"decimal",
         FilterDecimalKey,
         {kKeypadPlus, kKeypadMinus, kKeypadPoint, kPeriod},
         {kComma, kKeyA}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        for (const int32_t key : c.refused) {
            const size_t beeps = desk.beeps.size();
            EXPECT_FALSE(c.filter(key, 0, controls, kBox)) << key;
            EXPECT_TRUE(controls.isLocked(kBox));
            EXPECT_EQ(desk.beeps.size(), beeps + 1);
        }
        for (const int32_t key : c.taken) {
            EXPECT_TRUE(c.filter(key, 0, controls, kBox)) << key;
            EXPECT_FALSE(controls.isLocked(kBox));
        }
    }
}

TEST_F(Filters, AddressBoxesStoreAndShowTheStoredForm) {
    ModuleData data;
    ScriptedPrompt prompts;
    controls.setText(kBox, "10,0,0,1");
    StoreIPAddressBox(data, {}, controls, kBox, 1, true, prompts);
    EXPECT_EQ(controls.text(kBox), "010.000.000.001");
    controls.setText(kBox, "1.2.3");
    prompts.answer(IDOK);
    StoreIPAddressBox(data, {}, controls, kBox, 1, true, prompts);
    EXPECT_EQ(prompts.asked.at(0).text, "Wrong IP address format! (255.255.255.255)");
    EXPECT_EQ(prompts.asked.at(0).type, MB_ICONSTOP);
    EXPECT_EQ(controls.text(kBox), "1.2.3");
    EXPECT_EQ(controls.focus(), kBox);
    EXPECT_EQ(data.PortTable[0].IPSourceAddr[0], 10);
    controls.setText(kBox, "ABC");
    StoreIPXNetworkBox(data, controls, kBox, 1, false);
    EXPECT_EQ(controls.text(kBox), "00000ABC");
    SelectAllText(controls, kBox);
    EXPECT_EQ(controls.state(kBox).selLength, 8);
}

TEST_F(Filters, ListLookUpsByItemData) {
    controls.addItem(kList, "a", 5);
    controls.addItem(kList, "b", 7);
    controls.addItem(kList, "c", 5);
    EXPECT_TRUE(ListHasItemData(7, controls, kList));
    EXPECT_FALSE(ListHasItemData(6, controls, kList));
    RemoveListItemData(5, controls, kList);
    ASSERT_EQ(controls.itemCount(kList), 2);
    EXPECT_EQ(controls.itemText(kList, 0), "b");
    RemoveListItemData(9, controls, kList);
    EXPECT_EQ(controls.itemCount(kList), 2);
}

} // namespace
} // namespace benchgui
