// Group commands of the text link: one command per cell of the current group (the controller
// applies a cell command to every slot of the cell's slot list), per-port commands where a
// setting needs the card type of each port, the group definition sent to the controller, and
// the group runs.
#include "base/ht_command_args.h"
#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"
#include "link/link_port.h"

#include <array>
#include <cctype>
#include <cinttypes>
#include <string>
#include <vector>

namespace qvtbx {
namespace {

constexpr int32_t kMaxBurst = 0xFFFFFF;
constexpr int32_t kCountersSize = 72;
constexpr int32_t kEnhancedCountersSize = 272;
constexpr const char* kGroupRunWords[] = {"GSO", "GSE", "GSA"};
constexpr const char* kAllRunWords[] = {"ASO", "ASE", "ASA"};

int32_t Done(int32_t result) { return result < 0 ? result : 0; }

} // namespace

// --- Walks --------------------------------------------------------------------------------

// Calls visit(hub, port) for each cell with members, hub by hub and port number by port
// number; a passive cell gives -13 when refuse_passive holds. Stops at the first failure.
template <typename Visit> int32_t LinkPort::CellWalk(bool refuse_passive, Visit visit) {
    for (int32_t hub = 0; hub < GetMaxHubs(); ++hub) {
        for (int32_t port = 0; port < GetMaxPorts(); ++port) {
            if (current_group_->GetCellCount(hub, port) <= 0) {
                continue;
            }
            if (refuse_passive && current_group_->GetCellCardType(hub, port) == CT_PASSIVE) {
                return rc::kNotSupported;
            }
            const int32_t result = visit(hub, port);
            if (result < 0) {
                return result;
            }
        }
    }
    return 0;
}

// Each member port of every cell gets the single-port operation; from_first starts the member
// walk at the cell's first member slot and refuses a passive cell even when it is empty.
template <typename Visit> int32_t LinkPort::MemberWalk(bool from_first, Visit visit) {
    for (int32_t hub = 0; hub < GetMaxHubs(); ++hub) {
        for (int32_t port = 0; port < GetMaxPorts(); ++port) {
            const bool passive = current_group_->GetCellCardType(hub, port) == CT_PASSIVE;
            if (from_first && passive) {
                return rc::kNotSupported;
            }
            if (current_group_->GetCellCount(hub, port) <= 0) {
                continue;
            }
            if (passive) {
                return rc::kNotSupported;
            }
            const int32_t first = from_first ? current_group_->GetFirstSlot(hub, port) : 0;
            for (int32_t slot = first; slot < GetMaxSlots(); ++slot) {
                if (current_group_->Contains(hub, slot, port) == 0) {
                    continue;
                }
                const int32_t result = visit(hub, slot, port);
                if (result < 0) {
                    return result;
                }
            }
        }
    }
    return 0;
}

// Every member of the group in hub, slot, port order over the link's present ports.
template <typename Visit> int32_t LinkPort::PortWalk(Visit visit) {
    for (int32_t hub = 0; hub < GetNumHubs(); ++hub) {
        for (int32_t slot = 0; slot < GetNumSlots(hub); ++slot) {
            for (int32_t port = 0; port < GetNumPorts(hub, slot); ++port) {
                if (current_group_->Contains(hub, slot, port) == 0) {
                    continue;
                }
                const int32_t result = visit(hub, slot, port);
                if (result < 0) {
                    return result;
                }
            }
        }
    }
    return 0;
}

// --- The group definition -----------------------------------------------------------------

int32_t LinkPort::CommitGroup() {
    if (group_committed_ != 0) {
        return 0;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    std::vector<bool> had_members(static_cast<size_t>(GetMaxHubs()));
    for (int32_t hub = 0; hub < GetMaxHubs(); ++hub) {
        for (int32_t port = 0; port < GetMaxPorts(); ++port) {
            if (current_group_->GetCellCount(hub, port) <= 0) {
                continue;
            }
            had_members[static_cast<size_t>(hub)] = true;
            std::string list = current_group_->GetCellSlotList(hub, port);
            for (char& c : list) {
                c = c == ',' ? ' ' : c;
            }
            const int32_t result = SendCommand(kClassChecked, "GCO %" PRIX32 " 0 0 %s",
                                               static_cast<uint32_t>(hub), list.c_str());
            if (result < 0) {
                return result;
            }
        }
    }
    for (int32_t hub = 0; hub < GetMaxHubs(); ++hub) {
        if (!had_members[static_cast<size_t>(hub)] && card_table_.HubHasCards(hub) != 0) {
            const int32_t result =
                SendCommand(kClassChecked, "GCO %" PRIX32 " 0 0", static_cast<uint32_t>(hub));
            if (result < 0) {
                return result;
            }
        }
    }
    group_committed_ = 1;
    return 0;
}

int32_t LinkPort::SetGroupBehavior(int32_t behavior) {
    if (discovery_state_ != 2) {
        return rc::kNotDiscovered;
    }
    int32_t result = CheckRemote();
    if (result >= 0) {
        result = CommitPendingSettings();
    }
    if (result >= 0) {
        result = CommitGroup();
    }
    if (result < 0) {
        return result;
    }
    if (behavior != 0 && behavior != 1) {
        return rc::kBadArgument;
    }
    return Done(SendLine(behavior == 1 ? "SetGp" : "ClrGp"));
}

// --- One command per cell -----------------------------------------------------------------

int32_t LinkPort::GroupBurst(int32_t count) {
    return CellWalk(true, [&](int32_t hub, int32_t port) { return Burst(count, hub, -1, port); });
}

int32_t LinkPort::GroupTransmitMode(int32_t mode) {
    return CellWalk(true,
                    [&](int32_t hub, int32_t port) { return TransmitMode(mode, hub, -1, port); });
}

int32_t LinkPort::GroupBurstCount(int32_t count) {
    return CellWalk(true, [&](int32_t hub, int32_t port) {
        return SendPortValue("BURST", count, 0, kMaxBurst, hub, -1, port);
    });
}

int32_t LinkPort::GroupMultiBurstCount(int32_t count) {
    return CellWalk(true, [&](int32_t hub, int32_t port) {
        return SendPortValue("MBC", count, 0, kMaxBurst, hub, -1, port);
    });
}

int32_t LinkPort::GroupGapScaleAndMode(int32_t gap, int32_t unit, int32_t mode) {
    if (mode == 0 && gap > 0) {
        // Converting the gap needs each port's card type, which a cell address does not give:
        // the gap goes port by port.
        return MemberWalk(true, [&](int32_t hub, int32_t slot, int32_t port) {
            return GapAndScale(gap, unit, hub, slot, port);
        });
    }
    return CellWalk(true, [&](int32_t hub, int32_t port) {
        return GapScaleAndMode(gap, unit, mode, hub, -1, port);
    });
}

int32_t LinkPort::GroupAlign(int32_t bits) {
    return CellWalk(true, [&](int32_t hub, int32_t port) { return Align(bits, hub, -1, port); });
}

int32_t LinkPort::GroupCRC(int32_t mode) {
    return CellWalk(true, [&](int32_t hub, int32_t port) { return CRC(mode, hub, -1, port); });
}

int32_t LinkPort::GroupDribble(int32_t bits) {
    return CellWalk(true, [&](int32_t hub, int32_t port) { return Dribble(bits, hub, -1, port); });
}

int32_t LinkPort::GroupSymbol(int32_t flag) {
    return CellWalk(true, [&](int32_t hub, int32_t port) { return Symbol(flag, hub, -1, port); });
}

int32_t LinkPort::GroupCollision(const uint32_t* record) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    return CellWalk(true,
                    [&](int32_t hub, int32_t port) { return Collision(record, hub, -1, port); });
}

int32_t LinkPort::GroupCollisionBackoffAggr(int32_t value) {
    return CellWalk(true, [&](int32_t hub, int32_t port) {
        return CollisionBackoffAggr(value, hub, -1, port);
    });
}

int32_t LinkPort::GroupTrigger(int32_t trigger, int32_t mode, const int32_t* record) {
    return CellWalk(true, [&](int32_t hub, int32_t port) {
        return Trigger(trigger, mode, record, hub, -1, port);
    });
}

int32_t LinkPort::GroupTriggerAndMask(int32_t count, const int32_t* flags, const int32_t* record) {
    return CellWalk(true, [&](int32_t hub, int32_t port) {
        return TriggerAndMask(count, flags, record, hub, -1, port);
    });
}

int32_t LinkPort::GroupSetTokenRingSrcRouteAddr(int32_t flag, const int32_t* route) {
    if (route == nullptr) {
        return rc::kBadArgument;
    }
    return CellWalk(true, [&](int32_t hub, int32_t port) {
        return SetTokenRingSrcRouteAddr(flag, route, hub, -1, port);
    });
}

int32_t LinkPort::GroupSetTokenRingAdvancedControl(const int32_t* record) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    return CellWalk(true, [&](int32_t hub, int32_t port) {
        return SetTokenRingAdvancedControl(record, hub, -1, port);
    });
}

int32_t LinkPort::GroupSetTokenRingProperty(const int32_t* record) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    return CellWalk(true, [&](int32_t hub, int32_t port) {
        return SetTokenRingProperty(record, hub, -1, port);
    });
}

int32_t LinkPort::GroupSetTokenRingErrors(int32_t count, int32_t flags) {
    return CellWalk(true, [&](int32_t hub, int32_t port) {
        return SetTokenRingErrors(count, flags, hub, -1, port);
    });
}

int32_t LinkPort::GroupSetTokenRingLLC(const int32_t* record) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    return CellWalk(
        true, [&](int32_t hub, int32_t port) { return SetTokenRingLLC(record, hub, -1, port); });
}

int32_t LinkPort::GroupSetTokenRingMAC(const int32_t* record) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    return CellWalk(
        true, [&](int32_t hub, int32_t port) { return SetTokenRingMAC(record, hub, -1, port); });
}

int32_t LinkPort::GroupSetVGProperty(const int32_t* record) {
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    return CellWalk(
        true, [&](int32_t hub, int32_t port) { return SetVGProperty(record, hub, -1, port); });
}

int32_t LinkPort::GroupSetRandomData(int32_t flag) {
    return CellWalk(false,
                    [&](int32_t hub, int32_t port) { return SetRandomData(flag, hub, -1, port); });
}

// --- One command per port -----------------------------------------------------------------

int32_t LinkPort::GroupGap(int32_t gap) {
    return MemberWalk(
        true, [&](int32_t hub, int32_t slot, int32_t port) { return Gap(gap, hub, slot, port); });
}

int32_t LinkPort::GroupGapAndScale(int32_t gap, int32_t unit) {
    return MemberWalk(true, [&](int32_t hub, int32_t slot, int32_t port) {
        return GapAndScale(gap, unit, hub, slot, port);
    });
}

int32_t LinkPort::GroupBurstGap(int32_t gap) {
    return MemberWalk(true, [&](int32_t hub, int32_t slot, int32_t port) {
        return BurstGap(gap, hub, slot, port);
    });
}

int32_t LinkPort::GroupBurstGapAndScale(int32_t gap, int32_t unit) {
    return MemberWalk(true, [&](int32_t hub, int32_t slot, int32_t port) {
        return BurstGapAndScale(gap, unit, hub, slot, port);
    });
}

int32_t LinkPort::GroupDuplexMode(int32_t mode) {
    return MemberWalk(false, [&](int32_t hub, int32_t slot, int32_t port) {
        return DuplexMode(mode, hub, slot, port);
    });
}

int32_t LinkPort::GroupSetSpeed(int32_t speed) {
    return MemberWalk(false, [&](int32_t hub, int32_t slot, int32_t port) {
        return SetSpeed(speed, hub, slot, port);
    });
}

// --- Operations of their own --------------------------------------------------------------

int32_t LinkPort::GroupClearPort() {
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    return CellWalk(true, [&](int32_t hub, int32_t port) {
        return Done(SendCommand(kClassChecked, "CLEAR %s", PortAddressText(hub, -1, port).c_str()));
    });
}

int32_t LinkPort::GroupDataLength(int32_t length) {
    if (length < 0 || length > 8191) {
        return rc::kBadArgument;
    }
    if (discovery_state_ != 2) {
        return rc::kNotDiscovered;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    return CellWalk(true, [&](int32_t hub, int32_t port) {
        const std::string address = PortAddressText(hub, -1, port);
        if (length == 0) {
            return Done(SendCommand(CheckedClass(), "RLEN %s Y", address.c_str()));
        }
        // The random-length switch goes unchecked whatever the command-check mode.
        int32_t result = SendCommand(kClassUnchecked, "RLEN %s N", address.c_str());
        if (result >= 0) {
            result = SendCommand(CheckedClass(), "LENGTH %s %" PRIX32, address.c_str(),
                                 static_cast<uint32_t>(length));
        }
        return Done(result);
    });
}

int32_t LinkPort::GroupFillPattern(int32_t size, const int32_t* pattern) {
    return CellWalk(true, [&](int32_t hub, int32_t port) {
        if (pattern == nullptr || size == 0) {
            return FillPattern(size, pattern, hub, -1, port);
        }
        const int32_t first = current_group_->GetFirstSlot(hub, port);
        int32_t result = FillPattern(size, pattern, hub, first, port);
        if (result >= 0) {
            result = SendCommand(kClassChecked, "DTC %s", PortAddressText(hub, -1, port).c_str());
        }
        if (result < 0 || l3_no_data_copy_ == 0) {
            return Done(result);
        }
        for (int32_t slot = 0; slot < GetMaxSlots(); ++slot) {
            if (current_group_->Contains(hub, slot, port) != 0 &&
                (card_table_.GetPortProperty(hub, slot, port) & 0x100) != 0) {
                result = FillPattern(size, pattern, hub, slot, port);
                if (result < 0) {
                    return result;
                }
            }
        }
        return 0;
    });
}

int32_t LinkPort::GroupModifyFillPattern(int32_t offset, int32_t count, const int32_t* values) {
    if (values == nullptr) {
        return rc::kBadArgument;
    }
    return CellWalk(true, [&](int32_t hub, int32_t port) {
        int32_t result = ModifyFillPattern(offset, count, values, hub,
                                           current_group_->GetFirstSlot(hub, port), port);
        if (result >= 0) {
            result = SendCommand(kClassChecked, "DTC %s", PortAddressText(hub, -1, port).c_str());
        }
        return Done(result);
    });
}

int32_t LinkPort::GroupVFD(int32_t number, const ::HTVfdArgs* record) {
    if (record == nullptr || number <= 0 || number > 3) {
        return rc::kBadArgument;
    }
    return CellWalk(true, [&](int32_t hub, int32_t port) {
        if (number < 3) {
            return VFD(number, record, hub, -1, port);
        }
        if (record->mode == 0) {
            return Done(
                SendCommand(kClassChecked, "V3CONF %s D", PortAddressText(hub, -1, port).c_str()));
        }
        for (int32_t slot = current_group_->GetFirstSlot(hub, port); slot < GetMaxSlots(); ++slot) {
            if (current_group_->Contains(hub, slot, port) != 0) {
                const int32_t result = VFD(3, record, hub, slot, port);
                if (result < 0) {
                    return result;
                }
            }
        }
        return 0;
    });
}

int32_t LinkPort::GroupWriteMII(int32_t address, int32_t reg, int32_t value) {
    if (static_cast<uint32_t>(address) >= 32 || static_cast<uint32_t>(reg) >= 32) {
        return rc::kBadArgument;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    return CellWalk(false, [&](int32_t hub, int32_t port) {
        const std::string text = PortAddressText(hub, -1, port);
        const bool full = (value & 0x0100) != 0;
        int32_t result = 0;
        if (reg == 0) {
            result = SendCommand(CheckedClass(), "DPM %s %c", text.c_str(), full ? 'F' : 'H');
            if (result >= 0) {
                result = SendCommand(CheckedClass(), "LNM %s %c", text.c_str(), full ? 'N' : 'Y');
            }
        }
        if (result >= 0) {
            result = SendCommand(CheckedClass(), "MIW %s %" PRIX32 " %" PRIX32 " %" PRIX32,
                                 text.c_str(), static_cast<uint32_t>(address),
                                 static_cast<uint32_t>(reg), static_cast<uint32_t>(value));
        }
        if (result < 0 || reg != 0) {
            return Done(result);
        }
        for (int32_t slot = 0; slot < GetNumSlots(hub); ++slot) {
            if (current_group_->Contains(hub, slot, port) == 0) {
                continue;
            }
            CardDriver* card = nullptr;
            const int32_t usable = UsableCard(hub, slot, &card);
            if (usable < 0) {
                return usable;
            }
            if (card->GetCardType() != CT_FASTX) {
                return rc::kNotSupported;
            }
            card->SetMiiAddress(port, address & 0xFFFF);
            card->SetMiiControl(port, static_cast<uint16_t>(value));
        }
        return 0;
    });
}

int32_t LinkPort::GroupScheduleMode(int32_t /*mode*/) {
    return CellWalk(true, [](int32_t, int32_t) { return 0; });
}

int32_t LinkPort::GroupSelectTransmit(int32_t mode) {
    if (mode < 0 || mode > 2) {
        return rc::kBadArgument;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    static constexpr const char* kTxMux[] = {"A", "E", "C"};
    return CellWalk(false, [&](int32_t hub, int32_t port) {
        const std::string address = PortAddressText(hub, -1, port);
        switch (current_group_->GetCellCardType(hub, port)) {
        case CT_PASSIVE:
            return Done(mode == 0   ? SendLine("hdis %s", address.c_str())
                        : mode == 1 ? SendLine("henb %s t", address.c_str())
                                    : SendLine("henb %s c", address.c_str()));
        case CT_ACTIVE:
            return Done(SendCommand(kClassChecked, "TXMUX %s %s", address.c_str(), kTxMux[mode]));
        default:
            return 0;
        }
    });
}

int32_t LinkPort::GroupResetPort(int32_t kind) {
    if (kind != 1 && kind != 2) {
        return rc::kBadArgument;
    }
    if (current_group_->GetCount() == 0) {
        return 0;
    }
    if (discovery_state_ != 2) {
        return rc::kNotDiscovered;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    int32_t last = 0;
    const int32_t result = PortWalk([&](int32_t hub, int32_t slot, int32_t port) {
        last = ResetPort(kind, hub, slot, port);
        return last;
    });
    return result < 0 ? result : last;
}

int32_t LinkPort::GroupCounterRead(uint8_t** position, bool enhanced) {
    if (position == nullptr || *position == nullptr) {
        return rc::kBadArgument;
    }
    const int32_t size = enhanced ? kEnhancedCountersSize : kCountersSize;
    return PortWalk([&](int32_t hub, int32_t slot, int32_t port) {
        uint32_t* record = reinterpret_cast<uint32_t*>(*position);
        const int32_t path = UsesStructurePath(hub, slot, port);
        int32_t result = path;
        if (path > 0) {
            result =
                DispatchToCard(hub, slot, port, enhanced ? kHtGetEnhancedCounters : kHtGetCounters,
                               record, nullptr, nullptr);
        } else if (path == 0) {
            result = enhanced ? GetEnhancedCounters(record, hub, slot, port)
                              : GetCounters(record, hub, slot, port);
        }
        if (result < 0) {
            return result;
        }
        *position += size;
        return 0;
    });
}

int32_t LinkPort::GroupGetCounters(uint8_t** position) { return GroupCounterRead(position, false); }

int32_t LinkPort::GroupGetEnhancedCounters(uint8_t** position) {
    return GroupCounterRead(position, true);
}

// --- Runs ---------------------------------------------------------------------------------

int32_t LinkPort::GroupRun(int32_t action) {
    if (discovery_state_ != 2) {
        return rc::kNotDiscovered;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    if (action != 0) {
        const int32_t ready = PortWalk([&](int32_t hub, int32_t slot, int32_t port) {
            return PortCardType(hub, slot, port) == CT_TOKENRING
                       ? WaitTokenRingReady(hub, slot, port)
                       : 0;
        });
        if (ready < 0) {
            return ready;
        }
    }
    std::array<bool, 4> counted{};
    int32_t counted_hubs = 0, last_hub = -1;
    for (int32_t hub = 0; hub < 4; ++hub) {
        bool members = false;
        for (int32_t port = 0; port < GetMaxPorts(); ++port) {
            members = members || current_group_->GetCellCount(hub, port) > 0;
        }
        if (members && card_table_.HubHasCards(hub) != 0) {
            counted[static_cast<size_t>(hub)] = true;
            ++counted_hubs;
            last_hub = hub;
        }
    }
    int32_t result = CommitPendingSettings();
    if (result >= 0) {
        result = CommitGroup();
    }
    if (result < 0) {
        return result;
    }
    return SendGroupRunCommand(action, counted, counted_hubs, last_hub);
}

int32_t LinkPort::SendGroupRunCommand(int32_t action, const std::array<bool, 4>& counted,
                                      int32_t counted_hubs, int32_t last_hub) {
    const auto valid = [&] { return action >= 0 && action <= 2; };
    const int32_t mode = separate_hub_commands_;
    if (mode == 0 && counted_hubs == 1) {
        if (!valid()) {
            return rc::kBadArgument;
        }
        return Done(SendCommand(kClassChecked, "%s %" PRIX32 " 0 0", kGroupRunWords[action],
                                static_cast<uint32_t>(last_hub)));
    }
    if (mode == 1) {
        if (!valid()) {
            return rc::kBadArgument;
        }
        for (int32_t hub = 0; hub < 4; ++hub) {
            if (!counted[static_cast<size_t>(hub)]) {
                continue;
            }
            const int32_t result = SendCommand(kClassChecked, "%s %" PRIX32 " 0 0",
                                               kGroupRunWords[action], static_cast<uint32_t>(hub));
            if (result < 0) {
                return result;
            }
        }
        return 0;
    }
    if (mode == 3) {
        if (sync_capability_ != 3) {
            return 0;
        }
        if (action == 0 || action == 2) {
            return Done(SendLine(action == 0 ? "SYNC STOP" : "SYNC START"));
        }
        return rc::kBadArgument;
    }
    if (!valid()) {
        return rc::kBadArgument;
    }
    return Done(SendCommand(kClassChecked, "%s 0 0 0", kAllRunWords[action]));
}

int32_t LinkPort::GroupRunFixedTime(uint32_t seconds) {
    if (sync_capability_ == 4) {
        return 0;
    }
    return SendLine("tmr %" PRIu32, seconds);
}

int32_t LinkPort::HubGroupCommand(const char* word, int32_t hub) {
    if (discovery_state_ != 2) {
        return rc::kNotDiscovered;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    if (hub < 0 || hub >= GetMaxHubs()) {
        return rc::kBadArgument;
    }
    int32_t result = CommitPendingSettings();
    if (result >= 0) {
        result = CommitGroup();
    }
    if (result >= 0) {
        result = SendCommand(kClassChecked, "%s %s", word, FormatHubSlotPort(hub, 0, 0).c_str());
    }
    return Done(result);
}

int32_t LinkPort::GroupStart(int32_t hub) { return HubGroupCommand("GSART", hub); }

int32_t LinkPort::GroupStep(int32_t hub) { return HubGroupCommand("GSEP", hub); }

int32_t LinkPort::GroupStop(int32_t hub) { return HubGroupCommand("GSOP", hub); }

int32_t LinkPort::SetHubGroup(int32_t hub, const char* slots) {
    if (discovery_state_ != 2) {
        return rc::kNotDiscovered;
    }
    const int32_t remote = CheckRemote();
    if (remote < 0) {
        return remote;
    }
    std::array<bool, 20> marked{};
    int64_t previous = 0;
    bool range = false;
    for (const char* p = slots != nullptr ? slots : ""; *p != '\0';) {
        if (std::isdigit(static_cast<unsigned char>(*p)) == 0) {
            range = *p == '-' ? true : (*p == ',' ? false : range);
            ++p;
            continue;
        }
        int64_t number = 0;
        while (std::isdigit(static_cast<unsigned char>(*p)) != 0) {
            number = std::min<int64_t>(number * 10 + (*p++ - '0'), INT32_MAX);
        }
        if (number >= 0 && number < 20) {
            marked[static_cast<size_t>(number)] = true;
            if (range) {
                for (int64_t between = std::min(previous, number);
                     between <= std::max(previous, number) && between < 20; ++between) {
                    marked[static_cast<size_t>(between)] = true;
                }
            }
        }
        range = false;
        previous = number;
    }
    std::string list = " ";
    char part[8];
    for (uint32_t slot = 0; slot < marked.size(); ++slot) {
        if (marked[slot]) {
            std::snprintf(part, sizeof part, " %" PRIX32, slot);
            list += part;
        }
    }
    if (list == " ") {
        return 0;
    }
    list += ' ';
    return Done(SendCommand(kClassChecked, "GCONFG %s %s", FormatHubSlotPort(hub, 0, 0).c_str(),
                            list.c_str()));
}

} // namespace qvtbx
