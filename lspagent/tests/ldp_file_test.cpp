// The file-driven LDP test: reading the description and options, creating what they describe.
#include "fixture.h"

#include "paths.h"

namespace lsptest {
namespace {

using namespace lspagent;

const char* kTwoEntities = "MPLS Config\n"
                           "value\n"
                           "1,\n"
                           "\n"
                           "LDP Entity Config\n"
                           "Count, 2\n"
                           "port,local,mask,php,peer,\n"
                           "0,10.0.0.1,255.255.255.0,yes,10.0.0.2,\n"
                           "1,10.0.1.1,255.255.255.0,No,10.0.1.2,\n";

class LdpFile : public Card {
protected:
    int Run(const std::string& description) {
        WriteFile("/usr/tmp/mplsinfo.txt", description);
        ::testing::internal::CaptureStdout();
        Reply r = Send(0xC246);
        stdout_ = ::testing::internal::GetCapturedStdout();
        return r.error ? -1 : 1;
    }
    IfLocal* If(std::uint32_t port) { return FindPort(port)->if_list[0].get(); }
    std::uint32_t LdpFlags(std::uint32_t port) {
        std::uint32_t flags;
        std::memcpy(&flags, If(port)->config + 48, 4);
        return flags;
    }
    std::string stdout_;
};

TEST_F(LdpFile, EntitiesBecomeLdpInterfacesWithTheirLabelRanges) {
    WriteFile("/usr/tmp/ldpresult.out", "old result\n");
    ASSERT_EQ(1, Run(std::string(kTwoEntities) +
                     "LSP Config\n"
                     "Count, 3\n"
                     "id,entity,type,egress,prefix,x,hops,\n"
                     "5,0,LDP,10.3.0.1,32,0,\n"
                     "6,0,cr_ldp,10.3.0.2,0,0,2,20.0.0.1,32,Loose,20.0.0.2,32,strict,\n"
                     "7,1,CR_LDP,10.3.0.3,24,0,\n"));
    EXPECT_EQ("", ReadFile("/usr/tmp/ldpresult.out"));
    EXPECT_NE(std::string::npos, stdout_.find("Explicit route not specified\n"));
    CardLock lock(TheCard().lock);
    ASSERT_NE(nullptr, If(0));
    ASSERT_NE(nullptr, If(1));
    EXPECT_EQ(kProtoLdp, If(0)->protocol);
    EXPECT_EQ(100u, If(0)->min_label);
    EXPECT_EQ(1100u, If(0)->max_label);
    EXPECT_EQ(1200u, If(1)->min_label);
    EXPECT_EQ(2200u, If(1)->max_label);
    EXPECT_EQ(MPLS_RSVP_PHP_ENABLE, If(0)->options);
    EXPECT_EQ(0u, If(1)->options);
    EXPECT_EQ(0u, LdpFlags(0)); // no options file: unsolicited, conservative
    EXPECT_EQ(2u, If(0)->req_cnt);
    EXPECT_EQ(1u, If(1)->req_cnt);
    LspReq* cr = If(0)->lsp_list[1].get();
    EXPECT_EQ(kReqFlagCrLdp, cr->session.flags); // prefix 0 leaves 0x100 clear
    ASSERT_EQ(2u, cr->objects.size());
    EXPECT_EQ(1, cr->objects[1].index);
    const std::uint8_t* hop = LookupObject(*FindPort(0), kObjExplicitRoute, 1);
    ASSERT_NE(nullptr, hop);
    EXPECT_EQ(0, hop[4]); // strict
    EXPECT_EQ(20, hop[8]);
    LspReq* prefixed = If(1)->lsp_list[0].get();
    EXPECT_EQ(kReqFlagCrLdp | kReqFlagPrefix, prefixed->session.flags);
    EXPECT_EQ(24, prefixed->session.kept2);
    EXPECT_EQ(7, prefixed->session.tunnel_id);
}

TEST_F(LdpFile, OptionsFileSelectsModesPerEntity) {
    std::string opts = "entity\n0\n";
    for (int i = 0; i < 7; ++i)
        opts += "\nname\nNULL\n";
    opts += "entity\n1\n\npath\n20\n\nhop\n30\n\nhello\n50\n\nkeep\n60\n\ndist\nDU\n\nret\nCONS\n\n"
            "target\n10.9.9.9\n";
    WriteFile("/usr/tmp/ldp_opt.txt", opts);
    ASSERT_EQ(1, Run(kTwoEntities));
    CardLock lock(TheCard().lock);
    EXPECT_EQ(0x1u | 0x4u, LdpFlags(0)); // all NULL: on demand, liberal
    EXPECT_EQ(0x2u | 0x8u | 0x10u, LdpFlags(1));
    std::uint32_t hello;
    std::memcpy(&hello, If(1)->config + 44, 4);
    EXPECT_EQ(50u, hello);
    EXPECT_EQ(10, If(1)->config[36]);
    EXPECT_EQ(9, If(1)->config[39]);
}

TEST_F(LdpFile, DescriptionErrors) {
    struct Case {
        std::string description;
        const char* printed;
    };
    const std::string head = "MPLS Config\nx\n1,\nx\nLDP Entity Config\nCount, 1\nheader\n";
    const Case cases[] = {
        {"Nothing\n", "invalid format at MPLS Config\n"},
        {head + "0,10.0.0.1,255.255.255.0,maybe,10.0.0.2,\n", "php value invalid format \n"},
        {head + "0,10.0.0.1,255.255.255.0,yes\n", "file format wrong at reading PHP ENABLE\n"},
        {head + "0,10.0.0.1,255.255.255.0,yes,\n", "file format wrong at reading ldp peer_ip\n"},
        {head + "0,10.0.0.1,255.255.255.0,yes,10.0.0.2,\nLSP Config\nCount, "
                "1\nh\n1,0,RSVP,10.3.0.1,32,0,\n",
         "LSP type invalid format \n"},
        {head + "0,10.0.0.1,255.255.255.0,yes,10.0.0.2,\nLSP Config\nCount, "
                "1\nh\n1,0,LDP,10.3.0.1,32,0,1,20.0.0.1,32,Sideways,\n",
         "loose/strict format invalid  \n"},
        {head + "0,10.0.0.1,255.255.255.0,yes,10.0.0.2,\nLSP Config\nCount, "
                "2\nh\n1,0,LDP,10.3.0.1,32,0,\n",
         "LSP data not specified \n"},
        {"MPLS Config\nx\n1,\nx\nLDP Entity Config\nCount, 51\n",
         "entity count 51 is more than 50\n"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(-1, Run(c.description)) << c.printed;
        EXPECT_NE(std::string::npos, stdout_.find(c.printed)) << c.printed << " in " << stdout_;
        mpls_card_term();
        ASSERT_EQ(1, mpls_card_init());
    }
    EXPECT_EQ(-1, Run("")); // an empty file
    std::filesystem::remove(root_.Path() + "/usr/tmp/mplsinfo.txt");
    ::testing::internal::CaptureStdout();
    EXPECT_TRUE(Send(0xC246).error);
    EXPECT_EQ("file not found\n", ::testing::internal::GetCapturedStdout());
}

TEST_F(LdpFile, WithoutLspSectionTheTestSucceedsWithNoPaths) {
    ASSERT_EQ(1, Run(kTwoEntities));
    CardLock lock(TheCard().lock);
    EXPECT_EQ(0u, If(0)->req_cnt);
}

TEST_F(LdpFile, ExplicitRoutesShareOneIndexCounterAcrossLsps) {
    std::string text = std::string(kTwoEntities) + "LSP Config\nCount, 26\nheader\n";
    for (int lsp = 0; lsp < 26; ++lsp) {
        text +=
            std::to_string(lsp + 1) + ",0,CR_LDP,10.3.0." + std::to_string(lsp + 1) + ",32,0,4,";
        for (int hop = 0; hop < 4; ++hop)
            text += "20.0.0." + std::to_string(hop + 1) + ",32,Loose,";
        text += "\n";
    }
    ASSERT_EQ(1, Run(text)); // the reading succeeds; creation stops at the pool's capacity
    EXPECT_TRUE(Recorded("FAILED:mpls add objs \n"));
    CardLock lock(TheCard().lock);
    EXPECT_EQ(25u, If(0)->req_cnt); // 25 paths of 4 hops fill indexes 0 to 99
}

TEST_F(LdpFile, LabelsOfTheTestReachTheResultFile) {
    std::string opts = "entity\n0\n";
    for (int i = 0; i < 7; ++i)
        opts += "\nname\nNULL\n";
    WriteFile("/usr/tmp/ldp_opt.txt", opts);
    ASSERT_EQ(1,
              Run(std::string(kTwoEntities) + "LSP Config\nCount, 1\nh\n5,0,LDP,10.3.0.1,32,0,\n"));
    Settle(); // the peer brings the entity's session up
    ASSERT_FALSE(Send(0xC201, Rec(8).U32(0, 1000)).error);
    Settle();
    EXPECT_EQ(0u, Be32(Send(0xC202).payload, 0));
    EXPECT_EQ(0u, ReadFile("/usr/tmp/ldpresult.out").find("Dest_ip:10:3:0:1 Label reply:"));
}

} // namespace
} // namespace lsptest
