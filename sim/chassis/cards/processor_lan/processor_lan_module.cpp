// The 10-gigabit modules of the processor LAN ports: the physical layer a module runs, the
// module types its XENPAK and XFP profiles report, the WAN interface sublayer's configuration and
// its line status counts.
#include "cards/big_endian.h"
#include "cards/processor_lan/processor_lan_card.h"

namespace chassis_sim {
namespace {

using Bytes = ProcessorLanCardSim::Bytes;

enum : uint16_t {
    kPhySettings = 0x0254, // the XENPAK PHY settings (shared with the media settings)
    kWisConfig = 0x0255,
    kWisLineStatusReset = 0x0256,
    kWisLineStatusInfo = 0x0656,
    kXenpakProfile = 0x1205,
    kXfpProfile = 0x1206,
};

constexpr size_t kPhySettingsLength = 64;
constexpr uint32_t kWanPhyMode = 2;
constexpr size_t kXenpakProfileLength = 89;
constexpr size_t kXenpakTypesByte = 7;
constexpr size_t kXfpProfileLength = 353;
constexpr size_t kXfpTypesByte = 4;
// The status word, then the five counts with their high halves first.
constexpr size_t kLineStatusLength = 44;

} // namespace

void ProcessorLanCardSim::SetModule(const PortAddress& port, uint32_t phy_mode,
                                    uint8_t xenpak_types, uint8_t xfp_types) {
    std::lock_guard lock(mutex_);
    Module& module = modules_[{port.hub, port.slot, port.port}];
    module.xenpak_types = xenpak_types;
    module.xfp_types = xfp_types;
    Bytes settings(kPhySettingsLength, 0);
    PutBE32(settings, 0, phy_mode);
    kept_[KeyOf(port, kPhySettings)] = settings;
}

bool ProcessorLanCardSim::RunsWanPhy(const PortAddress& port) const {
    std::lock_guard lock(mutex_);
    const auto found = kept_.find(KeyOf(port, kPhySettings));
    return found != kept_.end() && found->second.size() >= 4 &&
           GetBE32(found->second, 0) == kWanPhyMode;
}

void ProcessorLanCardSim::SetWisLineCounts(const PortAddress& port,
                                           const std::array<uint64_t, 5>& counts) {
    std::lock_guard lock(mutex_);
    modules_[{port.hub, port.slot, port.port}].line_counts = counts;
}

std::optional<Bytes> ProcessorLanCardSim::AnswerModule(const PortAddress& port, uint16_t code,
                                                       const Bytes& body) {
    const auto key = std::make_tuple(port.hub, port.slot, port.port);
    const bool fitted = modules_.count(key) != 0;
    Module& module = modules_[key];
    switch (code) {
    case kWisConfig:
        kept_[KeyOf(port, code)] = body;
        return Bytes{};
    case kWisLineStatusReset:
        kept_[KeyOf(port, code)] = body;
        module.line_counts = {};
        return Bytes{};
    case kWisLineStatusInfo: {
        Bytes reply(kLineStatusLength, 0);
        for (size_t i = 0; i < module.line_counts.size(); ++i) {
            PutBE32(reply, 4 + 8 * i, static_cast<uint32_t>(module.line_counts[i] >> 32));
            PutBE32(reply, 8 + 8 * i, static_cast<uint32_t>(module.line_counts[i]));
        }
        return reply;
    }
    case kXenpakProfile: {
        if (!fitted) {
            return std::nullopt; // the card's own profile
        }
        Bytes reply(kXenpakProfileLength, 0);
        reply[kXenpakTypesByte] = module.xenpak_types;
        return reply;
    }
    case kXfpProfile: {
        Bytes reply(kXfpProfileLength, 0);
        reply[kXfpTypesByte] = module.xfp_types;
        return reply;
    }
    default:
        return std::nullopt;
    }
}

} // namespace chassis_sim
