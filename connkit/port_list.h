// The ports of every connected chassis, found by discovery, with access by position or key,
// enumeration, lookups by name or place, and a fresh read of a card's firmware version.
#pragma once

#include "connkit/interfaces.h"

#include "tbx/ck/collection.h"

#include <optional>

namespace connkit {

class PortList final : public com::Object<IPortList> {
public:
    void RealizePorts(const com::Ref<ITarnboxList>& tbxlist) override;
    void ClearPorts() override;
    void Add(const com::Ref<IPort>& Item, const ck::Variant& Key, const ck::Variant& Before,
             const ck::Variant& After) override {
        members_.add(Item, Key, Before, After);
    }
    com::Ref<IPort> Item(const ck::Variant& Index) const override { return members_.item(Index); }
    void Remove(const ck::Variant& Index) override { members_.remove(Index); }
    int32_t getCount() const override { return members_.count(); }
    com::Ref<IEnumVariant> NewEnum() const override;
    com::Ref<IPort> FindNamedPort(const std::string& name) const override;
    void UpdateVersion(IPort& portx) override { ReadCardVersion(portx); }
    com::Ref<IPort> FindNamedPort110AB(int16_t hub, int16_t slot, int16_t port,
                                       const std::string& name) const override;

private:
    struct Place {
        int32_t hub, slot, port;
    };
    // What the chassis tells of a port before it is listed.
    struct PortFacts {
        int32_t reserved = 0;
        int32_t type = 0;
        uint32_t property = 0;
    };

    static void ReadCardVersion(IPort& portx);
    void discoverConnection(ITarnbox& conn, int32_t position, int32_t& portIndex);
    // Nothing for a port of this user whose type is not listed.
    static std::optional<PortFacts> classify(ITarnbox& conn, const Place& at);
    static com::Ref<IPort> makePort(ITarnbox& conn, const Place& at, const PortFacts& facts,
                                    int32_t portIndex, int32_t n);

    ck::Collection<com::Ref<IPort>> members_;
};

// Bit 0 of the capability flags of an ATM signalling port's card (the result of the read is
// not looked at).
uint32_t AtmCapabilityBit(int32_t hub, int32_t slot, int32_t port);
// Whether discovery lists a port of this type in a slot of this user.
bool IsListedPortType(int32_t type);
// The first name of a card reported under a second one; `fibre` and `twoPorts` tell the
// variants of the 110A and 310A cards apart.
std::string NormalisedCardModel(const std::string& model, bool fibre, bool twoPorts);
// The reservation state of a port in a slot of this user, from its controller's kind.
int32_t OwnSlotState(int32_t controllerKind, bool multiUsers);

} // namespace connkit
