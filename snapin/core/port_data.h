// CPortData: the snap-in's set-up record of one chassis port, with the engine port record
// embedded in it and handed to the flow engine as it stands.
#pragma once

#include "core/card_models.h"
#include "core/network_lists.h"
#include "flowengine/flow_records.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace wickmere {

inline constexpr size_t kBackgroundPatternSize = 18; // up to 16 hex digits and a NUL
inline constexpr uint8_t kDefaultIgmpVersion = 2;
inline constexpr int16_t kCopperInterface = 1;
inline constexpr int32_t kDutWithoutResolution = 2;
inline constexpr int32_t kSpeedGigabit = 64;
inline constexpr int32_t kFullDuplex = 0;
inline constexpr size_t kFirmwareWords = 5;

// The arrays an ATM or WAN section points at while a port is filled for a run; the port owns
// them and releases them with the section.
class SectionArrays {
public:
    virtual ~SectionArrays() = default;
};

class CPortData {
public:
    explicit CPortData(int32_t cardModel = 0);
    virtual ~CPortData();
    CPortData(const CPortData&) = delete;
    CPortData& operator=(const CPortData&) = delete;

    // Stores the model code and sets the port class and its section. A change of class
    // releases the old class's arrays and zeroes the section first.
    void SetCardType(int32_t cardModel);
    int32_t CardModel() const { return m_cardModel; }
    int32_t GetPortClass() const { return engine.portType; }
    FlowPortRecord* GetEnginePort() { return &engine; }
    FlowPortRecord* GetSettings() { return &engine; }
    void SetFirmwareVersion(const std::array<int32_t, kFirmwareWords>& words);
    const std::array<int32_t, kFirmwareWords>& FirmwareVersion() const { return m_firmware; }
    int32_t TenGigFirmwareFlag() const { return m_workingWords[kTenGigFlagWord]; }

    // Takes the whole set-up of `other` as a copy of its own: card type, line modes and options,
    // name, both network lists with their VLAN ids and address buffers, the derived-address
    // marks, the fill pattern and the class section. A WAN or ATM section's blocks belong to
    // their owner and are left empty here.
    void CopySetupFrom(const CPortData& other);
    // The fill pattern text, cut to the buffer.
    void SetBackgroundPattern(const char* text);
    const char* BackgroundPattern() const { return m_backgroundPattern.data(); }

    // The section arrays of the current class (ATM VC table, WAN line arrays); a new fill
    // releases the previous one.
    void AdoptSectionArrays(std::unique_ptr<SectionArrays> arrays);
    SectionArrays* GetSectionArrays() const { return m_sectionArrays.get(); }

    // Card tests.
    bool UsesGigabitAutoNegotiation() const;
    bool Is10GigCard() const { return cards::In(cards::kTenGigModels, m_cardModel); }
    bool IsWanPhy() const { return Is10GigCard() && engine.medium.ethernet.wanPhyInterface != 0; }
    bool AllowsCyclic() const { return cards::AllowsCyclic(m_cardModel); }
    bool SupportsDhcp() const;
    bool IsLegacyPosCard() const { return cards::In(cards::kLegacyPosModels, m_cardModel); }
    int32_t GetPosFrameExtra() const;
    int32_t GetEthernetFrameExtra() const;
    bool IsNewPosCard() const { return cards::In(cards::kNewPosModels, m_cardModel); }
    bool SupportsCustomFrames() const {
        return !cards::In(cards::kNoCustomFrameModels, m_cardModel);
    }
    bool IsFastEthernetCard() const { return cards::In(cards::kFastEthernetModels, m_cardModel); }

    // The IPv4 network whose network and mask hold the address: the widest first.
    bool FindNetworkForAddress(const uint8_t address[4], FlowIPv4NetworkEntry* entry) const;
    // The first such network in list order, with its index; outputs untouched when none.
    bool FindNetworkIndex(const uint8_t address[4], FlowIPv4NetworkEntry* entry,
                          int32_t* index) const;

    FlowPortRecord engine{}; // handed to FlowAddPort
    Ipv4NetworkList ipv4Networks{engine};
    Ipv6NetworkList ipv6Networks{engine};
    std::vector<uint32_t> unsignedList; // made empty; no operation of the record changes it
    std::vector<uint32_t> streamIds;    // RTP stream ids in use on this Tx port
    std::vector<uint8_t> networkFlags;  // one byte per IPv4 network entry
    int32_t streamIdCounter = 0;

private:
    static constexpr size_t kTenGigFlagWord = 2;
    void ReleaseSection();

    int32_t m_cardModel = 0;
    std::array<int32_t, 4> m_workingWords{};
    std::array<int32_t, kFirmwareWords> m_firmware{};
    std::array<char, kBackgroundPatternSize> m_backgroundPattern{};
    std::unique_ptr<SectionArrays> m_sectionArrays;
};

// True when the address is neither the network's broadcast address nor its network address.
bool IsUsableHostAddress(const uint8_t address[4], FlowIPv4NetworkEntry entry);
// The ordering of FindNetworkForAddress: a's mask bytes compared from the last, a wider
// network first.
bool SortNetworksByMask(const FlowIPv4NetworkEntry& a, const FlowIPv4NetworkEntry& b);

} // namespace wickmere
