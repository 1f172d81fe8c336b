// Commands of a text link that work on a hub rather than on one port's configuration: the LEDs
// of ports and slots, clearing a hub of passive ports, the port whose received traffic the hub
// passes on, and echo mode of single ports and of the current group.
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"

#include <array>
#include <vector>

namespace qvtbx {
namespace {

constexpr int32_t kMaxLegacyIndex = 2048;
constexpr std::array<char, 4> kColourLetters = {'c', 'r', 'g', 'b'};

bool InRange(int32_t value, int32_t limit) { return value >= 0 && value < limit; }

// Switches the receive multiplexer of an active port (on, or off with the suffix " OFF"), or
// the receive selection of a passive port.
int32_t SendReceiveSelection(LinkPort& link, int32_t hub, int32_t slot, int32_t port,
                             const char* suffix) {
    const int32_t type = link.PortType(hub, slot, port);
    const std::string address = LinkPort::FormatHubSlotPort(hub, slot, port);
    if (type == CT_ACTIVE) {
        return link.SendCommand(kClassChecked, "RXMUX %s%s", address.c_str(), suffix);
    }
    if (type == CT_PASSIVE) {
        return link.SendLine("hrcv %s", address.c_str());
    }
    return type == 0 ? rc::kNoSuchPort : rc::kNotSupported;
}

} // namespace

int32_t LinkPort::ClearHub(int32_t hub) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    if (!InRange(hub, GetMaxHubs())) {
        return rc::kBadArgument;
    }
    const int32_t result = SendLine("hclr %X", static_cast<unsigned>(hub));
    return result < 0 ? result : 0;
}

int32_t LinkPort::GroupClear() {
    int32_t result = 0;
    for (int32_t hub = 0; hub < GetMaxHubs(); ++hub) {
        if (CurrentGroup()->GetCellCount(hub, 0) == 0) {
            continue;
        }
        if (CurrentGroup()->GetCellCardType(hub, 0) != CT_PASSIVE) {
            return rc::kNotSupported;
        }
        result = ClearHub(hub);
        if (result < 0) {
            return result;
        }
    }
    return result;
}

int32_t LinkPort::SetLED(int32_t index, int32_t colour) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    if (index < 1 || index > kMaxLegacyIndex || !InRange(colour, 4)) {
        return rc::kBadArgument;
    }
    const int32_t hub = (index - 1) / 40, slot = ((index - 1) / 2) % 20, port = (index - 1) % 2;
    const int32_t result = SendLine("hled %s %c", FormatHubSlotPort(hub, slot, port).c_str(),
                                    kColourLetters[static_cast<size_t>(colour)]);
    return result < 0 ? result : 0;
}

int32_t LinkPort::GroupSetLED(int32_t colour) {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    if (!InRange(colour, 4)) {
        return rc::kBadArgument;
    }
    int32_t result = 0;
    for (int32_t hub = 0; hub < GetMaxHubs(); ++hub) {
        for (int32_t port = 0; port < GetMaxPorts(); ++port) {
            if (CurrentGroup()->GetCellCount(hub, port) == 0) {
                continue;
            }
            result = SendLine("hled %s %c", CurrentGroup()->GetCellAddressText(hub, port).c_str(),
                              kColourLetters[static_cast<size_t>(colour)]);
            if (result < 0) {
                return result;
            }
            result = 0;
        }
    }
    return result;
}

int32_t LinkPort::GetLED(int32_t hub, int32_t slot, int32_t port) {
    const int32_t type = PortType(hub, slot, port);
    if (type == 0) {
        return rc::kNoSuchPort;
    }
    if (type == CT_PASSIVE) {
        return rc::kNotSupported;
    }
    if (type < 0) {
        return type;
    }
    std::vector<int32_t> words(static_cast<size_t>(GetMaxSlots()));
    const int32_t result = GetHubLEDs(hub, words.data());
    if (result < 0) {
        return result;
    }
    return InRange(slot, GetMaxSlots()) ? words[static_cast<size_t>(slot)] : rc::kBadArgument;
}

int32_t LinkPort::GroupGetLEDs(int32_t* words) {
    if (words == nullptr) {
        return rc::kBadArgument;
    }
    std::vector<int32_t> hub_words(static_cast<size_t>(GetMaxSlots()));
    int32_t result = 0;
    int32_t next = 0;
    for (int32_t hub = 0; hub < GetMaxHubs(); ++hub) {
        for (int32_t port = 0; port < GetMaxPorts(); ++port) {
            if (CurrentGroup()->GetCellCount(hub, port) == 0) {
                continue;
            }
            result = GetHubLEDs(hub, hub_words.data());
            if (result < 0) {
                return result;
            }
            for (int32_t slot = 0; slot < GetMaxSlots(); ++slot) {
                if (CurrentGroup()->Contains(hub, slot, port) != 0) {
                    words[next++] = hub_words[static_cast<size_t>(slot)];
                }
            }
        }
    }
    return result;
}

int32_t LinkPort::SelectReceive(int32_t hub, int32_t slot, int32_t port) {
    // Commands go to the controller below: it must be ready for them.
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    const auto valid = [this](int32_t h, int32_t s, int32_t p) {
        return (h == -1 || InRange(h, GetNumHubs())) &&
               (s == -1 || (h >= 0 && InRange(s, GetNumSlots(h)))) &&
               (p == -1 || (h >= 0 && s >= 0 && InRange(p, GetNumPorts(h, s))));
    };
    if (!valid(hub, slot, port)) {
        return rc::kBadArgument;
    }
    if (hub != -1 && slot != -1 && port != -1) {
        const int32_t result = SendReceiveSelection(*this, hub, slot, port, "");
        if (result < 0) {
            return result;
        }
        receive_port_ = {hub, slot, port};
        return 0;
    }
    if (receive_port_[0] == -1) {
        if (GetDiscoveryState() != kDiscoveryDone) {
            return rc::kNotDiscovered;
        }
        // Nothing remembered: switch the receive multiplexer of the first active port off.
        for (int32_t h = 0; h < GetMaxHubs(); ++h) {
            for (int32_t s = 0; s < GetMaxSlots(); ++s) {
                for (int32_t p = 0; p < GetMaxPorts(); ++p) {
                    if (PortType(h, s, p) != CT_ACTIVE) {
                        continue;
                    }
                    const std::string address = FormatHubSlotPort(h, s, p);
                    int32_t result = SendCommand(kClassChecked, "RXMUX %s", address.c_str());
                    if (result >= 0) {
                        result = SendCommand(kClassChecked, "RXMUX %s OFF", address.c_str());
                    }
                    return result < 0 ? result : 0;
                }
            }
        }
        return 0;
    }
    const auto [h, s, p] = receive_port_;
    const int32_t result = SendReceiveSelection(*this, h, s, p, " OFF");
    if (result < 0) {
        return result;
    }
    receive_port_ = {-1, -1, -1};
    return 0;
}

int32_t LinkPort::SelectReceivePort(int32_t number) {
    if (number == 0) {
        return SelectReceive(-1, -1, -1);
    }
    if (number < 0 || number > kMaxLegacyIndex) {
        return rc::kBadArgument;
    }
    return SelectReceive((number - 1) / 40, ((number - 1) / 2) % 20, (number - 1) % 2);
}

int32_t LinkPort::GroupSelectReceivePort(int32_t number) {
    if (number == 0) {
        return SelectReceive(-1, -1, -1);
    }
    int32_t counted = 0;
    for (int32_t hub = 0; hub < GetNumHubs(); ++hub) {
        for (int32_t slot = 0; slot < GetNumSlots(hub); ++slot) {
            for (int32_t port = 0; port < GetNumPorts(hub, slot); ++port) {
                const int32_t type = PortType(hub, slot, port);
                if (type != CT_ACTIVE && type != CT_PASSIVE) {
                    return rc::kNotSupported;
                }
                if (++counted == number) {
                    return SelectReceive(hub, slot, port);
                }
            }
        }
    }
    return rc::kNoSuchPort;
}

int32_t LinkPort::Echo(int32_t on, int32_t hub, int32_t slot, int32_t port) {
    if (on != 0 && on != 1) {
        return rc::kBadArgument;
    }
    if (GetDiscoveryState() != kDiscoveryDone) {
        return rc::kNotDiscovered;
    }
    const int32_t type = PortType(hub, slot, port);
    if (type == 0) {
        return rc::kNoSuchPort;
    }
    if (type == CT_PASSIVE) {
        return rc::kNotSupported;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    const int32_t result = SendCommand(kClassChecked, "MODE %s %s",
                                       FormatHubSlotPort(hub, slot, port).c_str(), on ? "E" : "C");
    return result < 0 ? result : 0;
}

int32_t LinkPort::GroupEcho(int32_t on) {
    if (on != 0 && on != 1) {
        return rc::kBadArgument;
    }
    if (GetDiscoveryState() != kDiscoveryDone) {
        return rc::kNotDiscovered;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    for (int32_t hub = 0; hub < GetMaxHubs(); ++hub) {
        for (int32_t port = 0; port < GetMaxPorts(); ++port) {
            if (CurrentGroup()->GetCellCount(hub, port) == 0 ||
                CurrentGroup()->GetCellCardType(hub, port) == CT_PASSIVE) {
                continue;
            }
            const int32_t result =
                SendCommand(kClassChecked, "MODE %s %s",
                            CurrentGroup()->GetCellAddressText(hub, port).c_str(), on ? "E" : "C");
            if (result < 0) {
                return result;
            }
        }
    }
    return 0;
}

} // namespace qvtbx
