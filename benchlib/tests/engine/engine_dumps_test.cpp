// The diagnostic files of a test start: the caller's port records in "dump42.txt" (PPP
// passwords hidden) and their T1/E1 line settings in "Dump.Txt", in the HTML report folder.
#include "engine_test_support.h"

#include <cstring>
#include <filesystem>

namespace {

using namespace engine_test;

// The port records of one pair as stored in text mode: every line feed written becomes CR LF, so
// a heading's "\r\n" ends in CR CR LF.
constexpr char kPortDump[] =
    "sizeof(_MAX_PATH) = 260\r\n"
    "\r\n"
    "sizeof(PortPairStruct) = 3720\r\n"
    "\r\n"
    "sizeof(PortStructure) = 1860\r\n"
    "\r\n"
    "sizeof(SCTokenRing) = 52\r\n"
    "\r\n"
    "sizeof(SCAtm) = 332\r\n"
    "\r\n"
    "sizeof(SCFrameRelay) = 1256\r\n"
    "\r\n"
    "sizeof(FRLineCfg) = 44\r\n"
    "\r\n"
    "sizeof(FRCardCfg) = 72\r\n"
    "\r\n"
    "sizeof(FRLmiCfg) = 9\r\n"
    "\r\n"
    "sizeof(FRPvcTableEntry) = 40\r\n"
    "\r\n"
    "sizeof(FRIPSubnetRegister) = 14\r\n"
    "\r\n"
    "sizeof(FRT1E1LineCfg) = 52\r\n"
    "\r\n"
    "sizeof(FRCardProtocolCfg) = 44\r\n"
    "\r\n"
    "sizeof(PPPParamCfg) = 252\r\n"
    "\r\n"
    "sizeof(PPPControlCfg) = 36\r\n"
    "\r\n"
    "sizeof(GIGAutoFiberNegotiate) = 14\r\n"
    "\r\n"
    "\r\n"
    "*********** Tx Parameter **\r\r\n"
    "iType = 3\r\n"
    "iHub  = 0\r\n"
    "iSlot  = 0\r\n"
    "iPort = 0\r\n"
    "iSpeedLevel = 1\r\n"
    "iDuplexLevel  = 1\r\n"
    "MACDestinationAddr  = 00 10 94 00 00 02\r\n"
    "MACSourceAddr  = 00 10 94 00 00 AB\r\n"
    "IPRouterAddr  = 192 168 001 001\r\n"
    "IPSourceAddr  = 010 000 000 007\r\n"
    "IPXNetworkSource  = DEAD0001\r\n"
    "IPXNetworkDestination  = 00000000\r\n"
    "\r\n"
    "     ***** Token Ring\r\r\n"
    "TR.bTR_MSAU_Port = 1\r\n"
    "TR.iTR_EarlyTokenRelease  = 1\r\n"
    "TR.cSRA  = C20000000000000000000000000000000000000000000000000000000000000F\r\n"
    "TR.bSendMonitorPolls = 0\r\n"
    "TR.bUseSRA = 0\r\n"
    "TR.bUseSNAPFrames  = 1\r\n"
    "iProtocol = 6\r\n"
    "\r\n"
    "     ***** ATM\r\r\n"
    "AS.ConfigureDUT.iPortID = 4\r\n"
    "AS.ConfigureDUT.iIlmiMethod  = 0\r\n"
    "AS.ConfigureDUT.ucConnectionType  = 0\r\n"
    "AS.ConfigureDUT.ucEncaptionType = 0\r\n"
    "AS.ConfigureDUT.ucVPI = 1A\r\n"
    "AS.ConfigureDUT.ucVCI = 01 F4\r\n"
    "\r\n"
    "     ***** Frame Relay\r\r\n"
    "FR.Line.ulSpeed = 1544000\r\n"
    "FR.Line.ucLineMode  = 0\r\n"
    "FR.Line.ucClocking  = 0\r\n"
    "FR.Line.ucEncoding = 0\r\n"
    "FR.Line.ucCrcOff = 0\r\n"
    "FR.Pvc.uiDLCI = 100\r\n"
    "FR.Line.ucDataUnchanged = 0\r\n"
    "FR.CardPrCfg.ucProtoStack = 2\r\n"
    "FR.CardPrCfg.ucEncapType = 0\r\n"
    "FR.PPPPaCfg.ulpppInstance = 1\r\n"
    "FR.PPPPaCfg.uipppWeWish = 0\r\n"
    "FR.PPPPaCfg.uipppWeMust = 0\r\n"
    "FR.PPPPaCfg.uipppWeCan = 0\r\n"
    "FR.PPPPaCfg.ucpppEnablePPP = 0\r\n"
    "FR.PPPPaCfg.ucpppCHAPAlgo = 0\r\n"
    "FR.PPPPaCfg.uipppMRU = 1500\r\n"
    "FR.PPPPaCfg.uipppMaxFailure = 0\r\n"
    "FR.PPPPaCfg.uipppMaxConfigure = 0\r\n"
    "FR.PPPPaCfg.uipppMaxTerminate = 0\r\n"
    "FR.PPPPaCfg.ulpppMagicNumber = 0\r\n"
    "FR.PPPPaCfg.ucpppOurID = tarn\r\n"
    "FR.PPPPaCfg.ucpppOurPW = ********\r\n"
    "FR.PPPPaCfg.ucpppPeerID = \r\n"
    "FR.PPPPaCfg.ucpppPeerPW = ********\r\n"
    "FR.PPPPaCfg.ucpppIPEnable = 0\r\n"
    "FR.PPPPaCfg.ucpppNegotiateIPAddr = 0\r\n"
    "FR.PPPPaCfg.uipppIPCompress = 0\r\n"
    "FR.PPPPaCfg.ucpppOurIPAddr = 010 001 002 003\r\n"
    "FR.PPPPaCfg.ucpppPeerIPAddr = 000 000 000 000\r\n"
    "FR.PPPPaCfg.ulpppIPXNet = 0\r\n"
    "FR.PPPPaCfg.ucpppIPXEnable = 0\r\n"
    "FR.PPPPaCfg.ucpppIPXNode = 00 00 00 00 00 0C\r\n"
    "FR.PPPPaCfg.uipppIPXCompress = 0\r\n"
    "FR.PPPPaCfg.uipppIPXRoutingProt = 0\r\n"
    "FR.PPPPaCfg.uipppRestartTimer = 0\r\n"
    "FR.PPPPaCfg.uipppRetryCount = 10\r\n"
    "FR.PPPCtCfg.ulLineNo = 0\r\n"
    "FR.PPPCtCfg.ulChannelNo = 0\r\n"
    "FR.PPPCtCfg.ulpppCount = 0\r\n"
    "FR.PPPCtCfg.ulpppInstance = 0\r\n"
    "FR.PPPCtCfg.ucpppAction = 0\r\n"
    "FR.PPPCtCfg.ucpppLCPPassiveMode = 0\r\n"
    "FR.PPPCtCfg.ucpppIPCPPassiveMode = 0\r\n"
    "FR.PPPCtCfg.ucpppSessionBurstSize = 0\r\n"
    "FR.PPPCtCfg.ulpppEchoFreq = 30\r\n"
    "FR.PPPCtCfg.ulpppEchoErrFreq = 0\r\n"
    "FR.PPPCtCfg.ulpppInterConnDelay = 0\r\n"
    "FR.PPPCtCfg.uiLCPStartDelay = 0\r\n"
    "FR.PPPCtCfg.uiIPCPStartDelay = 0\r\n"
    "cObeyPauseControl = 1\r\n"
    "cUseAutoNegotiation = 3\r\n"
    "\r\n"
    "     ***** Auto-Negotiation\r\r\n"
    "AFN.ucMode = 2\r\n"
    "AFN.uiLinkConfiguration  = 416\r\n"
    "AFN.ucEnableCCode = 0\r\n"
    "\r\n"
    "*********** Rx Parameter **\r\r\n"
    "iType = 0\r\n"
    "iHub  = 0\r\n"
    "iSlot  = 1\r\n"
    "iPort = 0\r\n"
    "iSpeedLevel = 0\r\n"
    "iDuplexLevel  = 0\r\n"
    "MACDestinationAddr  = 00 00 00 00 00 00\r\n"
    "MACSourceAddr  = 00 00 00 00 00 00\r\n"
    "IPRouterAddr  = 000 000 000 000\r\n"
    "IPSourceAddr  = 000 000 000 000\r\n"
    "IPXNetworkSource  = 00000000\r\n"
    "IPXNetworkDestination  = 00000000\r\n"
    "\r\n"
    "     ***** Token Ring\r\r\n"
    "TR.bTR_MSAU_Port = 0\r\n"
    "TR.iTR_EarlyTokenRelease  = 0\r\n"
    "TR.cSRA  = 0000000000000000000000000000000000000000000000000000000000000000\r\n"
    "TR.bSendMonitorPolls = 0\r\n"
    "TR.bUseSRA = 0\r\n"
    "TR.bUseSNAPFrames  = 0\r\n"
    "iProtocol = 0\r\n"
    "\r\n"
    "     ***** ATM\r\r\n"
    "AS.ConfigureDUT.iPortID = 0\r\n"
    "AS.ConfigureDUT.iIlmiMethod  = 0\r\n"
    "AS.ConfigureDUT.ucConnectionType  = 0\r\n"
    "AS.ConfigureDUT.ucEncaptionType = 0\r\n"
    "AS.ConfigureDUT.ucVPI = 00\r\n"
    "AS.ConfigureDUT.ucVCI = 00 00\r\n"
    "\r\n"
    "     ***** Frame Relay\r\r\n"
    "FR.Line.ulSpeed = 0\r\n"
    "FR.Line.ucLineMode  = 0\r\n"
    "FR.Line.ucClocking  = 0\r\n"
    "FR.Line.ucEncoding = 0\r\n"
    "FR.Line.ucCrcOff = 0\r\n"
    "FR.Pvc.uiDLCI = 0\r\n"
    "FR.Line.ucDataUnchanged = 0\r\n"
    "FR.CardPrCfg.ucProtoStack = 0\r\n"
    "FR.CardPrCfg.ucEncapType = 0\r\n"
    "FR.PPPPaCfg.ulpppInstance = 0\r\n"
    "FR.PPPPaCfg.uipppWeWish = 0\r\n"
    "FR.PPPPaCfg.uipppWeMust = 0\r\n"
    "FR.PPPPaCfg.uipppWeCan = 0\r\n"
    "FR.PPPPaCfg.ucpppEnablePPP = 0\r\n"
    "FR.PPPPaCfg.ucpppCHAPAlgo = 0\r\n"
    "FR.PPPPaCfg.uipppMRU = 0\r\n"
    "FR.PPPPaCfg.uipppMaxFailure = 0\r\n"
    "FR.PPPPaCfg.uipppMaxConfigure = 0\r\n"
    "FR.PPPPaCfg.uipppMaxTerminate = 0\r\n"
    "FR.PPPPaCfg.ulpppMagicNumber = 0\r\n"
    "FR.PPPPaCfg.ucpppOurID = \r\n"
    "FR.PPPPaCfg.ucpppOurPW = ********\r\n"
    "FR.PPPPaCfg.ucpppPeerID = \r\n"
    "FR.PPPPaCfg.ucpppPeerPW = ********\r\n"
    "FR.PPPPaCfg.ucpppIPEnable = 0\r\n"
    "FR.PPPPaCfg.ucpppNegotiateIPAddr = 0\r\n"
    "FR.PPPPaCfg.uipppIPCompress = 0\r\n"
    "FR.PPPPaCfg.ucpppOurIPAddr = 000 000 000 000\r\n"
    "FR.PPPPaCfg.ucpppPeerIPAddr = 000 000 000 000\r\n"
    "FR.PPPPaCfg.ulpppIPXNet = 0\r\n"
    "FR.PPPPaCfg.ucpppIPXEnable = 0\r\n"
    "FR.PPPPaCfg.ucpppIPXNode = 00 00 00 00 00 00\r\n"
    "FR.PPPPaCfg.uipppIPXCompress = 0\r\n"
    "FR.PPPPaCfg.uipppIPXRoutingProt = 0\r\n"
    "FR.PPPPaCfg.uipppRestartTimer = 0\r\n"
    "FR.PPPPaCfg.uipppRetryCount = 0\r\n"
    "FR.PPPCtCfg.ulLineNo = 0\r\n"
    "FR.PPPCtCfg.ulChannelNo = 0\r\n"
    "FR.PPPCtCfg.ulpppCount = 0\r\n"
    "FR.PPPCtCfg.ulpppInstance = 0\r\n"
    "FR.PPPCtCfg.ucpppAction = 0\r\n"
    "FR.PPPCtCfg.ucpppLCPPassiveMode = 0\r\n"
    "FR.PPPCtCfg.ucpppIPCPPassiveMode = 0\r\n"
    "FR.PPPCtCfg.ucpppSessionBurstSize = 0\r\n"
    "FR.PPPCtCfg.ulpppEchoFreq = 0\r\n"
    "FR.PPPCtCfg.ulpppEchoErrFreq = 0\r\n"
    "FR.PPPCtCfg.ulpppInterConnDelay = 0\r\n"
    "FR.PPPCtCfg.uiLCPStartDelay = 0\r\n"
    "FR.PPPCtCfg.uiIPCPStartDelay = 0\r\n"
    "cObeyPauseControl = 0\r\n"
    "cUseAutoNegotiation = 0\r\n"
    "\r\n"
    "     ***** Auto-Negotiation\r\r\n"
    "AFN.ucMode = 0\r\n"
    "AFN.uiLinkConfiguration  = 0\r\n"
    "AFN.ucEnableCCode = 0\r\n";

constexpr char kLineDump[] = "\r\n"
                             "*********** T1E1 Line of Tmt **\r\r\n"
                             "ucLineMode = 1\r\n"
                             "ucClocking  = 0\r\n"
                             "ucDataEncoding  = 0\r\n"
                             "ucGapCtl  = 0\r\n"
                             "ucCrcOff  = 0\r\n"
                             "ucUseCRC32  = 0\r\n"
                             "ucDataUnchanged  = 0\r\n"
                             "ucLoopbackEnable  = 0\r\n"
                             "ucLineBuildout  = 0\r\n"
                             "ucLineCoding  = 0\r\n"
                             "ucLineFraming  = 2\r\n"
                             "\r\n"
                             "\r\n"
                             "*********** T1E1 Line of Tmt **\r\r\n"
                             "ucLineMode = 0\r\n"
                             "ucClocking  = 0\r\n"
                             "ucDataEncoding  = 0\r\n"
                             "ucGapCtl  = 0\r\n"
                             "ucCrcOff  = 0\r\n"
                             "ucUseCRC32  = 0\r\n"
                             "ucDataUnchanged  = 0\r\n"
                             "ucLoopbackEnable  = 0\r\n"
                             "ucLineBuildout  = 0\r\n"
                             "ucLineCoding  = 0\r\n"
                             "ucLineFraming  = 0\r\n"
                             "\r\n";

class EngineDumpsTest : public WiredChassisTest {
protected:
    // A transmitting record with a value in every field the dump names.
    void FillTransmitRecord() {
        PortStructure& p = pair.TxPort;
        p.iType = 3;
        p.iSpeedLevel = 1;
        p.iDuplexLevel = 1;
        const uint8_t dst[6] = {0x00, 0x10, 0x94, 0x00, 0x00, 0x02};
        const uint8_t src[6] = {0x00, 0x10, 0x94, 0x00, 0x00, 0xAB};
        std::memcpy(p.MACDestinationAddr, dst, 6);
        std::memcpy(p.MACSourceAddr, src, 6);
        const uint8_t router[4] = {192, 168, 1, 1};
        const uint8_t ip[4] = {10, 0, 0, 7};
        std::memcpy(p.IPRouterAddr, router, 4);
        std::memcpy(p.IPSourceAddr, ip, 4);
        const uint8_t ipxSource[4] = {0xDE, 0xAD, 0x00, 0x01};
        std::memcpy(p.IPXNetworkSource, ipxSource, 4);
        p.TR.bTR_MSAU_Port = 1;
        p.TR.iTR_EarlyTokenRelease = 1;
        p.TR.cSRA[0] = 0xC2;
        p.TR.cSRA[31] = 0x0F;
        p.TR.bUseSNAPFrames = 1;
        p.iProtocol = 6;
        p.AS.ConfigureDUT.iPortID = 4;
        p.AS.ConfigureDUT.ucVPI = 0x1A;
        p.AS.ConfigureDUT.ucVCI[0] = 0x01;
        p.AS.ConfigureDUT.ucVCI[1] = 0xF4;
        p.FR.Line.ulSpeed = 1544000;
        p.FR.Pvc.uiDLCI = 100;
        p.FR.CardPrCfg.ucProtoStack = 2;
        PPPParamCfg& ppp = p.FR.PPPPaCfg;
        ppp.ulpppInstance = 1;
        ppp.uipppMRU = 1500;
        std::snprintf(reinterpret_cast<char*>(ppp.ucpppOurID), sizeof ppp.ucpppOurID, "tarn");
        std::snprintf(reinterpret_cast<char*>(ppp.ucpppOurPW), sizeof ppp.ucpppOurPW, "s3cret");
        std::snprintf(reinterpret_cast<char*>(ppp.ucpppPeerPW), sizeof ppp.ucpppPeerPW, "peerpw");
        const uint8_t ourIp[4] = {10, 1, 2, 3};
        std::memcpy(ppp.ucpppOurIPAddr, ourIp, 4);
        ppp.ucpppIPXNode[5] = 0x0C;
        ppp.uipppRetryCount = 10;
        p.FR.PPPCtCfg.ulpppEchoFreq = 30;
        p.FR.T1E1Line.ucLineMode = 1;
        p.FR.T1E1Line.ucLineFraming = 2;
        p.cObeyPauseControl = 1;
        p.cUseAutoNegotiation = 3;
        p.AFN.ucMode = 2;
        p.AFN.uiLinkConfiguration = 0x1A0;
    }
};

// The dumps go into the HTML folder of the test's settings (made when it is not there yet),
// never into the working folder.
TEST_F(EngineDumpsTest, ATestStartDumpsThePortRecordsWithoutTheirPasswords) {
    FillTransmitRecord();
    const std::string folder = files / "html/reports";
    std::snprintf(params.HTMLDirectory, sizeof params.HTMLDirectory, "%s", folder.c_str());
    Build(kTxSlot, kRxSlot);
    EXPECT_EQ(bench_test::FileBytes(folder + "/dump42.txt"), kPortDump);
    EXPECT_EQ(bench_test::FileBytes(folder + "/Dump.Txt"), kLineDump);
    EXPECT_FALSE(std::filesystem::exists(workdir / "dump42.txt"));
    EXPECT_FALSE(std::filesystem::exists(workdir / "Dump.Txt"));
}

TEST_F(EngineDumpsTest, WithoutAnHtmlFolderNoDumpIsWritten) {
    FillTransmitRecord();
    Build(kTxSlot, kRxSlot);
    EXPECT_TRUE(std::filesystem::is_empty(workdir.path()));
}

} // namespace
