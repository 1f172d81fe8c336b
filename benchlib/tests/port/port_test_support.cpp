#include "port_test_support.h"

#include "api/qvtbxw32.h"
#include "api/structure_exports.h"

#include <algorithm>

namespace port_test {
namespace {

constexpr char kChassis[] = R"(controller TBX-40CC
firmware A0050640
flash 01000000
serial 00012345
card 0 0 F Eta660    00000100
card 0 1 A Beta990   00000004
card 0 2 G Omega-450 00000000 00002000
card 0 3 T Phi790    00000000
card 0 4 S Zeta490   00000000
card 0 5 W Lambda-580 00000000
card 0 6 S Zeta-530  00000000
card 0 7 F Kappa-430 00000100
card 0 8 G Omega-450 00000000 00006000
card 0 9 S Zeta520   00000000
card 0 10 A Beta990  00000000
card 0 11 F Kappa-420A 00000100
)";

constexpr int16_t kLastSlot = kKappaASlot;

} // namespace

PortStructure MakeRecord(int16_t slot, int16_t content) {
    PortStructure record{};
    record.iHub = 0;
    record.iSlot = slot;
    record.iPort = 0;
    record.iProtocol = content;
    const uint8_t destination[] = {0x00, 0x10, 0x20, 0x30, 0x40, 0x50};
    const uint8_t source[] = {0x02, 0x11, 0x22, 0x33, 0x44, static_cast<uint8_t>(slot)};
    std::copy(std::begin(destination), std::end(destination), record.MACDestinationAddr);
    std::copy(std::begin(source), std::end(source), record.MACSourceAddr);
    const uint8_t router[] = {192, 168, 0, 199};
    const uint8_t own[] = {192, 168, 0, 1};
    std::copy(std::begin(router), std::end(router), record.IPRouterAddr);
    std::copy(std::begin(own), std::end(own), record.IPSourceAddr);
    return record;
}

void PortChassisTest::SetUp() {
    LibraryTest::SetUp();
    std::string error;
    auto config = chassis_sim::ParseChassisConfig(kChassis, error);
    ASSERT_TRUE(config.has_value()) << error;
    emulator = std::make_unique<chassis_sim::ChassisEmulator>(*config);
    emulator->Traffic().SetClock(&manual_clock);
    ASSERT_TRUE(emulator->Start(0, error)) << error;
    ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 1);
    for (int16_t slot = 0; slot <= kLastSlot; ++slot) {
        ASSERT_EQ(HTSlotReserve(0, slot), 0) << "slot " << slot;
    }
    settings.FrameSize = 64;
    settings.MaxRate = 100.0;
    benchlib::BenchCurrentSettings = &settings;
    NewLines();
}

void PortChassisTest::TearDown() {
    benchlib::BenchCurrentSettings = nullptr;
    QVUnLinkAll();
    emulator->Stop();
    LibraryTest::TearDown();
}

std::vector<std::string> PortChassisTest::NewLines() {
    std::vector<std::string> lines = emulator->ReceivedLines();
    const size_t from = std::min(seen_, lines.size());
    seen_ = lines.size();
    lines.erase(lines.begin(), lines.begin() + static_cast<std::ptrdiff_t>(from));
    return lines;
}

bool PortChassisTest::HasLine(const std::vector<std::string>& lines, const std::string& start) {
    return std::any_of(lines.begin(), lines.end(),
                       [&](const std::string& line) { return line.rfind(start, 0) == 0; });
}

} // namespace port_test
