#include "tbx50_session.h"
#include "session/process_session.h"

#include "base/byte_order.h"
#include "msglink/controller_message.h"
#include "session/link_table.h"

#include <sys/socket.h>

#include <algorithm>
#include <cstddef>
#include <string>

namespace tbx50_test {

namespace {

namespace wire = qvtbx::wire;

// The first destination address numbers the card as hub * 32 + slot.
constexpr int32_t kSlotsPerHub = 32;
constexpr int32_t kCodeOffset = wire::kRoutingSizeOneDestination + wire::kFunctionCode;

} // namespace

void EmulatorTest::StartEmulator(const char* chassis, TrafficClock traffic) {
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(chassis, error);
    ASSERT_TRUE(config.has_value()) << error;
    emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
    if (traffic == TrafficClock::kManual) {
        emulator->Traffic().SetClock(&traffic_clock);
    }
    ASSERT_TRUE(emulator->Start(0, error)) << error;
}

void EmulatorTest::TearDown() {
    qvtbx::CloseAllLinks();
    if (emulator != nullptr) {
        emulator->Stop();
    }
}

void SessionTest::OpenSession(const char* chassis, TrafficClock traffic) {
    ASSERT_NO_FATAL_FAILURE(StartEmulator(chassis, traffic));
    link = std::make_unique<qvtbx::MessageLinkPort>(
        qvtbx::ProcessSession(), "127.0.0.1", emulator->Port(), AF_INET, SOCK_STREAM, 0, clock);
    link->SetReservationMode(1);
    ASSERT_GE(link->Connect(kVersionReply, 0, 0), 0);
}

void SessionTest::TearDown() {
    link.reset();
    EmulatorTest::TearDown();
}

std::vector<std::vector<uint8_t>> SessionTest::NewRequests() {
    auto requests = emulator->Tbx50().Requests();
    const size_t from = std::min(seen_, requests.size());
    seen_ = requests.size();
    requests.erase(requests.begin(), requests.begin() + static_cast<std::ptrdiff_t>(from));
    return requests;
}

std::vector<CardMessageTest::Message> CardMessageTest::Received() {
    std::vector<Message> messages;
    for (const auto& request : NewRequests()) {
        if (request[wire::kDestinationKind] == qvtbx::kRouteCard) {
            messages.push_back(
                {qvtbx::ReadU16BE(request.data(), wire::kFirstDestination) % kSlotsPerHub,
                 qvtbx::ReadU16BE(request.data(), kCodeOffset),
                 std::vector<uint8_t>(request.begin() + wire::kMessageHeadSize, request.end())});
        }
    }
    return messages;
}

std::vector<uint16_t> CardMessageTest::Codes() {
    std::vector<uint16_t> codes;
    for (const Message& message : Received()) {
        codes.push_back(message.code);
    }
    return codes;
}

} // namespace tbx50_test
