#include "cardsvc/brannock.h"
#include "cardsvc/cardsvc.h"
#include "cardsvc/host.h"
#include "cardsvc/observe.h"
#include "temp_root.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

TEST(SwapData, ConvertsWidthsTwoAndFourAndLeavesOthers) {
    // widths 4, 2, 1, 12, 2
    std::uint8_t rec[21] = {0x01, 0x02, 0x03, 0x04, 0xA0, 0xB0, 0x7F, 1,  2,    3,   4,
                            5,    6,    7,    8,    9,    10,   11,   12, 0x12, 0x34};
    const std::uint16_t desc[] = {5, 4, 2, 1, 12, 2};
    ASSERT_EQ(0, swap_data(rec, sizeof rec, desc));
    std::uint32_t w;
    std::memcpy(&w, rec, 4);
    EXPECT_EQ(0x01020304u, w);
    std::uint16_t s;
    std::memcpy(&s, rec + 4, 2);
    EXPECT_EQ(0xA0B0u, s);
    EXPECT_EQ(0x7F, rec[6]);
    EXPECT_EQ(1, rec[7]);
    EXPECT_EQ(12, rec[18]);
    std::memcpy(&s, rec + 19, 2);
    EXPECT_EQ(0x1234u, s);
    // Converting back restores network order.
    ASSERT_EQ(0, swap_data(rec, sizeof rec, desc));
    EXPECT_EQ(0x01, rec[0]);
    EXPECT_EQ(0x12, rec[19]);
}

TEST(SwapData, RefusesDescriptorLongerThanRecord) {
    std::uint8_t rec[5] = {};
    const std::uint16_t desc[] = {2, 4, 2};
    EXPECT_EQ(-1, swap_data(rec, sizeof rec, desc));
}

TEST(MultiSegment, InputAssemblesSegmentsAndRefusesOverrun) {
    init_multi_seg(2);
    std::uint8_t a[3] = {1, 2, 3}, b[2] = {4, 5};
    ipc_msg_hdr_t hdr{0xC205, 1, 3};
    ipc_env_t env{&hdr, a, 0, 1, 5};
    EXPECT_EQ(1, load_multi_seg_input(&env, 1));
    hdr.len = 2;
    env = {&hdr, b, 0, 0, 5};
    EXPECT_EQ(2, load_multi_seg_input(&env, 1));
    ASSERT_EQ(5u, get_multi_seg_input_data_length(1));
    EXPECT_EQ(0, std::memcmp(get_multi_seg_input_data_buffer(1), "\1\2\3\4\5", 5));
    release_multi_seg_input_buffer(1);
    EXPECT_EQ(nullptr, get_multi_seg_input_data_buffer(1));

    // A segment that goes beyond the announced total fails and leaves nothing behind.
    hdr.len = 3;
    env = {&hdr, a, 0, 1, 4};
    EXPECT_EQ(1, load_multi_seg_input(&env, 0));
    env = {&hdr, a, 0, 0, 4};
    EXPECT_EQ(-1, load_multi_seg_input(&env, 0));
    EXPECT_EQ(0u, get_multi_seg_input_data_length(0));
    EXPECT_EQ(-1, load_multi_seg_input(&env, 2)); // no such port
    term_multi_seg();
}

TEST(MultiSegment, OutputIsSentInSegmentsAndStartsZeroed) {
    init_multi_seg(1);
    ASSERT_EQ(0, init_multi_seg_output(2500, 0xC243, 0));
    std::uint8_t* out = get_multi_seg_output_data_buffer(0);
    ASSERT_NE(nullptr, out);
    EXPECT_EQ(0, out[2499]);
    out[0] = 0xAA;
    out[2499] = 0xBB;
    ipc_reply_hdr_t hdr{};
    std::vector<std::uint8_t> data(1024);
    ipc_reply_t reply{&hdr, data.data(), 1024};
    std::vector<std::uint8_t> got;
    int sends = 0;
    do {
        ASSERT_EQ(0, send_multi_seg_output_data(nullptr, &reply, 0));
        got.insert(got.end(), data.begin(), data.begin() + hdr.len);
        ++sends;
    } while (hdr.more);
    EXPECT_EQ(3, sends);
    ASSERT_EQ(2500u, got.size());
    EXPECT_EQ(0xAA, got[0]);
    EXPECT_EQ(0xBB, got[2499]);
    EXPECT_EQ(2500u, hdr.total_len);
    EXPECT_EQ(-1, send_multi_seg_output_data(nullptr, &reply, 0)); // nothing left to send
    term_multi_seg();
}

namespace {
struct Key {
    std::uint32_t a, b;
};
std::uint32_t HashB(std::uint32_t buckets, const void* k) {
    return static_cast<const Key*>(k)->b % buckets;
}
int CmpKey(const void* x, const void* y) {
    auto* p = static_cast<const Key*>(x);
    auto* q = static_cast<const Key*>(y);
    return p->a == q->a && p->b == q->b ? 0 : 1;
}
} // namespace

TEST(HashTable, InsertSearchRemoveThroughCallerFunctions) {
    hash_table_t* t = nullptr;
    ASSERT_EQ(0, hash_create(5, HashB, CmpKey, &t));
    Key k1{1, 12}, k2{2, 12}; // same bucket
    int v1 = 1, v2 = 2;
    hash_entry_t *e1 = nullptr, *e2 = nullptr;
    ASSERT_EQ(0, hash_insert(t, &k1, &v1, &e1));
    ASSERT_EQ(0, hash_insert(t, &k2, &v2, &e2));
    void* found = nullptr;
    ASSERT_EQ(0, hash_search(t, nullptr, &k2, &found));
    EXPECT_EQ(&v2, found);
    ASSERT_EQ(0, hash_remove(t, e1));
    EXPECT_EQ(-1, hash_search(t, nullptr, &k1, &found));
    EXPECT_EQ(0, hash_search(t, nullptr, &k2, &found));
    EXPECT_EQ(0, hash_destroy(t));
}

TEST(CardData, DescriptionInterfacesAndStreams) {
    TempRoot root;
    cardsvc::CardDescription desc;
    desc.portCount = 3;
    desc.intfPrefix = "ixp";
    desc.linkType = 1;
    desc.streamLimit = 16;
    desc.firstIfIndex = 7;
    ASSERT_TRUE(cardsvc::PrepareCardRoot(root.Path(), desc));
    cardsvc::UseCardRoot(root.Path());

    card_data_t data{};
    ASSERT_EQ(0, card_get_data(&data));
    EXPECT_EQ(3u, data.port_cnt);
    EXPECT_STREQ("ixp", data.intf_prefix);
    EXPECT_EQ(1u, data.link_type);
    EXPECT_EQ(16u, data.stream_limit);

    std::uint32_t index = 0;
    EXPECT_EQ(0, card_query_intf_index("ixp2", &index));
    EXPECT_EQ(9u, index);
    EXPECT_EQ(-1, card_query_intf_index("ixp3", &index));
    EXPECT_EQ(-1, card_query_intf_index("ixp/../x", &index));

    const std::uint8_t addr[4] = {10, 0, 0, 1}, bcast[4] = {10, 0, 0, 255},
                       mask[4] = {255, 255, 255, 0};
    ASSERT_EQ(0, card_config_intf("ixp1", addr, bcast, mask));
    auto cfg = cardsvc::ReadInterfaceConfig(root.Path(), "ixp1");
    ASSERT_TRUE(cfg);
    EXPECT_EQ(255, cfg->broadcast[3]);

    // A payload written by the host is read by the engine; the engine's rewrite reaches the host.
    cardsvc::StreamTable table(root.Path(), 2);
    const std::vector<std::uint8_t> frame = {0xDE, 0xAD, 0xBE, 0xEF};
    ASSERT_TRUE(table.Write(15, frame));
    str_tx_engine_t engine = -1;
    ASSERT_EQ(0, str_tx_init("/dev/txe2", &engine));
    std::uint8_t buf[128];
    std::uint32_t len = 128;
    ASSERT_EQ(0, str_tx_pyld_query(engine, 15, buf, &len));
    ASSERT_EQ(4u, len);
    buf[0] = 0x11;
    ASSERT_EQ(0, str_tx_pyld_config(engine, 15, buf, len));
    EXPECT_EQ(0x11, table.Read(15)->at(0));
    EXPECT_EQ(-1, str_tx_pyld_query(engine, 16, buf, &len)); // beyond the stream limit
    EXPECT_EQ(-1, str_tx_pyld_config(engine, 0, buf, 129));
    EXPECT_EQ(-1, str_tx_init("/dev/txe9", &engine));

    char path[256];
    ASSERT_EQ(0, card_root_path("/usr/tmp/mplsconf.txt", path, sizeof path));
    EXPECT_EQ(root.Path() + "/usr/tmp/mplsconf.txt", path);
    cardsvc::UseCardRoot("");
}

TEST(Addresses, Conversions) {
    const std::uint8_t b[4] = {192, 168, 1, 2};
    EXPECT_EQ(0xC0A80102u, ip_uchar_to_ulong(b));
    std::uint8_t out[4];
    ip_ulong_to_uchar(0x0A000001u, out);
    EXPECT_EQ(10, out[0]);
    EXPECT_EQ(1, out[3]);
    EXPECT_EQ(0xFFFFFF00u, bitmask_to_netmask(24));
    EXPECT_EQ(0u, bitmask_to_netmask(0));
    EXPECT_EQ(24u, netmask_to_bitmask(0xFFFFFF00u));
}

TEST(Debug, LastErrorKeptOnlyForFilteredClasses) {
    set_last_error_filter(0x40000);
    set_last_error_msg(0x40000, "unit:1", "first %d\n", 1);
    set_last_error_msg(0x2, "unit:2", "detail\n");
    char text[64];
    ASSERT_EQ(0, get_last_error_msg(text, sizeof text));
    EXPECT_STREQ("unit:1: first 1\n", text);

    std::vector<std::pair<std::uint32_t, std::string>> seen;
    cardsvc::SetDebugObserver(
        [&](std::uint32_t cls, const std::string& t) { seen.emplace_back(cls, t); });
    lib_debug_flags_set(0);
    lib_debug_printf(0x4000, "u:3", "teardown %s\n", "x");
    cardsvc::SetDebugObserver({});
    ASSERT_EQ(1u, seen.size());
    EXPECT_EQ(0x4000u, seen[0].first);
    EXPECT_EQ("teardown x\n", seen[0].second);
}
