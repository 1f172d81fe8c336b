// The structure families in the order the defaults reader tries them.
#include <cstring>

#include "catalogue/structure_layouts.h"

namespace qvtbx {
namespace {

constexpr LayoutFamily kFamilies[] = {
    {"ATM", AtmLayouts},       {"ETH", EthLayouts},     {"FR", FrLayouts},
    {"FST", FstLayouts},       {"GIG", GigLayouts},     {"L3", L3Layouts},
    {"Layer3", Layer3Layouts}, {"PPP", PppLayouts},     {"POS", PosLayouts},
    {"Stream", StreamLayouts}, {"TCP", TcpLayouts},     {"", WanLayouts},
    {"", FcLayouts},           {"", MplsLayouts},       {"", PhyLayouts},
    {"", IgmpIpv6Layouts},     {"", SubprocessLayouts}, {"", PortLayouts},
    {"", CaptureLayouts},      {"", MiscLayouts},       {"", AtmHdLayouts},
    {"", StreamObjectLayouts},
};

} // namespace

std::span<const LayoutFamily> LayoutFamilies() { return kFamilies; }

const RecordLayout* FindRecordLayout(const char* name) {
    for (const LayoutFamily& family : kFamilies) {
        for (const RecordLayout& layout : family.layouts()) {
            if (std::strcmp(layout.name, name) == 0) {
                return &layout;
            }
        }
    }
    return nullptr;
}

} // namespace qvtbx
