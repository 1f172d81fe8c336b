// The TCP connections of the emulated layer-3 cards. A connect or listen command opens a
// connection with the command's addresses, ports, window and data to send; closing or
// resetting all of them empties the port's list. The list reads (connections, one connection,
// the transmit and the receive log) answer a summary record (a flag byte and the number of
// records) and one record for each connection, in the card's record sizes.
#include "cards/layer3_card.h"

#include <algorithm>

namespace chassis_sim {
namespace {

// Where a port keeps its connections, one 97-byte status record each.
constexpr int32_t kConnectionsCode = 0x4C330300;
constexpr size_t kStatus = 97, kShortStatus = 75, kTxEvent = 18, kRxEvent = 37;
enum : uint32_t { kSession = 3, kOpen = 0x12, kControl = 1, kQuery = 2 };
enum : uint32_t {
    kConnect = 1,
    kListen = 2,
    kCloseAll = 4,
    kResetAll = 6,
    kConnections = 7,
    kConnection = 8,
    kTxLog = 9,
    kRxLog = 0xA,
};
// The fields of a connect or listen command after class, kind and item.
enum Field : size_t {
    kMeAddress,
    kMePort,
    kHisAddress,
    kHisPort,
    kWindow = 10,
    kDataToSend = 11,
    kFields = 18
};

void Put(std::vector<uint8_t>& bytes, size_t at, uint32_t value, size_t width) {
    for (size_t i = 0; i < width; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (8 * (width - 1 - i)));
    }
}
uint32_t Get(const std::vector<uint8_t>& bytes, size_t at, size_t width) {
    uint32_t value = 0;
    for (size_t i = 0; i < width; ++i) {
        value = value << 8 | bytes[at + i];
    }
    return value;
}

std::vector<uint8_t> OpenConnection(uint32_t number, uint32_t item,
                                    const std::vector<uint32_t>& field) {
    std::vector<uint8_t> record(kStatus, 0);
    Put(record, 0, number, 2);
    record[2] = item == kConnect ? 4 : 1; // established, or listening
    Put(record, 3, field[kMeAddress], 4);
    Put(record, 7, field[kMePort], 2);
    Put(record, 9, field[kHisAddress], 4);
    Put(record, 13, field[kHisPort], 2);
    Put(record, 15, item == kConnect ? field[kDataToSend] : 0, 4); // bytes sent
    Put(record, 35, field[kWindow], 4);                            // send window
    record[77] = static_cast<uint8_t>(item);
    return record;
}

// The summary record of a list: a flag byte (1, the list is complete) and the number.
std::vector<uint8_t> Summary(size_t size, size_t number) {
    std::vector<uint8_t> summary(size, 0);
    summary[0] = 1;
    Put(summary, 1, static_cast<uint32_t>(number), 2);
    return summary;
}

std::vector<uint8_t> Event(uint32_t item, const std::vector<uint8_t>& connection) {
    const uint32_t number = Get(connection, 0, 2);
    const uint32_t sent = Get(connection, 15, 4);
    const uint32_t window = Get(connection, 35, 4);
    if (item == kTxLog) {
        std::vector<uint8_t> event(kTxEvent, 0);
        Put(event, 0, number, 2);
        Put(event, 2, 1, 2);             // data sent
        Put(event, 8, number * 1000, 4); // sequence
        Put(event, 12, sent, 4);
        Put(event, 16, window, 2);
        return event;
    }
    std::vector<uint8_t> event(kRxEvent, 0);
    Put(event, 0, number, 2);
    Put(event, 6, number * 1000, 4);  // sequence
    Put(event, 10, number * 1000, 4); // acknowledge
    Put(event, 18, window, 2);
    Put(event, 20, 2, 2); // data received
    event[36] = 1;
    return event;
}

} // namespace

std::optional<std::vector<uint8_t>> AnswerLayer3Tcp(ChassisState& state, const PortAddress& port,
                                                    const std::vector<uint32_t>& numbers,
                                                    bool& answered) {
    answered = false;
    if (numbers.size() < 3 || numbers[0] != kSession) {
        return std::nullopt;
    }
    const uint32_t kind = numbers[1], item = numbers[2];
    std::vector<uint8_t> list = state.Load(port.hub, port.slot, port.port, kConnectionsCode)
                                    .value_or(std::vector<uint8_t>{});
    const size_t count = list.size() / kStatus;
    if (kind == kOpen && (item == kConnect || item == kListen) && numbers.size() == 3 + kFields) {
        const std::vector<uint32_t> fields(numbers.begin() + 3, numbers.end());
        const std::vector<uint8_t> record =
            OpenConnection(static_cast<uint32_t>(count + 1), item, fields);
        list.insert(list.end(), record.begin(), record.end());
        state.Store(port.hub, port.slot, port.port, kConnectionsCode, list);
        answered = true;
        return std::nullopt;
    }
    if ((kind == kControl || kind == 0) && (item == kCloseAll || item == kResetAll)) {
        state.Store(port.hub, port.slot, port.port, kConnectionsCode, {});
        answered = true;
        return std::nullopt;
    }
    if (kind != kQuery || item < kConnections || item > kRxLog) {
        return std::nullopt;
    }
    answered = true;
    const size_t size = item == kConnections  ? kStatus
                        : item == kConnection ? kShortStatus
                        : item == kTxLog      ? kTxEvent
                                              : kRxEvent;
    std::vector<uint8_t> table = Summary(size, count);
    for (size_t i = 0; i < count; ++i) {
        const std::vector<uint8_t> connection(list.begin() + static_cast<ptrdiff_t>(i * kStatus),
                                              list.begin() +
                                                  static_cast<ptrdiff_t>((i + 1) * kStatus));
        std::vector<uint8_t> record = connection;
        if (item == kConnection) {
            // The short form leaves out bytes 74 to 76: byte 74 is the application state.
            record.resize(kShortStatus);
            record[74] = connection[77];
        } else if (item == kTxLog || item == kRxLog) {
            record = Event(item, connection);
        }
        table.insert(table.end(), record.begin(), record.end());
    }
    return table;
}

} // namespace chassis_sim
