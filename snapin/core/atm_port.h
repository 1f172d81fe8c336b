// CATMPort: the set-up record of one ATM port: line settings, the idle-cell header and the
// port's virtual channels, which it hands to the flow engine in the port's ATM section.
#pragma once

#include "archive/archive_codec.h"
#include "flowengine/flow_records.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <unordered_map>
#include <vector>

namespace wickmere {

class CPortData;
class CFlowData;

inline constexpr int32_t kMaxVcs = 8191;
inline constexpr size_t kBridgedHeaderSize = 12;

// One VC: the engine's 72-byte entry, then the id only the snap-in uses.
struct AtmVcRecord {
    AtmVcEntry entry{};
    int32_t vcId = 0;
};

struct VcKeyTriple {
    uint16_t vpi = 0;
    uint16_t vci = 0;
    int32_t vcId = 0;
};

class CATMPort : public Persistent {
public:
    static constexpr const char* kClassName = "CATMPort";
    static constexpr uint16_t kSchema = 1;
    static constexpr int32_t kBridgedHeaderFrom = 400121;

    CATMPort(); // for loading: defaults, no VC
    CATMPort(std::string portName, int32_t hubNumber, int32_t slotNumber, int32_t portNumber,
             int32_t model);
    void Serialize(ArchiveCodec& codec) override;

    // The VC map: lookups by VPI/VCI, enumeration in insertion order.
    AtmVcRecord* FindVc(int32_t vpi, int32_t vci) const;
    AtmVcRecord* GetFirstVc(int32_t* vpi, int32_t* vci) const;
    size_t VcCount() const { return m_vcs.size(); }
    const std::vector<std::unique_ptr<AtmVcRecord>>& Vcs() const { return m_vcs; }
    int32_t GetSortedVcKeys(VcKeyTriple* triples, int32_t count) const;
    bool IsVcAddressFree(const uint8_t address[4], int32_t vpi, int32_t vci) const;
    bool IsVcUsedByFlows(int32_t vpi, int32_t vci, int32_t mode) const;
    int32_t FindFreeVpi() const;
    bool CheckBandwidth(const AtmVcRecord* vc, uint32_t speedKbps) const;
    int32_t GetPortIndex() const;

    // Takes the VC on success (status 0); 1 no VC, 2 the port is full (with the message), 3
    // the key exists.
    bool AddVc(std::unique_ptr<AtmVcRecord>& vc, int32_t* status);
    bool ChangeVcKey(int32_t oldVpi, int32_t oldVci, int32_t newVpi, int32_t newVci, int32_t vcId);
    bool DeleteVc(int32_t vpi, int32_t vci, int32_t newVpi, int32_t newVci);
    bool KeepOnlyVc(int32_t vpi, int32_t vci);
    void DeleteAllVcs();
    int32_t NextVcId() { return ++m_lastVcId; }
    // Gives the VC the first free address 10.x.y.2; false when none is left.
    bool AssignFreeVcAddress(AtmVcRecord& vc) const;
    // Sets a VC's address; the map's address index follows.
    void SetVcAddress(AtmVcRecord& vc, const uint8_t address[4]);
    void RepointFlows(int32_t oldVpi, int32_t oldVci, int32_t newVpi, int32_t newVci);
    void ApplyVcToFlow(CFlowData* flow, int32_t vpi, int32_t vci, int32_t side) const;

    // Fills the port record's ATM section; the arrays belong to the port of the record.
    bool FillEngineAtmPort(CPortData* port) const;

    static void InitVc(AtmVcRecord& vc);

    std::string displayName;
    int32_t hub = 0, slot = 0, port = 0, cardType = 0;
    int32_t shownInGrid = 1;
    uint8_t framingMode = 0;
    uint8_t clockSource = 0;
    uint8_t cellScrambling = 2;
    uint8_t hecCoset = 1;
    uint8_t idleGfc = 0;
    uint16_t idleVpi = 0;
    uint16_t idleVci = 0;
    uint8_t idlePti = 0;
    uint8_t idleClp = 1;
    uint8_t idlePayload = 0x6A;
    uint8_t pathSignalLabel = 0x13;
    uint8_t hecErrorMode = 2;
    uint8_t errorCountMode = 0;
    uint32_t vcInterleave = 8191;
    uint32_t errorInjection = 0;
    std::optional<std::string> patternText;

private:
    static uint32_t Key(int32_t vpi, int32_t vci) {
        return uint32_t(uint16_t(vpi)) << 16 | uint16_t(vci);
    }
    static uint32_t AddressKey(const uint8_t a[4]) {
        return uint32_t(a[0]) << 24 | uint32_t(a[1]) << 16 | uint32_t(a[2]) << 8 | a[3];
    }
    void Insert(std::unique_ptr<AtmVcRecord> vc);
    void Remove(uint32_t key);
    void AddDefaultVc();
    void MakeDefaultVcAddress(AtmVcRecord& vc) const;
    bool SamePort(const CPortData* p) const;

    std::vector<std::unique_ptr<AtmVcRecord>> m_vcs;    // insertion order
    std::unordered_map<uint32_t, AtmVcRecord*> m_byKey; // VPI/VCI → VC
    std::unordered_map<uint32_t, int32_t> m_addressUse; // address → VCs holding it
    int32_t m_lastVcId = 0;
};

// The set-up's ATM record of a port (same hub, slot and port), or null.
CATMPort* FindAtmPort(const CPortData& port);

} // namespace wickmere
