#include "core/flow_data.h"
#include "flow_editor/ipv6_ext_records.h"
#include "records/records_fixture.h"

#include <gtest/gtest.h>

#include <cstring>
#include <vector>

namespace {

using namespace wickmere;
using namespace wickmere::flow_editor;
using Bytes = std::vector<uint8_t>;

std::unique_ptr<CFlowData> IPv6Flow(int32_t upper) {
    auto flow = std::make_unique<CFlowData>("v6", kFlowIPv6, 0, 1, 1, 1);
    flow->SetIPv6UpperProtocol(upper);
    return flow;
}

uint8_t NextOf(const ExtHeaderChain& chain, size_t position) { return chain.Record(position)[0]; }

TEST(ExtHeaderChain, InsertNamesWhatFollowsAndPointsThePreviousAtIt) {
    auto udp = IPv6Flow(kIPv6Udp);
    ExtHeaderChain chain(udp.get());
    ASSERT_TRUE(chain.InsertHeader(0, kIPv6HopByHop));
    EXPECT_EQ(udp->ChainCodes(), (Bytes{0, 17, 59}));
    EXPECT_EQ(NextOf(chain, 0), 17);

    auto bare = IPv6Flow(0);
    ExtHeaderChain empty(bare.get());
    ASSERT_TRUE(empty.InsertHeader(0, kIPv6Fragment));
    ASSERT_TRUE(empty.InsertHeader(1, kIPv6Routing));
    EXPECT_EQ(bare->ChainCodes(), (Bytes{44, 43, 59}));
    EXPECT_EQ(NextOf(empty, 0), 43);
    EXPECT_EQ(NextOf(empty, 1), 59);
    // The new Routing record starts with its one default address.
    const auto* routing = reinterpret_cast<const BKIPv6ExtRoutingHeader*>(empty.Record(1));
    EXPECT_EQ(routing->ucNumAddress, 1);
    EXPECT_EQ(routing->IPAddress[0][0], 0x20);
    EXPECT_EQ(routing->IPAddress[0][15], 0x01);

    ASSERT_TRUE(empty.RemoveHeader(0));
    EXPECT_EQ(bare->ChainCodes(), (Bytes{43, 59}));
    EXPECT_EQ(empty.Record(0), reinterpret_cast<const uint8_t*>(routing));
}

TEST(ExtHeaderChain, EditsInTheMiddleKeepEveryNextHeaderRight) {
    auto flow = IPv6Flow(kIPv6Tcp);
    ExtHeaderChain chain(flow.get());
    for (uint8_t code : {kIPv6HopByHop, kIPv6Routing, kIPv6HopByHop, kIPv6Fragment}) {
        chain.InsertHeader(chain.Headers().size(), code);
    }
    EXPECT_EQ(flow->ChainCodes(), (Bytes{0, 43, 0, 44, 6, 59}));
    auto expectLinked = [&] {
        const Bytes codes = flow->ChainCodes();
        for (size_t p = 0; p < chain.Headers().size(); ++p) {
            EXPECT_EQ(NextOf(chain, p), codes[p + 1]) << "position " << p;
        }
    };
    expectLinked();
    ASSERT_TRUE(chain.SwapHeaders(1, 2));
    EXPECT_EQ(flow->ChainCodes(), (Bytes{0, 0, 43, 44, 6, 59}));
    expectLinked();
    ASSERT_TRUE(chain.RemoveHeader(3));
    EXPECT_EQ(flow->ChainCodes(), (Bytes{0, 0, 43, 6, 59}));
    expectLinked();
    // An insert never lands behind the upper-layer header.
    ASSERT_TRUE(chain.InsertHeader(9, kIPv6Esp));
    EXPECT_EQ(flow->ChainCodes(), (Bytes{0, 0, 43, 50, 6, 59}));
    expectLinked();
    EXPECT_FALSE(chain.SwapHeaders(3, 4));
    EXPECT_FALSE(chain.RemoveHeader(4));
}

TEST(ExtHeaderChain, FlowsWithoutAFullHeadAreLeftAlone) {
    CFlowData v4("v4", kFlowUdp, 0, 1);
    ExtHeaderChain chain(&v4);
    EXPECT_FALSE(chain.InsertHeader(0, kIPv6HopByHop));
    EXPECT_EQ(chain.GetNextHeaderOf(0), 59);
    ExtHeaderChain none(nullptr);
    EXPECT_FALSE(none.InsertHeader(0, kIPv6HopByHop));
    EXPECT_TRUE(none.Headers().empty());
}

Bytes OptionBytes(const std::string& text) {
    BKIPv6ExtOptionsHeader r{};
    ExtHeaderFields f;
    f.data1 = text;
    StoreRecord(kIPv6HopByHop, f, 17, reinterpret_cast<uint8_t*>(&r));
    EXPECT_EQ(r.ucNextHeader, 17);
    EXPECT_EQ((r.ucOptionDataLength + 2) % 8, 0) << text;
    EXPECT_EQ(r.ucHeaderExtensionLength, (r.ucOptionDataLength + 2) / 8) << text;
    return Bytes(r.ucOptionData, r.ucOptionData + r.ucOptionDataLength);
}

TEST(ExtHeaderRecords, OptionsArePaddedToWholeUnits) {
    const struct {
        const char* text;
        Bytes bytes;
    } cases[] = {
        {"", {0x01, 0x04, 0, 0, 0, 0}},
        {"AA", {0xAA, 0x01, 0x03, 0, 0, 0}},
        {"ABC", {0x0A, 0xBC, 0x01, 0x02, 0, 0}},
        {"0102030405", {1, 2, 3, 4, 5, 0x00}},
        {"010203040506", {1, 2, 3, 4, 5, 6}},
        {"01020304050607", {1, 2, 3, 4, 5, 6, 7, 0x01, 0x05, 0, 0, 0, 0, 0}},
        {"0102030405060708090A0B0C0D", {1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 0x00}},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(OptionBytes(c.text), c.bytes) << c.text;
    }
}

TEST(ExtHeaderRecords, AuthenticationAndEspPadding) {
    BKIPv6ExtAuthenticationHeader auth{};
    ExtHeaderFields f = ResetFields(kIPv6Authentication);
    StoreRecord(kIPv6Authentication, f, 59, reinterpret_cast<uint8_t*>(&auth));
    EXPECT_EQ(auth.ucAuthenticationDataLength, 4);
    EXPECT_EQ(auth.ucHeaderExtensionLength, 4);
    f.data1 = "0123456789";
    f.number2 = "4294967295";
    StoreRecord(kIPv6Authentication, f, 59, reinterpret_cast<uint8_t*>(&auth));
    EXPECT_EQ(auth.ucAuthenticationDataLength, 12);
    EXPECT_EQ(auth.ulSPI, 4294967295u);
    EXPECT_EQ(ShowRecord(kIPv6Authentication, reinterpret_cast<uint8_t*>(&auth)).data1,
              "012345678900000000000000");

    BKIPv6ExtESPHeader esp{};
    ExtHeaderFields e = ResetFields(kIPv6Esp);
    e.data1 = "ABCDEF";
    e.data3 = "F";
    StoreRecord(kIPv6Esp, e, 6, reinterpret_cast<uint8_t*>(&esp));
    EXPECT_EQ(esp.ucPayloadDataLength, 3);
    EXPECT_EQ(esp.ucPaddingLength, 3);
    EXPECT_EQ(esp.ucAuthenticationDataLength, 1);
    EXPECT_EQ(esp.ucAuthenticationData[0], 0x0F);
    EXPECT_EQ(esp.ucNextHeader, 6);
}

TEST(ExtHeaderRecords, FieldsRoundTripThroughTheRecords) {
    BKIPv6ExtFragmentHeader fragment{};
    ExtHeaderFields f = ResetFields(kIPv6Fragment);
    f.number1 = "8191";
    f.number2 = "1";
    f.number3 = "123456789";
    StoreRecord(kIPv6Fragment, f, 59, reinterpret_cast<uint8_t*>(&fragment));
    EXPECT_EQ(fragment.uiFragmentOffset, 8191);
    const ExtHeaderFields shown = ShowRecord(kIPv6Fragment, reinterpret_cast<uint8_t*>(&fragment));
    EXPECT_EQ(shown.number1, "8191");
    EXPECT_EQ(shown.number2, "1");
    EXPECT_EQ(shown.number3, "123456789");

    BKIPv6ExtRoutingHeader routing{};
    routing.ucNumAddress = 4;
    routing.IPAddress[3][0] = 0xFE;
    routing.IPAddress[3][15] = 0x0A;
    ExtHeaderFields r = ResetFields(kIPv6Routing);
    r.number3 = "3";
    StoreRecord(kIPv6Routing, r, 17, reinterpret_cast<uint8_t*>(&routing));
    EXPECT_EQ(routing.ucHeaderExtensionLength, 9);
    EXPECT_EQ(routing.ucSegmentsLeft, 3);
    const ExtHeaderFields route = ShowRecord(kIPv6Routing, reinterpret_cast<uint8_t*>(&routing));
    ASSERT_EQ(route.addresses.size(), 4u);
    EXPECT_EQ(route.addresses[3], "FE00:0000:0000:0000:0000:0000:0000:000A");
    // A count from a profile beyond the record's room shows only what the record holds.
    routing.ucNumAddress = 200;
    EXPECT_EQ(ShowRecord(kIPv6Routing, reinterpret_cast<uint8_t*>(&routing)).addresses.size(),
              kRouteAddresses);
}

class ExtHeaderLength : public wickmere_test::RecordsTest {};

TEST_F(ExtHeaderLength, CountsLayerTwoFixedHeaderAndEveryNode) {
    AddPort({42, 1, 1, 1, {10, 0, 0, 2}});
    AddPort({42, 1, 1, 2, {10, 0, 1, 2}});
    auto flow = IPv6Flow(kIPv6Tcp);
    ExtHeaderChain chain(flow.get());
    chain.InsertHeader(0, kIPv6HopByHop);
    StoreRecord(kIPv6HopByHop, {}, chain.GetNextHeaderOf(0), chain.Record(0));
    EXPECT_EQ(flow->GetIPv6HeaderLength(), 14 + 40 + 8 + 20);
    chain.InsertHeader(1, kIPv6Routing);
    chain.Record(1)[3] = 4;
    EXPECT_EQ(flow->GetIPv6HeaderLength(), 82 + 72);
    chain.Record(1)[3] = 255; // a profile's count: no more than the record holds
    EXPECT_EQ(flow->GetIPv6HeaderLength(), 82 + 8 + 16 * 20);
}

} // namespace
