// Long table reads of an ATM signalling card go in pieces: each piece asks for no more than the
// piece budget, gets the piece buffer's own size, and the caller's record must hold what it
// asked for.
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include <algorithm>
#include <cstring>
#include <vector>

using namespace link_test;
using namespace qvtbx;

namespace {

// Answers each read with entries numbered from the first one asked for, and a count field of
// the entries it was asked for (at most `limit` in all).
class TableCard final : public CardDriver {
public:
    using CardDriver::CardDriver;
    int32_t GetStructure(int32_t, int32_t first, int32_t count, int32_t, void* record, int32_t size,
                         int32_t) override {
        sizes.push_back(size);
        counts.push_back(count);
        auto* bytes = static_cast<uint8_t*>(record);
        const int32_t given = std::max(0, std::min({count, limit - first, (size - 4) / 16}));
        for (int32_t i = 0; i < given; ++i) {
            const auto number = static_cast<uint16_t>(first + i);
            std::memcpy(bytes + 4 + 16 * i, &number, sizeof number);
        }
        const auto brought = static_cast<uint16_t>(given);
        std::memcpy(bytes + 2, &brought, sizeof brought);
        return 0;
    }
    std::vector<int32_t> sizes;
    std::vector<int32_t> counts;
    int32_t limit = 100000;
};

class PiecewiseReadTest : public EmulatorTest {
protected:
    void SetUp() override {
        chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
        config.cards.push_back({0, 4, 'S', "Zeta490", 0, 0});
        StartEmulator(config);
        ASSERT_EQ(Link(), 1);
        LinkPort* link = CurrentLink();
        ASSERT_EQ(link->Cards().RemoveCard(0, 4), 1);
        auto driver = std::make_unique<TableCard>(0, 4, link, CM_Zeta_490);
        card = driver.get();
        ASSERT_EQ(link->Cards().AddDriver(std::move(driver)), 1);
    }
    TableCard* card = nullptr;
};

TEST_F(PiecewiseReadTest, VccTableGoesInPiecesOf127Entries) {
    std::vector<uint8_t> record(4 + 2050 * 16, 0);
    EXPECT_EQ(HTGetStructure(ATM_VCC_INFO, 0, 2050, 0, record.data(),
                             static_cast<int32_t>(record.size()), 0, 4, 0),
              1);
    ASSERT_EQ(card->counts.size(), 17u); // 16 pieces of 127 and the remaining 18
    EXPECT_EQ(card->counts.front(), 127);
    EXPECT_EQ(card->counts.back(), 18);
    for (const int32_t size : card->sizes) {
        EXPECT_EQ(size, 32804); // the piece buffer's size, not the caller's
    }
    uint16_t count = 0, last = 0;
    std::memcpy(&count, record.data() + 2, sizeof count);
    std::memcpy(&last, record.data() + 4 + 16 * 2049, sizeof last);
    EXPECT_EQ(count, 2050);
    EXPECT_EQ(last, 2049);
}

TEST_F(PiecewiseReadTest, ShortReadsRangesAndSmallRecords) {
    std::vector<uint8_t> record(4 + 2050 * 16, 0);
    const auto size = static_cast<int32_t>(record.size());
    // 100 entries fit one request.
    EXPECT_EQ(HTGetStructure(ATM_VCC_INFO, 0, 100, 0, record.data(), size, 0, 4, 0), 0);
    EXPECT_EQ(card->sizes.back(), size);
    // A piece that brings nothing ends the read: the count holds what came.
    card->limit = 300;
    EXPECT_EQ(HTGetStructure(ATM_VCC_INFO, 0, 2050, 0, record.data(), size, 0, 4, 0), 1);
    uint16_t count = 0;
    std::memcpy(&count, record.data() + 2, sizeof count);
    EXPECT_EQ(count, 300);
    const size_t asked = card->counts.size();
    EXPECT_EQ(HTGetStructure(ATM_VCC_INFO, 2051, 1, 0, record.data(), size, 0, 4, 0), -5);
    // A caller record too small for the header and the entries asked for is refused.
    EXPECT_EQ(HTGetStructure(ATM_VCC_INFO, 0, 2050, 0, record.data(), 4 + 2049 * 16, 0, 4, 0), -5);
    EXPECT_EQ(card->counts.size(), asked); // nothing was sent
}

// The PPP session search sizes its entries by the selector at offset 4 of the caller's record,
// and a piece holds as many as fit the 3036-byte budget after the 28-byte header.
TEST_F(PiecewiseReadTest, PppSearchEntriesAreSizedByTheSelector) {
    constexpr int32_t kEntries = 1600, kBudget = 3036, kHeader = 28;
    const struct {
        uint16_t selector;
        int32_t entry_size;
    } kCases[] = {{1, 1},  {4, 1},  {13, 1}, {14, 1}, {10, 2}, {11, 2}, {15, 2},
                  {12, 8}, {16, 8}, {17, 8}, {0, 4},  {5, 4},  {9, 4},  {18, 4}};
    for (const auto& c : kCases) {
        const int32_t size = kHeader + kEntries * c.entry_size;
        std::vector<uint8_t> record(static_cast<size_t>(size), 0);
        std::memcpy(record.data() + 4, &c.selector, sizeof c.selector);
        card->counts.clear();
        EXPECT_GE(
            HTGetStructure(PPP_STATUS_SEARCH_INFO, 0, kEntries, 0, record.data(), size, 0, 4, 0), 0)
            << c.selector;
        ASSERT_FALSE(card->counts.empty()) << c.selector;
        const bool whole = kEntries * c.entry_size < kBudget;
        EXPECT_EQ(card->counts.front(), whole ? kEntries : (kBudget - kHeader) / c.entry_size)
            << c.selector;
        if (!whole) {
            EXPECT_EQ(HTGetStructure(PPP_STATUS_SEARCH_INFO, 0, kEntries, 0, record.data(),
                                     size - 1, 0, 4, 0),
                      -5)
                << c.selector;
        }
    }
}

} // namespace
