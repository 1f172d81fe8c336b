// The processor LAN cards of a TBX-50 chassis as the emulator plays them: the PHY registers
// behind MII and MDIO, the MAC form of auto-negotiation, the statistics selectors, the media
// and XENPAK module settings, the IGMP VLAN messages, and on the 10-gigabit cards the stream
// schedule, OAM test, raw capture, port transmit record and XAUI test. What a port is given it
// keeps and reports back on the matching read.
#pragma once

#include "chassis_config.h"

#include <array>
#include <cstdint>
#include <map>
#include <mutex>
#include <optional>
#include <set>
#include <tuple>
#include <vector>

namespace chassis_sim {

// True for the card ids of the processor LAN family.
bool IsProcessorLanCard(const ChassisConfig& config, int32_t slot);

class ProcessorLanCardSim {
public:
    using Bytes = std::vector<uint8_t>;

    // The reply to one of the family's messages for the port, or none for another code.
    std::optional<Bytes> Answer(const PortAddress& port, uint16_t code, const Bytes& body,
                                bool& error);

    // The PHY register value of the port; before a write the register's reset value: 0x0300
    // (1000 Mb/s full and half duplex advertised) for the 1000BASE-T control register 9, 0x1140
    // (auto-negotiation, 1000 Mb) for the others.
    uint16_t PhyRegister(const PortAddress& port, uint16_t address, uint16_t reg) const;
    // The last body the port received with the code; empty before the first.
    Bytes Received(const PortAddress& port, uint16_t code) const;
    // A dual-media port that refuses: it takes every media setting but keeps reporting the
    // other medium (processor_lan_media.cpp).
    void SetRefusesMedia(const PortAddress& port, bool refuses);

    // The 10-gigabit module of a port (processor_lan_module.cpp): its physical layer (1 LAN, 2
    // WAN) and the module types of its XENPAK profile (byte 7) and XFP profile (byte 4).
    void SetModule(const PortAddress& port, uint32_t phy_mode, uint8_t xenpak_types,
                   uint8_t xfp_types);
    // True when the port's module runs the WAN physical layer.
    bool RunsWanPhy(const PortAddress& port) const;
    // The WAN interface sublayer's line status counts: section BIP, line BIP, line FEBE, path
    // BIP and path FEBE; a line status reset clears them.
    void SetWisLineCounts(const PortAddress& port, const std::array<uint64_t, 5>& counts);

    // The half-duplex statistics of a port, read with statistics selector 1 (counts) and 2
    // (rates): sixteen words each, the collisions fourth. The emulated links are full duplex and
    // carry no other sender, so they see no collisions: a port reads all zeros until it is given
    // the statistics of a shared segment here.
    struct HalfDuplexStatistics {
        std::array<uint32_t, 16> counts{};
        std::array<uint32_t, 16> rates{};
    };
    void SetHalfDuplexStatistics(const PortAddress& port, const HalfDuplexStatistics& statistics);

    // The link of a port (processor_lan_link.cpp): its status word shows the link up (0x200) from
    // the `reads`-th status read on; 1 is at once, 0 never.
    void SetLinkUpAfterReads(const PortAddress& port, uint32_t reads);
    // The link partner behind a port's PHY: its 10/100 abilities (register 5), its 1000BASE-T
    // abilities (register 10), whether it negotiates at all (register 6 bit 0) and whether the
    // negotiation ever completes (register 1 bit 5). Without one the PHY registers read back
    // what was written.
    struct LinkPartner {
        uint16_t abilities = 0x05E1;
        uint16_t gigabit_abilities = 0x0C00;
        bool negotiates = true;
        bool completes = true;
    };
    void SetLinkPartner(const PortAddress& port, const LinkPartner& partner);
    // Gives every port of the config's processor LAN cards that is wired to another port,
    // through a device under test, to a switch or to a router the partner at its other end: one
    // that offers everything and negotiates, unless the config's PHY lines say otherwise
    // ("partner", "no-negotiation").
    void PartnerConnectedPorts(const ChassisConfig& config);

private:
    using Key = std::tuple<int32_t, int32_t, int32_t, uint16_t>;
    static Key KeyOf(const PortAddress& port, uint16_t code) {
        return {port.hub, port.slot, port.port, code};
    }
    std::optional<Bytes> Generated(uint16_t code, const Bytes& body) const;
    Bytes ReadPhy(const PortAddress& port, const Bytes& body) const;
    // What a PHY register of the port holds before it is written.
    static uint16_t ResetValue(uint16_t reg);
    // The PHY status word (speed and duplex) as the port's PHY control register sets it, with
    // the link bit of processor_lan_link.cpp.
    Bytes PhyStatus(const PortAddress& port);
    // The link bit of the status word; counts the read.
    uint32_t LinkBit(const PortAddress& port);
    // Registers 1, 5, 6 and 10 of a port with a link partner, as its negotiation leaves them.
    std::optional<uint16_t> NegotiatedRegister(const PortAddress& port,
                                               uint32_t address_register) const;
    // The media settings read back: on a refusing port with the other medium.
    Bytes ReadMedia(const PortAddress& port, Bytes kept) const;
    // The reply to a half-duplex statistics selector; none for another selector.
    std::optional<Bytes> HalfDuplex(const PortAddress& port, uint32_t selector) const;
    // The module, sublayer and line status messages; none for another code.
    std::optional<Bytes> AnswerModule(const PortAddress& port, uint16_t code, const Bytes& body);

    struct Module {
        uint8_t xenpak_types = 0;
        uint8_t xfp_types = 0;
        std::array<uint64_t, 5> line_counts{};
    };

    mutable std::mutex mutex_;
    std::map<Key, Bytes> kept_;
    std::map<std::tuple<int32_t, int32_t, int32_t, uint32_t>, uint16_t> registers_;
    std::set<std::tuple<int32_t, int32_t, int32_t>> refusing_media_;
    std::map<std::tuple<int32_t, int32_t, int32_t>, Module> modules_;
    std::map<std::tuple<int32_t, int32_t, int32_t>, HalfDuplexStatistics> half_duplex_;
    struct Link {
        uint32_t up_after = 1;
        uint32_t reads = 0;
    };
    std::map<std::tuple<int32_t, int32_t, int32_t>, Link> links_;
    std::map<std::tuple<int32_t, int32_t, int32_t>, LinkPartner> partners_;
};

} // namespace chassis_sim
