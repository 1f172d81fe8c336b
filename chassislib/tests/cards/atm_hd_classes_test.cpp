// The class of every iType and HT command code on the high-density ATM cards, one row each.
#include "cards/atm_hd/atm_hd_tables.h"
#include "cards/atm_hd/atm_high_density_card_driver.h"
#include "catalogue/qvtbx_constants.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using namespace qvtbx;

struct ClassRow {
    int32_t code;
    int32_t expected;
};

// Own (5) and processor (4) iTypes, then a sample of those the card does not take (0).
constexpr ClassRow kITypeRows[] = {
    {AT_PORT_CONFIG, 5},
    {AT_PORT_CONFIG_INFO, 5},
    {AT_VC_CREATE, 5},
    {AT_VC_DELETE, 5},
    {AT_VC_MODIFY, 5},
    {AT_VC_COPY, 5},
    {AT_VC_INFO, 5},
    {AT_VC_COUNTER_INFO, 5},
    {AT_STREAM_TX_COUNTER_INFO, 5},
    {AT_PORT_COUNTER_INFO, 5},
    {AT_SET_SPEED, 5},
    {AT_VC_CLIP_COUNTER_INFO, 5},
    {AT_PORT_CLIP_COUNTER_INFO, 5},
    {AT_VC_DELETE_ALL, 5},
    {AT_MOD_VC_ARRAY, 5},
    {BK_CAPTURE_SETUP, 5},
    {BK_STREAM_EXTENSION_INFO, 4},
    {L3_WRITE_STREAM_BG, 4},
    {L3_READ_STREAM_BG, 4},
    {BK_DEFINE_TARNBOX_STREAM, 4},
    {BK_DEFINE_IP_STREAM, 4},
    {BK_DEFINE_UDP_STREAM, 4},
    {BK_DEFINE_TCP_STREAM, 4},
    {BK_DEFINE_MULTI_TARNBOX_STREAM, 4},
    {BK_DEFINE_MULTI_IP_STREAM, 4},
    {BK_DEFINE_MULTI_UDP_STREAM, 4},
    {BK_DEFINE_MULTI_TCP_STREAM, 4},
    {BK_MOD_TARNBOX_STREAM, 4},
    {BK_MOD_IP_STREAM, 4},
    {BK_MOD_UDP_STREAM, 4},
    {BK_MOD_TCP_STREAM, 4},
    {BK_MOD_TARNBOX_128_STREAM, 4},
    {L3_MOD_STREAMS_ARRAY, 4},
    {L3_CAPTURE_SETUP, 4},
    {BK_DEFINE_STREAM_EXTENSION, 4},
    {BK_DEFINE_MULTI_STREAM_EXTENSION, 4},
    {BK_MOD_STREAM_EXTENSION, 4},
    {L3_DEFINE_VFD, 4},
    {L3_DEFINE_MULTI_VFD, 4},
    {L3_MOD_VFD, 4},
    {BK_DEFINE_TARNBOX_128_STREAM, 4},
    {BK_DEFINE_MULTI_TARNBOX_128_STREAM, 4},
    {L3_STREAM_128_INFO, 4},
    {BK_DEFINE_IPV6_STREAM, 4},
    {BK_DEFINE_TCP_IPV6_STREAM, 4},
    {BK_DEFINE_UDP_IPV6_STREAM, 4},
    {BK_DEFINE_MULTI_IPV6_STREAM, 4},
    {BK_DEFINE_MULTI_TCP_IPV6_STREAM, 4},
    {BK_DEFINE_MULTI_UDP_IPV6_STREAM, 4},
    {BK_MOD_IPV6_STREAM, 4},
    {BK_MOD_TCP_IPV6_STREAM, 4},
    {BK_MOD_UDP_IPV6_STREAM, 4},
    {BK_STREAM_COUNT_INFO, 4},
    {L3_STREAM_INFO, 4},
    {L3_VFD_INFO, 4},
    {L3_DEFINE_STREAM_BINDING, 4},
    {L3_MOD_STREAM_BINDING, 4},
    {L3_STREAM_BINDING_INFO, 4},
    {L3_DEFINE_MULTI_STREAM_BINDING, 4},
    {L3_CAPTURE_PACKET_DATA_INFO, 4},
    {BK_CAPTURE_STATS_INFO, 4},
    {BK_CAPTURE_DATA_INFO, 4},
    {L3_CAPTURE_STOP, 4},
    {L3_CAPTURE_START, 4},
    {BK_HIST_ACTIVE_TEST_INFO, 4},
    {BK_HIST_SEQUENCE_INFO, 4},
    {BK_HIST_LATENCY_DISTRIBUTION_INFO, 4},
    {BK_HIST_RAW_TAGS_INFO, 4},
    {BK_HIST_V2_LATENCY_INFO, 4},
    {BK_HIST_V2_LATENCY_PER_STREAM_INFO, 4},
    {BK_HIST_RAW_SIGNATURE, 4},
    {BK_HIST_COMBO_PER_STREAM, 4},
    {BK_HIST_LATENCY_OVER_TIME, 4},
    {BK_HIST_SEQUENCE_PER_STREAM, 4},
    {BK_HIST_LATENCY_DIST_PER_STREAM, 4},
    {BK_HIST_RAW_SIGNATURE_INFO, 4},
    {BK_HIST_COMBO_PER_STREAM_INFO, 4},
    {BK_HIST_LATENCY_OVER_TIME_INFO, 4},
    {BK_HIST_SEQUENCE_PER_STREAM_INFO, 4},
    {BK_HIST_LATENCY_DIST_PER_STREAM_INFO, 4},
    {BK_HIST_START, 4},
    {BK_HIST_SEQUENCE, 4},
    {BK_HIST_LATENCY_DISTRIBUTION, 4},
    {BK_HIST_RAW_TAGS, 4},
    {BK_HIST_V2_LATENCY, 4},
    {BK_HIST_V2_LATENCY_PER_STREAM, 4},
    {BK_CREATE_SUBPROCESS, 4},
    {BK_DESTROY_SUBPROCESS, 4},
    {ETH_EXTENDED_COUNTER_INFO, 4},
    {BK_QUERY_SUBPROCESS, 4},
    {BK_READ_SUBPROCESS, 4},
    {BK_WRITE_SUBPROCESS, 4},
    {BK_SIGNAL_SUBPROCESS, 4},
    {BK_FFS_INFO, 4},
    {BK_RPM_LIST_INFO, 4},
    {L2_READ_COUNTERS, 4},
    {L2_READ_RATES, 4},
    {BK_SONET_COUNTER_INFO, 4},
    {L3_CAPTURE_COUNT_INFO, 4},
    {BK_CAPTURE_COUNT_INFO, 4},
    {BK_CAPTURE_STOP, 4},
    {BK_CAPTURE_START, 4},
    {BK_CT_ENABLE_PROCESS, 4},
    {BK_CT_DISABLE_PROCESS, 4},
    {BK_CT_CONFIG_STORAGE_FILE, 4},
    {BK_CT_CLEAR_BUFFER, 4},
    {BK_CT_CONFIG_CAPTURE_PARAMS, 4},
    {BK_CT_CONFIG_CAPTURE_FILTER_PARAMS, 4},
    {BK_CT_START_CAPTURE, 4},
    {BK_CT_STOP_CAPTURE, 4},
    {BK_CT_CAPTURE_FRAME_COUNT_INFO, 4},
    {BK_CT_CAPTURE_FRAME_INFO, 4},
    {BK_PER_STREAM_COUNTER_INFO, 4},
    {BK_HIST_LATENCY_OPTION, 4},
    {BK_CT_CAPTURE_FRAME_V2_INFO, 4},
    {BK_STREAM_TYPE_INFO, 4},
    {BK_UDP_IPV6_STREAM_INFO, 4},
    {BK_TCP_IPV6_STREAM_INFO, 4},
    {BK_DOWNLOAD_FILE, 4},
    {BK_UPLOAD_FILE, 4},
    {BK_COUNTER_INFO, 4},
    {BK_COMMIT_CONFIG, 4},
    {BK_TRIGGER_CONFIG, 4},
    {BK_ALTERNATE_KEY_CONFIG, 4},
    {BK_ALTERNATE_KEY_HASH_CONFIG, 4},
    {BK_ALTERNATE_KEY_CONFIG_INFO, 4},
    {BK_ALTERNATE_KEY_HASH_CONFIG_INFO, 4},
    {BK_PROTOCOL_COUNTER_INFO, 4},
    {BK_PROTOCOL_RATE_INFO, 4},
    {BK_GET_SUBSCRIPTION, 4},
    {PPP_CONFIG, 0},
    {PPP_STATS_INFO, 0},
    {BK_PORT_TRANSMIT, 0},
    {BK_RATE_INFO, 0},
    {AT_BASE_NUM, 0},
    {0x9911, 0},
    {0, 0},
};

class ITypeClassTest : public ::testing::TestWithParam<ClassRow> {};

TEST_P(ITypeClassTest, OnlyTheFirstITypeDecides) {
    const ClassRow row = GetParam();
    EXPECT_EQ(AtmHdITypeClass(row.code), row.expected) << std::hex << row.code;
}

INSTANTIATE_TEST_SUITE_P(EveryRow, ITypeClassTest, ::testing::ValuesIn(kITypeRows));

TEST(AtmHdClassTables, HoldSixteenOwnAndOneHundredFourteenProcessorITypesOnce) {
    const auto own = AtmHdOwnITypes();
    const auto processor = AtmHdProcessorITypes();
    EXPECT_EQ(own.size(), 16u);
    EXPECT_EQ(processor.size(), 114u);
    std::set<int32_t> all(own.begin(), own.end());
    all.insert(processor.begin(), processor.end());
    EXPECT_EQ(all.size(), 130u);
}

constexpr ClassRow kCommandRows[] = {
    {86, 5},  {93, 5},  {227, 5}, {94, 4},  {101, 4}, {102, 4}, {103, 4},
    {104, 4}, {106, 4}, {114, 4}, {115, 4}, {126, 4}, {97, 0},  {82, 0},
    {144, 0}, {134, 0}, {135, 0}, {145, 0}, {230, 0}, {0, 0},
};

class HTCommandClassTest : public ::testing::TestWithParam<ClassRow> {};

TEST_P(HTCommandClassTest, ByCode) {
    const ClassRow row = GetParam();
    EXPECT_EQ(AtmHdHTCommandClass(row.code), row.expected) << row.code;
}

INSTANTIATE_TEST_SUITE_P(EveryRow, HTCommandClassTest, ::testing::ValuesIn(kCommandRows));

// The message and record size of each own iType; processor iTypes have no size here.
struct OwnRow {
    int32_t iType;
    int32_t message;
    int32_t size;
};
constexpr OwnRow kOwnRows[] = {
    {AT_PORT_CONFIG, 0x4000, 104},
    {AT_PORT_CONFIG_INFO, 0x4001, 104},
    {AT_PORT_COUNTER_INFO, 0x4003, 192},
    {AT_VC_CREATE, 0x4004, 124},
    {AT_VC_DELETE, 0x4004, 0},
    {AT_VC_MODIFY, 0x4004, 124},
    {AT_VC_DELETE_ALL, 0x4004, 0},
    {AT_VC_INFO, 0x4005, 124},
    {AT_VC_COPY, 0x4006, 124},
    {AT_VC_COUNTER_INFO, 0x4007, 104},
    {AT_STREAM_TX_COUNTER_INFO, 0x4008, 72},
    {AT_MOD_VC_ARRAY, 0x400E, 32804},
    {AT_VC_CLIP_COUNTER_INFO, 0x4155, 96},
    {AT_PORT_CLIP_COUNTER_INFO, 0x4156, 128},
    {AT_SET_SPEED, 0x0726, 2},
    {BK_CAPTURE_SETUP, 0x1058, 68},
};

class OwnITypeTest : public ::testing::TestWithParam<OwnRow> {};

TEST_P(OwnITypeTest, MessageAndRecordSize) {
    const OwnRow row = GetParam();
    const auto code = AtmHdMessageCode(row.iType);
    ASSERT_TRUE(code.has_value());
    EXPECT_EQ(*code, row.message);
    EXPECT_EQ(AtmHdRecordSize(row.iType), row.size);
}

INSTANTIATE_TEST_SUITE_P(EveryRow, OwnITypeTest, ::testing::ValuesIn(kOwnRows));

TEST(AtmHdClassTables, ProcessorITypesHaveNoSizeOrMessageOfTheCard) {
    for (int32_t iType : AtmHdProcessorITypes()) {
        EXPECT_EQ(AtmHdRecordSize(iType), 0) << std::hex << iType;
        EXPECT_FALSE(AtmHdMessageCode(iType).has_value()) << std::hex << iType;
    }
}

} // namespace
