// The test frames of a pair: the header a port puts in front of its test data, addressed to
// the other port of the pair, and the whole frame with the port's fill behind it.
#pragma once

#include "port/bench_pair.h"

#include <cstdint>

namespace benchlib {

// Words (one frame byte each) the fill buffer holds beyond the data.
inline constexpr int32_t kFillSpareWords = 40;

// Writes the header of the transmit port (addressed to the receive port's IP address plus
// `streamOffset`) or of the receive port (addressed to the transmit port) into `words`; its
// length in bytes.
int32_t BenchBuildFrameHeader(const BenchPair& pair, int32_t* words, bool forTransmitPort,
                              int32_t length, uint32_t streamOffset);
// The header, then the port's fill byte up to `length` words; the header alone when `length` is
// not larger.
void BenchBuildTestFrame(const BenchPair& pair, int32_t* words, bool forTransmitPort,
                         int32_t length, uint32_t streamOffset);

} // namespace benchlib
