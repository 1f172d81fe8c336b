#include "connkit/port_list.h"

#include "connkit/enumerator.h"
#include "connkit/globals.h"
#include "connkit/link_book.h"
#include "connkit/port.h"
#include "connkit/qv10.h"
#include "connkit/reservation_states.h"

#include "tbx/ck/conversions.h"
#include "tbx/ck/error.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace connkit {
namespace {

constexpr int32_t kHubsPerConnection = 4;

constexpr std::array<int32_t, 9> kListedTypes = {
    CT_ATM_SIGNALING, CT_L3, CT_ACTIVE,          CT_FASTX, CT_TOKENRING,
    CT_GIGABIT,       CT_FC, CT_WAN_FRAME_RELAY, CT_POS};

struct ModelRename {
    const char* contains;
    const char* becomes;
};
constexpr std::array<ModelRename, 16> kModelRenames = {{
    {"Delta-340A", "Delta-150A"},
    {"Delta-350A", "Delta-160A"},
    {"Delta-350B", "Delta-160B"},
    {"Delta-300", "Delta-100A"},
    {"Delta-310A", "Delta-110A"},
    {"Delta-310B", "Delta-110B"},
    {"Delta-370A", "Delta-180A"},
    {"Delta-320A", "Delta-120A"},
    {"Delta-400A", "Delta-220A"},
    {"Delta-360A", "Delta-170A"},
    {"Delta-390A", "Delta-210A"},
    {"Chi-920A", "Chi-830A"},
    {"Chi-910A", "Chi-820A"},
    {"Chi-890A", "Chi-800A"},
    {"Chi-890B", "Chi-800B"},
    {"Chi-900A", "Chi-810A"},
}};

// Byte offset of the capability field whose bit 0 an ATM signalling port adds to its property.
constexpr size_t kCapabilityField = 20;
struct ATMCardCapabilities {
    int32_t cellRate;
    int16_t values[11];
    uint8_t uniVersion;
    uint8_t padding;
};
static_assert(sizeof(ATMCardCapabilities) == 28);
static_assert(offsetof(ATMCardCapabilities, values) == 4);
constexpr size_t kCapabilityFlags = 8; // the value at kCapabilityField
static_assert(offsetof(ATMCardCapabilities, values) + kCapabilityFlags * sizeof(int16_t) ==
              kCapabilityField);
static_assert(offsetof(ATMCardCapabilities, uniVersion) == 26);

// The card firmware version record: four signed 16-bit values, then 16 reserved bytes.
struct CardFWVersionRecord {
    int16_t release; // 0: a release version
    int16_t major;
    int16_t minor;
    int16_t build;
    uint8_t reserved[16];
};
static_assert(sizeof(CardFWVersionRecord) == 24);
static_assert(offsetof(CardFWVersionRecord, build) == 6);

bool contains(const std::string& text, const char* part) {
    return text.find(part) != std::string::npos;
}

// The card reported under either name of the 110A, whose fibre and two-port variants differ.
bool IsDelta110Pair(const std::string& model) {
    return contains(model, "Delta-110A") || contains(model, "Delta-310A");
}

std::string aliasNumber(int32_t n) { return ck::format(n, "000"); }

// Runs a step whose failure discovery passes over.
template <class Step> void passOver(Step step) {
    try {
        step();
    } catch (const ck::Error&) {
        // the field keeps its value
    }
}

} // namespace

bool IsListedPortType(int32_t type) {
    return std::find(kListedTypes.begin(), kListedTypes.end(), type) != kListedTypes.end();
}

std::string NormalisedCardModel(const std::string& model, bool fibre, bool twoPorts) {
    if (IsDelta110Pair(model)) {
        if (fibre) {
            return "Delta-130A";
        }
        if (twoPorts) {
            return "Delta-120A";
        }
    }
    std::string result = model;
    for (const ModelRename& rename : kModelRenames) {
        if (contains(result, rename.contains)) {
            result = rename.becomes;
        }
    }
    return result;
}

int32_t OwnSlotState(int32_t controllerKind, bool multiUsers) {
    switch (controllerKind) {
    case 1:
    case 2:
    case 5:
        return kNoReservation;
    case 3:
        return multiUsers ? kThisUser : kNoReservation;
    case 4:
    case 6:
    case 7:
    case 8:
        return kThisUser;
    default:
        return kNoReservation;
    }
}

com::Ref<IEnumVariant> PortList::NewEnum() const { return enumerate(members_); }

void PortList::ClearPorts() {
    for (int32_t i = members_.count(); i >= 1; --i) {
        members_.remove(i);
    }
}

void PortList::ReadCardVersion(IPort& portx) {
    CardFWVersionRecord record{};
    qv().HTGetCardFWVersion(&record, portx.getHubNum(), portx.getSlotNum(), 0);
    portx.putReleaseVer(record.release == 0);
    portx.SetCardVersionString(std::to_string(record.major), std::to_string(record.minor),
                               std::to_string(record.build));
}

void PortList::RealizePorts(const com::Ref<ITarnboxList>& tbxlist) {
    ClearPorts();
    int32_t portIndex = 0;
    int32_t count = 0;
    try {
        count = tbxlist->getCount();
    } catch (const std::exception&) {
        return;
    }
    for (int32_t i = 0; i < count; ++i) {
        try {
            discoverConnection(*tbxlist->Item(i + 1), i, portIndex);
        } catch (const std::exception&) {
            // a failing step is passed over
        }
    }
}

void PortList::discoverConnection(ITarnbox& conn, int32_t position, int32_t& portIndex) {
    // The connection's own link is made current; without one it has no ports to give.
    if (!linkBook().select(&conn)) {
        return;
    }
    int32_t n = 0; // the port's number within its connection
    for (int32_t h = 0; h < kHubsPerConnection; ++h) {
        const int32_t hub = position * kHubsPerConnection + h;
        const int32_t slots = qv().BKGetNumSlots(hub);
        for (int32_t s = 0; s < slots; ++s) {
            const int32_t ports = qv().BKGetNumPorts(hub, s);
            for (int32_t p = 0; p < ports; ++p) {
                try {
                    if (const std::optional<PortFacts> facts = classify(conn, {hub, s, p})) {
                        members_.add(makePort(conn, {hub, s, p}, *facts, ++portIndex, ++n));
                    }
                } catch (const std::exception&) {
                    // a failing step is passed over
                }
            }
        }
    }
}

std::optional<PortList::PortFacts> PortList::classify(ITarnbox& conn, const Place& at) {
    PortFacts facts;
    const int32_t own = qv().HTSlotOwnership(at.hub, at.slot);
    if (own == kOtherUser || own == kFree || (own < 0 && own != HUB_SLOT_PORT_UNAVAILABLE)) {
        // Another user's, a free slot, or an answer that is no ownership: listed with that
        // state and no card type, never as this user's.
        facts.reserved = own;
        qv().HTPortProperty(&facts.property, at.hub, at.slot, at.port);
        return facts;
    }
    facts.type = qv().HTPortType(at.hub, at.slot, at.port);
    if (!IsListedPortType(facts.type)) {
        return std::nullopt;
    }
    facts.reserved = OwnSlotState(conn.getControllerIdentifier(), conn.getIsMultiusersSupport());
    if (qv().HTPortProperty(&facts.property, at.hub, at.slot, at.port) == CT_ATM_SIGNALING) {
        facts.property |= AtmCapabilityBit(at.hub, at.slot, at.port);
    }
    return facts;
}

uint32_t AtmCapabilityBit(int32_t hub, int32_t slot, int32_t port) {
    ATMCardCapabilities capabilities{};
    qv().HTGetStructure(ATM_CARD_CAPABILITY, 0, 0, 0, &capabilities, sizeof capabilities, hub, slot,
                        port);
    return static_cast<uint32_t>(capabilities.values[kCapabilityFlags] & 1);
}

com::Ref<IPort> PortList::makePort(ITarnbox& conn, const Place& at, const PortFacts& facts,
                                   int32_t portIndex, int32_t n) {
    const com::Ref<Port> port = com::makeObject<Port>();
    // A number too wide for its field is not stored; the port is still listed.
    passOver([&] { port->putHubNum(ck::cByte(at.hub)); });
    passOver([&] { port->putSlotNum(ck::cByte(at.slot)); });
    passOver([&] { port->putPortNum(ck::cByte(at.port)); });
    port->putCardType(facts.type);
    port->putIsPortReserved(facts.reserved);
    passOver([&] { port->putPortIndex(ck::cInt(portIndex)); });
    port->putCardProperty(static_cast<int32_t>(facts.property));
    const bool fibre = (facts.property & CA_CONNECT_FIBER) != 0;
    const std::string reported = CardModelText(
        static_cast<int16_t>(at.hub), static_cast<int16_t>(at.slot), static_cast<int16_t>(at.port));
    const bool twoPorts =
        !fibre && IsDelta110Pair(reported) && qv().BKGetNumPorts(at.hub, at.slot) == 2;
    const std::string model = NormalisedCardModel(reported, fibre, twoPorts);
    port->putCardModel(model);
    if (contains(model, "Kappa-420")) {
        port->putCardType(CT_ACTIVE);
    }
    port->putPortAlias(conn.getDescription() + " - Port" + aliasNumber(n));
    ReadCardVersion(*port);
    return port;
}

com::Ref<IPort> PortList::FindNamedPort(const std::string& name) const {
    const int32_t count = members_.count();
    for (int32_t i = 1; i <= count; ++i) {
        const com::Ref<IPort>& port = members_.item(i);
        if (port->getPortName() == name) {
            return port;
        }
    }
    return nullptr;
}

com::Ref<IPort> PortList::FindNamedPort110AB(int16_t hub, int16_t slot, int16_t port,
                                             const std::string& name) const {
    const int32_t count = members_.count();
    for (int32_t i = 1; i <= count; ++i) {
        const com::Ref<IPort>& member = members_.item(i);
        if (member->getHubNum() == hub && member->getSlotNum() == slot &&
            member->getPortNum() == port && contains(name, "110") &&
            contains(member->getPortName(), "110")) {
            return member;
        }
    }
    return nullptr;
}

} // namespace connkit
