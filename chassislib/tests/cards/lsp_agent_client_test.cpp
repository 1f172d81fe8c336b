// The label-switching daemon client against a small test daemon: the owner below plays the
// processor driver's family message path (map, encode, send, decode) and answers each daemon
// message as the daemon does (handles, labels, counts).
#include "cards/processor/lsp_agent_client.h"

#include "base/byte_order.h"
#include "base/record_bytes.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/mpls_structs.h"

#include <gtest/gtest.h>

#include <cstddef>
#include <cstring>
#include <vector>

namespace {

using qvtbx::LspAgentClient;
using qvtbx::ReadU16BE;
using qvtbx::ReadU32BE;
using qvtbx::WriteU32BE;

struct SentMessage {
    uint16_t code;
    std::vector<uint8_t> body;
};

class TestDaemon : public qvtbx::LspAgentOwner {
public:
    int32_t SendAgentMessage(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                             void* record, int32_t size, void* reply, int32_t reply_size,
                             int32_t) override {
        uint16_t code = 0;
        int32_t result = client.MapITypeToAgentMessage(iType, iType2, iType3, iType4, &code);
        if (result < 0) {
            return result;
        }
        std::vector<uint8_t> body(static_cast<size_t>(std::max(size, reply_size)) + 1000);
        int32_t length = 0;
        result = client.EncodeMessage(&length, body.data(), record, size, iType, iType2, iType3,
                                      get_port);
        if (result < 0) {
            return result;
        }
        body.resize(static_cast<size_t>(length));
        sent.push_back({code, body});
        if (code == failing_code) {
            return -42;
        }
        const std::vector<uint8_t> answer = Answer(code, body);
        if (reply == nullptr) {
            return 0;
        }
        return client.DecodeMessage(static_cast<int32_t>(answer.size()), reply, answer.data(),
                                    reply_size, iType, iType2, iType3, get_port);
    }

    std::vector<uint16_t> Codes() const {
        std::vector<uint16_t> codes;
        for (const SentMessage& message : sent) {
            codes.push_back(message.code);
        }
        return codes;
    }

    LspAgentClient client{*this};
    std::vector<SentMessage> sent;
    uint16_t failing_code = 0;
    int32_t get_port = 0;
    uint32_t next_handle = 0x1000;

private:
    static std::vector<uint8_t> Words(std::initializer_list<uint32_t> words) {
        std::vector<uint8_t> bytes(words.size() * 4);
        int32_t at = 0;
        for (const uint32_t word : words) {
            WriteU32BE(bytes.data(), at, word);
            at += 4;
        }
        return bytes;
    }

    // A label the daemon gives each LSP handle.
    static uint32_t LabelOf(uint32_t handle) { return handle + 0x10000; }

    std::vector<uint8_t> Answer(uint16_t code, const std::vector<uint8_t>& body) {
        switch (code) {
        case 0xC241:
        case 0xC281:
            return Words({next_handle++});
        case 0xC284: {
            const uint32_t copies = ReadU16BE(body.data(), 8);
            const uint32_t first = next_handle;
            next_handle += copies;
            return Words({first, next_handle - 1});
        }
        case 0xC286: {
            std::vector<uint8_t> answer;
            for (size_t at = 0; at + 8 <= body.size(); at += 8) {
                const uint32_t handle = ReadU32BE(body.data(), static_cast<int32_t>(at));
                std::vector<uint8_t> entry = Words({handle, LabelOf(handle), 0, 0});
                entry[8] = MPLS_LSP_ESTABLISHED;
                std::memset(entry.data() + 9, 0xAB, 7);
                answer.insert(answer.end(), entry.begin(), entry.end());
            }
            return answer;
        }
        case 0xC243: {
            const uint32_t asked = ReadU32BE(body.data(), 4);
            std::vector<uint8_t> answer = Words({asked, 0});
            for (uint32_t i = 0; i < asked; ++i) {
                const std::vector<uint8_t> entry = Words({0x1001 + i, LabelOf(0x1001 + i)});
                answer.insert(answer.end(), entry.begin(), entry.end());
            }
            return answer;
        }
        case 0xC202:
            return Words({3});
        case 0xC245:
            return Words({ReadU32BE(body.data(), 0), 7});
        case 0xC244: {
            std::vector<uint8_t> answer(80);
            for (int32_t i = 0; i < 20; ++i) {
                WriteU32BE(answer.data(), 4 * i, static_cast<uint32_t>(100 + i));
            }
            return answer;
        }
        default:
            return {};
        }
    }
};

class LspAgentClientTest : public ::testing::Test {
protected:
    LspAgentClient& Client() { return daemon_.client; }

    int32_t Set(int32_t iType, void* record, int32_t size, int32_t iType2 = 0, int32_t iType3 = 0,
                int32_t port = 0) {
        return Client().SetStructure(iType, iType2, iType3, 0, record, size, port);
    }
    // The get path of the driver: the caller's record is the answer record.
    int32_t Get(int32_t iType, void* record, int32_t size, int32_t iType2 = 0, int32_t iType3 = 0) {
        return daemon_.SendAgentMessage(iType, iType2, iType3, 0, record, size, record, size,
                                        daemon_.get_port);
    }

    void CreateDomains(int32_t count, int32_t port = 0) {
        std::vector<MPLSRoutingDomain> domains(static_cast<size_t>(count));
        ASSERT_GE(Set(MPLS_ROUTING_DOMAIN_CREATE, domains.data(),
                      static_cast<int32_t>(count * sizeof(MPLSRoutingDomain)), 0, 0, port),
                  0);
    }
    void CreateLsps(int32_t count, int32_t port = 0) {
        std::vector<MPLSLSP> lsps(static_cast<size_t>(count));
        ASSERT_GE(Set(MPLS_LSP_CREATE, lsps.data(), static_cast<int32_t>(count * sizeof(MPLSLSP)),
                      0, 0, port),
                  0);
    }

    TestDaemon daemon_;
};

struct ITypeCase {
    int32_t iType;
    int32_t record_size;
    uint16_t message; // 0: none
    bool refused_on_set;
};

constexpr ITypeCase kITypes[] = {
    {0x9802, 12, 0xC201, false},  {0x9803, 4, 0xC202, true},    {0x9804, 4, 0xC204, false},
    {0x9805, 240, 0xC241, false}, {0x9806, 12, 0xC242, false},  {0x9807, 12, 0xC242, false},
    {0x9808, 68, 0, false},       {0x9809, 68, 0xC281, false},  {0x980A, 0, 0, false},
    {0x980B, 0, 0xC205, true},    {0x980C, 4, 0xC285, false},   {0x980D, 68, 0xC205, false},
    {0x980E, 168, 0xC205, false}, {0x980F, 140, 0xC205, false}, {0x9810, 44, 0xC205, false},
    {0x9811, 60, 0xC205, false},  {0x9812, 60, 0xC284, false},  {0x9813, 8, 0xC243, true},
    {0x9814, 112, 0xC244, true},  {0x9815, 12, 0xC286, true},   {0x9816, 2, 0xC287, false},
    {0x9817, 6, 0xC206, true},    {0x9818, 60, 0xC205, false},  {0x9819, 4, 0xC245, true},
    {0x981A, 4, 0xC246, false},   {0x981B, 8, 0xC283, false},
};

TEST_F(LspAgentClientTest, EveryITypeHasItsMessageRecordSizeAndSetRoute) {
    for (const ITypeCase& row : kITypes) {
        SCOPED_TRACE(row.iType);
        uint16_t code = 0;
        const int32_t mapped = Client().MapITypeToAgentMessage(row.iType, 0, 0, 0, &code);
        EXPECT_EQ(mapped, row.message != 0 ? 0 : -1001);
        EXPECT_EQ(code, row.message);
        EXPECT_EQ(Client().GetRecordSize(row.iType, 0, 0, 0), row.record_size);
        uint8_t record[240] = {};
        if (row.refused_on_set) {
            EXPECT_EQ(Set(row.iType, record, row.record_size), -1001);
        }
    }
    uint16_t code = 0;
    EXPECT_EQ(Client().MapITypeToAgentMessage(0x9801, 0, 0, 0, &code), -1001);
    EXPECT_EQ(Client().GetRecordSize(0x981C, 0, 0, 0), 0);
    uint8_t record[12] = {};
    EXPECT_EQ(Set(0x981C, record, 12), -1001);
    EXPECT_TRUE(daemon_.sent.empty());
}

TEST_F(LspAgentClientTest, SetPathRefusesMissingRecordsSizesAndPorts) {
    uint8_t record[480] = {};
    EXPECT_EQ(Set(MPLS_START, nullptr, 12), -5);
    EXPECT_EQ(Set(MPLS_START, record, 0), -5);
    EXPECT_EQ(Set(MPLS_ROUTING_DOMAIN_CREATE, record, 241), -5);
    EXPECT_EQ(Set(MPLS_LSP_CREATE, record, 67), -5);
    EXPECT_EQ(Set(MPLS_START, record, 12, 0, 0, LspAgentClient::kPorts), -5);
    EXPECT_EQ(Set(MPLS_START, record, 12, 0, 0, -1), -5);
    // The encoder measures the size: exact records and multiples.
    EXPECT_EQ(Set(MPLS_START, record, 16), -38);
    EXPECT_EQ(Set(MPLS_SERVICE_OBJECT_CREATE, record, 100), -38);
    EXPECT_TRUE(daemon_.sent.empty());
    // Handle operations outside the tables change nothing.
    EXPECT_EQ(Client().AddHandle(5, 3, 0), 0);
    EXPECT_EQ(Client().AddHandle(5, LspAgentClient::kLsps, 6), 0);
    EXPECT_EQ(Client().TableCount(LspAgentClient::kLsps, 0), 0);
    EXPECT_EQ(Client().IndexOfHandle(5, 3, 0), -1);
    EXPECT_EQ(Client().HandleAt(0, LspAgentClient::kLsps, 0), 0u);
}

TEST_F(LspAgentClientTest, RoutingDomainsAreCreatedOneMessageEachWithTheirBody) {
    MPLSRoutingDomain domains[2] = {};
    domains[0].ulOptions = 0x0102;
    std::memcpy(domains[0].ucLocalIPAddress, "\x0A\x00\x00\x01", 4);
    std::memcpy(domains[0].ucPeerIPAddress, "\x0A\x00\x00\x02", 4);
    std::memcpy(domains[0].ucLocalNetMask, "\xFF\xFF\xFF\x00", 4);
    domains[0].ulMaxLSPRequest = 11;
    domains[0].ulMaxLSPDistribution = 12;
    domains[0].ulMeanRefreshInterval = 30000;
    domains[0].uiRSVPRetransmitDelay = 500;
    domains[0].uiRSVPRetransmitDelta = 2;
    domains[0].uiRSVPMaxRetransmitCount = 3;
    domains[0].ulSummaryMessageTime = 0x11223344;
    domains[0].ulBundleMessageTime = 0x55667788;
    domains[0].ulRoutingDomainIndex = 99;
    domains[0].ulReserved[0] = 0xA5A5A5A5;

    ASSERT_GE(Set(MPLS_ROUTING_DOMAIN_CREATE, domains, sizeof domains), 0);
    ASSERT_EQ(daemon_.Codes(), (std::vector<uint16_t>{0xC241, 0xC241}));
    EXPECT_EQ(domains[0].ulRoutingDomainIndex, 0u);
    EXPECT_EQ(domains[1].ulRoutingDomainIndex, 1u);
    EXPECT_EQ(Client().HandleAt(1, LspAgentClient::kRoutingDomains, 0), 0x1001u);

    const std::vector<uint8_t>& body = daemon_.sent[0].body;
    ASSERT_EQ(body.size(), 104u);
    const uint8_t head[] = {0, 0,  0, 1,    0,    0,    1,    2,    0,    0,    0,    0,    10,
                            0, 0,  1, 10,   0,    0,    2,    255,  255,  255,  0,    0,    0,
                            0, 11, 0, 0,    0,    12,   0,    0,    0x75, 0x30, 0x01, 0xF4, 0,
                            2, 0,  3, 0x11, 0x22, 0x33, 0x44, 0x55, 0x66, 0x77, 0x88};
    EXPECT_EQ(std::vector<uint8_t>(body.begin(), body.begin() + 50),
              std::vector<uint8_t>(std::begin(head), std::end(head)));
    EXPECT_EQ(std::memcmp(body.data() + 50, domains[0].ulReserved, 54), 0);
}

TEST_F(LspAgentClientTest, AnLspWithObjectsIsCreatedThenBound) {
    CreateDomains(2);
    MPLSLSP lsp = {};
    lsp.ulRoutingDomainIndex = 1;
    lsp.uiIngressLSPOptions = 0x0304;
    std::memcpy(lsp.ucEgressIP, "\xC0\xA8\x01\x02", 4);
    lsp.uiTunnelID = 7;
    lsp.ulExtendedTunnelID = 0x01020304;
    lsp.uiNumberOfObjects = 3;
    for (uint16_t i = 0; i < 3; ++i) {
        lsp.ObjectList[i] = {static_cast<uint16_t>(i + 1), static_cast<uint16_t>(10 + i)};
    }
    std::memcpy(lsp.ucReserved, "\x01\x02\x03\x04", 4);
    daemon_.sent.clear();

    ASSERT_EQ(Set(MPLS_LSP_CREATE, &lsp, sizeof lsp), 68);
    ASSERT_EQ(daemon_.Codes(), (std::vector<uint16_t>{0xC281, 0xC285}));
    const uint8_t create[] = {0, 0, 0x10, 0x01, 0, 0, 3, 4, 0xC0, 0xA8, 1, 2,
                              1, 2, 3,    4,    0, 7, 0, 0, 1,    2,    3, 4};
    EXPECT_EQ(daemon_.sent[0].body, std::vector<uint8_t>(std::begin(create), std::end(create)));
    const uint8_t bind[] = {0, 0, 0x10, 0x02, 0, 3, 0, 0,  0, 0, 0, 0,
                            0, 1, 0,    10,   0, 2, 0, 11, 0, 3, 0, 12};
    EXPECT_EQ(daemon_.sent[1].body, std::vector<uint8_t>(std::begin(bind), std::end(bind)));
    EXPECT_EQ(lsp.ulLSPIndex, 0u);
    EXPECT_EQ(Client().HandleAt(0, LspAgentClient::kLsps, 0), 0x1002u);

    // A count beyond the ten entries of the list binds nothing; the create still stands.
    lsp.uiNumberOfObjects = 11;
    daemon_.sent.clear();
    EXPECT_EQ(Set(MPLS_LSP_CREATE, &lsp, sizeof lsp), 68);
    EXPECT_EQ(daemon_.Codes(), (std::vector<uint16_t>{0xC281}));
    EXPECT_EQ(lsp.ulLSPIndex, 1u);
}

TEST_F(LspAgentClientTest, DeleteAllTearsLspsDownInBatchesOf465) {
    struct Case {
        int32_t lsps;
        std::vector<uint32_t> counts;
    };
    const Case cases[] = {{0, {0}}, {465, {465}}, {466, {465, 1}}, {931, {465, 465, 1}}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.lsps);
        TestDaemon daemon;
        for (int32_t i = 0; i < c.lsps; ++i) {
            daemon.client.AddHandle(static_cast<uint32_t>(500 + i), LspAgentClient::kLsps, 2);
        }
        MPLSLSPDeleteAll request = {};
        request.ulPacketRate = 1000;
        ASSERT_GE(
            daemon.client.SetStructure(MPLS_LSP_DELETE_ALL, 0, 0, 0, &request, sizeof request, 2),
            0);
        ASSERT_EQ(daemon.sent.size(), c.counts.size());
        uint32_t next = 500;
        for (size_t k = 0; k < c.counts.size(); ++k) {
            const std::vector<uint8_t>& body = daemon.sent[k].body;
            EXPECT_EQ(daemon.sent[k].code, 0xC283);
            ASSERT_EQ(body.size(), 16 + 4 * c.counts[k]);
            EXPECT_EQ(ReadU32BE(body.data(), 0), c.counts[k]);
            EXPECT_EQ(ReadU32BE(body.data(), 4), 1000u);
            for (uint32_t i = 0; i < c.counts[k]; ++i) {
                EXPECT_EQ(ReadU32BE(body.data(), static_cast<int32_t>(16 + 4 * i)), next++);
            }
        }
        EXPECT_EQ(daemon.client.TableCount(LspAgentClient::kLsps, 2), 0);
    }
}

TEST_F(LspAgentClientTest, DeletingAllDomainsKeepsOrDropsTheLsps) {
    CreateDomains(2);
    CreateLsps(3);
    daemon_.sent.clear();

    MPLSRoutingDomainDeleteAll request = {};
    request.ulPacketRate = 50;
    request.ulLeaveLSPs = 1;
    ASSERT_EQ(Set(MPLS_ROUTING_DOMAIN_DELETE_ALL, &request, sizeof request), 0);
    ASSERT_EQ(daemon_.Codes(), (std::vector<uint16_t>{0xC242, 0xC242}));
    EXPECT_EQ(ReadU32BE(daemon_.sent[1].body.data(), 0), 0x1001u); // domain handle of index 1
    EXPECT_EQ(ReadU32BE(daemon_.sent[1].body.data(), 8), 1u);
    EXPECT_EQ(Client().TableCount(LspAgentClient::kRoutingDomains, 0), 0);
    // The LSP table keeps its places, but the daemon freed the paths of the destroyed
    // interfaces: their handles are gone.
    EXPECT_EQ(Client().TableCount(LspAgentClient::kLsps, 0), 3);
    EXPECT_EQ(Client().HandleAt(1, LspAgentClient::kLsps, 0), 0u);
    EXPECT_EQ(Client().IndexOfHandle(0x1003, LspAgentClient::kLsps, 0), -1);
    CreateLsps(1);
    EXPECT_EQ(Client().HandleAt(3, LspAgentClient::kLsps, 0), 0x1005u);

    // A failure stops the expansion and leaves the tables as they were.
    CreateDomains(2);
    request.ulLeaveLSPs = 0;
    daemon_.failing_code = 0xC242;
    EXPECT_EQ(Set(MPLS_ROUTING_DOMAIN_DELETE_ALL, &request, sizeof request), -42);
    EXPECT_EQ(Client().TableCount(LspAgentClient::kRoutingDomains, 0), 2);
    EXPECT_EQ(Client().TableCount(LspAgentClient::kLsps, 0), 4);
    daemon_.failing_code = 0;
    EXPECT_EQ(Set(MPLS_ROUTING_DOMAIN_DELETE_ALL, &request, sizeof request), 0);
    EXPECT_EQ(Client().TableCount(LspAgentClient::kLsps, 0), 0);
    // A port without domains sends nothing and answers 0.
    daemon_.sent.clear();
    EXPECT_EQ(Set(MPLS_ROUTING_DOMAIN_DELETE_ALL, &request, sizeof request), 0);
    EXPECT_TRUE(daemon_.sent.empty());
}

TEST_F(LspAgentClientTest, DestroyingOneInterfaceTakesOnlyItsPaths) {
    daemon_.next_handle = 0; // the daemon numbers its interfaces and paths from 0
    CreateDomains(2);
    MPLSLSP lsps[2] = {};
    lsps[1].ulRoutingDomainIndex = 1;
    ASSERT_GE(Set(MPLS_LSP_CREATE, lsps, sizeof lsps), 0);
    ASSERT_EQ(Client().HandleAt(0, LspAgentClient::kLsps, 0), 2u);

    MPLSRoutingDomainDeleteAll request = {};
    request.ulLeaveLSPs = 1;
    ASSERT_EQ(Set(qvtbx::MPLS_ROUTING_DOMAIN_DESTROY, &request, sizeof request), 0);
    EXPECT_EQ(Client().IndexOfHandle(2, LspAgentClient::kLsps, 0), -1);
    EXPECT_EQ(Client().HandleAt(1, LspAgentClient::kLsps, 0), 3u);
    // A failed destroy leaves the paths.
    daemon_.failing_code = 0xC242;
    EXPECT_EQ(Set(qvtbx::MPLS_ROUTING_DOMAIN_DESTROY, &request, sizeof request, 1), -42);
    EXPECT_EQ(Client().IndexOfHandle(3, LspAgentClient::kLsps, 0), 1);
}

TEST_F(LspAgentClientTest, ObjectCreatesConfigurePoolsOnceAndNumberTheirRecords) {
    MPLSServiceObject services[2] = {};
    services[0].uiObjectType = MPLS_RSVP_SERVICE_COS_OBJECT;
    services[0].uiMaxPacketSize = 1500;
    services[0].ucCOS = 5;
    services[1].uiObjectType = MPLS_RSVP_SERVICE_GUARANTEED_OBJECT;
    services[1].fTokenBucketRate = 1.5f;
    services[1].fTokenBucketSize = 2.0f;
    services[1].fPeakDataRate = 3.0f;
    services[1].ulMinPoliceUnit = 64;
    services[1].uiMaxPacketSize = 9000;
    services[1].fRate = 4.0f;
    services[1].ulSlackTerm = 77;

    ASSERT_EQ(Set(MPLS_SERVICE_OBJECT_CREATE, services, sizeof services), 0);
    ASSERT_EQ(daemon_.Codes(), (std::vector<uint16_t>{0xC204, 0xC205}));
    const uint8_t pools[] = {0,    0,    0, 100, 0,    1,    0x07, 0xD0, 0, 2, 0, 1, 0,    3,
                             0x01, 0xF4, 0, 4,   0x03, 0xE8, 0,    5,    0, 1, 0, 6, 0x07, 0xD0};
    EXPECT_EQ(daemon_.sent[0].body, std::vector<uint8_t>(std::begin(pools), std::end(pools)));
    const std::vector<uint8_t>& body = daemon_.sent[1].body;
    ASSERT_EQ(body.size(), 8u + 2 * 32);
    EXPECT_EQ(ReadU16BE(body.data(), 0), 1);
    EXPECT_EQ(ReadU16BE(body.data(), 2), 2);
    const uint8_t cos[] = {0, 0, 0, 1, 0x05, 0xDC, 5, 0};
    EXPECT_EQ(std::memcmp(body.data() + 8, cos, sizeof cos), 0);
    const uint8_t* guaranteed = body.data() + 40;
    EXPECT_EQ(ReadU16BE(guaranteed, 0), 1);
    EXPECT_EQ(ReadU16BE(guaranteed, 2), 3);
    EXPECT_EQ(ReadU32BE(guaranteed, 4), 0x3FC00000u); // 1.5
    EXPECT_EQ(ReadU32BE(guaranteed, 16), 64u);
    EXPECT_EQ(ReadU32BE(guaranteed, 20), 9000u);
    EXPECT_EQ(ReadU32BE(guaranteed, 24), 0x40800000u); // 4.0
    EXPECT_EQ(ReadU32BE(guaranteed, 28), 77u);
    EXPECT_EQ(services[0].ulServiceObjectID, 0u);
    EXPECT_EQ(services[1].ulServiceObjectID, 1u);

    // The next call continues the numbering without configuring the pools again; a given
    // first index numbers from it and leaves the counter alone.
    daemon_.sent.clear();
    ASSERT_EQ(Set(MPLS_SERVICE_OBJECT_CREATE, services, sizeof(MPLSServiceObject)), 0);
    EXPECT_EQ(daemon_.Codes(), (std::vector<uint16_t>{0xC205}));
    EXPECT_EQ(services[0].ulServiceObjectID, 2u);
    ASSERT_EQ(Set(MPLS_SERVICE_OBJECT_CREATE, services, sizeof services, 5), 0);
    EXPECT_EQ(services[0].ulServiceObjectID, 5u);
    EXPECT_EQ(services[1].ulServiceObjectID, 6u);
    EXPECT_EQ(Client().NextObjectIndex(MPLS_SERVICE_OBJECT, 0), 3);
    // Another port has its own pools and counters.
    daemon_.sent.clear();
    ASSERT_EQ(Set(MPLS_SERVICE_OBJECT_CREATE, services, sizeof(MPLSServiceObject), 0, 0, 3), 0);
    EXPECT_EQ(daemon_.Codes(), (std::vector<uint16_t>{0xC204, 0xC205}));
    EXPECT_EQ(services[0].ulServiceObjectID, 0u);
}

TEST_F(LspAgentClientTest, ObjectEntriesOfEveryKind) {
    uint8_t filter[44] = {1, 2, 3, 4, 5, 0, 0, 0, 0, 0, 0, 0, 12, 13, 14, 15};
    MPLSExplicitObject hops[2] = {};
    hops[0].uiExplicitRouteType = MPLS_EXPLICIT_ROUTE_IPV4;
    std::memcpy(hops[0].ucIPAddress, "\x0A\x01\x02\x03", 4);
    hops[0].ucLoose = 1;
    hops[0].ucPrefix = 24;
    hops[0].ucFlags = 9;
    hops[1].uiExplicitRouteType = MPLS_EXPLICIT_ROUTE_IPV6;
    for (uint8_t i = 0; i < 16; ++i) {
        hops[1].ucIPAddress[i] = static_cast<uint8_t>(0x20 + i);
    }
    hops[1].ucPrefix = 64;
    hops[1].ucFlags = 2;
    MPLSAttributeObject attribute = {};
    attribute.ucSetupPriority = 7;
    attribute.ucHoldPriority = 6;
    attribute.ucOptions = 1;
    attribute.ucNameLength = 3;
    std::memcpy(attribute.ucName, "lsp", 3);

    ASSERT_EQ(Set(qvtbx::MPLS_FILTER_OBJECT_CREATE, filter, sizeof filter), 0);
    ASSERT_EQ(Set(MPLS_EXPLICIT_ROUTE_OBJECT_CREATE, hops, sizeof hops), 0);
    ASSERT_EQ(Set(MPLS_ATTRIBUTE_OBJECT_CREATE, &attribute, sizeof attribute), 0);
    ASSERT_EQ(daemon_.Codes(), (std::vector<uint16_t>{0xC204, 0xC205, 0xC205, 0xC205}));

    const uint8_t filter_entry[] = {0, 0, 0, 1, 1, 2, 3, 4, 5, 12, 13, 14};
    EXPECT_EQ(std::vector<uint8_t>(daemon_.sent[1].body.begin() + 8, daemon_.sent[1].body.end()),
              std::vector<uint8_t>(std::begin(filter_entry), std::end(filter_entry)));
    EXPECT_EQ(qvtbx::ReadHostU32(filter, 8), 0u);

    const std::vector<uint8_t>& route = daemon_.sent[2].body;
    ASSERT_EQ(route.size(), 8u + 2 * 28);
    const uint8_t ipv4[] = {0, 0, 0, 1, 1, 0, 0, 0, 10, 1, 2, 3, 24, 9};
    EXPECT_EQ(std::memcmp(route.data() + 8, ipv4, sizeof ipv4), 0);
    EXPECT_EQ(ReadU16BE(route.data(), 36), 1); // the second hop's index
    EXPECT_EQ(ReadU16BE(route.data(), 38), 2);
    EXPECT_EQ(std::memcmp(route.data() + 44, hops[1].ucIPAddress, 16), 0);
    EXPECT_EQ(route[60], 64);
    EXPECT_EQ(route[61], 2);
    EXPECT_EQ(hops[1].ulExplicitObjectID, 1u);

    const std::vector<uint8_t>& named = daemon_.sent[3].body;
    ASSERT_EQ(named.size(), 8u + 108);
    const uint8_t head[] = {0, 0, 0, 1, 7, 6, 1, 3, 'l', 's', 'p', 0};
    EXPECT_EQ(std::memcmp(named.data() + 8, head, sizeof head), 0);

    MPLSOpaqueObject opaque = {};
    opaque.uiLength = 0x0102;
    opaque.ucClassNumber = 9;
    opaque.ucClassType = 2;
    std::memset(opaque.ucContents, 0x5A, sizeof opaque.ucContents);
    ASSERT_EQ(Set(MPLS_OPAQUE_OBJECT_CREATE, &opaque, sizeof opaque), 0);
    const std::vector<uint8_t>& carried = daemon_.sent.back().body;
    ASSERT_EQ(carried.size(), 8u + 136);
    EXPECT_EQ(ReadU16BE(carried.data(), 0), MPLS_OPAQUE_OBJECT);
    const uint8_t opaque_head[] = {0, 0, 0, 1, 1, 2, 9, 2, 0x5A};
    EXPECT_EQ(std::memcmp(carried.data() + 8, opaque_head, sizeof opaque_head), 0);
    EXPECT_EQ(carried[143], 0x5A);
}

TEST_F(LspAgentClientTest, CopyDeltaSendsItsRangesFirstAndKeepsTheNewHandles) {
    CreateLsps(1);
    daemon_.sent.clear();
    MPLSLSPCopyDelta delta = {};
    std::memcpy(delta.ucEgressIp, "\x0A\x00\x00\x09", 4);
    delta.ulExtendedTunnelID = 0x0A0B0C0D;
    delta.uiTunnelID = 0x0102;
    EXPECT_EQ(LspAgentClient::CountRangeObjects(reinterpret_cast<const uint8_t*>(&delta)), 3);

    ASSERT_EQ(Set(MPLS_LSP_COPY_DELTA, &delta, sizeof delta, 0, 4), 8);
    ASSERT_EQ(daemon_.Codes(), (std::vector<uint16_t>{0xC204, 0xC205, 0xC284}));
    const std::vector<uint8_t>& ranges = daemon_.sent[1].body;
    ASSERT_EQ(ranges.size(), 8u + 3 * 44);
    EXPECT_EQ(ReadU16BE(ranges.data(), 0), 6);
    EXPECT_EQ(ReadU16BE(ranges.data(), 2), 3);
    const uint8_t egress[] = {0, 0, 0, 7, 0, 0, 0, 1, 1, 1, 1, 1, 10, 0, 0, 9, 0, 0, 0, 4};
    EXPECT_EQ(std::memcmp(ranges.data() + 8, egress, sizeof egress), 0);
    const uint8_t extended[] = {0, 1, 0, 6, 0, 0, 0, 3, 0, 0, 0, 1, 10, 11, 12, 13, 0, 0, 0, 4};
    EXPECT_EQ(std::memcmp(ranges.data() + 52, extended, sizeof extended), 0);
    const uint8_t tunnel[] = {0, 2, 0, 4, 0, 0, 0, 2, 0, 1, 1, 2, 0, 4, 0};
    EXPECT_EQ(std::memcmp(ranges.data() + 96, tunnel, sizeof tunnel), 0);

    const uint8_t copy[] = {0, 0, 0x10, 0x00, 0, 0, 0, 1, 0, 4, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2};
    EXPECT_EQ(daemon_.sent[2].body, std::vector<uint8_t>(std::begin(copy), std::end(copy)));
    // Four copies: handles f, f + 1, f + 2 and then the last one.
    ASSERT_EQ(Client().TableCount(LspAgentClient::kLsps, 0), 5);
    EXPECT_EQ(Client().HandleAt(1, LspAgentClient::kLsps, 0), 0x1001u);
    EXPECT_EQ(Client().HandleAt(4, LspAgentClient::kLsps, 0), 0x1004u);
    EXPECT_EQ(Client().NextObjectIndex(6, 0), 3);
}

TEST_F(LspAgentClientTest, InfoQueriesReadTheirAnswersWithinTheRecords) {
    CreateDomains(1);
    CreateLsps(5);
    daemon_.sent.clear();

    // Indexes 0 to 4: five handles asked, five records filled.
    uint8_t info[60] = {};
    ASSERT_EQ(Get(MPLS_LSP_INFO, info, sizeof info, 0, 4), 60);
    ASSERT_EQ(daemon_.sent[0].body.size(), 40u);
    EXPECT_EQ(ReadU32BE(daemon_.sent[0].body.data(), 32), 0x1005u);
    EXPECT_EQ(qvtbx::ReadHostU32(info, 48), 0x1005u + 0x10000u);
    EXPECT_EQ(info[52], MPLS_LSP_ESTABLISHED);
    EXPECT_EQ(info[59], 0xAB);
    // A range larger than the records is refused before anything is sent.
    EXPECT_EQ(Get(MPLS_LSP_INFO, info, 24, 0, 4), -5);

    // Label data: the LSP index of each handle and its label; a count beyond the records is
    // cut to them.
    uint8_t labels[16] = {};
    ASSERT_EQ(Get(MPLS_LABEL_DATA_INFO, labels, sizeof labels), 16);
    EXPECT_EQ(qvtbx::ReadHostU32(labels, 0), 0u);
    EXPECT_EQ(qvtbx::ReadHostU32(labels, 4), 0x1001u + 0x10000u);
    EXPECT_EQ(qvtbx::ReadHostU32(labels, 8), 1u);

    uint32_t counters[28] = {};
    ASSERT_EQ(Get(MPLS_RSVP_COUNT_INFO, counters, sizeof counters), 112);
    EXPECT_EQ(counters[0], 100u);
    EXPECT_EQ(counters[19], 119u);
    EXPECT_EQ(counters[20], 0u);
    uint32_t count = 0;
    ASSERT_EQ(Get(MPLS_LSP_COUNT_INFO, &count, 4), 4);
    EXPECT_EQ(count, 7u);
    EXPECT_EQ(ReadU32BE(daemon_.sent.back().body.data(), 0), 0x1000u);
    ASSERT_EQ(Get(MPLS_LSP_NOT_COMPLETE, &count, 4), 4);
    EXPECT_EQ(count, 3u);
    EXPECT_TRUE(daemon_.sent.back().body.empty());

    // Decoder checks: answer record sizes, short answers, a missing answer.
    uint8_t answer[80] = {};
    uint8_t record[112] = {};
    const int32_t no_port = 0;
    EXPECT_EQ(Client().DecodeMessage(4, record, answer, 5, MPLS_LSP_NOT_COMPLETE, 0, 0, no_port),
              -5);
    EXPECT_EQ(Client().DecodeMessage(79, record, answer, 112, MPLS_RSVP_COUNT_INFO, 0, 0, no_port),
              -7);
    EXPECT_EQ(Client().DecodeMessage(3, record, answer, 68, MPLS_CREATE_SINGLE_LSP, 0, 0, no_port),
              -7);
    EXPECT_EQ(Client().DecodeMessage(4, record, nullptr, 4, MPLS_LSP_NOT_COMPLETE, 0, 0, no_port),
              -14);
    EXPECT_EQ(Client().DecodeMessage(4, record, answer, 12, MPLS_START, 0, 0, no_port), -1001);
    // An answer with fewer entries than records fills only those.
    EXPECT_EQ(Client().DecodeMessage(40, record, answer, 36, MPLS_LSP_INFO, 0, 0, no_port), 24);
}

TEST_F(LspAgentClientTest, ObjectDeleteReleasesEveryIndexOfItsType) {
    MPLSAttributeObject attributes[3] = {};
    ASSERT_EQ(Set(MPLS_ATTRIBUTE_OBJECT_CREATE, attributes, sizeof attributes), 0);
    MPLSObjectDelete request = {};
    request.uiObjectType = MPLS_ATTRIBUTE_OBJECT;
    uint8_t body[64] = {};
    int32_t length = 0;
    ASSERT_EQ(Client().SetCurrentPort(0), 0);
    ASSERT_EQ(Client().EncodeMessage(&length, body, &request, sizeof request, MPLS_OBJECT_DELETE, 0,
                                     0, 0),
              0);
    const uint8_t expected[] = {0, 4, 0, 3, 0, 0, 0, 0, 0, 0, 0, 1, 0, 2};
    ASSERT_EQ(length, static_cast<int32_t>(sizeof expected));
    EXPECT_EQ(std::memcmp(body, expected, sizeof expected), 0);
    EXPECT_EQ(Client().NextObjectIndex(MPLS_ATTRIBUTE_OBJECT, 0), 0);
    request.uiObjectType = 2;
    EXPECT_EQ(Client().EncodeMessage(&length, body, &request, sizeof request, MPLS_OBJECT_DELETE, 0,
                                     0, 0),
              -5);
    EXPECT_EQ(Client().SetCurrentPort(6), -5);
}

TEST_F(LspAgentClientTest, DestroyingTheDaemonForgetsEveryPort) {
    const char command[] = "lspagent -d";
    Client().NoteCreate(reinterpret_cast<const uint8_t*>(command), sizeof command);
    Client().NoteCreateAnswer(77);
    ASSERT_TRUE(Client().DaemonStarted());
    CreateDomains(2, 1);
    CreateLsps(2, 4);
    MPLSServiceObject service = {};
    ASSERT_EQ(Set(MPLS_SERVICE_OBJECT_CREATE, &service, sizeof service), 0);

    Client().NoteDestroy(76); // another process
    EXPECT_EQ(Client().TableCount(LspAgentClient::kRoutingDomains, 1), 2);
    Client().NoteDestroy(77);
    EXPECT_FALSE(Client().DaemonStarted());
    EXPECT_EQ(Client().DaemonHandle(), 0u);
    EXPECT_EQ(Client().TableCount(LspAgentClient::kRoutingDomains, 1), 0);
    EXPECT_EQ(Client().TableCount(LspAgentClient::kLsps, 4), 0);
    EXPECT_EQ(Client().NextObjectIndex(MPLS_SERVICE_OBJECT, 0), 0);
    MPLSRoutingDomain domain = {};
    ASSERT_GE(Set(MPLS_ROUTING_DOMAIN_CREATE, &domain, sizeof domain, 0, 0, 1), 0);
    EXPECT_EQ(domain.ulRoutingDomainIndex, 0u);
    // Another command line does not count as the daemon.
    const char other[] = "ls -la /opt";
    Client().NoteCreate(reinterpret_cast<const uint8_t*>(other), sizeof other);
    EXPECT_FALSE(Client().DaemonStarted());
}

TEST_F(LspAgentClientTest, HandleTablesGrowAHundredfoldAndEmptyWhole) {
    for (uint32_t i = 0; i < 50; ++i) {
        Client().AddHandle(i, LspAgentClient::kLsps, 5);
    }
    EXPECT_EQ(Client().TableRoom(LspAgentClient::kLsps, 5), 50);
    EXPECT_EQ(Client().AddHandle(777, LspAgentClient::kLsps, 5), 50);
    EXPECT_EQ(Client().TableRoom(LspAgentClient::kLsps, 5), 5000);
    EXPECT_EQ(Client().IndexOfHandle(777, LspAgentClient::kLsps, 5), 50);
    EXPECT_EQ(Client().IndexOfHandle(778, LspAgentClient::kLsps, 5), -1);
    EXPECT_EQ(Client().TableCount(LspAgentClient::kRoutingDomains, 5), 0);
    Client().ClearTable(LspAgentClient::kLsps, 5);
    EXPECT_EQ(Client().TableCount(LspAgentClient::kLsps, 5), 0);
    EXPECT_EQ(Client().TableRoom(LspAgentClient::kLsps, 5), 50);
    // A domain index beyond the table gives handle 0 in the message.
    daemon_.sent.clear();
    MPLSLSP lsp = {};
    lsp.ulRoutingDomainIndex = 9;
    ASSERT_EQ(Set(MPLS_CREATE_SINGLE_LSP, &lsp, sizeof lsp), 68);
    EXPECT_EQ(ReadU32BE(daemon_.sent[0].body.data(), 0), 0u);
}

} // namespace
