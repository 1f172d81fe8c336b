// The WAN set-up of a port: the port (CWANPort), its T1/E1 lines (CT1E1Defn), the channels on
// the lines (CChannel), a frame-relay channel's PVCs (CFRDefn) and a PPP channel's parameters
// (CPPPDefn); the port fills the WAN section of its engine port record before a run.
#pragma once

#include "archive/archive_codec.h"
#include "flowengine/flow_records.h"
#include "flowengine/flow_wan_records.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace wickmere {

class CPortData;
class CT1E1Defn;
class CWANPort;

inline constexpr int32_t kWanChannelisedLines = 28;
inline constexpr int32_t kT1Ds0Count = 24;
inline constexpr int32_t kLambda630A = 34;
inline constexpr int32_t kLambda620A = 43;
inline constexpr int32_t kLambda610A = 44;
inline constexpr int32_t kFirstDlci = 16;
inline constexpr int32_t kDlciLimit = 1023; // one past the highest DLCI a PVC takes

// The PPP parameters of a PPP channel (268 bytes).
struct PppParameterBlock {
    uint8_t chapAlgorithm = 128;
    uint8_t unused1 = 0;
    uint16_t mru = 4470;
    uint16_t maxFailures = 5;
    uint16_t maxConfigureRequests = 10;
    uint16_t maxTerminateRequests = 2;
    uint8_t unused2[2] = {};
    int32_t magicNumber = 0; // 0: random
    int32_t magicEnabled = 1;
    uint16_t authIn = 0; // expected from the peer: 0 none, 16 CHAP, 32 PAP
    uint16_t authOut = 0;
    char userOut[32] = {};
    char passwordOut[32] = {};
    char userIn[32] = {};
    char passwordIn[32] = {};
    uint8_t fixedOne = 1;
    uint8_t ipNegotiate = 0;
    uint16_t reserved = 0;
    uint8_t localAddress[4] = {1, 1, 1, 1};
    uint8_t peerAddress[4] = {1, 1, 1, 2};
    uint16_t restartTimer = 3;
    uint16_t retryCount = 1;
    uint8_t unused3[100] = {};
};
static_assert(sizeof(PppParameterBlock) == 268 &&
              sizeof(PppParameterBlock) == sizeof(FlowPppSettings));
static_assert(offsetof(PppParameterBlock, magicNumber) == 12 &&
              offsetof(PppParameterBlock, authIn) == 20 &&
              offsetof(PppParameterBlock, userOut) == 24 &&
              offsetof(PppParameterBlock, passwordIn) == 120 &&
              offsetof(PppParameterBlock, fixedOne) == 152 &&
              offsetof(PppParameterBlock, localAddress) == 156 &&
              offsetof(PppParameterBlock, restartTimer) == 164 &&
              offsetof(PppParameterBlock, unused3) == 168);

class CPPPDefn {
public:
    CPPPDefn(); // the four credential texts start with the default WAN credential
    void CopyFrom(const CPPPDefn& other) { *this = other; }
    void Serialize(ArchiveCodec& codec);

    std::string name = "PPP";
    PppParameterBlock block;
};

class CFRDefn : public Persistent {
public:
    static constexpr const char* kClassName = "CFRDefn";
    static constexpr uint16_t kSchema = 1;

    CFRDefn() = default;
    CFRDefn(std::string pvcName, int32_t pvcDlci);
    void SetDlci(int32_t value, bool rename);
    void FillEnginePvc(WanPvcRecord& record, int32_t channelPosition, int32_t lineIndex) const;
    void Serialize(ArchiveCodec& codec) override;

    std::string name = "PVC1";
    int32_t dlci = kFirstDlci;
    std::array<uint8_t, 4> address = {10, 1, 1, 2};
    std::array<uint8_t, 4> netmask = {255, 255, 255, 0};
};

inline constexpr uint8_t kDataLinkFrameRelay = 1;
inline constexpr uint8_t kDataLinkPpp = 2;
inline constexpr uint8_t kDataLinkHdlc = 3;

class CChannel : public Persistent {
public:
    static constexpr const char* kClassName = "CChannel";
    static constexpr uint16_t kSchema = 1;

    CChannel(); // for loading
    explicit CChannel(CT1E1Defn* onLine);
    // The copy a port keeps when it becomes clear channel; PVCs take fresh DLCIs.
    CChannel(const CChannel& source, CWANPort& port);
    void Serialize(ArchiveCodec& codec) override;

    void AddPvc(std::unique_ptr<CFRDefn> pvc);
    CFRDefn* GetPvc(int32_t position) const;
    int32_t GetPvcDlci(int32_t position) const;
    CFRDefn* FindPvc(int32_t dlciValue) const;
    CFRDefn* GetPvcIpAddress(int32_t position, uint8_t address[4]) const;
    int32_t GetPvcAddressBytes(uint8_t address[4], int32_t dlciValue) const;
    int32_t GetChannelIndex() const;
    // Side non-zero: the Tx half.
    void FillFlowWanHeader(FlowWanCircuit* header, int32_t transmit, int32_t dlciValue) const;
    void FillEngineChannel(WanChannelRecord& record) const;
    void FillEnginePpp(WanPppRecord& record) const;
    void FillEngineHdlc(WanHdlcRecord& record) const;

    std::string name = "Ch1";
    CT1E1Defn* line = nullptr;
    int32_t lineIndex = 0;
    int32_t channelNumber = 1;
    std::vector<uint32_t> ds0s = {0};
    uint8_t dataLink = kDataLinkFrameRelay;
    uint16_t interFrameGap = 1;
    int32_t crc = 0;
    uint8_t lmi = 0;
    uint8_t direction = 0;
    uint8_t nN3 = 4;
    uint8_t nN1 = 6;
    uint8_t nT1 = 10;
    uint8_t nT2 = 15;
    std::vector<std::unique_ptr<CFRDefn>> pvcs;
    CPPPDefn ppp;
};

class CT1E1Defn : public Persistent {
public:
    static constexpr const char* kClassName = "CT1E1Defn";
    static constexpr uint16_t kSchema = 1;

    CT1E1Defn(); // for loading: line 0 of a Lambda-630A
    CT1E1Defn(int32_t index, int32_t model, CWANPort* owner);
    void Serialize(ArchiveCodec& codec) override;

    void AddChannel(std::unique_ptr<CChannel> channel);
    // Takes the channel off the line and hands it back; null when the line does not hold it.
    std::unique_ptr<CChannel> RemoveChannel(const CChannel* channel);
    int32_t FindFreeDs0Run(int32_t count, std::vector<int32_t>& run) const;
    void RebuildDs0Map();
    int32_t GetChannelIndex(const CChannel* channel) const;
    void FillEngineLine(WanLineRecord* record) const;

    int32_t lineIndex = 0;
    int32_t loopback = 0;
    int32_t framing = 3;
    int32_t buildOut = 2;
    int32_t encoding = 0;
    int32_t clock = 0;
    std::vector<std::unique_ptr<CChannel>> channels;
    std::vector<int32_t> ds0Map;
    int32_t ds0Count = kT1Ds0Count;
    int32_t cardType = kLambda630A;
    CWANPort* port = nullptr;
};

class CWANPort : public Persistent {
public:
    static constexpr const char* kClassName = "CWANPort";
    static constexpr uint16_t kSchema = 1;
    // The clear-channel question: OK answers true.
    using Confirm = std::function<bool(const std::string&)>;

    CWANPort(); // for loading
    CWANPort(std::string portName, int32_t hubNumber, int32_t slotNumber, int32_t portNumber,
             int32_t model);
    void Serialize(ArchiveCodec& codec) override;

    int32_t RebuildChannelList();
    CT1E1Defn* FindLineWithFreeDs0s(int32_t position, int32_t count, std::vector<int32_t>& run);
    int32_t NextFreeDlci(int32_t start, std::string* pvcName);
    void AddUsedDlci(int32_t value);
    bool RebuildDlciList();
    bool ResetDlciList();
    CT1E1Defn* FindLine(int32_t index) const;
    int32_t GetChannelCount() const;
    CChannel* GetChannel(int32_t position) const;
    // Asks through `confirm` (the host's OK/Cancel box when none is given).
    int32_t SetClearChannel(int32_t mode, const Confirm& confirm = {});
    void RebuildDs0Maps();
    // Takes the channel off its line and the channel list; null when no line holds it.
    std::unique_ptr<CChannel> RemoveChannel(CChannel* channel);
    void AddChannelToList(CChannel* channel);
    int32_t FindChannelInList(const CChannel* channel) const;
    void NextChannelName(std::string* channelName, int32_t* number) const;
    CChannel* FindChannelByNumber(int32_t n) const;
    int32_t FindFlowChannelIndex(const FlowWanCircuit* header, bool transmit) const;
    // Fills the WAN section of the port's engine record; the arrays belong to the port.
    void FillEngineWanPort(CPortData* target) const;

    std::string displayName;
    int32_t hub = 0, slot = 0, port = 0, cardType = 0;
    uint8_t ds3Clock = 0;
    uint8_t ds3Loopback = 0;
    uint8_t ds3Framing = 0;
    uint8_t ds3BuildOut = 0;
    std::vector<uint32_t> usedDlcis;
    int32_t lineCount = kWanChannelisedLines;
    int32_t clearChannel = 0;
    std::vector<std::unique_ptr<CT1E1Defn>> lines;
    std::vector<CChannel*> channelList; // not owned
    bool rebuilding = false;

private:
    void AddLines(int32_t first, int32_t count);
};

// The set-up's WAN record of a port (same hub, slot and port), or null.
CWANPort* FindWanPort(const CPortData* port);

} // namespace wickmere
