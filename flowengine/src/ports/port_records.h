// Chassis records the port base reads whose layout the typed-structure catalogue does not carry:
// only the words the engine uses are named, the rest is kept as reserved bytes.
#pragma once

#include <cstddef>
#include <cstdint>

namespace RillwayApi {

// L3_HIST_ACTIVE_TEST_INFO: the active histogram test and its record count.
struct Layer3HistActiveTest {
    uint32_t ulTest;
    uint32_t ulRecords;
};
static_assert(sizeof(Layer3HistActiveTest) == 8 && offsetof(Layer3HistActiveTest, ulRecords) == 4);

// L2_READ_RATES: the layer-2 frame rates of a port.
struct L2RateInfo {
    uint32_t txRate;
    uint32_t reserved1[2];
    uint32_t rxRate;
    uint32_t reserved2[5];
};
static_assert(sizeof(L2RateInfo) == 36 && offsetof(L2RateInfo, rxRate) == 12);

// WN_PORT_INFO: the state and rates of a WAN port.
struct WNPortInfo {
    uint32_t reserved1[2];
    uint32_t rxRate;
    uint32_t reserved2[23];
    uint32_t txRate;
    uint32_t reserved3[20];
};
static_assert(sizeof(WNPortInfo) == 188 && offsetof(WNPortInfo, rxRate) == 8 &&
              offsetof(WNPortInfo, txRate) == 104);

// ETH_EXTENDED_COUNTER_INFO: the transmitted and the received signature frame counts, each as
// two words, high half first.
struct ETHExtendedCounterInfo {
    uint32_t reserved1[16];
    uint32_t txFramesHigh;
    uint32_t txFramesLow;
    uint32_t rxFramesHigh;
    uint32_t rxFramesLow;
    uint32_t reserved2[12];
};
static_assert(sizeof(ETHExtendedCounterInfo) == 128 &&
              offsetof(ETHExtendedCounterInfo, txFramesHigh) == 64 &&
              offsetof(ETHExtendedCounterInfo, txFramesLow) == 68 &&
              offsetof(ETHExtendedCounterInfo, rxFramesHigh) == 72);

} // namespace RillwayApi
