// One port's configuration as the benchmark program hands it to the benchmark library: addresses,
// frame content, speed and duplex, Token Ring, ATM, frame relay and PPP settings, gigabit
// auto-negotiation and a few header options. The record crosses between program and library as
// raw memory, so its layout is fixed byte for byte (little-endian, 4-byte packing: the doubles sit
// at 4-aligned offsets). It embeds the chassis library's typed structures unchanged, so that they
// can go to the chassis as they stand.
#pragma once

#include "catalogue/structs/atm_structs.h"
#include "catalogue/structs/fr_structs.h"
#include "catalogue/structs/gig_structs.h"
#include "catalogue/structs/ppp_structs.h"

#include <cstddef>
#include <cstdint>

extern "C" {

#pragma pack(push, 4)

// Frame content codes of PortStructure::iProtocol.
enum BenchFrameContent : int16_t {
    kContentAllZeros = 0, // fill pattern 0x0000
    kContentAllOnes = 1,  // fill pattern 0xFFFF
    kContentAllFives = 2, // fill pattern 0x5555
    kContentAllAs = 3,    // fill pattern 0xAAAA
    kContentAllCs = 4,    // fill pattern 0xCCCC
    kContentIp = 5,       // IPv4 header, IP protocol number 4
    kContentUdp = 6,      // IPv4 header (protocol 17) and UDP header
    kContentIpx = 7,      // IPX header (Ethernet type 0x8137)
};

// Token Ring settings.
struct SCTokenRing {
    int32_t bTR_MSAU_Port; // attached to a media access unit
    int16_t iTR_EarlyTokenRelease;
    uint8_t cSRA[32]; // routing information field; low 5 bits of byte 0: its length
    uint8_t reserved1[2];
    int32_t bSendMonitorPolls;
    int32_t bUseSRA;        // frames carry the routing information field
    int32_t bUseSNAPFrames; // frames carry a SNAP header
};
static_assert(sizeof(SCTokenRing) == 52);
static_assert(offsetof(SCTokenRing, iTR_EarlyTokenRelease) == 4);
static_assert(offsetof(SCTokenRing, cSRA) == 6);
static_assert(offsetof(SCTokenRing, bSendMonitorPolls) == 40);
static_assert(offsetof(SCTokenRing, bUseSRA) == 44);
static_assert(offsetof(SCTokenRing, bUseSNAPFrames) == 48);

// The port's side of the ATM link to the device under test.
struct SCConfigureDUT {
    int16_t iPortID;
    int16_t iIlmiMethod;     // 0 dynamic ILMI registration, else static
    ATMDS1E1LineParams Line; // the other line structures are cut from it
    uint8_t reserved1[3];
    ATMSSCOPParams SSCOP;
    ATMUNIParams UNI;
    ATMILMIParams ILMI;
    ATMILMIStaticParams ILMIStatic; // the ATM address of a static registration
    uint8_t ucConnectionType;       // 1 switched connections, else permanent only
    uint8_t ucEncaptionType;        // encapsulation code 0, 1, 3 (classical IP) or 5
    uint8_t ucVPI;
    uint8_t ucVCI[2]; // high byte first
    uint8_t reserved2[3];
    ATMClassicalIP ClassicalIP;
};
static_assert(sizeof(SCConfigureDUT) == 188);
static_assert(offsetof(SCConfigureDUT, iIlmiMethod) == 2);
static_assert(offsetof(SCConfigureDUT, Line) == 4);
static_assert(offsetof(SCConfigureDUT, SSCOP) == 20);
static_assert(offsetof(SCConfigureDUT, UNI) == 60);
static_assert(offsetof(SCConfigureDUT, ILMI) == 108);
static_assert(offsetof(SCConfigureDUT, ILMIStatic) == 124);
static_assert(offsetof(SCConfigureDUT, ucConnectionType) == 144);
static_assert(offsetof(SCConfigureDUT, ucEncaptionType) == 145);
static_assert(offsetof(SCConfigureDUT, ucVPI) == 146);
static_assert(offsetof(SCConfigureDUT, ucVCI) == 147);
static_assert(offsetof(SCConfigureDUT, ClassicalIP) == 152);
static_assert(offsetof(SCConfigureDUT, ClassicalIP.ucArpClientIpAddr) == 172);
static_assert(offsetof(SCConfigureDUT, ClassicalIP.ulInterArpGap) == 176);
static_assert(offsetof(SCConfigureDUT, ClassicalIP.ulInterCallGap) == 180);
static_assert(offsetof(SCConfigureDUT, ClassicalIP.uiArpRetries) == 184);
static_assert(offsetof(SCConfigureDUT, ClassicalIP.ucInvArpReplyOff) == 186);

// ATM settings.
struct SCAtm {
    ATMELANRegister ElanRegister; // byte 0: the ELAN instance
    SCConfigureDUT ConfigureDUT;
    uint8_t reserved[76];
};
static_assert(sizeof(SCAtm) == 332);
static_assert(offsetof(SCAtm, ConfigureDUT) == 68);
static_assert(offsetof(SCAtm, reserved) == 256);

// Frame relay and PPP settings.
struct SCFrameRelay {
    FRLineCfg Line;
    FRCardCfg Card;
    FRLmiCfg Lmi;
    uint8_t reserved1[3];
    FRPvcTableEntry Pvc;
    FRIPSubnetRegister IPSubnet;
    FRT1E1LineCfg T1E1Line;
    uint8_t reserved2[2];
    FRCardProtocolCfg CardPrCfg; // first byte 2 selects PPP
    PPPParamCfg PPPPaCfg;
    PPPControlCfg PPPCtCfg;
    uint8_t reserved[688];
};
static_assert(sizeof(SCFrameRelay) == 1256);
static_assert(offsetof(SCFrameRelay, Card) == 44);
static_assert(offsetof(SCFrameRelay, Lmi) == 116);
static_assert(offsetof(SCFrameRelay, Pvc) == 128);
static_assert(offsetof(SCFrameRelay, IPSubnet) == 168);
static_assert(offsetof(SCFrameRelay, T1E1Line) == 182);
static_assert(offsetof(SCFrameRelay, CardPrCfg) == 236);
static_assert(offsetof(SCFrameRelay, PPPPaCfg) == 280);
static_assert(offsetof(SCFrameRelay, PPPCtCfg) == 532);
static_assert(offsetof(SCFrameRelay, reserved) == 568);

// One port's complete configuration.
struct PortStructure {
    int16_t iType; // not read by the library
    int16_t iHub;  // hub, slot and port counted from 0
    int16_t iSlot;
    int16_t iPort;
    int16_t iSpeedLevel;  // speed choice, slowest first: 0, 1, 2
    int16_t iDuplexLevel; // 1 full duplex, else half duplex
    uint8_t MACDestinationAddr[6];
    uint8_t MACSourceAddr[6];
    uint8_t IPRouterAddr[4]; // network order
    uint8_t IPSourceAddr[4];
    uint8_t IPXNetworkSource[4];
    uint8_t IPXNetworkDestination[4];
    SCTokenRing TR;
    int16_t iProtocol; // BenchFrameContent
    uint8_t reserved1[2];
    SCAtm AS;
    // The running test's result values, under the names its reports use.
    union {
        double LatencyCutThrough;
        double ThroughputPercent;
        double FrameLossPercent;
    };
    union {
        int32_t LatencyStoreForward;
        int32_t ThroughputRate;
        int32_t FrameLossPpm;
    };
    uint32_t NetsIPs[20]; // networks of the RIP frames, host order; 0 marks an unused entry
    SCFrameRelay FR;
    uint8_t cObeyPauseControl;
    uint8_t cUseAutoNegotiation;
    uint8_t c8023Format; // 802.3 length field and ucLLCHeader instead of a type field
    uint8_t reserved2;
    GIGAutoFiberNegotiate AFN;
    uint8_t ucIPXTransportCtl;
    uint8_t ucIPXPacketType;
    uint16_t uiIPXDestSocket;
    uint16_t uiIPXSourceSocket;
    int16_t iPortIndex; // the program's own index; not read by the library
    int16_t iTRSourceRouteOffset;
    uint16_t uiUDPSourcePort;
    uint16_t uiUDPDestPort;
    uint8_t ucLLCHeader[3]; // DSAP, SSAP, control
    uint8_t reserved3;
    double ThroughputTotalPercent;
    uint8_t ucMediaType;  // FIBER_MODE 0, COPPER_MODE 1
    uint8_t ucTimeToLive; // 0 with IP or UDP content stands for 64
    uint8_t ucPrecedence;
    uint8_t ucDelay;
    uint8_t ucThroughput;
    uint8_t ucReliability;
    uint8_t reserved[34];
};

#pragma pack(pop)

static_assert(sizeof(PortStructure) == 1860);
static_assert(offsetof(PortStructure, iHub) == 2);
static_assert(offsetof(PortStructure, iSlot) == 4);
static_assert(offsetof(PortStructure, iPort) == 6);
static_assert(offsetof(PortStructure, iSpeedLevel) == 8);
static_assert(offsetof(PortStructure, iDuplexLevel) == 10);
static_assert(offsetof(PortStructure, MACDestinationAddr) == 12);
static_assert(offsetof(PortStructure, MACSourceAddr) == 18);
static_assert(offsetof(PortStructure, IPRouterAddr) == 24);
static_assert(offsetof(PortStructure, IPSourceAddr) == 28);
static_assert(offsetof(PortStructure, IPXNetworkSource) == 32);
static_assert(offsetof(PortStructure, IPXNetworkDestination) == 36);
static_assert(offsetof(PortStructure, TR) == 40);
static_assert(offsetof(PortStructure, iProtocol) == 92);
static_assert(offsetof(PortStructure, AS) == 96);
static_assert(offsetof(PortStructure, ThroughputPercent) == 428);
static_assert(offsetof(PortStructure, ThroughputRate) == 436);
static_assert(offsetof(PortStructure, NetsIPs) == 440);
static_assert(offsetof(PortStructure, FR) == 520);
static_assert(offsetof(PortStructure, cObeyPauseControl) == 1776);
static_assert(offsetof(PortStructure, cUseAutoNegotiation) == 1777);
static_assert(offsetof(PortStructure, c8023Format) == 1778);
static_assert(offsetof(PortStructure, AFN) == 1780);
static_assert(offsetof(PortStructure, ucIPXTransportCtl) == 1794);
static_assert(offsetof(PortStructure, ucIPXPacketType) == 1795);
static_assert(offsetof(PortStructure, uiIPXDestSocket) == 1796);
static_assert(offsetof(PortStructure, uiIPXSourceSocket) == 1798);
static_assert(offsetof(PortStructure, iPortIndex) == 1800);
static_assert(offsetof(PortStructure, iTRSourceRouteOffset) == 1802);
static_assert(offsetof(PortStructure, uiUDPSourcePort) == 1804);
static_assert(offsetof(PortStructure, uiUDPDestPort) == 1806);
static_assert(offsetof(PortStructure, ucLLCHeader) == 1808);
static_assert(offsetof(PortStructure, ThroughputTotalPercent) == 1812);
static_assert(offsetof(PortStructure, ucMediaType) == 1820);
static_assert(offsetof(PortStructure, ucTimeToLive) == 1821);
static_assert(offsetof(PortStructure, ucPrecedence) == 1822);
static_assert(offsetof(PortStructure, ucDelay) == 1823);
static_assert(offsetof(PortStructure, ucThroughput) == 1824);
static_assert(offsetof(PortStructure, ucReliability) == 1825);
static_assert(offsetof(PortStructure, reserved) == 1826);

// The embedded chassis structures the record relies on.
static_assert(sizeof(FRLineCfg) == 44 && sizeof(FRCardCfg) == 72 && sizeof(FRLmiCfg) == 9);
static_assert(sizeof(FRPvcTableEntry) == 40 && sizeof(FRIPSubnetRegister) == 14);
static_assert(sizeof(FRT1E1LineCfg) == 52 && sizeof(FRCardProtocolCfg) == 44);
static_assert(sizeof(PPPParamCfg) == 252 && sizeof(PPPControlCfg) == 36);
static_assert(sizeof(GIGAutoFiberNegotiate) == 14);

} // extern "C"
