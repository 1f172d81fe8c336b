// The version sheets of the card information dialog on ports that discovery found on an emulated
// chassis: each card's version words as the chassis file sets them, and on every sheet a card
// whose version read fails with empty extra cells (never the card's before it).
#include "connkit/form_card_version.h"
#include "connkit/port_list.h"
#include "connkit/tarnbox_list.h"
#include "emulator_fixture.h"

namespace com = tbx::com;
using namespace connkit;

namespace {

constexpr int32_t kGigaSheet = 2;

class CardInfoEmulatorTest : public connkit_test::EmulatorTest {};

TEST_F(CardInfoEmulatorTest, GigabitVersionsComeFromEachCard) {
    auto& chassis = Start(ChassisFile("card-versions.chassis"));
    const com::Ref<ITarnboxList> list = com::makeObject<TarnboxList>();
    list->Add(Connection(chassis, "Lab"));
    ASSERT_TRUE(list->ConnectAllEx(0)) << list->getFailedString();
    const com::Ref<IPortList> ports = com::makeObject<PortList>();
    ports->RealizePorts(list);
    FormCardVersion form;
    form.setPorts(ports);
    form.setBTXList(list);
    form.show();
    tbxui::Workbook& book = form.book();
    book.setCurrentSheet(kGigaSheet);
    ASSERT_EQ(form.rowCount(kGigaSheet), 3);
    const struct {
        const char* slot;
        std::vector<std::string> extra;
    } rows[] = {
        {"4", {"V 3.05", "V 0.00", "V -2.50", "V 0.01", "V 123.45"}},
        {"5", {"V 4.10", "V 4.20", "V 4.30", "V 4.40", "V 4.50"}},
        {"6", {"", "", "", "", ""}},
    };
    for (int32_t r = 1; r <= 3; ++r) {
        EXPECT_EQ(book.textAt(r, 2), rows[r - 1].slot);
        std::vector<std::string> extra;
        for (int32_t col = 6; col <= 10; ++col) {
            extra.push_back(book.textAt(r, col));
        }
        EXPECT_EQ(extra, rows[r - 1].extra) << "row " << r;
    }
    // The other sheets with extra columns: the first card's values, the second card's read fails.
    const struct {
        int32_t sheet;
        std::vector<std::string> first;
    } sheets[] = {
        {3, {"V 1.01", "V 1.02", "V 1.03", "V 1.04", "V 1.05"}},
        {4, {"V 2.10", "V 3.20"}},
        {6, {"V 1.50", "V -2.60"}},
    };
    for (const auto& k : sheets) {
        book.setCurrentSheet(k.sheet);
        EXPECT_EQ(form.rowCount(k.sheet), 2) << k.sheet;
        std::vector<std::string> first, second;
        for (int32_t col = 6; col < 6 + int32_t(k.first.size()); ++col) {
            first.push_back(book.textAt(1, col));
            second.push_back(book.textAt(2, col));
        }
        EXPECT_EQ(first, k.first) << k.sheet;
        EXPECT_EQ(second, std::vector<std::string>(k.first.size())) << k.sheet;
    }
    EXPECT_EQ(form.rowCount(1), 1);
    book.setCurrentSheet(1);
    EXPECT_EQ(book.textAt(1, 3), "00040640");
    form.unload(tbxui::UnloadMode::Code);
}

} // namespace
