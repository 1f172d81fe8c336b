// The frame-size limits of a card model, by name or by the card of a port.
#include "entry/export_guard.h"

#include "benchkit.h"

#include "api/structure_exports.h"

#include <algorithm>
#include <array>
#include <cstring>
#include <initializer_list>
#include <string_view>

namespace benchlib {
namespace {

constexpr int32_t kUnknownModel = -1;
constexpr int32_t kBadArgument = -5;

struct CardModelName {
    std::string_view name;
    int32_t code;
};

constexpr CardModelName kCardModelNames[] = {
#define BENCH_CARD_MODEL(name, code) {name, code},
#include "entry/frame_size_limits.def"
#undef BENCH_CARD_MODEL
};

struct FrameSizeRow {
    std::initializer_list<int32_t> codes;
    int32_t minimum;
    int32_t maximum;
};

// Limits in bytes by card model code; every other code has the default row's.
const FrameSizeRow kFrameSizeRows[] = {
    {{11, 12, 16, 17, 18, 19, 20, 33, 39, 46}, 66, 8191},
    {{15, 25, 26}, 48, 8191},
    {{23, 24}, 52, 1600},
    {{27}, 52, 2048},
    {{28, 45}, 64, 8191},
    {{30, 35, 36, 64}, 42, 8191},
    {{32, 38, 40, 68}, 52, 32000},
    {{41, 48, 56, 57, 58, 65}, 50, 8191},
    {{42, 47, 49, 50, 63, 69, 70, 71, 72, 73, 74}, 64, 16384},
};
constexpr int32_t kDefaultMinimum = 40;
constexpr int32_t kDefaultMaximum = 8191;

// Words of the caller's limits record.
enum LimitWord : size_t { kMinimumWord, kMaximumWord, kLimitWords = 4 };

// Room for the model name the chassis library copies.
constexpr size_t kModelBuffer = 64;

int32_t CardModelCode(std::string_view name) {
    for (const CardModelName& row : kCardModelNames) {
        if (row.name == name) {
            return row.code;
        }
    }
    return kUnknownModel;
}

int32_t BenchFrameSizeLimits(int32_t cardModelCode, int32_t* limits) {
    std::fill(limits, limits + kLimitWords, 0);
    limits[kMinimumWord] = kDefaultMinimum;
    limits[kMaximumWord] = kDefaultMaximum;
    for (const FrameSizeRow& row : kFrameSizeRows) {
        if (std::find(row.codes.begin(), row.codes.end(), cardModelCode) != row.codes.end()) {
            limits[kMinimumWord] = row.minimum;
            limits[kMaximumWord] = row.maximum;
        }
    }
    return 0;
}

} // namespace
} // namespace benchlib

using namespace benchlib;

extern "C" int32_t RE1242GetFrameSizeLimitsOfGivenCardModel(const char* modelName,
                                                            int32_t* limits) {
    return GuardExport([&] {
        if (limits == nullptr) {
            return kBadArgument;
        }
        return BenchFrameSizeLimits(modelName != nullptr ? CardModelCode(modelName) : kUnknownModel,
                                    limits);
    });
}

extern "C" int32_t RE1242GetFrameSizeLimits(int32_t hub, int32_t slot, int32_t port,
                                            int32_t* limits) {
    return GuardExport([&] {
        if (limits == nullptr) {
            return kBadArgument;
        }
        std::array<char, kModelBuffer> model{};
        int32_t code = kUnknownModel;
        if (HTGetCardModel(model.data(), hub, slot, port) > 0) {
            code =
                CardModelCode(std::string_view(model.data(), strnlen(model.data(), model.size())));
        }
        return BenchFrameSizeLimits(code, limits);
    });
}
