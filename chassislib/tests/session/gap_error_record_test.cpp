// HTGap keeps an error record like a typed-structure call: a card error of the gap command on a
// TBX-50 link reaches the error reports with the caller's port.
#include "api/error_exports.h"
#include "api/port_exports.h"
#include "api/qvtbxw32.h"
#include "cards/card_driver.h"
#include "msglink/message_link_port.h"
#include "session/call_state.h"
#include "session/link_table.h"
#include "session/nonblocking.h"
#include "tbx50_session.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace {

using namespace qvtbx;

constexpr uint16_t kGapMessage = 0x5004; // the code under which the test card sends its gap
constexpr uint16_t kBadCrc = 19;         // card error "ERROR_BAD_CRC"

constexpr char kTbx50Chassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 2011 4 00000000 00000100 00BC614E Delta-360A
)";

// A card that carries out the gap command itself, as one message to the card.
class GapMessageCard final : public CardDriver {
public:
    GapMessageCard(int32_t hub, int32_t slot, LinkPort* link, int32_t model)
        : CardDriver(hub, slot, link, model), link_(static_cast<MessageLinkPort*>(link)) {}
    int32_t UsesStructurePath(int32_t) override { return 1; }
    int32_t HandleHTCommand(int32_t port, int32_t code, void* first, void*, void*) override {
        if (code != kHtGap) {
            return -1001;
        }
        return link_->SendCardData(kGapMessage, first, 4, 0, 4, GetHub(), GetSlot(), port);
    }

private:
    MessageLinkPort* link_;
};

using GapErrorRecord = tbx50_test::EmulatorTest;

TEST_F(GapErrorRecord, CardErrorOfTheGapIsQueuedWithTheCallersPort) {
    GetErrorQueue().Clear();
    ASSERT_NO_FATAL_FAILURE(StartEmulator(kTbx50Chassis));
    ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
    auto* link = dynamic_cast<MessageLinkPort*>(CurrentLink());
    ASSERT_NE(link, nullptr);
    const int32_t model = link->Cards().GetCardModel(0, 2);
    ASSERT_GT(link->Cards().RemoveCard(0, 2), -1);
    ASSERT_EQ(link->Cards().AddDriver(std::make_unique<GapMessageCard>(0, 2, link, model)), 1);
    emulator->Tbx50().SetErrorReply(kGapMessage, {kBadCrc});

    // User slot 3 is the card's fourth port.
    EXPECT_EQ(HTGap(960, 0, 3, 0), -33);
    ASSERT_EQ(GetErrorQueue().Count(), 1);
    EXPECT_STREQ(GetErrorQueue().First()->description, "DESCRIPTION_NOT_AVAILABLE");
    BKErrorReportEntry first{};
    EXPECT_EQ(BKReportFirstError(&first), 1);
    EXPECT_EQ(first.hub, 0);
    EXPECT_EQ(first.slot, 3);
    EXPECT_EQ(first.port, 0);
    EXPECT_EQ(first.error_code, kBadCrc);
    GetErrorQueue().Clear();
}

} // namespace
