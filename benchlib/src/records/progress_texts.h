// The status texts of the progress record: each status code writes its text into Text (ports
// shown 1-based); codes without a text of their own leave the previous one.
#pragma once

#include "benchkit.h"

#include <cstdint>

namespace benchlib {

// A port as the chassis addresses it, every number from 0.
struct BenchPortAddress {
    int32_t hub = 0;
    int32_t slot = 0;
    int32_t port = 0;
};

// Progress status codes that the library posts.
enum BenchStatusCode : uint16_t {
    kStatusTransmitting = 0,
    kStatusReceivingResults = 1,
    kStatusLearning = 2,
    kStatusSetup = 3,
    kStatusAborted = 4,
    kStatusFinished = 5,
    kStatusCounterLine = 6,
    kStatusLogText = 8,
    kStatusTrialLine = 9,
    kStatusStreamState = 30,
};

// Writes the text of status `code` into progress.Text and stores the code. `port` and `partner`
// are the ports the text names (either may be null where the code allows; a code that needs a
// port it is not given keeps the previous text), `number` the stream, definition or trial
// number, `state` the stream state of code 30. True when the text is a stream state that also
// goes to the message path.
bool BenchStatusText(TestProgressStruct& progress, uint16_t code, const BenchPortAddress* port,
                     const BenchPortAddress* partner, int32_t number, int32_t state);

} // namespace benchlib
