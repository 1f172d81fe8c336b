// Links to the chassis emulator through the exported link functions: log-in and controller
// identity, the table of links, the call frame's refusals, and the failures of a controller
// that misbehaves on purpose.
#include "link/host_hooks.h"
#include "link/link_port.h"
#include "link_test_support.h"
#include "session/call_state.h"
#include "session/link_table.h"

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cstring>
#include <future>
#include <string>
#include <vector>

using namespace link_test;

namespace {

TEST(CallFrameWithoutLink, FramedCallsRefuseAndTableCallsReportNothing) {
    EXPECT_EQ(QVGetTotalLinks(), 0);
    // No current link: row 0 in a fresh process, -1 once every link has been closed again.
    EXPECT_LE(QVGetCurrentLink(), 0);
    EXPECT_EQ(QVGetLinkFromIndex(1), -5);
    EXPECT_EQ(QVSetCurrentLinkByIndex(0), -5);
    EXPECT_EQ(QVSetCurrentLink(512), -5);
    EXPECT_EQ(QVSetCurrentSockLink("127"), -5);
    char text[9];
    const std::vector<std::function<int32_t()>> framed = {
        [] { return QVGetController(); },
        [] { return QVGetProductFamily(); },
        [&] { return QVGetHardwareVersion(text); },
        [] { return QVGetLinkStatus(); },
        [] { return QVCommandLog(1, "x.log"); },
        [] { return QVCommandComment("hello"); },
        [] { return BKGetMaxHubs(); },
        [] { return BKGetNumSlots(0); },
        [] { return BKGetNumPorts(0, 0); },
        [] { return QVUnLink(); },
        [] { return QVUnLinkAll(); },
    };
    for (const auto& call : framed) {
        EXPECT_EQ(call(), -2);
    }
    EXPECT_EQ(QVIsBackgroundProcessing(), 0);
    EXPECT_EQ(QVIsSyncCapable(), 1);
}

TEST(LinkExportsWithoutLink, LibraryIdentityAndSmallHelpers) {
    char title[64], version[64];
    EXPECT_EQ(QVGetLibVersion(title, version), 0);
    EXPECT_STREQ(title, "Tarnbox Programming Library");
    EXPECT_STREQ(version, "3.51-1");
    BKLibVersionRecord record{};
    EXPECT_EQ(BKGetDetailedLibVersion(&record), 0);
    EXPECT_EQ(record.packed, 0x3330001u);
    EXPECT_EQ(record.minor, 51);
    EXPECT_EQ(BKGetChannelId(0x12345678, 0x9A), 0x3456789A);
    EXPECT_EQ(QVSetLinksHubAccessMode(2), -5);
    EXPECT_EQ(QVSetLinksHubAccessMode(1), 0);
    EXPECT_EQ(QVSetLinksHubAccessMode(0), 1);
    EXPECT_EQ(BKSetSocketLinkTimeOut(0), 1);
    EXPECT_EQ(BKSetSocketLinkTimeOut(30), 30);
    int value = 0;
    EXPECT_EQ(QVReturnAddress(&value), &value);
}

TEST(HostNormalisation, DropsLeadingZerosOfDottedAddressesOnly) {
    const struct {
        const char* host;
        bool ok;
        const char* normalised;
    } cases[] = {
        {"010.000.001.002", true, "10.0.1.2"},
        {"127.0.0.1", true, "127.0.0.1"},
        {"192.168.001.010.", true, "192.168.1.10."},
        {"0chassis.lab", true, "0chassis.lab"}, // a host name keeps its leading zero
        {"007", true, "007"},
        {"host.0lab", true, "host.0lab"},
        {".1.2.3", false, ""},
        {"1..2.3", false, ""},
        {"", true, ""},
    };
    for (const auto& c : cases) {
        std::string normalised;
        EXPECT_EQ(qvtbx::NormaliseHost(c.host, normalised), c.ok) << c.host;
        EXPECT_EQ(normalised, c.ok ? c.normalised : normalised) << c.host;
    }
    std::string unused;
    EXPECT_FALSE(qvtbx::NormaliseHost(nullptr, unused));
}

class SocketLinkTest : public EmulatorTest {};

TEST_F(SocketLinkTest, LogsInIdentifiesTheControllerAndUnlinks) {
    ASSERT_EQ(Link(), 1);
    EXPECT_EQ(QVGetTotalLinks(), 1);
    EXPECT_EQ(QVGetCurrentLink(), 0);
    EXPECT_EQ(QVGetLinkFromIndex(1), 512);
    EXPECT_EQ(QVGetController(), 3);
    EXPECT_EQ(QVGetProductFamily(), 2);
    char text[9];
    EXPECT_EQ(QVGetHardwareVersion(text), 0);
    EXPECT_STREQ(text, "TBX-40CC");
    EXPECT_EQ(QVGetFirmwareVersion(text), 0);
    EXPECT_STREQ(text, "A0050640");
    EXPECT_EQ(QVGetFlashVersion(text), 0);
    EXPECT_STREQ(text, "01000000");
    EXPECT_EQ(QVGetSerialNumber(text), 0);
    EXPECT_STREQ(text, "00012345");
    EXPECT_EQ(QVGetLinkStatus(), 32000);
    EXPECT_EQ(QVGetBaud(), 9600);
    EXPECT_EQ(QVIsSyncCapable(), 0); // the default chassis has no GPS and no in/out cabling

    // Discovery found the default chassis' four single-port cards in hub 0.
    EXPECT_EQ(BKGetNumHubs(), 4);
    EXPECT_EQ(BKGetNumSlots(0), 20);
    EXPECT_EQ(BKGetNumPorts(0, 2), 1);
    EXPECT_EQ(BKGetNumPorts(0, 5), 0);
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    ASSERT_NE(link, nullptr);
    EXPECT_EQ(link->Cards().CardCount(), 4);
    EXPECT_EQ(link->Cards().GetCardModel(0, 2), 31); // refined by the slot's status word
    EXPECT_EQ(link->GetSyncCapability(), 0);         // "GPS MODE" answered "NONE"
    int32_t h = 0, s = 0, p = 0;
    EXPECT_EQ(link->MapUserToNative(0, 1, 0, &h, &s, &p), 0);
    EXPECT_EQ(link->MapUserToNative(0, 5, 0, &h, &s, &p), -17);
    EXPECT_EQ(link->MapUserToNative(0, 1, 1, &h, &s, &p), -17);

    EXPECT_EQ(QVUnLink(), 0);
    EXPECT_EQ(QVGetTotalLinks(), 0);
    EXPECT_EQ(QVGetCurrentLink(), -1);
    EXPECT_EQ(QVGetController(), -2);
    EXPECT_EQ(emulator->ReceivedLines().back(), "sm");
}

TEST_F(SocketLinkTest, CountsFollowThePortMappingMode) {
    ASSERT_EQ(BKSocketLink("127.0.0.1", emulator->Port(), 1), 1);
    EXPECT_EQ(qvtbx::CurrentLink()->GetPortMappingMode(), 1);
    EXPECT_EQ(BKSetPortMappingMode(2), -5);
    EXPECT_EQ(BKSetPortMappingMode(0), 0);
    EXPECT_EQ(BKGetMaxSlots(), 20);
    EXPECT_EQ(BKGetMaxPorts(), 4);
    EXPECT_EQ(BKSetPortMappingMode(1), 1);
    EXPECT_EQ(BKGetMaxHubs(), 4);
    EXPECT_EQ(BKGetNumPorts(0, 0), 1);
    // Hub 4 belongs to a second link, which is not open.
    EXPECT_EQ(BKGetNumSlots(4), -2);
}

TEST_F(SocketLinkTest, IdentifiesEachControllerModel) {
    const struct {
        const char* hv;
        const char* ev;
        const char* mode_ff;
        int32_t model;
        int32_t family;
    } cases[] = {
        {"TBX-40CC", "01000000", "00000000", 3, 2},
        {"TBX-40CC", "0100TB10", "00000000", 5, 2},
        {"QV10CTRL", "01000000", "0000000F", 2, 2},
        {"QV10CTRL", "01000000", "00000003", 1, 1},
    };
    for (const auto& c : cases) {
        chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
        config.controller = c.hv;
        config.flash = c.ev;
        config.mode_ff = c.mode_ff;
        StartEmulator(config);
        ASSERT_EQ(Link(), 1) << c.hv << " " << c.ev;
        EXPECT_EQ(QVGetController(), c.model) << c.hv << " " << c.ev;
        EXPECT_EQ(QVGetProductFamily(), c.family) << c.hv << " " << c.ev;
        // A TBX-10 has one hub of four slots.
        EXPECT_EQ(BKGetNumSlots(0), c.model == 5 ? 4 : 20);
        EXPECT_EQ(QVUnLink(), 0);
    }
}

TEST_F(SocketLinkTest, KeepsSeveralLinksAndClosesThemInOrder) {
    std::vector<std::unique_ptr<chassis_sim::ChassisEmulator>> others;
    std::vector<uint16_t> ports = {emulator->Port()};
    for (int i = 0; i < 2; ++i) {
        others.push_back(std::make_unique<chassis_sim::ChassisEmulator>());
        std::string error;
        ASSERT_TRUE(others.back()->Start(0, error)) << error;
        ports.push_back(others.back()->Port());
    }
    for (size_t i = 0; i < ports.size(); ++i) {
        EXPECT_EQ(QVSocketLink("127.0.0.1", ports[i]), static_cast<int32_t>(i + 1));
    }
    EXPECT_EQ(QVGetCurrentLink(), 2);
    EXPECT_EQ(QVSetCurrentSockLink("127.0"), 0);
    EXPECT_EQ(QVGetCurrentLink(), 0);
    EXPECT_EQ(QVSetCurrentSockLink("10."), -5);
    EXPECT_EQ(QVSetCurrentLink(512), 0); // a socket link is current: it stays
    EXPECT_EQ(QVGetCurrentLink(), 0);
    EXPECT_EQ(QVSetCurrentLink(3), -5); // no serial link on that port

    // Closing the first link moves the others down; the last row becomes current.
    EXPECT_EQ(QVUnLink(), 0);
    EXPECT_EQ(QVGetTotalLinks(), 2);
    EXPECT_EQ(QVGetCurrentLink(), 1);
    EXPECT_EQ(qvtbx::Row(0).link->GetHostName(), std::string("127.0.0.1"));
    EXPECT_EQ(others[0]->ReceivedLines().back(), "GPS MODE");
    EXPECT_EQ(others[1]->ReceivedLines().back(), "GPS MODE");

    EXPECT_EQ(QVUnLinkAll(), 0);
    EXPECT_EQ(QVGetTotalLinks(), 0);
    EXPECT_EQ(QVGetCurrentLink(), -1);
    EXPECT_EQ(QVGetLinkStatus(), -2);
    for (const auto& other : others) {
        EXPECT_EQ(other->ReceivedLines().back(), "sm");
    }
}

// A full address selects its own chassis even when an earlier link's host begins with it; a
// shorter text still selects the first host it begins.
TEST_F(SocketLinkTest, AFullAddressSelectsItsOwnLinkBeforeALongerHost) {
    chassis_sim::ChassisEmulator far;
    std::string error;
    ASSERT_TRUE(far.StartOn("127.0.0.12", 0, error)) << error;
    ASSERT_EQ(QVSocketLink("127.0.0.12", far.Port()), 1);
    ASSERT_EQ(QVSocketLink("127.0.0.1", emulator->Port()), 2);
    struct Case {
        const char* text;
        int32_t rc;
        int32_t current;
    };
    const Case cases[] = {
        {"127.0.0.1", 0, 1}, {"127.0.0.12", 0, 0}, {"127.0.0.", 0, 0}, {"127.0.0.123", -5, 0}};
    for (const Case& c : cases) {
        EXPECT_EQ(QVSetCurrentSockLink(c.text), c.rc) << c.text;
        EXPECT_EQ(QVGetCurrentLink(), c.current) << c.text;
    }
    EXPECT_EQ(QVUnLinkAll(), 0);
}

TEST_F(SocketLinkTest, RemovingALinkRowKeepsTheOthersInOrder) {
    std::vector<std::unique_ptr<chassis_sim::ChassisEmulator>> others;
    ASSERT_EQ(Link(), 1);
    for (int i = 0; i < 2; ++i) {
        others.push_back(std::make_unique<chassis_sim::ChassisEmulator>());
        std::string error;
        ASSERT_TRUE(others.back()->Start(0, error)) << error;
        ASSERT_EQ(QVSocketLink("127.0.0.1", others.back()->Port()), i + 2);
    }
    const qvtbx::LinkPort* first = qvtbx::Row(0).link.get();
    const qvtbx::LinkPort* second = qvtbx::Row(1).link.get();
    // The link a rebooted hub was served by goes, even when another link is current.
    ASSERT_EQ(QVSetCurrentLinkByIndex(0), 0);
    qvtbx::RemoveLinkRow(2);
    EXPECT_EQ(QVGetTotalLinks(), 2);
    EXPECT_EQ(qvtbx::Row(0).link.get(), first);
    EXPECT_EQ(qvtbx::Row(1).link.get(), second);
    EXPECT_EQ(qvtbx::Row(2).link, nullptr);
    qvtbx::RemoveLinkRow(5); // no link there: nothing changes
    EXPECT_EQ(QVGetTotalLinks(), 2);
    EXPECT_EQ(QVUnLinkAll(), 0);
}

// The command log's window mirror runs inside the caller's call: a second thread that calls
// the library meanwhile is refused with -19 at once, and the library is idle afterwards.
std::promise<int32_t>* g_second_call = nullptr;

void CallFromAnotherThread(int32_t, int32_t, uintptr_t, uintptr_t) {
    if (g_second_call != nullptr) {
        std::promise<int32_t>* promise = g_second_call;
        g_second_call = nullptr;
        std::thread([promise] { promise->set_value(QVGetController()); }).join();
    }
}

TEST_F(SocketLinkTest, ASecondThreadIsRefusedWhileACallIsBusy) {
    ASSERT_EQ(Link(), 1);
    const std::string log = ::testing::TempDir() + "busy.log";
    ASSERT_EQ(QVCommandLog(1, log.c_str()), 0);
    ASSERT_EQ(QVCommandWindow(7, 1024), 0);
    std::promise<int32_t> second;
    g_second_call = &second;
    qvtbx::SetWindowMessageSender(CallFromAnotherThread);
    EXPECT_EQ(QVGetLinkStatus(), 32000);
    qvtbx::SetWindowMessageSender(nullptr);
    EXPECT_EQ(second.get_future().get(), -19);
    EXPECT_EQ(QVIsBackgroundProcessing(), 0);
    EXPECT_EQ(QVGetController(), 3);
}

TEST_F(SocketLinkTest, RefusedConnectionAddsNoLink) {
    const int probe = socket(AF_INET, SOCK_STREAM, 0);
    sockaddr_in address{};
    address.sin_family = AF_INET;
    address.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
    socklen_t length = sizeof address;
    ASSERT_EQ(bind(probe, reinterpret_cast<sockaddr*>(&address), sizeof address), 0);
    ASSERT_EQ(getsockname(probe, reinterpret_cast<sockaddr*>(&address), &length), 0);
    close(probe); // nothing listens on that port now
    EXPECT_EQ(QVSocketLink("127.0.0.1", ntohs(address.sin_port)), -2);
    EXPECT_EQ(QVSocketLink("no-such-host.invalid", emulator->Port()), -2);
    EXPECT_EQ(QVSocketLink("1..2", emulator->Port()), -2);
    EXPECT_EQ(QVGetTotalLinks(), 0);
    EXPECT_EQ(QVIsBackgroundProcessing(), 0);
}

TEST_F(SocketLinkTest, LogInFailuresOfAMisbehavingController) {
    const std::string good_ver = "\r\nQV-10\r\nHV = TBX-40CC\r\nFV = A0050640\r\nEV = 01000000\r\n";
    const struct {
        const char* what;
        std::vector<std::pair<std::string, std::optional<std::string>>> replies;
        int32_t result;
        int32_t links_after;
    } cases[] = {
        {"silent controller", {{"VER", std::nullopt}, {"SR", std::nullopt}}, -27, 0},
        {"version without S/N", {{"VER", good_ver + ">>"}}, -7, 0},
        {"firmware text of 7 characters",
         {{"VER", "\r\nQV-10 HV = TBX-40CC FV = A005064 EV = 01000000 S/N = 00012345\r\n>>"}},
         -7,
         0},
        {"not a known controller", {{"VER", std::string("\r\nSomething else\r\n>>")}}, 0, 1},
        {"WHO names hub 4", {{"WHO", std::string("AH FOUND 4 0 0 F 0 Eta660\r\n>>")}}, -2, 0},
        {"LED reply of another hub", {{"LED", std::string("led 3 0\r\n>>")}}, -2, 0},
        {"LED reply named LEDS", {{"LED", std::string("LEDS 0 0\r\n>>")}}, -2, 0},
        {"reply ends on a byte above 0x7F", {{"SR", std::string("\r\n\xff>>")}}, -1, 0},
    };
    for (const auto& c : cases) {
        StartEmulator(chassis_sim::DefaultChassis());
        for (const auto& [command, reply] : c.replies) {
            emulator->SetReply(command, reply);
        }
        EXPECT_EQ(Link(), c.result) << c.what;
        EXPECT_EQ(QVGetTotalLinks(), c.links_after) << c.what;
        EXPECT_EQ(QVIsBackgroundProcessing(), 0) << c.what;
        QVUnLinkAll();
    }
}

TEST_F(SocketLinkTest, BannerOfLocalOperationIsMinus21) {
    ASSERT_EQ(Link(), 1);
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    // The controller went to local operation on its own: every command gets the banner.
    EXPECT_EQ(link->SendLine("sm"), 0);
    EXPECT_EQ(link->SendCommand(qvtbx::kClassChecked, "LED %s", "0 0 0"), -21);
    EXPECT_EQ(link->GetLastError(), -21);
    EXPECT_EQ(QVGetLinkStatus(), 0);
    // The same banner followed by the prompt is an ordinary reply.
    emulator->SetReply("ST", std::string(qvtbx::kLocalBanner) + ">>");
    EXPECT_EQ(link->SendLine("st"), 0);
}

TEST_F(SocketLinkTest, ReplyReaderStaysInsideItsBuffer) {
    ASSERT_EQ(Link(), 1);
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    char buffer[16];
    std::memset(buffer, 'X', sizeof buffer);
    // The version reply is longer than 8 characters: 7 are kept, then the terminating NUL.
    EXPECT_EQ(link->SendAndReceive("ver\r\n", buffer, 8, ">>"), -128);
    EXPECT_EQ(std::strlen(buffer), 7u);
    EXPECT_EQ(buffer[8], 'X');
}

TEST_F(SocketLinkTest, CommandLinesLongerThanTheLineBufferAreRefused) {
    ASSERT_EQ(Link(), 1);
    emulator->ExpectUnknownCommands(); // the longest line that fits is no command
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    const size_t before = emulator->ReceivedLines().size();
    const std::string text(507, 'A'); // "AH " + 507 = 510 characters
    EXPECT_EQ(link->SendCommand(qvtbx::kClassChecked, "%s", text.c_str()), -5);
    EXPECT_EQ(emulator->ReceivedLines().size(), before);
    EXPECT_EQ(link->SendCommand(qvtbx::kClassCheckedNoReply, "%s", text.substr(1).c_str()), 0);
}

TEST_F(SocketLinkTest, RawStringsAndTheModeEfGuard) {
    ASSERT_EQ(Link(), 1);
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    const size_t before = emulator->ReceivedLines().size();
    // Only a QV-10 controller takes "mode ef" with a value; the others never get it.
    EXPECT_EQ(link->SendString("Mode EF 01\r\n", ">>"), 0);
    EXPECT_EQ(emulator->ReceivedLines().size(), before);
    EXPECT_EQ(link->SendString("OPMODE\r\n", ">>"), 0);
    EXPECT_EQ(emulator->ReceivedLines().back(), "OPMODE");
    char reply[64];
    EXPECT_EQ(link->SendAndReceive("OPMODE\r\n", reply, sizeof reply, ">>"), 10);
    EXPECT_STREQ(reply, "OPMODE 0\r\n");
}

// The guard holds back only texts longer than "MODE EF" itself, and never on a QV-10; an empty
// command text is still a command.
TEST_F(SocketLinkTest, ModeEfGuardBoundsAndAnEmptyCommand) {
    ASSERT_EQ(Link(), 1);
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    emulator->ExpectUnknownCommands(); // "MODE EF" without its value is no command
    size_t before = emulator->ReceivedLines().size();
    EXPECT_EQ(link->SendString("MODE EF", nullptr), 0);
    ASSERT_EQ(emulator->ReceivedLines().size(), before);
    EXPECT_EQ(link->SendString("\r\n", ">>"), 0); // ends the line the bare text began
    ASSERT_GT(emulator->ReceivedLines().size(), before);
    EXPECT_EQ(emulator->ReceivedLines()[before], "MODE EF");
    before = emulator->ReceivedLines().size();
    EXPECT_EQ(link->SendCommand(qvtbx::kClassCheckedNoReply, "%s", ""), 0);
    ASSERT_TRUE(link_test::Eventually([&] { return emulator->ReceivedLines().size() > before; }));
    EXPECT_EQ(emulator->ReceivedLines()[before], "AH ");
    EXPECT_EQ(QVUnLink(), 0);

    chassis_sim::ChassisConfig qv10 = chassis_sim::DefaultChassis();
    qv10.controller = "QV10CTRL";
    qv10.mode_ff = "00000003";
    StartEmulator(qv10);
    ASSERT_EQ(Link(), 1);
    ASSERT_EQ(QVGetController(), 1);
    before = emulator->ReceivedLines().size();
    qvtbx::CurrentLink()->SendString("Mode EF 01\r\n", ">>");
    ASSERT_GT(emulator->ReceivedLines().size(), before);
    EXPECT_EQ(emulator->ReceivedLines()[before], "Mode EF 01");
}

int g_pumped = 0;
void CountPump() { ++g_pumped; }

TEST_F(SocketLinkTest, BackgroundProcessingPumpsEventsWhileWaiting) {
    ASSERT_EQ(Link(), 1);
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    qvtbx::SetMessagePumpHook(CountPump);
    EXPECT_EQ(link->GetLinkStatus(), 32000);
    EXPECT_EQ(g_pumped, 0); // off: waits do not dispatch events
    EXPECT_EQ(QVEnableBackgroundProcessing(1), 0);
    link->SetReceiveTimeout(100);
    emulator->SetReply("OPMODE", std::nullopt);
    EXPECT_EQ(link->SendLine("OPMODE"), -27);
    qvtbx::SetMessagePumpHook(nullptr);
    EXPECT_GE(g_pumped, 10); // every 10 ms step of the 100 ms wait
    EXPECT_EQ(link->GetLastError(), -27);
}

TEST_F(SocketLinkTest, HubLedWordsKeepTheirLowTenBits) {
    ASSERT_EQ(Link(), 1);
    std::string reply = "LED 0 7FF 00080401";
    for (int slot = 2; slot < 20; ++slot) {
        reply += " 0";
    }
    emulator->SetReply("LED", reply + "\r\n>>");
    int32_t words[20] = {};
    EXPECT_EQ(qvtbx::CurrentLink()->GetHubLEDs(0, words), 0);
    EXPECT_EQ(words[0], 0x3FF);
    EXPECT_EQ(words[1], 0x001);
    EXPECT_EQ(qvtbx::CurrentLink()->GetHubLEDs(0, nullptr), -5);
}

TEST_F(SocketLinkTest, LinkWithoutReservationLeavesCardsToTheirOwners) {
    // Before the multi-user firmware release every link discovers every card.
    ASSERT_EQ(QVSocketLinkRsvNone("127.0.0.1", emulator->Port()), 1);
    EXPECT_EQ(qvtbx::CurrentLink()->GetReservationMode(), 1);
    EXPECT_EQ(qvtbx::CurrentLink()->Cards().CardCount(), 4);
    EXPECT_EQ(QVUnLink(), 0);

    // A multi-user chassis in a reserving operation mode: no card is asked for.
    chassis_sim::ChassisConfig config = chassis_sim::DefaultChassis();
    config.firmware = "A0050650";
    config.opmode = 1;
    config.gps_mode = "GPS MASTER";
    StartEmulator(config);
    ASSERT_EQ(QVSocketLinkRsvNone("127.0.0.1", emulator->Port()), 1);
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    EXPECT_EQ(link->GetReservationMode(), 0);
    EXPECT_EQ(link->GetMultiUserCapability(), 1);
    EXPECT_EQ(link->Cards().CardCount(), 0);
    EXPECT_EQ(CountReceived("AH WHO 0 0 0"), 0u);
    EXPECT_EQ(CountReceived("OPMODE"), 1u);
    // The multi-user pass still records what sits in every occupied slot.
    int32_t model = 0;
    link->Cards().PortInfo().GetCardModel(&model, 0, 2, 0);
    EXPECT_EQ(model, 31);
    EXPECT_EQ(CountReceived("CARD 0 3 0 0"), 1u);
    EXPECT_EQ(CountReceived("CARD 0 4 0 0"), 0u);
    EXPECT_EQ(link->GetSyncCapability(), 1); // the exchange after the pass is in step
}

TEST_F(SocketLinkTest, LoggedOutLinkHasNoTransport) {
    ASSERT_EQ(Link(), 1);
    qvtbx::LinkPort* link = qvtbx::CurrentLink();
    EXPECT_EQ(link->Disconnect(), 0);
    EXPECT_EQ(link->Disconnect(), 0); // already logged out: nothing is sent
    EXPECT_EQ(link->CheckRemote(), -2);
    EXPECT_EQ(link->SendLine("ver"), -30);
    EXPECT_EQ(link->GetTransportStatus(), -30);
    EXPECT_EQ(QVGetBaud(), -30);
    EXPECT_EQ(QVGetLinkStatus(), 0);
    EXPECT_EQ(CountReceived("sm"), 1u);
}

} // namespace
