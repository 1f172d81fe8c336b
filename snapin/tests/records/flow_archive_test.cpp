#include "core/flow_collection.h"
#include "core/flow_data.h"
#include "records_fixture.h"

#include <gtest/gtest.h>

#include <functional>

namespace {

using wickmere::ArchiveError;
using wickmere::CFlowData;
using wickmere_test::ArchiveFile;
using wickmere_test::Bytes;
using wickmere_test::ByteWriter;

constexpr int32_t kNewest = wickmere::ArchiveCodec::kNewestVersion;

class FlowArchive : public wickmere_test::RecordsTest {
protected:
    ArchiveFile File() { return ArchiveFile(dir_ / "flow.arc"); }

    Bytes StoreFlow(CFlowData& flow) {
        return File().Store([&flow](wickmere::ArchiveCodec& c) { flow.Serialize(c); });
    }
    std::unique_ptr<CFlowData> LoadFlow(const Bytes& bytes, int32_t version) {
        auto flow = std::make_unique<CFlowData>();
        File().Load(bytes, version, [&flow](wickmere::ArchiveCodec& c) { flow->Serialize(c); });
        return flow;
    }
};

// Rows 1 to 16 of a new flow of the type without IMIX, on ports 0 and 1.
ByteWriter Head(const std::string& name, int32_t type, int32_t frameLength = 124,
                uint32_t ipv6 = 0) {
    ByteWriter w;
    w.text(name).u32(0).i32(type).u32(ipv6).u32(ipv6);
    for (int i = 0; i < 4; ++i) {
        w.i32(-1);
    }
    w.i32(0).i32(1);
    for (int i = 0; i < 16; ++i) {
        w.u32(0);
    }
    w.u32(0).u8(0).u8(0).u32(0).u32(2).i32(frameLength).u32(1).i32(0).f32(-1.0f);
    return w;
}

// Rows 30 to 46 of a new flow, with the custom part's row 42 when the flow has one.
void Tail(ByteWriter& w, bool stackRow = false, const Bytes& customRow = {}) {
    w.i32(-1).i32(1).i32(0);
    w.u8(1).i32(-1).u8(0).u8(1).u8(64);
    for (int i = 0; i < 5; ++i) {
        w.i32(0);
    }
    w.text("").i32(1).i32(4096).i32(4096).i32(2).i32(1).i32(1);
    if (stackRow) {
        w.u32(0);
    }
    w.raw(customRow);
    w.u8(2).u8(2).u8(0).u8(0).u8(1).u8(0).u8(0);
}

TEST_F(FlowArchive, UdpFlowIsStoredAsTheRowsSay) {
    CFlowData flow("U1", 1003, 0, 1);
    *flow.GetUdpHeader().source = 1000;
    *flow.GetUdpHeader().destination = 2000;
    ByteWriter w = Head("U1", 1003);
    const std::string zeroMac = "000000000000";
    w.text(zeroMac).text(zeroMac).text(zeroMac).text(zeroMac);
    w.text("192085084003").text("192085084003").u8(64).u8(0).i32(0).i32(0).i32(0);
    w.u16(1000).u16(2000).u16(0);
    Tail(w);
    const Bytes stored = StoreFlow(flow);
    EXPECT_EQ(stored, w.bytes);
    auto loaded = LoadFlow(stored, kNewest);
    EXPECT_EQ(loaded->GetFlowType(), 1003);
    EXPECT_EQ(*loaded->GetUdpHeader().destination, 2000);
    EXPECT_EQ(StoreFlow(*loaded), stored);
}

TEST_F(FlowArchive, VlanAndMplsAndIcmpFlowsAreStoredAsTheRowsSay) {
    CFlowData vlan("V", 1005, 0, 1);
    *vlan.GetVlanRecord().priority = 3;
    ByteWriter w = Head("V", 1005);
    const std::string zeroMac = "000000000000";
    w.text(zeroMac).text(zeroMac).text(zeroMac).text(zeroMac);
    w.text("192085084003").text("192085084003").u8(64).u8(0).i32(0).i32(0).i32(0);
    w.u16(3).u16(0).u16(0);
    Tail(w, true);
    EXPECT_EQ(StoreFlow(vlan), w.bytes);

    CFlowData pos("P", 2005, 0, 1);
    pos.GetMplsRecord()->labelCount = 1;
    pos.GetMplsRecord()->labels[0].label = 77;
    pos.GetMplsRecord()->labels[0].timeToLive = 9;
    ByteWriter m = Head("P", 2005);
    m.text("192085084003").text("192085084003").u8(64).u8(0).i32(0).i32(0).i32(0);
    m.u32(1).u32(77).u8(0).u8(9).u8(0).u8(0).u16(0);
    Tail(m);
    EXPECT_EQ(StoreFlow(pos), m.bytes);
    EXPECT_EQ(LoadFlow(m.bytes, kNewest)->GetMplsRecord()->labels[0].label, 77u);
}

// A flow of each medium beside the Ethernet UDP and VLAN flows above: its header block as the
// rows give it for its type, between the head and the tail.
TEST_F(FlowArchive, FlowsOfEachMediumAreStoredAsTheRowsSay) {
    const std::string zeroMac = "000000000000";
    const std::string address = "192085084003";
    // Rows 24 to 27 of a new flow.
    const auto addresses = [&](ByteWriter& w) {
        w.text(address).text(address).u8(64).u8(0).i32(0).i32(0).i32(0);
    };
    struct Case {
        int32_t type;
        std::function<void(CFlowData&)> set;
        std::function<void(ByteWriter&)> block;
        bool stackRow;
        int32_t frameLength = 124; // 128 on the WAN and ATM media
        Bytes customRow = {};
        int32_t ipv6 = 0; // both IPv6 flags
    };
    // Row 42 of a custom frame on frame 7 whose first field varies 1 byte from offset 14,
    // starting at 3, with the further value 11; the second field keeps its 1 byte.
    const Bytes customRow = ByteWriter{}
                                .u16(7)
                                .u16(0)
                                .u16(14)
                                .u16(1)
                                .u16(0)
                                .u16(1)
                                .u16(0)
                                .u16(0)
                                .u16(11)
                                .u16(0)
                                .u16(0)
                                .u16(0)
                                .u8(1)
                                .u8(0)
                                .u32(3)
                                .u32(0)
                                .bytes;
    const Case cases[] = {
        {1004, [](CFlowData& f) { *f.GetTcpHeader().destination = 80; },
         [&](ByteWriter& w) {
             w.text(zeroMac).text(zeroMac).text(zeroMac).text(zeroMac);
             addresses(w);
             w.u16(0).u16(80).u16(0);
         },
         false},
        {4002, [](CFlowData& f) { *f.GetUdpHeader().source = 7; },
         [&](ByteWriter& w) {
             w.text(zeroMac).text(zeroMac); // one MAC pair on ATM
             addresses(w);
             w.u16(7).u16(0).u16(0);
         },
         false, 128},
        {3002, [](CFlowData& f) { *f.GetUdpHeader().destination = 9; },
         [&](ByteWriter& w) {
             w.text(address).text(address).u8(64).u8(0);
             for (int i = 0; i < 6; ++i) {
                 w.u16(0);
             }
             w.u16(0).u16(9).u16(0);
         },
         false, 128},
        {5000,
         [](CFlowData& f) {
             FlowCustomPart& c = *f.GetCustomFrameRecord();
             c.headerIndex = 7;
             c.firstFieldOn = 1;
             c.firstFieldOffset = 14;
             c.firstFieldStart = 3;
             f.customFurtherValue = 11;
         },
         [](ByteWriter&) {}, false, 124, customRow},
        {1010, [](CFlowData& f) { *f.GetIcmpHeader().type = 8; },
         [&](ByteWriter& w) {
             w.text(zeroMac).text(zeroMac).text(zeroMac).text(zeroMac);
             addresses(w);
             w.u8(8).u8(0).u16(0);
         },
         true},
        // IPv6 at both ends, with no address list to copy from: 16 zero bytes each; the chain
        // is UDP.
        {1015,
         [](CFlowData& f) {
             f.SetIPv6UpperProtocol(17);
             *f.GetUdpHeader().source = 99;
         },
         [&](ByteWriter& w) {
             w.text(zeroMac).text(zeroMac);
             for (int end = 0; end < 2; ++end) {
                 w.u8(16).raw(Bytes(16, 0));
             }
             w.u8(0).u32(0).u8(64).u8(17).u16(99).u16(0).u8(59);
             w.u8(0); // the VLAN priority byte
         },
         false,
         124,
         {},
         1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.type);
        CFlowData flow("M" + std::to_string(c.type), c.type, 0, 1, c.ipv6, c.ipv6);
        c.set(flow);
        ByteWriter w = Head(flow.name, c.type, c.frameLength, uint32_t(c.ipv6));
        c.block(w); // none on a custom frame: the tail follows the head
        Tail(w, c.stackRow, c.customRow);
        const Bytes stored = StoreFlow(flow);
        EXPECT_EQ(stored, w.bytes);
        EXPECT_EQ(StoreFlow(*LoadFlow(stored, kNewest)), stored);
    }
}

TEST_F(FlowArchive, EveryTypeRoundTrips) {
    for (const auto& t : wickmere::kFlowTypes) {
        if (wickmere::IsRtpType(t.code)) {
            continue; // the flow edition reads them as UDP flows (its own test)
        }
        SCOPED_TRACE(t.code);
        CFlowData flow("F" + std::to_string(t.code), t.code, 0, 1, 1, 1);
        if (flow.IsIPv6()) {
            flow.AppendChainNode(43)[3] = 2; // two routing addresses
            flow.AppendChainNode(50)[12] = 5;
            flow.SetIPv6UpperProtocol(17);
            *flow.GetUdpHeader().source = 99;
        }
        if (t.code == 5000) {
            flow.GetCustomFrameRecord()->headerIndex = 7;
            flow.customFurtherValue = 11;
        }
        const Bytes stored = StoreFlow(flow);
        auto loaded = LoadFlow(stored, kNewest);
        EXPECT_EQ(loaded->GetFlowType(), t.code);
        EXPECT_EQ(loaded->name, flow.name);
        EXPECT_EQ(StoreFlow(*loaded), stored);
        if (flow.IsIPv6()) {
            EXPECT_EQ(loaded->ChainCodes(), (std::vector<uint8_t>{43, 50, 17, 59}));
            EXPECT_EQ(*loaded->GetUdpHeader().source, 99);
            EXPECT_EQ(loaded->GetIPv6HeaderLength(), flow.GetIPv6HeaderLength());
        }
    }
}

TEST_F(FlowArchive, ShortHeadOfAnIPv4SourceHasNoChain) {
    CFlowData flow("S", 1015, 0, 1, 0, 1);
    const Bytes stored = StoreFlow(flow);
    auto loaded = LoadFlow(stored, kNewest);
    EXPECT_EQ(loaded->IPv6SourceLength(), 4);
    EXPECT_EQ(loaded->IPv6DestinationLength(), 16);
    EXPECT_TRUE(loaded->ChainCodes().empty());
    EXPECT_EQ(StoreFlow(*loaded), stored);
}

TEST_F(FlowArchive, OldVersionsMapTheirTypes) {
    // Below 0101000: the type is a small number, the step table a kind and a value, the frame
    // length a word; there are no IPv6 flags, circuits, ports indexes or most tail rows.
    auto old = [](int32_t type) {
        ByteWriter w;
        w.text("Old").i32(type).text("p1").text("p2").i32(4).i32(9);
        w.u32(2).u16(200);
        return w;
    };
    struct Case {
        int32_t stored;
        int32_t version;
        int32_t loaded;
    };
    for (const Case& c : {Case{5, 100000, 1005}, Case{9, 100000, 1002}, Case{3, 100000, 1003}}) {
        ByteWriter w = old(c.stored);
        const int32_t type = c.loaded;
        const std::string zeroMac = "000000000000";
        w.text(zeroMac).text(zeroMac).text("010000000001").text("010000000002").u8(7).u8(0);
        if (type == 1005) {
            w.u16(0).u16(0).u16(0).u16(0);
        } else if (type == 1003) {
            w.u16(1).u16(2);
        }
        auto flow = LoadFlow(w.bytes, c.version);
        EXPECT_EQ(flow->GetFlowType(), c.loaded) << c.stored;
        EXPECT_EQ(flow->GetFlowRecord()->variableSteps[0], 9); // kind 4 is word 0
        EXPECT_EQ(flow->GetFlowRecord()->frameLength, 200);
        EXPECT_EQ(flow->txVpi, -1);
        EXPECT_EQ(flow->active, 1);
        EXPECT_EQ(flow->crcLength, 4);
        EXPECT_EQ(flow->labels[1].label, 16);
        EXPECT_EQ(*flow->GetIPv4Header().protocol, type == 1003 ? 17 : 0);
    }
}

TEST_F(FlowArchive, GatedRowsAreReadOnlyFromTheirVersion) {
    auto head = [](int32_t version, int32_t type) {
        ByteWriter w;
        w.text("N").i32(type);
        if (version >= 200012) {
            w.u32(0).u32(0);
        }
        return w;
    };
    // From 0101000 below 0140000 the types were numbered from 10000.
    ByteWriter w = head(130000, 10003);
    for (int i = 0; i < 6; ++i) {
        w.i32(0); // hub, slot, port twice
    }
    for (int i = 0; i < 16; ++i) {
        w.u32(0);
    }
    w.u32(0).u32(2).i32(124).u32(1);
    const std::string zeroMac = "000000000000";
    w.text(zeroMac).text(zeroMac).text("010000000001").text("010000000002").u8(7).u8(0);
    w.i32(0).i32(0).i32(0).u16(5).u16(6).u16(17).i32(4);
    auto flow = LoadFlow(w.bytes, 130000);
    EXPECT_EQ(flow->GetFlowType(), 1003);
    EXPECT_EQ(*flow->GetUdpHeader().destination, 6);
    EXPECT_EQ(flow->crcLength, 4);
    EXPECT_EQ(flow->txPort, -1); // no such port in the list

    // A 0350002 set-up has no IMIX word (the type follows the name) and none of the rows of
    // later versions.
    ByteWriter n;
    n.text("M").i32(1002).u32(0).u32(0);
    for (const int32_t vc : {1, 32, 2, 33}) {
        n.i32(vc);
    }
    n.i32(0).i32(1);
    for (int i = 0; i < 16; ++i) {
        n.u32(0);
    }
    n.u32(1).u32(0).u32(3).i32(300).u32(1).i32(-1).f32(25.0f);
    n.text(zeroMac).text(zeroMac).text("010000000001").text("010000000002").u8(9).u8(0);
    n.i32(0).i32(0).i32(0).u16(4);
    n.i32(4).i32(0).i32(0).u8(1).i32(-1).u8(0).u8(1).u8(64);
    for (int i = 0; i < 5; ++i) {
        n.i32(0);
    }
    n.text("").i32(1).i32(17).i32(18).i32(3).i32(1).i32(1);
    auto gated = LoadFlow(n.bytes, 350002);
    EXPECT_EQ(gated->GetFlowType(), 1002);
    EXPECT_EQ(gated->imixFlag, 0);
    EXPECT_EQ(gated->rxVci, 33);
    EXPECT_EQ(gated->GetFlowRecord()->highDensity, 1);
    EXPECT_EQ(gated->GetFlowRecord()->load, 25.0f);
    EXPECT_EQ(*gated->GetIPv4Header().protocol, 4);
    EXPECT_EQ(gated->active, 0);
    EXPECT_EQ(gated->txVlanId, 17);
    EXPECT_EQ(gated->rxVlanId, 18);
    EXPECT_EQ(gated->GetFlowRecord()->secondVariableCount, 3);
    EXPECT_EQ(gated->GetFlowRecord()->keptValue1, 2); // row 43 absent: defaults
    EXPECT_EQ(gated->GetFlowRecord()->tagField, 1);   // row 45 absent
}

TEST_F(FlowArchive, FlowEditionReadsRtpFlowsAsUdp) {
    ASSERT_FALSE(Object().VoiceEdition());
    ByteWriter w = Head("R", 1008);
    const std::string zeroMac = "000000000000";
    w.text(zeroMac).text(zeroMac).text(zeroMac).text(zeroMac);
    w.text("192085084003").text("192085084003").u8(64).u8(0).i32(0).i32(0).i32(0);
    w.u16(5004).u16(5006).u32(0x12345678).u16(17);
    Tail(w);
    auto flow = LoadFlow(w.bytes, kNewest);
    EXPECT_EQ(flow->GetFlowType(), 1003);
    EXPECT_EQ(*flow->GetUdpHeader().destination, 5006);
    EXPECT_EQ(flow->active, 1); // the rows after the id were read in step
    EXPECT_EQ(flow->rxVlanId, 4096);
    EXPECT_EQ(flow->GetFlowRecord()->tagField, 1);
}

TEST_F(FlowArchive, TruncatedOrOversizedArchivesFailCleanly) {
    for (const int32_t type : {1003, 1009, 1014, 1015, 2007, 3002, 4002, 5000}) {
        CFlowData flow("T", type, 0, 1, type == 1015 ? 1 : 0, type == 1015 ? 1 : 0);
        if (flow.IsIPv6()) {
            flow.AppendChainNode(60)[2] = 4;
            flow.SetIPv6UpperProtocol(6);
        }
        const Bytes stored = StoreFlow(flow);
        for (size_t n = 0; n < stored.size(); ++n) {
            EXPECT_THROW(
                LoadFlow(Bytes(stored.begin(), stored.begin() + std::ptrdiff_t(n)), kNewest),
                ArchiveError)
                << type << " cut at " << n;
        }
    }
    // Counts beyond what a flow holds.
    CFlowData mpls("M", 1012, 0, 1);
    Bytes bytes = StoreFlow(mpls);
    auto patch = [&bytes](size_t at, uint32_t value) { std::memcpy(bytes.data() + at, &value, 4); };
    // Behind the head: four MAC texts, two address texts, TTL and TOS, three DWORDs.
    const size_t labelsAt = Head("M", 1012).bytes.size() + 6 * 13 + 2 + 3 * 4;
    patch(labelsAt, 17);
    EXPECT_THROW(LoadFlow(bytes, kNewest), ArchiveError);

    CFlowData v6("6", 1015, 0, 1, 1, 1);
    Bytes b6 = StoreFlow(v6);
    const size_t lengthAt = Head("6", 1015).bytes.size() + 2 * 13;
    ASSERT_EQ(b6[lengthAt], 16);
    b6[lengthAt] = 5;
    EXPECT_THROW(LoadFlow(b6, kNewest), ArchiveError);

    CFlowData vlan("V", 1006, 0, 1);
    Bytes bv = StoreFlow(vlan);
    const size_t stackAt = bv.size() - 7 - 4;
    uint32_t huge = 1000000000;
    std::memcpy(bv.data() + stackAt, &huge, 4);
    EXPECT_THROW(LoadFlow(bv, kNewest), ArchiveError);
}

TEST_F(FlowArchive, CollectionRebuildsIdsFromZeroAndLeavesAFailedLoadAlone) {
    wickmere::CFlowDataPtrArray flows;
    for (int i = 0; i < 3; ++i) {
        flows.AddFlow(std::make_unique<CFlowData>("F" + std::to_string(i), 1003, 0, 1));
    }
    const Bytes stored = File().Store([&flows](wickmere::ArchiveCodec& c) { flows.Serialize(c); });
    wickmere::CFlowDataPtrArray loaded;
    loaded.AddFlow(std::make_unique<CFlowData>("keep", 1002, 0, 1));
    File().Load(Bytes(stored.begin(), stored.end() - 3), kNewest,
                [&loaded](auto& c) { EXPECT_THROW(loaded.Serialize(c), ArchiveError); });
    ASSERT_EQ(loaded.size(), 1u);
    EXPECT_EQ(loaded.at(0)->name, "keep");
    File().Load(stored, kNewest, [&loaded](auto& c) { loaded.Serialize(c); });
    ASSERT_EQ(loaded.size(), 3u);
    EXPECT_EQ(loaded.at(2)->name, "F2");
    EXPECT_EQ(loaded.IndexOfId(loaded.at(2)->flowId), 2);
    EXPECT_EQ(loaded.at(0)->flowId, 0); // ids start again
}

} // namespace
