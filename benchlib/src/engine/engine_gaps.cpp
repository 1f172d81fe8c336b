// The inter-frame gap of every port in the unit and scale the card takes.
#include "engine/bench_engine.h"
#include "engine/card_models.h"

#include "api/port_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <array>
#include <cstdio>
#include <string_view>

namespace benchlib {
namespace {

constexpr char kGapTooLong[] =
    "The requested load requires an IFG value of %f seconds!\nThe maximum possible Tarnbox IFG "
    "is 16,000 seconds.\nThe test will continue with the max possible.";
// The largest gap value of any scale.
constexpr double kMaxGapValue = 16000000.0;
constexpr double kScaleStep = 0.001;
constexpr size_t kModelTextSize = 64;

// Nanoseconds of one bit time.
constexpr double kTokenRing4BitNs = 250.0;
constexpr double kTokenRing16BitNs = 62.5;
constexpr double kTenMegabitBitNs = 100.0;
constexpr double kHundredMegabitBitNs = 10.0;
// A gigabit model whose low speed is 100 Mbit/s.
constexpr std::string_view kHundredLowModelPart = "460";
constexpr int16_t kSpeedLow = 0;
constexpr int16_t kSpeedMiddle = 1;

} // namespace

std::string BenchTestEngine::BenchCardModel(const BenchPort& port) {
    std::array<char, kModelTextSize> model{};
    BENCH_ENGINE_CALL_AS(call_text::kCardModel,
                         HTGetCardModel(model.data(), port.iHub, port.iSlot, port.iPort));
    return model.data();
}

void BenchTestEngine::BenchSetGaps(int32_t firstPairOnly) {
    const size_t count = firstPairOnly != 0 ? std::min<size_t>(1, Pairs.size()) : Pairs.size();
    for (size_t i = 0; i < count && !Stopped(); ++i) {
        for (const BenchPort* p : {&Pairs[i]->TxPort, &Pairs[i]->RxPort}) {
            double value = p->ulGapHigh;
            const int16_t speed = p->iSpeedLevel;
            switch (p->uiPortType) {
            case CT_TOKENRING:
                value *= speed == kSpeedLow ? kTokenRing4BitNs : kTokenRing16BitNs;
                break;
            case CT_FASTX:
                value *= speed == kSpeedLow ? kTenMegabitBitNs : kHundredMegabitBitNs;
                break;
            case CT_ACTIVE:
                value *= kTenMegabitBitNs;
                break;
            case CT_GIGABIT: {
                const std::string model = BenchCardModel(*p);
                if (BenchIsTriSpeedModel(model)) {
                    value *= speed == kSpeedMiddle ? kHundredMegabitBitNs
                             : speed == kSpeedLow  ? kTenMegabitBitNs
                                                   : 1.0;
                }
                if (model.find(kHundredLowModelPart) != std::string::npos && speed == kSpeedLow) {
                    value *= kHundredMegabitBitNs;
                }
                break;
            }
            default:
                break;
            }
            int32_t scale = NANO_SCALE;
            while (value > kMaxGapValue && scale < MILLI_SCALE) {
                value *= kScaleStep;
                ++scale;
            }
            if (value > kMaxGapValue) {
                std::array<char, 320> text{};
                std::snprintf(text.data(), text.size(), kGapTooLong, value * kScaleStep);
                BenchShowMessage(text.data(), kMessageNotice);
                value = kMaxGapValue;
            }
            if (p->uiPortType != CT_WAN_FRAME_RELAY) {
                BENCH_ENGINE_CALL(
                    HTGapAndScale(static_cast<int32_t>(value), scale, p->iHub, p->iSlot, p->iPort));
            }
        }
    }
}

} // namespace benchlib
