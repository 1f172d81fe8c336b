// The working object of one port of a running benchmark test: a copy of the caller's port
// record, the header templates built from it, the port's rate state (line speed, frame size,
// load, frame rate, inter-frame gap and the bounds of the rate search), per-trial result slots
// and the per-pair work buffers of ATM and frame-relay streams. Its operations set the port up
// in the chassis, build frame contents, triggers and header lengths for the tests.
#pragma once

#include "port/frame_headers.h"
#include "port_record.h"
#include "records/bench_settings.h"

#include "catalogue/structs/atm_structs.h"
#include "catalogue/structs/fr_structs.h"
#include "catalogue/structs/stream_structs.h"

#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

namespace benchlib {

// Networks a port advertises in its RIP frames.
inline constexpr int32_t kBenchMaxNetworks = 20;
// The length of a test frame's signature and of the identifier in front of it.
inline constexpr int32_t kSignatureLength = 6;

// What ConfigurePort answers when a dual-media card did not take the requested medium.
inline constexpr int32_t kActiveMediaFailed = -300;

// The gap granularity in bit times of a gigabit card, by its model name: 8, 16 or 32.
int32_t GigabitGapGranularity(std::string_view model);

// The 6 signature bytes, one per int.
void GetTestSignature(int32_t* bytes);

class BenchPort {
public:
    // Sets the defaults and allocates `pairCount` entries of every per-pair buffer.
    explicit BenchPort(uint32_t pairCount);
    BenchPort(const BenchPort&) = delete;
    BenchPort& operator=(const BenchPort&) = delete;

    // --- Configuration (bench_port.cpp) ---
    // Loads the record and sets the port up: 1, or kActiveMediaFailed.
    int32_t ConfigurePort(const PortStructure& record);
    // Addresses the port by a 1-based index (hub and slot from it, port 0); 1.
    int32_t SetPortIndex(uint16_t index);
    uint16_t CalcPortIndex() const;
    // Card type, attributes, duplex and fibre auto-negotiation; 0.
    int32_t ConfigurePortType(int16_t hub, int16_t slot, int16_t port);
    // Gigabit alternate transmit and speed; 1.
    int32_t ConfigureSpeed();
    int32_t IsDualMediaCard();
    // BK_PHY_CONFIG with read-back, up to three rounds: 1, or the last chassis result.
    int32_t SetActiveMedia();

    // --- Rate state (port_rates.cpp) ---
    void ResetRates();
    void SetLineSpeed(uint32_t bps);
    // Fills the rate state for the frame size; the port's current frame rate.
    uint32_t SetFrameSize(uint32_t size);
    // 1 when the count was stored, 0 otherwise.
    int32_t SetBurstCount(uint32_t count);
    int32_t GetMinGapBits() const;
    int32_t GetPreambleBits() const;
    int32_t GetFramingBits() const;

    // --- Accessors ---
    uint32_t GetBurstCount() const { return ulBurstCount; }
    int32_t UsesSRA() const { return TR.bUseSRA; }
    uint32_t GetIPSourceAddress() const { return IPHeader.Source; }
    void GetMACSource(int32_t* bytes) const;
    void GetMACDestination(int32_t* bytes) const;
    void GetIPSourceBytes(int32_t* bytes) const;
    void GetRoutingInfo(int32_t* bytes) const;
    int32_t CountNetworks() const;
    uint32_t GetTrialResult(int32_t index) const { return ulTrialResult.at(index); }
    uint32_t GetTrialReceived(int32_t index) const { return ulTrialReceived.at(index); }
    uint32_t GetTrialLost(int32_t index) const { return ulTrialLost.at(index); }

    // --- Header templates and lengths (port_headers.cpp) ---
    // Builds the IP header for the frame size; the computed checksum.
    uint16_t SetIPHeader(uint32_t size);
    void SetUDPHeader();
    void SetIPXHeader(uint32_t size);
    void SetIPXDestinationNode(const int32_t* id);
    void RestoreMACDestination();
    int32_t GetHeaderLength() const;
    int32_t GetHeaderLengthFor(int32_t content) const;
    int32_t GetLinkHeaderLength() const;
    int32_t GetDataOffset() const;
    int32_t GetSignatureOffset() const { return GetDataOffset() + kSignatureLength; }

    // --- Frame builders (port_frames.cpp); int arrays hold one byte per int ---
    int32_t BuildIPType(int32_t* out) const;
    int32_t BuildIPFill(int32_t* out, uint32_t destination) const;
    int32_t BuildIPFillFromTo(int32_t* out, uint32_t destination, uint32_t source) const;
    int32_t BuildIPXFill(int32_t* out) const;
    // The header in front of the test data; its length in bytes.
    int32_t BuildFrameHeader(uint8_t* buffer, uint32_t destination, uint32_t length) const;
    // 42, or 0 when the content is not IP or UDP. `buffer` holds 60 bytes.
    int32_t BuildARPFrame(uint8_t* buffer, int32_t* out, int32_t request) const;
    // The frame length, or 0. `buffer` holds at least 46 + 20 x 20 bytes.
    int32_t BuildRIPFrame(uint8_t* buffer, int32_t* out) const;

    // Fills the frame-relay stream definitions of stream `index` from the record; 1.
    int32_t DefineFrStream(int32_t index, const PortStructure& record);

    // --- Frame-relay and PPP set-up (port_wan_setup.cpp); each answers the chassis result, 0
    // when skipped (an aborted port) or, where said, when the test was asked to stop ---
    int32_t StartFrConfig();
    int32_t CommitFrConfig();
    // FR_ENABLE_PORT when `enable` is non-zero, else FR_DISABLE_PORT.
    int32_t EnableFrPort(int32_t enable);
    int32_t DeleteAllFrStreams();
    int32_t DeleteAllFrPvcs();
    // The line record the card model takes; 1 for a model without one; 0 on stop.
    int32_t SetFrLine();
    int32_t SetFrLmi();
    // The card configuration with `burstCount`; one more try 2 s after a failure; 0 on stop.
    int32_t SetFrCardConfig(uint32_t burstCount);
    int32_t SetFrProtocolStack();
    // Only on a PPP stack; else 0, as on stop.
    int32_t SetPppConfig();
    int32_t SetPppControl();
    // PVC `index` with the frame rate of the burst over the trial, then its enable.
    int32_t SetFrPvcTable(int32_t index);
    int32_t SetFrPvcControl(uint8_t enable, int32_t index);
    // The stream definition of `index` by encapsulation and content, then its stream control.
    int32_t DefineFrStreams(int32_t index);
    int32_t SetFrPvcStreamMap(int32_t index);
    int32_t SetFrFillPattern();
    // --- ATM signalling set-up (port_atm.cpp, port_atm_streams.cpp); 1, or 0 on failure with
    // the run status of the failing step ---
    int32_t SetAtmLineParams();
    int32_t CheckSonetLine();
    int32_t CheckDs1E1Line();
    int32_t CheckDs3E3Line();
    int32_t SetIlmiParams();
    int32_t RegisterIlmi();
    int32_t WaitIlmiUp();
    int32_t SetSscopUniParams();
    int32_t EstablishSaal();
    int32_t WaitSaalUp();
    int32_t RegisterElan();
    int32_t EstablishClassicalIp();
    int32_t WaitClassicalIpUp();
    int32_t SetIncomingSvcMethod();
    int32_t GetVcdbEntry(uint32_t index);
    // Defines, fills and connects the ATM stream `index` of one pair; `state` receives the last
    // connection state read when it never connects.
    int32_t DefineAtmStreams(uint32_t index, uint32_t divisor, const int32_t* dstMac,
                             uint8_t& state, uint32_t dstIP, const BenchPort& partner,
                             const int32_t* id, uint32_t srcIP);

    // --- Receive triggers (port_triggers.cpp) ---
    int32_t SetTriggers(int32_t bitOffset, const int32_t* id, int32_t firstStream,
                        int32_t streamIndex, int32_t dependent, uint8_t direction);

    // --- State, in the order the engine and the tests know it ---
    uint16_t uiFrStreamCount = 0;
    int16_t iHub = 0, iSlot = 0, iPort = 0;
    uint16_t uiPortNumber = 0;
    uint32_t ulCallCount = 0;
    uint16_t uiDestCount = 0;
    std::array<uint16_t, 40> uiDest{};
    std::array<uint32_t, kMaxTrials> ulTrialResult{}, ulTrialReceived{}, ulTrialLost{};
    std::array<uint32_t, 4> ulRateBound{};
    SCAtm AS{};
    std::vector<ATMFrameDefinition> AtmFrameDefinition;
    std::vector<ATMStream> AtmStream;
    std::unique_ptr<SCFrameRelay> FR;
    std::vector<FRPvcTableEntry> FrPvcTableEntry;
    std::vector<Stream8023> FrStream8023;
    std::vector<StreamIP> FrStreamIP;
    std::vector<StreamIPX> FrStreamIPX;
    std::vector<StreamUDP> FrStreamUDP;
    std::vector<FRPvcStrmMapCfg> FrPvcStreamMapCfg;
    int32_t bAborted = 0;
    std::array<uint32_t, kBenchMaxNetworks> NetsIPs{};
    std::array<uint32_t, kMaxTrials> ulTrialIntendedRate{};
    uint32_t ulLineSpeed = 0;
    uint32_t ulBurstCount = 0;
    uint32_t ulFrameSize = 0;
    double dLoad = 0.0;
    uint32_t ulMaxFrameRate = 0;
    int32_t ulGapBits = 0;
    int32_t ulGapLow = 0, ulGapHigh = 0, ulGapLimit = 0;
    uint16_t uiPortType = 0;
    int16_t iSpeedLevel = 0, iDuplexLevel = 0;
    std::array<uint8_t, 6> MACDestination{}, MACSource{};
    BenchIpHeader IPHeader{};
    BenchUdpHeader UDPHeader{};
    BenchIpxHeader IPXHeader{};
    SCTokenRing TR{};
    uint32_t ulPortAttributes = 0;
    uint16_t uiPortIndex = 0;
    int16_t iProtocol = 0;
    std::array<uint8_t, 6> MACDestinationSaved{};
    uint8_t cObeyPauseControl = 0, cUseAutoNegotiation = 0, ucMediaType = 0;
    std::array<uint8_t, 4> IPSourceBytes{}, IPRouterBytes{};
    int16_t iTRSourceRouteOffset = 0;
    uint8_t c8023Format = 0;
    std::array<uint8_t, 3> ucLLCHeader{};
    uint8_t ucTimeToLive = 0, ucPrecedence = 0, ucDelay = 0, ucThroughput = 0, ucReliability = 0;
    GIGAutoFiberNegotiate AFN{};
    // ATM signalling: the ATM address ILMI registered, the incoming-SVC method flag and the VC
    // database entry last read (57,356 bytes).
    std::array<uint8_t, 20> ulIlmiLearned{};
    uint8_t ucSvcMethodSet = 0;
    std::vector<uint8_t> vcdbInfo;

private:
    // The card model's display name; empty when it cannot be read.
    std::string ReadCardModel();
    void CopyRecord(const PortStructure& record);
    void BuildHeaderTemplates(const PortStructure& record);
    void PrepareAtmStreams(const PortStructure& record);
    void PrepareFrStreams(const PortStructure& record);
    bool IsIpContent() const;
    bool IsTokenRing() const;
    bool IsFrameRelay() const;
    bool IsAtmSignaling() const;
    int32_t RoutingLength() const;
    // The IP header's total length for the frame size, by card type and encapsulation.
    void SetIpTotalLength(uint32_t size);
    // Recomputes the rate bounds from a gap of `ulGapBits`.
    void ApplyGapRate(uint32_t size);
    int32_t TokenRingHeaderBase() const;
    // The header length for a content code, without the extended-route offset.
    int32_t HeaderLengthOf(int32_t content) const;
    int32_t SetLanTriggers(int32_t bitOffset, const int32_t* id, int32_t firstStream,
                           int32_t dependent);
    int32_t SetFrTriggers(int32_t bitOffset, const int32_t* id, int32_t dependent);
    // One read of an ATM status record of `size` bytes; false when the read failed.
    bool ReadAtmStatus(int32_t iType, uint8_t* record, int32_t size);
    // Polls the line status `iType` up to five times; the failing code of a read and of a line
    // that stays down.
    int32_t CheckAtmLine(int32_t iType, int32_t size, int32_t readFailed, int32_t stayedDown);
    // Sends one ATM set-up command or structure; false, with `code` set, when it failed.
    bool SendAtm(int32_t iType, void* record, int32_t size, int32_t code);
    // Sets the run status of a failed ATM step, and the port's abort flag when `abort`.
    int32_t FailAtm(int32_t code, bool abort);
    int32_t SetAtmTriggers(int32_t bitOffset, const int32_t* id, int32_t firstStream,
                           int32_t streamIndex, int32_t dependent, uint8_t direction);
};

} // namespace benchlib
