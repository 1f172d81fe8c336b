// The multi-layer Ethernet card driver: what it keeps of the stream family, what it refuses,
// and how it reads long capture and histogram tables piece by piece.
#include "cards/ethernet/multi_layer_card_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/link_table.h"

#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <vector>

namespace {

using link_test::EmulatorTest;

class MultiLayerTest : public EmulatorTest {
protected:
    void SetUp() override {
        StartEmulator(link_test::ChassisWithMultiLayerCard());
        ASSERT_GT(Link(), 0);
        link = qvtbx::CurrentLink();
    }
    qvtbx::LinkPort* link = nullptr;
};

// A multi-layer card whose card commands and reads are recorded and answered here: a capture of
// `captured` frames, histogram pieces that bring `per_read` bytes.
class RecordingCard final : public qvtbx::MultiLayerCardDriver {
public:
    using MultiLayerCardDriver::MultiLayerCardDriver;
    struct Call {
        int32_t iType;
        int32_t iType2;
        int32_t iType3;
        int32_t size;
        bool operator==(const Call&) const = default;
    };
    int32_t SetCommand(int32_t, int32_t, int32_t, int32_t, void*, int32_t) override { return 0; }
    int32_t ReceiveStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t, void* record,
                             int32_t size, int32_t) override {
        reads.push_back({iType1, iType2, iType3, size});
        if (iType1 == L3_CAPTURE_COUNT_INFO) {
            std::memcpy(record, &captured, sizeof captured);
            return 0;
        }
        return iType1 == BK_HIST_RAW_SIGNATURE_INFO ? std::min(size, per_read) : size;
    }
    int32_t GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                             int32_t iType4) override {
        return iType1 == BK_HIST_RAW_SIGNATURE_INFO
                   ? 16
                   : MultiLayerCardDriver::GetStructureSize(iType1, iType2, iType3, iType4);
    }
    int32_t GetWireItemSize(int32_t, int32_t, int32_t, int32_t) override { return 1000; }

    uint32_t captured = 0;
    int32_t per_read = 1 << 30;
    std::vector<Call> reads;
};

TEST_F(MultiLayerTest, CaptureEntriesAreReadOneByOneUpToWhatTheCaptureHolds) {
    RecordingCard card(0, 9, link, CM_Kappa_430);
    card.captured = 50;
    std::vector<uint8_t> entries(200 * 12);
    EXPECT_EQ(card.GetStructure(FST_CAPTURE_INFO, 10, 200, 0, entries.data(),
                                static_cast<int32_t>(entries.size()), 0),
              40 * 12);
    ASSERT_EQ(card.reads.size(), 41u) << "the count, then 40 single entries";
    EXPECT_EQ(card.reads.front(), (RecordingCard::Call{L3_CAPTURE_COUNT_INFO, 0, 0, 4}));
    EXPECT_EQ(card.reads[1], (RecordingCard::Call{FST_CAPTURE_INFO, 10, 1, 12}));
    EXPECT_EQ(card.reads.back(), (RecordingCard::Call{FST_CAPTURE_INFO, 49, 1, 12}));

    // A capture that holds more than one reply's 96 entries is read 96 entries at a time.
    card.reads.clear();
    card.captured = 500;
    EXPECT_EQ(card.GetStructure(FST_CAPTURE_INFO, 0, 200, 0, entries.data(),
                                static_cast<int32_t>(entries.size()), 0),
              96 * 12);
    EXPECT_EQ(card.reads.back(), (RecordingCard::Call{FST_CAPTURE_INFO, 95, 1, 12}));
    card.captured = 50;

    card.reads.clear();
    std::vector<uint8_t> small(3 * 12);
    EXPECT_EQ(card.GetStructure(FST_CAPTURE_INFO, 0, 200, 0, small.data(), 36, 0), 36)
        << "no more entries than the caller's record holds";

    card.reads.clear();
    card.captured = 100;
    std::vector<uint8_t> stats(440);
    EXPECT_EQ(card.GetStructure(BK_CAPTURE_STATS_INFO, 0, 0, 0, stats.data(), 440, 0), 440);
    ASSERT_EQ(card.reads.size(), 11u) << "the count, then at most 10 records";
    EXPECT_EQ(card.reads.back(), (RecordingCard::Call{BK_CAPTURE_STATS_INFO, 9, 1, 44}));
}

TEST_F(MultiLayerTest, SignatureHistogramsAreReadInPiecesAndNeverLoop) {
    RecordingCard card(0, 9, link, CM_Kappa_430);
    std::vector<uint8_t> table(30 * 16);
    EXPECT_EQ(card.GetStructure(BK_HIST_RAW_SIGNATURE_INFO, 0, 0, 0, table.data(), 480, 0), 480);
    EXPECT_EQ(card.reads, (std::vector<RecordingCard::Call>{
                              {BK_HIST_RAW_SIGNATURE_INFO, 0, 0, 12 * 16},
                              {BK_HIST_RAW_SIGNATURE_INFO, 12, 0, 12 * 16},
                              {BK_HIST_RAW_SIGNATURE_INFO, 24, 0, 6 * 16},
                          }));
    card.reads.clear();
    card.per_read = 0;
    EXPECT_EQ(card.GetStructure(BK_HIST_RAW_SIGNATURE_INFO, 0, 0, 0, table.data(), 480, 0), -34)
        << "a piece without a record ends the read";
    EXPECT_EQ(card.reads.size(), 1u);
}

TEST_F(MultiLayerTest, StreamStructuresStayAndCaptureStructuresAreRefused) {
    qvtbx::Kappa430Card card(0, 9, link, CM_Kappa_430);
    EXPECT_EQ(card.GetIndexLimit(), 12800u);
    uint8_t body[2060] = {};
    uint8_t record[8] = {1, 2, 3, 4, 5, 6, 7, 8};
    int32_t length = 0;
    for (int32_t iType : std::array<int32_t, 6>{FST_VLAN, FST_CONTROL_AUX, ETH_TRANSMIT,
                                                ETH_SET_SPEED, ETH_LINK_INIT, BK_TRIGGER_CONFIG}) {
        EXPECT_EQ(card.EncodeStructure(&length, body, record, 8, iType, 0, 0, 0), 8) << iType;
        EXPECT_EQ(std::memcmp(body, record, 8), 0);
    }
    for (int32_t iType : std::array<int32_t, 3>{FST_CAPTURE_PARAMS, FST_CAPTURE_COUNT_INFO,
                                                FST_CAPTURE_DATA_INFO}) {
        EXPECT_EQ(card.EncodeStructure(&length, body, record, 8, iType, 0, 0, 0), -13) << iType;
        EXPECT_EQ(card.SendStructure(iType, 0, 0, 0, record, 8, 0), -13) << iType;
    }
    EXPECT_EQ(card.GetStructureSize(FST_ALTERNATE_TX, 0, 0, 0), 2060);
    EXPECT_EQ(card.GetStructureSize(ETH_READ_MII_INFO, 0, 0, 0), 6);
}

} // namespace
