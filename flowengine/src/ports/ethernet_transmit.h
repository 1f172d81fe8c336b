// Module functions of the Ethernet transmit set-up.
#pragma once

#include "flows/flow.h"

#include <cstdint>
#include <vector>

namespace RillwayApi {

// Euclid's greatest common divisor; a zero operand raises the internal error -502 and gives 1.
uint32_t GreatestCommonDivisor(uint32_t a, uint32_t b);

// Reports a failed burst gap: -5 as the gap (value in the scale's units) being too large to
// create, with its length in seconds; another failure as a failed chassis call.
void CheckBurstGapResult(int32_t result, double gap, int32_t scale);

// The pieces, of at most 8192 streams each, in which the start offsets of that many streams
// are sent.
std::vector<StreamRange> StartOffsetPieces(uint32_t count);

} // namespace RillwayApi
