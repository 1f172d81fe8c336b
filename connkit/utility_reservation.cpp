// Reserving and releasing the slots of listed ports. The library reserves whole slots; each
// port records the state its slot reads afterwards. Every step that fails is passed over and
// the loop goes on with the next port.
#include "connkit/port_list.h"
#include "connkit/qv10.h"
#include "connkit/reservation_states.h"
#include "connkit/utility.h"

#include "ui/core/prompt.h"

namespace connkit {
namespace {

template <class Fn> void passOver(Fn step) {
    try {
        step();
    } catch (const std::exception&) {
    }
}

int16_t countOf(IPortList& list) { return static_cast<int16_t>(list.getCount()); }

// The state of the port's slot as the library now reads it.
void readBackState(IPort& port) {
    port.putIsPortReserved(qv().HTSlotOwnership(port.getHubNum(), port.getSlotNum()));
}

void reserveSlotOf(IPort& port) {
    qv().HTSlotReserve(port.getHubNum(), port.getSlotNum());
    readBackState(port);
}

void releaseSlotOf(IPort& port) {
    qv().HTSlotRelease(port.getHubNum(), port.getSlotNum());
    readBackState(port);
}

} // namespace

bool Utility::SlotHasNoSelectedPort(int16_t hub, int16_t slot, IPortList& aportlist) {
    const int16_t count = countOf(aportlist);
    for (int16_t i = 1; i <= count; ++i) {
        const com::Ref<IPort> p = aportlist.Item(i);
        if (p->getHubNum() == hub && p->getSlotNum() == slot && p->getSelected()) {
            return false;
        }
    }
    return true;
}

void Utility::ReservePorts(IPortList& aportlist) {
    int16_t count = 0;
    passOver([&] { count = countOf(aportlist); });
    for (int16_t i = 1; i <= count; ++i) {
        passOver([&] {
            if (aportlist.Item(i)->getIsPortReserved() != kFree) {
                return;
            }
            reserveSlotOf(*aportlist.Item(i));
            tbxui::prompts().messageBox(std::to_string(aportlist.Item(i)->getIsPortReserved()),
                                        kTitle, tbxui::MB_OK);
        });
    }
}

void Utility::ReserveAPort(com::Ref<IPortList>& aportlist, int16_t hub, int16_t slot,
                           int16_t Port) {
    int16_t count = 0;
    passOver([&] { count = countOf(*aportlist); });
    for (int16_t i = 1; i <= count; ++i) {
        passOver([&] {
            const com::Ref<IPort> p = aportlist->Item(i);
            const int32_t state = p->getIsPortReserved();
            if (p->getHubNum() != hub || p->getSlotNum() != slot || p->getPortNum() != Port ||
                (state != kFree && state != kThisUser)) {
                return;
            }
            reserveSlotOf(*p);
            uint32_t word = 0;
            const int32_t type = qv().HTPortProperty(&word, hub, slot, Port);
            p->putCardProperty(static_cast<int32_t>(word));
            if (type == CT_ATM_SIGNALING) {
                p->putCardProperty(p->getCardProperty() |
                                   static_cast<int32_t>(AtmCapabilityBit(hub, slot, Port)));
            }
            p->putCardModel(CardModelText(hub, slot, Port));
        });
    }
}

// A slot that still carries a selected port stays reserved, as for ReleaseUnselectedPorts.
void Utility::ReleasePorts(IPortList& aportlist) { (void)ReleaseUnselectedPorts(aportlist); }

int16_t Utility::ReleaseUnselectedPorts(IPortList& aportlist) {
    int16_t released = 0;
    int16_t count = 0;
    passOver([&] { count = countOf(aportlist); });
    for (int16_t i = 1; i <= count; ++i) {
        passOver([&] {
            const com::Ref<IPort> p = aportlist.Item(i);
            if (!p->getSelected() && p->getIsPortReserved() != kNoReservation &&
                SlotHasNoSelectedPort(p->getHubNum(), p->getSlotNum(), aportlist)) {
                releaseSlotOf(*p);
                ++released;
            }
        });
    }
    return released;
}

} // namespace connkit
