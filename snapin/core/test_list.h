// The tests each edition offers, in the order handed to the host, with their pictures, and the
// version texts of the binding record.
#pragma once

#include "ibenchkit/snapin_records.h"

#include <array>
#include <cstdint>
#include <span>

namespace wickmere {

using ibenchkit::TestIndex;

struct OfferedTest {
    const char* name; // also its section in the settings file
    TestIndex index;
    int32_t icon;
    int32_t bitmap;
    bool includesBasicTests; // lists frame loss, latency and jitter as its related tests
};

inline constexpr std::array<OfferedTest, 8> kFlowTests = {{
    {"Throughput", TestIndex::Throughput, 242, 314, false},
    {"Jumbo", TestIndex::Jumbo, 143, 316, true},
    {"Frame Loss", TestIndex::FrameLoss, 140, 310, false},
    {"Latency", TestIndex::Latency, 141, 312, false},
    {"Latency Distribution", TestIndex::Jitter, 142, 313, false},
    {"Latency Over Time", TestIndex::LatencyOverTime, 266, 355, false},
    {"Latency Snap Shot", TestIndex::LatencySnapshot, 144, 315, false},
    {"Pathfinch", TestIndex::Tracking, 229, 734, false},
}};
inline constexpr std::array<OfferedTest, 5> kVoiceTests = {{
    {"Voice QoS", TestIndex::VoiceQuality, 244, 246, true},
    {"Frame Loss", TestIndex::FrameLoss, 140, 310, false},
    {"Latency", TestIndex::Latency, 141, 312, false},
    {"Latency Distribution", TestIndex::Jitter, 142, 313, false},
    {"Throughput", TestIndex::Throughput, 242, 314, false},
}};
// The tests a jumbo or voice quality run includes.
inline constexpr std::array<uint32_t, 3> kBasicTests = {0, 1, 2};

struct EditionTexts {
    const char* oldestVersion;
    const char* profileVersion;
    const char* snapInVersion;
    int32_t optionA;
    int32_t optionB;
    const char* editionName;
    int32_t splashBitmap;
};
inline constexpr const char* kProductName = "Rillway";
inline constexpr EditionTexts kFlowEdition = {"0100007", "0560005", "0560005", 16,
                                              1,         "Rillway", 307};
inline constexpr EditionTexts kVoiceEdition = {"0111005", "0560005",  "0100019", 21,
                                               0,         "Parlance", 258};

inline std::span<const OfferedTest> editionTests(bool voice) {
    return voice ? std::span<const OfferedTest>(kVoiceTests)
                 : std::span<const OfferedTest>(kFlowTests);
}
inline const EditionTexts& editionTexts(bool voice) { return voice ? kVoiceEdition : kFlowEdition; }

// Pictures of the snap-in are numbered in its own range of the UI image table.
inline constexpr int32_t kImageBase = 40000;
inline ibenchkit::ImageRef imageRef(int32_t resource) {
    return ibenchkit::ImageRef(uintptr_t(kImageBase + resource));
}

} // namespace wickmere
