// The layer-3 cards of the emulated chassis (the layer-3 Ethernet cards and the layer-3 engine
// of the multi-layer cards): their version query, their "MDL" commands, the record downloads
// ("SRD" for a port, "PRL" for a group) that define streams and store settings, and the record
// uploads ("SRU") that answer what the last query asked for. Stream definitions set the port's
// frame length in the chassis traffic; the counter records read the traffic's live counters.
#pragma once

#include "chassis_config.h"
#include "chassis_state.h"
#include "stream_table.h"
#include "traffic.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace chassis_sim {

class Layer3Session {
public:
    // The answer to a command of upper-case words for a layer-3 card's port; none when the
    // command is not one of these cards'. bare_return: the line ended with CR alone (the
    // transfer form of "SRU").
    std::optional<std::string> Answer(const std::vector<std::string>& words, bool bare_return,
                                      const ChassisConfig& config, ChassisState& state,
                                      TrafficSim* traffic);
    // True while the lines of a record download are coming; they go to TakeLine.
    bool Downloading() const { return download_.has_value(); }
    std::string TakeLine(const std::string& line, const ChassisConfig& config, ChassisState& state,
                         TrafficSim* traffic);
    // True when a line ending in a bare CR ends the command (the transfer form of "SRU").
    static bool EndsAtBareReturn(const std::string& line);

private:
    struct Download {
        std::vector<PortAddress> ports;
        int32_t record_type = -1;
        std::vector<uint8_t> body;
        bool failed = false;
    };
    // What the next upload returns: the table the last query chose, its record size, and the
    // window a layer-3 card selects inside it.
    struct Selection {
        PortAddress port;
        std::vector<uint8_t> table;
        uint32_t start = 0;
        uint32_t count = 0;
        bool windowed = false;
    };

    std::optional<std::string> Mdl(const PortAddress& port, const std::vector<uint32_t>& numbers,
                                   const ChassisConfig& config, ChassisState& state,
                                   TrafficSim* traffic);
    std::string Upload(const PortAddress& port, bool bare_return, const ChassisConfig& config);
    void Apply(const Download& download, const ChassisConfig& config, ChassisState& state,
               TrafficSim* traffic);

    std::optional<Download> download_;
    std::optional<Selection> selection_;
};

// The model of a layer-3 card by its discovery reply: 10, 21, 23 or 24; 0 for other cards.
int32_t Layer3ModelOf(const CardConfig& card);

// The six bytes of USB information a port of the USB-capable card answers (zeros until set).
void SetLayer3UsbInfo(ChassisState& state, const PortAddress& port,
                      const std::array<uint8_t, 6>& info);

// The streams of a layer-3 port's stream table: active flag and frame length of each record.
std::vector<StreamEntry> Layer3StreamEntries(const ChassisState& state, const PortAddress& port);

// The TCP commands of a layer-3 port (class 3 of its "MDL" numbers): a connect, listen, close
// or reset changes the port's connections (answered set, no table); a list query gives the
// table the next upload returns. answered stays false for numbers that are not these.
std::optional<std::vector<uint8_t>> AnswerLayer3Tcp(ChassisState& state, const PortAddress& port,
                                                    const std::vector<uint32_t>& numbers,
                                                    bool& answered);

// What a multi-layer card answers to a PPP structure transfer (code 2, A2 behind the multi-layer
// "A") of its port: a configuration download is kept per session; a read (command, first session,
// count) comes back as one batch of records under the same code. None for another card or code.
std::optional<std::string> AnswerLayer3PppTransfer(const ChassisConfig& config, ChassisState& state,
                                                   bool upload, const PortAddress& port,
                                                   int32_t code, const std::vector<uint8_t>& data);

} // namespace chassis_sim
