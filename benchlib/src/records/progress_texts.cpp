#include "records/progress_texts.h"

#include "host/text_file.h"

#include <cstring>
#include <string>

namespace benchlib {
namespace {

// How a status names its ports.
enum class Names : uint8_t {
    kNone,       // a fixed text
    kPairOrNone, // the pair's text when both ports are given, else the plain one
    kPair,       // both ports
    kPort,       // one port
    kPortOrNone, // the port's text when it is given, else the plain one
    kNumber,     // a stream, definition or trial number
};

struct StatusRow {
    uint16_t code;
    Names names;
    const char* text;       // with the ports or the number
    const char* plain_text; // without them
};

constexpr StatusRow kStatusRows[] = {
    {1, Names::kPairOrNone, "Receiving test results for (%d,%d,%d) and (%d,%d,%d)...",
     "Receiving test results..."},
    {3, Names::kPairOrNone, "Performing test setup for (%d,%d,%d) and (%d,%d,%d)...",
     "Performing test setup..."},
    {4, Names::kNone, "Test aborted", nullptr},
    {5, Names::kNone, "Test finished", nullptr},
    {10, Names::kNone, "Waiting for ring up...", nullptr},
    {14, Names::kNone, "Setup line parameters...", nullptr},
    {15, Names::kNone, "Setup ILMI parameters...", nullptr},
    {16, Names::kNone, "Setup SSCOP parameters...", nullptr},
    {17, Names::kNone, "Checking SONET status...", nullptr},
    {18, Names::kNone, "Establishing SAAL...", nullptr},
    {19, Names::kNone, "Checking SAAL status...", nullptr},
    {20, Names::kNumber, "Setup stream #%d...", nullptr},
    {21, Names::kNumber, "Setup frame definition #%d...", nullptr},
    {22, Names::kNone, "Register ILMI...", nullptr},
    {23, Names::kNone, "Checking ILMI status...", nullptr},
    {24, Names::kNone, "Registering ELAN information...", nullptr},
    {25, Names::kNone, "Checking ELAN status...", nullptr},
    {26, Names::kNumber, "Connecting stream #%d...", nullptr},
    {27, Names::kNone, "Deregistering ELAN...", nullptr},
    {28, Names::kNone, "Deregistering ILMI...", nullptr},
    {29, Names::kNone, "Releasing SAAL...", nullptr},
    {32, Names::kNone, "Broadcasting frames...", nullptr},
    {33, Names::kPortOrNone, "Resetting (%d,%d,%d) ...", "Resetting the test..."},
    {34, Names::kPort, "(%d,%d,%d): waiting for ARP request...", nullptr},
    {35, Names::kPort, "(%d,%d,%d): waiting for PVC to be active...", nullptr},
    {36, Names::kPair, "Receiving learning results for (%d,%d,%d) and (%d,%d,%d)...", nullptr},
    {37, Names::kPairOrNone, "Performing triggers setup for (%d,%d,%d) and (%d,%d,%d)...",
     "Performing triggers setup..."},
    {38, Names::kNone, "Setup GPS support...", nullptr},
    {39, Names::kPort, "(%d,%d,%d): waiting for PPP to be active...", nullptr},
    {40, Names::kNone, "Establishing ARP...", nullptr},
    {41, Names::kNone, "Setup SVC...", nullptr},
    {50, Names::kPort, "(%d,%d,%d): waiting for link up...", nullptr},
};

// Texts of the stream states of code 30; the states without one keep the previous text.
struct StreamStateText {
    int32_t state;
    const char* text;
};
constexpr StreamStateText kStreamStates[] = {
    {0, "Idle!"},
    {1, "Procedding address resolution!"},
    {2, "Address resolution failed!"},
    {3, "Address resolution retry!"},
    {4, "Procedding connection!"},
    {6, "Connection released!"},
    {7, "Connection failed!"},
};

void SetText(TestProgressStruct& progress, const std::string& text) {
    const size_t kept = std::min(text.size(), sizeof(progress.Text) - 1);
    std::memcpy(progress.Text, text.data(), kept);
    progress.Text[kept] = '\0';
}

std::string PortText(const char* format, const BenchPortAddress& p) {
    return BenchFormat(format, p.hub + 1, p.slot + 1, p.port + 1);
}

std::string PairText(const char* format, const BenchPortAddress& p, const BenchPortAddress& q) {
    return BenchFormat(format, p.hub + 1, p.slot + 1, p.port + 1, q.hub + 1, q.slot + 1,
                       q.port + 1);
}

bool StreamState(TestProgressStruct& progress, const BenchPortAddress* port,
                 const BenchPortAddress* partner, int32_t number, int32_t state) {
    const BenchPortAddress* named = port != nullptr ? port : partner;
    for (const StreamStateText& row : kStreamStates) {
        if (row.state == state && named != nullptr) {
            SetText(progress, BenchFormat("(%d, %d, %d): Stream #%d : ", named->hub + 1,
                                          named->slot + 1, named->port + 1, number) +
                                  row.text);
            return true;
        }
    }
    return false;
}

} // namespace

bool BenchStatusText(TestProgressStruct& progress, uint16_t code, const BenchPortAddress* port,
                     const BenchPortAddress* partner, int32_t number, int32_t state) {
    progress.Status = code;
    if (code == kStatusStreamState) {
        return StreamState(progress, port, partner, number, state);
    }
    if (code == kStatusTransmitting) {
        SetText(progress, BenchFormat("Transmitting %d of %d seconds",
                                      progress.TrialSeconds - progress.SecondsLeft + 1,
                                      progress.TrialSeconds));
        return false;
    }
    if (code == kStatusLearning) {
        SetText(progress, number >= 1
                              ? BenchFormat("Performing learning packets trial #%d...", number)
                              : std::string("Performing learning packets..."));
        return false;
    }
    for (const StatusRow& row : kStatusRows) {
        if (row.code != code) {
            continue;
        }
        const bool pair = port != nullptr && partner != nullptr;
        switch (row.names) {
        case Names::kNone:
            SetText(progress, row.text);
            break;
        case Names::kPairOrNone:
            SetText(progress, pair ? PairText(row.text, *port, *partner) : row.plain_text);
            break;
        case Names::kPair:
            if (pair) {
                SetText(progress, PairText(row.text, *port, *partner));
            }
            break;
        case Names::kPort:
            if (port != nullptr) {
                SetText(progress, PortText(row.text, *port));
            }
            break;
        case Names::kPortOrNone:
            SetText(progress, port != nullptr ? PortText(row.text, *port) : row.plain_text);
            break;
        case Names::kNumber:
            SetText(progress, BenchFormat(row.text, number));
            break;
        }
    }
    return false;
}

} // namespace benchlib
