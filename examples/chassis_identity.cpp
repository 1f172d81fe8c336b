// Logs in to a chassis controller, prints what the controller says it is, and logs out.
//   chassis-identity HOST PORT
#include "api/qvtbxw32.h"

#include <cstdio>
#include <cstdlib>

namespace {

struct Name {
    int32_t code;
    const char* name;
};

constexpr Name kControllers[] = {{1, "QV-10"},  {2, "TBX-30"}, {3, "TBX-40"}, {4, "TBX-50"},
                                 {5, "TBX-10"}, {6, "TBX-20"}, {7, "TBX-50"}, {8, "TBX-20"}};

const char* ControllerName(int32_t code) {
    for (const Name& entry : kControllers) {
        if (entry.code == code) {
            return entry.name;
        }
    }
    return "unknown controller";
}

} // namespace

int main(int argc, char** argv) {
    if (argc != 3) {
        std::fprintf(stderr, "usage: chassis-identity HOST PORT\n");
        return 2;
    }
    const int32_t port = static_cast<int32_t>(std::strtol(argv[2], nullptr, 10));
    const int32_t linked = QVSocketLink(argv[1], port);
    if (linked <= 0) {
        std::fprintf(stderr, "chassis-identity: cannot log in to %s:%d (result %d)\n", argv[1],
                     port, linked);
        return 1;
    }
    const int32_t model = QVGetController();
    char hardware[9] = {}, firmware[9] = {}, flash[9] = {}, serial[9] = {};
    QVGetHardwareVersion(hardware);
    QVGetFirmwareVersion(firmware);
    QVGetFlashVersion(flash);
    QVGetSerialNumber(serial);
    std::printf("Chassis at %s:%d\n", argv[1], port);
    std::printf("  controller      %s (model %d, product family %d)\n", ControllerName(model),
                model, QVGetProductFamily());
    std::printf("  hardware        %s\n", hardware);
    std::printf("  firmware        %s\n", firmware);
    std::printf("  flash           %s\n", flash);
    std::printf("  serial number   %s\n", serial);
    std::printf("  hubs x slots    %d x %d\n", BKGetNumHubs(), BKGetNumSlots(0));
    const int32_t unlinked = QVUnLink();
    std::printf("Logged out (result %d); links open: %d\n", unlinked, QVGetTotalLinks());
    return unlinked < 0 ? 1 : 0;
}
