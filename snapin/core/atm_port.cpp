/*
 * Keeps the VCs of one ATM port, stores and loads them, copies them into the engine's record and
 * makes flows follow when a VC changes its numbers or goes. m_vcs owns the records, m_byKey points
 * to them by VPI and VCI, and m_addressUse counts the records that hold each IPv4 address, so a
 * change to one has to be matched in the others. Flows name a VC by its numbers, so ChangeVcKey,
 * DeleteVc and KeepOnlyVc pass over the flows of the current setup afterwards.
 */
#include "core/atm_port.h"

#include "core/address_text.h"
#include "core/flow_data.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "sheet/page_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace wickmere {

namespace {

constexpr uint16_t kFirstVci = 32;
constexpr uint32_t kFirstVcSpeed = 64;
constexpr uint8_t kAal5 = 5;
constexpr uint8_t kVcMuxRouted = 1;
constexpr uint8_t kUbr = 1;
constexpr uint16_t kArpInterval = 600;
constexpr uint16_t kDefaultPrefix = 24;
// Weight of the hub number in the size test of MakeDefaultVcAddress.
constexpr int32_t kHubSlotScale = 20;
constexpr int32_t kShortAddressLimit = 256;
constexpr int32_t kVpiCount = 256;
// Largest number that the two middle octets of a candidate address can hold.
constexpr int32_t kLastCandidate = 65535;
constexpr uint32_t kOc3Kbps = 155520;
constexpr uint32_t kOc12Kbps = 622080;
constexpr int32_t kSpeedOc3 = 0;
constexpr int32_t kSpeedOc12 = 1;
constexpr int32_t kExclamationOk = 48;
constexpr size_t kAddressBytes = 4;
constexpr size_t kExtraBytes = 15;
// Bytes of one stored VC before its bridged header.
constexpr uint64_t kVcItemBytes = 1 + 2 + 2 + 4 + 1 + 16 + 2 + 4 + 4 + 2 + 15 + 2 + 1;

// Does nothing without a page host or its message service, so callers must not rely on the user
// having seen the text.
void ShowHostMessage(const std::string& text) {
    const PageHost* host = CurrentPageHost();
    if (host != nullptr && host->Loomhall() != nullptr) {
        int32_t answer = 0;
        host->Loomhall()->ShowMessageBox(text.c_str(), &answer, kExclamationOk);
    }
}

// Reads and writes one VC; the order and width of the fields are the archive format, and both
// halves must stay in step. The fixed part is 56 bytes, the sum in kVcItemBytes, which has to
// follow a change here. Storing ignores `withHeader` and writes the header in any case.
void SerializeVc(ArchiveCodec& codec, AtmVcEntry& e, bool withHeader) {
    if (codec.IsStoring()) {
        codec.Write(e.connectionType);
        codec.Write(e.vpi);
        codec.Write(e.vci);
        codec.Write(e.gfc);
        codec.Write(e.pti);
        codec.Write(e.aalType);
        codec.Write(e.encapsulation);
        codec.Write(e.rateClass);
        codec.Write(e.speed);
        codec.Write(e.cdvt);
        codec.Write(e.burstCount);
        // Takes four bytes in the archive although the field has one; reading turns a nonzero
        // value into 1.
        codec.Write(uint32_t(e.clipInArpEnable));
        codec.Write(e.arpInterval);
        codec.Write(e.inverseArpReply);
        codec.WriteBytes(e.address, kAddressBytes);
        codec.Write(e.prefixLength);
        codec.WriteBytes(e.extraBytes, kExtraBytes);
        codec.Write(e.extraWord);
        codec.Write(e.extraFlag);
        codec.Write(e.customHeaderLength);
        codec.WriteBytes(e.customHeader,
                         std::min<size_t>(e.customHeaderLength, kBridgedHeaderSize));
        return;
    }
    e.connectionType = codec.Read<uint8_t>();
    e.vpi = codec.Read<uint16_t>();
    e.vci = codec.Read<uint16_t>();
    e.gfc = codec.Read<uint8_t>();
    e.pti = codec.Read<uint8_t>();
    e.aalType = codec.Read<uint8_t>();
    e.encapsulation = codec.Read<uint8_t>();
    e.rateClass = codec.Read<uint8_t>();
    e.speed = codec.Read<uint32_t>();
    e.cdvt = codec.Read<uint32_t>();
    e.burstCount = codec.Read<uint32_t>();
    e.clipInArpEnable = uint8_t(codec.Read<uint32_t>() != 0 ? 1 : 0);
    e.arpInterval = codec.Read<uint16_t>();
    e.inverseArpReply = codec.Read<uint32_t>();
    codec.ReadBytes(e.address, kAddressBytes);
    e.prefixLength = codec.Read<uint16_t>();
    codec.ReadBytes(e.extraBytes, kExtraBytes);
    e.extraWord = codec.Read<uint16_t>();
    e.extraFlag = codec.Read<uint8_t>();
    // Archives without the header end the VC here, so reading on would eat into the next VC.
    if (!withHeader) {
        return;
    }
    const uint8_t length = codec.Read<uint8_t>();
    // A header longer than the field keeps its first 12 bytes; the rest is read past.
    const size_t kept = std::min<size_t>(length, kBridgedHeaderSize);
    codec.ReadBytes(e.customHeader, kept);
    // A length of 20 keeps 12 bytes and reads 8 more; without these reads the next VC would start
    // inside this header.
    for (size_t i = kept; i < length; ++i) {
        codec.Read<uint8_t>();
    }
    e.customHeaderLength = uint8_t(kept);
}

} // namespace

// Starts without a VC, unlike the other constructor, which adds the default one.
CATMPort::CATMPort() { m_byKey.reserve(500); }

CATMPort::CATMPort(std::string portName, int32_t hubNumber, int32_t slotNumber, int32_t portNumber,
                   int32_t model)
    : displayName(std::move(portName)), hub(hubNumber), slot(slotNumber), port(portNumber),
      cardType(model) {
    m_byKey.reserve(500);
    // Runs after the members are set, because the default address is found through hub, slot and
    // port. If the current setup does not hold this port yet, the address stays 0.0.0.0.
    AddDefaultVc();
}

// Resets the whole record, its id included. Speed, address, VPI and VCI are left at zero for the
// caller to fill in.
void CATMPort::InitVc(AtmVcRecord& vc) {
    vc = {};
    vc.entry.aalType = kAal5;
    vc.entry.encapsulation = kVcMuxRouted;
    vc.entry.rateClass = kUbr;
    vc.entry.burstCount = 1;
    vc.entry.arpInterval = kArpInterval;
    vc.entry.prefixLength = kDefaultPrefix;
    vc.entry.extraFlag = 1;
}

// Takes ownership of a record, which must not be null, and enters it in all three containers.
// Numbers and address must be final by then, since the key and the address count are taken from
// them here.
void CATMPort::Insert(std::unique_ptr<AtmVcRecord> vc) {
    const uint32_t key = Key(vc->entry.vpi, vc->entry.vci);
    ++m_addressUse[AddressKey(vc->entry.address)];
    if (auto it = m_byKey.find(key); it != m_byKey.end()) {
        // A later VC of the same key replaces the earlier one where it stands.
        for (auto& slotPtr : m_vcs) {
            if (slotPtr.get() == it->second) {
                // The replaced record gives up its address before the assignment destroys it.
                // Pointers that callers still hold to it are invalid afterwards.
                --m_addressUse[AddressKey(slotPtr->entry.address)];
                slotPtr = std::move(vc);
                it->second = slotPtr.get();
                return;
            }
        }
    }
    m_byKey[key] = vc.get();
    m_vcs.push_back(std::move(vc));
}

void CATMPort::Remove(uint32_t key) {
    const auto it = m_byKey.find(key);
    if (it == m_byKey.end()) {
        return;
    }
    // The count and the search both need the record and its map entry, so the map entry is erased
    // last. A count may stay in the map at 0, which IsVcAddressFree treats as free.
    --m_addressUse[AddressKey(it->second->entry.address)];
    std::erase_if(m_vcs, [p = it->second](const auto& vc) { return vc.get() == p; });
    m_byKey.erase(it);
}

void CATMPort::AddDefaultVc() {
    // A port that already has a VC is left as it is.
    if (!m_vcs.empty()) {
        return;
    }
    auto vc = std::make_unique<AtmVcRecord>();
    InitVc(*vc);
    vc->entry.speed = kFirstVcSpeed;
    vc->entry.vpi = 0;
    vc->entry.vci = kFirstVci;
    vc->vcId = NextVcId();
    // Must come before Insert, which counts the address the record holds at that moment.
    MakeDefaultVcAddress(*vc);
    Insert(std::move(vc));
}

void CATMPort::MakeDefaultVcAddress(AtmVcRecord& vc) const {
    Setup* setup = CurrentSetup();
    int32_t index = -1;
    if (setup == nullptr || setup->FindPort(hub, slot, port, nullptr, &index) == nullptr) {
        return;
    }
    const int32_t n = index + 1;
    char text[40] = {};
    // The short form holds n in one octet; a larger n takes the long form, or it would wrap onto
    // the address of another port.
    if (hub * kHubSlotScale + slot + port + 1 <= kShortAddressLimit && n < kShortAddressLimit) {
        std::snprintf(text, sizeof text, "192085%03d002", n);
    } else {
        std::snprintf(text, sizeof text, "192%03d%03d002", n / kShortAddressLimit,
                      n % kShortAddressLimit);
    }
    const Ipv4Bytes bytes = ipv4FromDigits(text);
    std::memcpy(vc.entry.address, bytes.data(), kAddressBytes);
}

AtmVcRecord* CATMPort::FindVc(int32_t vpi, int32_t vci) const {
    const auto it = m_byKey.find(Key(vpi, vci));
    return it != m_byKey.end() ? it->second : nullptr;
}

// Leaves `vpi` and `vci` untouched when the port has no VC.
AtmVcRecord* CATMPort::GetFirstVc(int32_t* vpi, int32_t* vci) const {
    if (m_vcs.empty()) {
        return nullptr;
    }
    *vpi = m_vcs.front()->entry.vpi;
    *vci = m_vcs.front()->entry.vci;
    return m_vcs.front().get();
}

// Takes the first `count` VCs in list order and sorts them by id afterwards, so a `count` below
// the number of VCs does not necessarily pick the lowest ids. `triples` must have room for `count`
// entries.
int32_t CATMPort::GetSortedVcKeys(VcKeyTriple* triples, int32_t count) const {
    int32_t filled = 0;
    for (const auto& vc : m_vcs) {
        if (filled >= count) {
            break;
        }
        triples[filled++] = {vc->entry.vpi, vc->entry.vci, vc->vcId};
    }
    std::sort(triples, triples + filled,
              [](const VcKeyTriple& a, const VcKeyTriple& b) { return a.vcId < b.vcId; });
    return filled;
}

// Tells whether a VC could take the address without sharing it. The VC named by `vpi` and `vci`
// does not stand in its own way: if it is the only holder, the count drops from 1 to 0 and the
// address is free for it.
bool CATMPort::IsVcAddressFree(const uint8_t address[4], int32_t vpi, int32_t vci) const {
    const auto it = m_addressUse.find(AddressKey(address));
    int32_t holders = it != m_addressUse.end() ? it->second : 0;
    if (const AtmVcRecord* own = FindVc(vpi, vci);
        own != nullptr && AddressKey(own->entry.address) == AddressKey(address)) {
        --holders;
    }
    return holders <= 0;
}

// For a VC already in the port, whose old address has been counted. Writing the entry directly
// would leave the counts behind.
void CATMPort::SetVcAddress(AtmVcRecord& vc, const uint8_t address[4]) {
    --m_addressUse[AddressKey(vc.entry.address)];
    std::memcpy(vc.entry.address, address, kAddressBytes);
    ++m_addressUse[AddressKey(vc.entry.address)];
}

// For a record not yet inserted: it writes the address without counting it, and Insert does that
// later. The search begins at the number of VCs, so with 300 of them the first candidate is
// 10.1.44.2.
bool CATMPort::AssignFreeVcAddress(AtmVcRecord& vc) const {
    for (int32_t n = int32_t(m_vcs.size()); n <= kLastCandidate; ++n) {
        const uint8_t candidate[4] = {10, uint8_t(n / kShortAddressLimit),
                                      uint8_t(n % kShortAddressLimit), 2};
        if (IsVcAddressFree(candidate, -1, -1)) {
            std::memcpy(vc.entry.address, candidate, kAddressBytes);
            return true;
        }
    }
    return false;
}

// Lowest VPI from 0 to 255 that no VC uses with any VCI, or -1 when all are taken. Larger VPIs are
// passed over, which also keeps the index within `used`.
int32_t CATMPort::FindFreeVpi() const {
    std::vector<bool> used(kVpiCount, false);
    for (const auto& vc : m_vcs) {
        if (vc->entry.vpi < kVpiCount) {
            used[vc->entry.vpi] = true;
        }
    }
    for (int32_t v = 0; v < kVpiCount; ++v) {
        if (!used[size_t(v)]) {
            return v;
        }
    }
    return -1;
}

// Position of this port among the setup's ports, matched by type, hub, slot and port; -1 without a
// setup or a match.
int32_t CATMPort::GetPortIndex() const {
    Setup* setup = CurrentSetup();
    if (setup == nullptr) {
        return -1;
    }
    for (size_t i = 0; i < setup->Ports().entries.size(); ++i) {
        const FlowPortRecord& r = setup->Ports().entries[i]->engine;
        if (r.portType == kFlowPortAtm && int32_t(r.hub) == hub && int32_t(r.slot) == slot &&
            int32_t(r.port) == port) {
            return int32_t(i);
        }
    }
    return -1;
}

// Tells whether the port's line rate can carry `vc` at the new speed along with the other VCs. The
// old speed of `vc` is left out of the sum; a null `vc` leaves none out, which suits a VC still to
// be added. At 155520 with another VC at 100000, a speed of 55520 just fits and 55521 does not.
bool CATMPort::CheckBandwidth(const AtmVcRecord* vc, uint32_t speedKbps) const {
    const int32_t index = GetPortIndex();
    if (index < 0) {
        return false;
    }
    // CurrentSetup needs no null check here, because GetPortIndex gives -1 without a setup.
    const int32_t mode = CurrentSetup()->Ports().entries[size_t(index)]->engine.speed;
    if (mode != kSpeedOc3 && mode != kSpeedOc12) {
        return false;
    }
    // The sum has 64 bits, so adding many 32-bit speeds cannot wrap and pass the test.
    uint64_t sum = speedKbps;
    for (const auto& v : m_vcs) {
        if (v.get() != vc) {
            sum += v->entry.speed;
        }
    }
    return sum <= (mode == kSpeedOc3 ? kOc3Kbps : kOc12Kbps);
}

// On success the port owns the record and the caller's pointer is null; on failure the caller
// keeps it. The status is 0 for added, 1 for a null record, 2 for a full port and 3 for a key in
// use. A full port is reported before a duplicate.
bool CATMPort::AddVc(std::unique_ptr<AtmVcRecord>& vc, int32_t* status) {
    if (vc == nullptr) {
        *status = 1;
        return false;
    }
    if (m_vcs.size() >= size_t(kMaxVcs)) {
        char text[64] = {};
        std::snprintf(text, sizeof text, "Number of PVCs have reached maximum: %d.", kMaxVcs);
        ShowHostMessage(text);
        *status = 2;
        return false;
    }
    // Insert would replace the existing VC of this key, so a duplicate has to be turned away
    // before it.
    if (FindVc(vc->entry.vpi, vc->entry.vci) != nullptr) {
        *status = 3;
        return false;
    }
    vc->vcId = NextVcId();
    Insert(std::move(vc));
    *status = 0;
    return true;
}

bool CATMPort::ChangeVcKey(int32_t oldVpi, int32_t oldVci, int32_t newVpi, int32_t newVci,
                           int32_t vcId) {
    AtmVcRecord* vc = FindVc(oldVpi, oldVci);
    // The id must match as well, so a caller with outdated numbers does not change another VC that
    // has taken them since.
    if (vc == nullptr || vc->vcId != vcId) {
        return false;
    }
    m_byKey.erase(Key(oldVpi, oldVci));
    vc->entry.vpi = uint16_t(newVpi);
    vc->entry.vci = uint16_t(newVci);
    m_byKey[Key(newVpi, newVci)] = vc;
    // Comes after the new key is entered, because ApplyVcToFlow looks the VC up by it to copy the
    // address into the flows.
    RepointFlows(oldVpi, oldVci, newVpi, newVci);
    return true;
}

// Flows of the deleted VC move to the new numbers. If no VC has those, the flows still get the
// numbers but keep their IP addresses.
bool CATMPort::DeleteVc(int32_t vpi, int32_t vci, int32_t newVpi, int32_t newVci) {
    if (FindVc(vpi, vci) == nullptr) {
        return false;
    }
    Remove(Key(vpi, vci));
    RepointFlows(vpi, vci, newVpi, newVci);
    return true;
}

bool CATMPort::KeepOnlyVc(int32_t vpi, int32_t vci) {
    // The keys are collected first, because Remove erases from m_vcs and would invalidate a loop
    // running over it.
    std::vector<std::pair<int32_t, int32_t>> gone;
    for (const auto& vc : m_vcs) {
        if (Key(vc->entry.vpi, vc->entry.vci) != Key(vpi, vci)) {
            gone.emplace_back(vc->entry.vpi, vc->entry.vci);
        }
    }
    for (const auto& [p, c] : gone) {
        Remove(Key(p, c));
        RepointFlows(p, c, vpi, vci);
    }
    return true;
}

// Does not touch the flows, which keep the numbers they had.
void CATMPort::DeleteAllVcs() {
    m_vcs.clear();
    m_byKey.clear();
    m_addressUse.clear();
}

// Compares type and position rather than identity, so any record describing this ATM port matches.
bool CATMPort::SamePort(const CPortData* p) const {
    return p != nullptr && p->engine.portType == kFlowPortAtm && int32_t(p->engine.hub) == hub &&
           int32_t(p->engine.slot) == slot && int32_t(p->engine.port) == port;
}

// Mode 0 asks whether a flow uses this VC on this port, and mode 1 whether one uses a different VC
// of the port. Any other mode gives false.
bool CATMPort::IsVcUsedByFlows(int32_t vpi, int32_t vci, int32_t mode) const {
    Setup* setup = CurrentSetup();
    if (setup == nullptr) {
        return false;
    }
    for (const auto& flow : setup->Flows().flows) {
        if (flow == nullptr || !flow->IsAtmFlow()) {
            continue;
        }
        // Side 1 is the transmitting end and side 0 the receiving end, here and in the methods
        // below.
        for (const int32_t side : {0, 1}) {
            if (!SamePort(side == 1 ? flow->GetTxPortData() : flow->GetRxPortData())) {
                continue;
            }
            int32_t p = 0;
            int32_t c = 0;
            flow->GetAtmVc(&p, &c, side);
            const bool same = p == vpi && c == vci;
            if ((mode == 0 && same) || (mode == 1 && !same)) {
                return true;
            }
        }
    }
    return false;
}

void CATMPort::RepointFlows(int32_t oldVpi, int32_t oldVci, int32_t newVpi, int32_t newVci) {
    Setup* setup = CurrentSetup();
    if (setup == nullptr) {
        return;
    }
    for (const auto& flow : setup->Flows().flows) {
        if (flow == nullptr || !flow->IsAtmFlow()) {
            continue;
        }
        // Each end is tested by itself, so a flow with both ends on this port can have one or both
        // changed.
        for (const int32_t side : {0, 1}) {
            int32_t p = 0;
            int32_t c = 0;
            flow->GetAtmVc(&p, &c, side);
            if (SamePort(side == 1 ? flow->GetTxPortData() : flow->GetRxPortData()) &&
                p == oldVpi && c == oldVci) {
                ApplyVcToFlow(flow.get(), newVpi, newVci, side);
            }
        }
    }
}

// Sets the flow's VC numbers in any case; the IP address follows only when the flow has an IPv4
// header and the VC exists. The transmitting side writes the source address, the receiving side
// the destination.
void CATMPort::ApplyVcToFlow(CFlowData* flow, int32_t vpi, int32_t vci, int32_t side) const {
    if (flow == nullptr) {
        return;
    }
    flow->SetAtmVc(vpi, vci, side);
    const AtmVcRecord* vc = FindVc(vpi, vci);
    Ipv4View ip = flow->GetIPv4Header();
    if (!ip || vc == nullptr) {
        return;
    }
    uint8_t* target = side == 1 ? ip.source : ip.destination;
    // The offset is added to a fresh copy of the VC's address, so applying the VC again does not
    // add it twice. A negative offset counts as 0.
    std::memcpy(target, vc->entry.address, kAddressBytes);
    const bool offset = side == 1 ? flow->offsetSource != 0 : flow->offsetDestination != 0;
    if (offset) {
        AddToIpHost(uint64_t(std::max(flow->addressOffset, 0)), target, vc->entry.prefixLength);
    }
}

namespace {
// The VC table and pattern text of one fill, owned by the port.
class AtmSectionArrays : public SectionArrays {
public:
    std::vector<AtmVcEntry> vcs;
    std::string pattern;
};
} // namespace

// Copies the port's settings and VCs into the engine part of `target`. The engine part holds plain
// pointers into `arrays`, which `target` takes over at the end, so they last as long as that
// object does.
bool CATMPort::FillEngineAtmPort(CPortData* target) const {
    if (target == nullptr) {
        return false;
    }
    auto arrays = std::make_unique<AtmSectionArrays>();
    for (const auto& vc : m_vcs) {
        arrays->vcs.push_back(vc->entry);
    }
    FlowAtmPortPart& a = target->engine.medium.atm;
    a.framingMode = framingMode;
    a.clockSource = clockSource;
    a.cellScrambling = cellScrambling;
    a.hecCoset = hecCoset;
    a.idleCellGfc = idleGfc;
    a.idleCellVpi = idleVpi;
    a.idleCellVci = idleVci;
    a.idleCellPti = idlePti;
    a.idleCellClp = idleClp;
    a.idleCellPayload = idlePayload;
    a.pathSignalLabel = pathSignalLabel;
    a.hecErrorHandling = hecErrorMode;
    a.sonetCountMode = errorCountMode;
    a.vcInterleaveDepth = vcInterleave;
    a.errorInjection = errorInjection;
    // Taken only after the table is complete, since a further push_back could move its memory.
    // Handing over the unique_ptr later does not move the arrays themselves.
    a.vcTable = arrays->vcs.empty() ? nullptr : arrays->vcs.data();
    a.vcCount = uint32_t(arrays->vcs.size());
    // No pattern gives a null pointer, while an empty pattern gives a pointer to an empty text.
    if (patternText.has_value()) {
        arrays->pattern = *patternText;
        a.payloadPattern = arrays->pattern.c_str();
    } else {
        a.payloadPattern = nullptr;
    }
    // A refill releases the previous fill's arrays.
    target->AdoptSectionArrays(std::move(arrays));
    return true;
}

void CATMPort::Serialize(ArchiveCodec& codec) {
    if (codec.IsStoring()) {
        codec.WriteText(displayName);
        for (const int32_t v : {hub, slot, port, cardType}) {
            codec.Write(v);
        }
        for (const uint8_t b : {framingMode, clockSource, cellScrambling, hecCoset, idleGfc}) {
            codec.Write(b);
        }
        codec.Write(idleVpi);
        codec.Write(idleVci);
        for (const uint8_t b :
             {idlePti, idleClp, idlePayload, pathSignalLabel, hecErrorMode, errorCountMode}) {
            codec.Write(b);
        }
        codec.Write(vcInterleave);
        codec.Write(errorInjection);
        // The length is stored in one byte, so the text is cut to 255 characters. An empty pattern
        // and none are both stored as length 0.
        const std::string pattern = patternText.value_or("").substr(0, 255);
        codec.Write(uint8_t(pattern.size()));
        codec.WriteBytes(pattern.data(), pattern.size());
        std::vector<const AtmVcRecord*> sorted;
        for (const auto& vc : m_vcs) {
            sorted.push_back(vc.get());
        }
        // Ids are not stored; loading hands out new ones in reading order, so the VCs are written
        // in the order of their ids.
        std::sort(sorted.begin(), sorted.end(),
                  [](const AtmVcRecord* a, const AtmVcRecord* b) { return a->vcId < b->vcId; });
        codec.Write(int32_t(sorted.size()));
        for (const AtmVcRecord* vc : sorted) {
            // SerializeVc takes a reference it could write to, so it gets a copy of the constant
            // record.
            AtmVcEntry e = vc->entry;
            SerializeVc(codec, e, true);
        }
        return;
    }
    displayName = codec.ReadText();
    hub = codec.Read<int32_t>();
    slot = codec.Read<int32_t>();
    port = codec.Read<int32_t>();
    cardType = codec.Read<int32_t>();
    for (uint8_t* b : {&framingMode, &clockSource, &cellScrambling, &hecCoset, &idleGfc}) {
        *b = codec.Read<uint8_t>();
    }
    idleVpi = codec.Read<uint16_t>();
    idleVci = codec.Read<uint16_t>();
    for (uint8_t* b :
         {&idlePti, &idleClp, &idlePayload, &pathSignalLabel, &hecErrorMode, &errorCountMode}) {
        *b = codec.Read<uint8_t>();
    }
    vcInterleave = codec.Read<uint32_t>();
    errorInjection = codec.Read<uint32_t>();
    if (const uint8_t n = codec.Read<uint8_t>(); n > 0) {
        std::string text(n, '\0');
        codec.ReadBytes(text.data(), n);
        patternText = std::move(text);
    }
    // Old VCs have to go first, because Insert would otherwise mix them with the loaded ones.
    DeleteAllVcs();
    const int32_t stored = codec.Read<int32_t>();
    const bool withHeader = codec.Version() >= kBridgedHeaderFrom;
    // A count of 0 or less means no VCs. Any other is put through CheckCount with the maximum and
    // the bytes per VC before memory is reserved for it.
    const uint32_t count =
        stored <= 0 ? 0 : codec.CheckCount(uint64_t(stored), kMaxVcs, kVcItemBytes);
    m_byKey.reserve(count + 10);
    for (uint32_t i = 0; i < count; ++i) {
        auto vc = std::make_unique<AtmVcRecord>();
        SerializeVc(codec, vc->entry, withHeader);
        vc->vcId = NextVcId();
        // Also rebuilds the address counts. If two stored VCs have the same numbers, the later one
        // takes the place of the earlier, so the port can end up with fewer than `count`.
        Insert(std::move(vc));
    }
}

// Finds the ATM port at the same hub, slot and port as `p`, or null. The type of `p` is not looked
// at, and the setup keeps ownership of the result.
CATMPort* FindAtmPort(const CPortData& p) {
    Setup* setup = CurrentSetup();
    if (setup == nullptr) {
        return nullptr;
    }
    for (const auto& atm : setup->Ports().atm) {
        if (atm->hub == int32_t(p.engine.hub) && atm->slot == int32_t(p.engine.slot) &&
            atm->port == int32_t(p.engine.port)) {
            return atm.get();
        }
    }
    return nullptr;
}

} // namespace wickmere
