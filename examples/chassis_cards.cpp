// Logs in to a chassis controller, lists the cards its discovery found with their port numbers,
// builds a port group from a list of port numbers, fills a transmit structure from the
// structure defaults file that lies next to this program, and logs out.
//   chassis-cards HOST PORT [PORT-LIST]
#include "api/port_group_exports.h"
#include "api/qvtbxw32.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"

#include <cstdio>
#include <cstdlib>
#include <string>

namespace {

// The defaults file is a companion of the program: it lies in the program's own directory.
std::string CompanionFile(const char* program, const char* name) {
    const std::string path = program;
    const size_t slash = path.rfind('/');
    return (slash == std::string::npos ? std::string() : path.substr(0, slash + 1)) + name;
}

void ListCards() {
    std::printf("  hub slot  model            ports\n");
    for (int32_t hub = 0; hub < BKGetNumHubs(); ++hub) {
        for (int32_t slot = 0; slot < BKGetNumSlots(hub); ++slot) {
            char name[25] = {};
            const int32_t model = HTGetCardModel(name, hub, slot, 0);
            if (model > 0) {
                std::printf("  %3d %4d  %-16s %5d\n", hub, slot, name, BKGetNumPorts(hub, slot));
            }
        }
    }
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3 && argc != 4) {
        std::fprintf(stderr, "usage: chassis-cards HOST PORT [PORT-LIST]\n");
        return 2;
    }
    const int32_t port = static_cast<int32_t>(std::strtol(argv[2], nullptr, 10));
    if (QVSocketLink(argv[1], port) <= 0) {
        std::fprintf(stderr, "chassis-cards: cannot log in to %s:%d\n", argv[1], port);
        return 1;
    }
    std::printf("Cards of the chassis at %s:%d\n", argv[1], port);
    ListCards();
    const char* list = argc == 4 ? argv[3] : "1-3";
    const int32_t grouped = HGSetGroup(list);
    std::printf("Group \"%s\": result %d, %d ports\n", list, grouped, HGGetGroupCount());

    const std::string defaults = CompanionFile(argv[0], "toolvane.dft");
    ETHTransmit transmit{};
    int32_t filled = BKSetDefaultsFile(defaults.c_str());
    if (filled == 0) {
        filled = HTDefaultStructure(ETH_TRANSMIT, &transmit, sizeof transmit, 0, 0, 0);
    }
    std::printf("Transmit defaults from %s: result %d, data length %u, burst gap %u\n",
                defaults.c_str(), filled, static_cast<unsigned>(transmit.uiDataLength),
                static_cast<unsigned>(transmit.ulInterBurstGap));
    const int32_t unlinked = QVUnLink();
    std::printf("Logged out (result %d)\n", unlinked);
    return unlinked < 0 || grouped < 0 || filled < 0 ? 1 : 0;
}
