// Prints the 10-gigabit frame rates at the minimum gap and the gaps for half and a tenth of
// that load, for the LAN and the WAN physical layer.
#include "linerates.h"

#include <cstdio>

int main() {
    constexpr int32_t kFrameSizes[] = {64, 128, 256, 512, 1024, 1280, 1518};
    constexpr int32_t kMinimumGap = 12;
    constexpr int32_t kDic = 0;

    std::printf("10-gigabit Ethernet line rates (12-byte gap = 100 %% load, alignment pad on)\n");
    std::printf("%6s | %12s %8s %8s | %12s %8s %8s\n", "frame", "LAN fps", "gap 50%", "gap 10%",
                "WAN fps", "gap 50%", "gap 10%");
    for (int32_t frame : kFrameSizes) {
        std::printf("%6d | %12d %8d %8d | %12d %8d %8d\n", frame,
                    hw_XGbE_R_fps_ifg(frame, kMinimumGap, kDic),
                    hw_XGbE_R_gap_load(frame, 50, kDic), hw_XGbE_R_gap_load(frame, 10, kDic),
                    hw_XGbE_W_fps_ifg(frame, kMinimumGap, kDic),
                    hw_XGbE_W_gap_load(frame, 50, kDic), hw_XGbE_W_gap_load(frame, 10, kDic));
    }
    return 0;
}
