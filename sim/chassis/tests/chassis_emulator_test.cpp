// The emulator as a server: several connections and several chassis at once, replies set by a
// test, and the program's start line and clean exit on a signal.
#include "chassis_emulator.h"
#include "sim_test_support.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <optional>
#include <random>
#include <string>

using namespace chassis_sim;
using sim_test::Connect;

namespace {

// Sends a text and reads until the answer ends with the text given.
std::string Exchange(int fd, const std::string& request, const std::string& end = ">>") {
    EXPECT_EQ(send(fd, request.data(), request.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(request.size()));
    std::string reply;
    char buffer[4096];
    while (reply.size() < end.size() ||
           reply.compare(reply.size() - end.size(), end.size(), end) != 0) {
        const ssize_t got = recv(fd, buffer, sizeof buffer, 0);
        if (got <= 0) {
            break;
        }
        reply.append(buffer, static_cast<size_t>(got));
    }
    return reply;
}

TEST(ChassisEmulator, ServesSeveralConnectionsAndChassisAtOnce) {
    ChassisConfig second_config = DefaultChassis();
    second_config.serial = "00099999";
    ChassisEmulator first, second(second_config);
    std::string error;
    ASSERT_TRUE(first.Start(0, error)) << error;
    ASSERT_TRUE(second.Start(0, error)) << error;
    EXPECT_NE(first.Port(), second.Port());
    const int a = Connect(first.Port()), b = Connect(first.Port()), c = Connect(second.Port());
    EXPECT_NE(Exchange(a, "ver\r\n").find("S/N = 00012345"), std::string::npos);
    EXPECT_EQ(Exchange(b, "echo off\r\n"), "echo off\r\n\r\n>>");
    EXPECT_NE(Exchange(c, "ver\r\n").find("S/N = 00099999"), std::string::npos);
    first.SetReply("ver", std::string("\r\nchanged\r\n>>"));
    EXPECT_EQ(Exchange(b, "ver\r\n"), "\r\nchanged\r\n>>");
    EXPECT_EQ(first.ReceivedLines(), (std::vector<std::string>{"ver", "echo off", "ver"}));
    EXPECT_EQ(first.ConnectionCount(), 2);
    close(a);
    close(b);
    close(c);
    first.Stop();
    second.Stop();
}

// A connection's slot reservations end with it: another user reserves the slot once the first
// has hung up (asked again until the emulator has seen the hang-up).
TEST(ChassisEmulator, AConnectionsReservationsEndWithIt) {
    ChassisEmulator emulator;
    std::string error;
    ASSERT_TRUE(emulator.Start(0, error)) << error;
    const int first = Connect(emulator.Port()), second = Connect(emulator.Port());
    Exchange(first, "echo off\r\n");
    Exchange(second, "echo off\r\n");
    EXPECT_EQ(Exchange(first, "CARD 0 1 0 2\r\n"), "CARD 0 1 0 1\r\n>>");
    EXPECT_EQ(Exchange(second, "CARD 0 1 0 2\r\n"), "CARD 0 1 0 0\r\n>>");
    close(first);
    constexpr int kMostAsks = 100000;
    int asks = 0;
    while (Exchange(second, "CARD 0 1 0 2\r\n") != "CARD 0 1 0 1\r\n>>" && ++asks < kMostAsks) {
    }
    EXPECT_LT(asks, kMostAsks) << "the slot stayed reserved for a user who had gone";
    close(second);
    emulator.Stop();
}

TEST(ChassisEmulator, SurvivesRandomBytes) {
    ChassisEmulator emulator;
    emulator.ExpectUnknownCommands();
    std::string error;
    ASSERT_TRUE(emulator.Start(0, error)) << error;
    const int fd = Connect(emulator.Port());
    std::mt19937 random(7);
    std::string noise(20000, '\0');
    for (char& c : noise) {
        c = static_cast<char>(random());
    }
    ASSERT_EQ(send(fd, noise.data(), noise.size(), MSG_NOSIGNAL),
              static_cast<ssize_t>(noise.size()));
    // Whatever the noise did, a complete command afterwards is answered.
    const std::string reply = Exchange(fd, "\r\nOPMODE\r\n", "OPMODE 0\r\n>>");
    EXPECT_NE(reply.find("OPMODE 0\r\n>>"), std::string::npos);
    close(fd);
}

TEST(Tbx50Session, KeepsOnlyTheLatestRequests) {
    std::string error;
    const std::optional<ChassisConfig> config =
        ParseChassisConfig("controller TBX-50CC\nfirmware A0050640\n", error);
    ASSERT_TRUE(config.has_value()) << error;
    Tbx50State state(*config);
    Tbx50Session session(state);
    // Requests to the controller without data, numbered by their identifier.
    const auto request = [](uint16_t id) {
        return sim_test::HostRequest(sim_test::kToController, 0, 0, 0x8604, id);
    };
    const auto kept = static_cast<uint16_t>(Tbx50State::kKeptRequests);
    for (uint16_t id = 1; id <= kept + 5; ++id) {
        const Bytes bytes = request(id);
        EXPECT_EQ(session.Receive(bytes.data(), bytes.size()).size(), 34u);
    }
    const std::vector<Bytes> requests = state.Requests();
    ASSERT_EQ(requests.size(), Tbx50State::kKeptRequests);
    EXPECT_EQ(requests.front(), request(6));
    EXPECT_EQ(requests.back(), request(kept + 5));
}

TEST(ChassisEmulatorProgram, PrintsItsPortAndEndsCleanlyOnSigtermWithWhatItDidNotUnderstand) {
    int out[2], err[2];
    ASSERT_EQ(pipe(out), 0);
    ASSERT_EQ(pipe(err), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        dup2(err[1], STDERR_FILENO);
        close(out[0]);
        close(err[0]);
        execl(CHASSIS_EMULATOR_PROGRAM, "chassis-emulator", "--port", "0", nullptr);
        _exit(127);
    }
    close(out[1]);
    close(err[1]);
    FILE* lines = fdopen(out[0], "r");
    char line[128] = {};
    ASSERT_NE(fgets(line, sizeof line, lines), nullptr);
    unsigned port = 0;
    ASSERT_EQ(sscanf(line, "listening on 127.0.0.1:%u\n", &port), 1) << line;
    // Any free port, but one the host's connection dialog accepts.
    EXPECT_GE(port, chassis_sim::kFirstHostPort);
    EXPECT_LE(port, chassis_sim::kLastHostPort);
    const int fd = Connect(static_cast<uint16_t>(port));
    EXPECT_NE(Exchange(fd, "ver\r\n").find("HV = TBX-40CC"), std::string::npos);
    for (const char* command : {"AH FROB 0 0 0\r\n", "sr\r\n", "AH FROB 0 0 0\r\n", "NIX\r\n"}) {
        Exchange(fd, command);
    }
    close(fd);
    kill(child, SIGTERM);
    int status = 0;
    ASSERT_EQ(waitpid(child, &status, 0), child);
    EXPECT_TRUE(WIFEXITED(status));
    EXPECT_EQ(WEXITSTATUS(status), 0);
    fclose(lines);
    std::string printed;
    char buffer[256];
    for (ssize_t got = 0; (got = read(err[0], buffer, sizeof buffer)) > 0;) {
        printed.append(buffer, static_cast<size_t>(got));
    }
    close(err[0]);
    EXPECT_EQ(printed, "chassis-emulator: commands not understood:\n"
                       "     2 x FROB 0 0 0\n"
                       "     1 x NIX\n");
}

TEST(ChassisEmulatorProgram, ListensByDefaultOnThePortTheHostsConnectionDialogOffers) {
    {
        // A port another program holds cannot be the default's proof.
        chassis_sim::ChassisEmulator probe;
        std::string error;
        if (!probe.Start(chassis_sim::kDefaultHostPort, error)) {
            GTEST_SKIP() << error;
        }
    }
    int out[2];
    ASSERT_EQ(pipe(out), 0);
    const pid_t child = fork();
    ASSERT_GE(child, 0);
    if (child == 0) {
        dup2(out[1], STDOUT_FILENO);
        close(out[0]);
        execl(CHASSIS_EMULATOR_PROGRAM, "chassis-emulator", nullptr);
        _exit(127);
    }
    close(out[1]);
    FILE* lines = fdopen(out[0], "r");
    char line[128] = {};
    const bool printed = fgets(line, sizeof line, lines) != nullptr;
    kill(child, SIGTERM);
    int status = 0;
    waitpid(child, &status, 0);
    fclose(lines);
    ASSERT_TRUE(printed);
    EXPECT_STREQ(line, "listening on 127.0.0.1:16385\n");
}

TEST(ChassisEmulatorProgram, RefusesABadChassisFile) {
    const std::string path = ::testing::TempDir() + "bad.chassis";
    FILE* file = fopen(path.c_str(), "w");
    fputs("hubs 9\n", file);
    fclose(file);
    const std::string command =
        std::string(CHASSIS_EMULATOR_PROGRAM) + " --config " + path + " 2>/dev/null";
    EXPECT_NE(system(command.c_str()), 0);
}

} // namespace
