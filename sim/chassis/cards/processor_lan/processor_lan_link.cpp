// The link of a processor LAN card's port: a link that comes up after a number of status reads,
// and a PHY whose link partner negotiates (or never completes) with what the port advertised.
#include "cards/phy.h"
#include "cards/processor_lan/processor_lan_card.h"

#include <vector>

namespace chassis_sim {
namespace {

constexpr uint32_t kLinkUp = 0x200;
constexpr uint16_t kPartnerNegotiates = 0x0001;

// The registers a partner's negotiation decides, and those the port writes.
constexpr uint16_t kStatusRegister = 1, kPartnerRegister = 5, kExpansionRegister = 6,
                   kGigabitControlRegister = 9, kGigabitStatusRegister = 10;
// Only what the port wrote to these registers enters the negotiation. Writes to other registers
// stay in registers_ but do not change its result.
constexpr uint16_t kWrittenRegisters[] = {0, 4, 9};

std::tuple<int32_t, int32_t, int32_t> PortKey(const PortAddress& port) {
    return {port.hub, port.slot, port.port};
}

// The ports that something is connected to: a wire, a device under test, a switch, a router.
std::vector<PortAddress> ConnectedPorts(const ChassisConfig& config) {
    // A port named by several connections appears several times. That does no harm to
    // PartnerConnectedPorts, which stores the same partner again.
    std::vector<PortAddress> ports;
    for (const WireConfig& wire : config.wires) {
        ports.insert(ports.end(), {wire.a, wire.b});
    }
    for (const DutWireConfig& dut : config.dut_wires) {
        ports.insert(ports.end(), {dut.a, dut.b});
    }
    for (const SwitchConfig& device : config.switches) {
        ports.insert(ports.end(), device.ports.begin(), device.ports.end());
    }
    for (const RouterConfig& router : config.routers) {
        ports.insert(ports.end(), router.ports.begin(), router.ports.end());
    }
    return ports;
}

} // namespace

void ProcessorLanCardSim::SetLinkUpAfterReads(const PortAddress& port, uint32_t reads) {
    std::lock_guard lock(mutex_);
    // Setting this again restarts the count. With `reads` 3, the first two status reads show the
    // link down and the third shows it up.
    links_[PortKey(port)] = Link{reads, 0};
}

void ProcessorLanCardSim::SetLinkPartner(const PortAddress& port, const LinkPartner& partner) {
    std::lock_guard lock(mutex_);
    partners_[PortKey(port)] = partner;
}

// Holds no lock here, because SetLinkPartner takes the mutex for each port and a std::mutex must
// not be locked twice by one thread. A partner set earlier for a connected port is replaced.
void ProcessorLanCardSim::PartnerConnectedPorts(const ChassisConfig& config) {
    for (const PortAddress& port : ConnectedPorts(config)) {
        if (!IsProcessorLanCard(config, port.slot)) {
            continue;
        }
        LinkPartner partner;
        for (const PhyConfig& phy : config.phys) {
            if (phy.port == port) {
                // A PHY line without partner abilities keeps the value reached so far, at first
                // the default 0x05E1.
                partner.abilities = phy.partner.value_or(partner.abilities);
                partner.completes = !phy.never_completes;
            }
        }
        SetLinkPartner(port, partner);
    }
}

// The caller holds the mutex. A port without an entry in links_ is up from the start and its reads
// are not counted.
uint32_t ProcessorLanCardSim::LinkBit(const PortAddress& port) {
    const auto found = links_.find(PortKey(port));
    if (found == links_.end()) {
        return kLinkUp;
    }
    Link& link = found->second;
    ++link.reads;
    return link.up_after != 0 && link.reads >= link.up_after ? kLinkUp : 0;
}

// Works the negotiation out afresh on each read and stores nothing, so a new write by the port or
// a new partner shows in the next read. No value tells ReadPhy to fall back to the stored or reset
// value.
std::optional<uint16_t> ProcessorLanCardSim::NegotiatedRegister(const PortAddress& port,
                                                                uint32_t address_register) const {
    const auto partner = partners_.find(PortKey(port));
    const auto reg = static_cast<uint16_t>(address_register & 0xFFFF);
    if (partner == partners_.end() ||
        (reg != kStatusRegister && reg != kPartnerRegister && reg != kExpansionRegister &&
         reg != kGigabitStatusRegister)) {
        return std::nullopt;
    }
    PhyRegisters registers = InitialPhyRegisters();
    // Keeps the PHY address so that the port's writes are looked up on the same PHY: a read of
    // 0x00010005 takes the written registers from 0x00010000, 0x00010004 and 0x00010009.
    const uint32_t address = address_register & 0xFFFF0000U;
    // Must come before the loop, so that a value the port wrote to register 9 replaces the reset
    // value.
    registers[kGigabitControlRegister] = ResetValue(kGigabitControlRegister);
    for (const uint16_t written : kWrittenRegisters) {
        const auto found = registers_.find({port.hub, port.slot, port.port, address | written});
        if (found != registers_.end()) {
            registers[written] = found->second;
        }
    }
    // The partner's side is filled in before NegotiatePhy runs on the registers, and the requested
    // one is read only after it.
    registers[kPartnerRegister] = partner->second.abilities;
    registers[kGigabitStatusRegister] = partner->second.gigabit_abilities;
    registers[kExpansionRegister] = partner->second.negotiates ? kPartnerNegotiates : 0;
    NegotiatePhy(registers, partner->second.completes);
    return registers[reg];
}

} // namespace chassis_sim
