// The processor cards' processes and files: real child processes in the card's directory,
// files confined to it.
#include "card_processes.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstring>
#include <fstream>
#include <string>

namespace chassis_sim {
namespace {

using Bytes = CardProcessSim::Bytes;

uint32_t Get32(const Bytes& bytes, size_t at) {
    return (uint32_t{bytes[at]} << 24) | (uint32_t{bytes[at + 1]} << 16) |
           (uint32_t{bytes[at + 2]} << 8) | bytes[at + 3];
}

void Put32(Bytes& bytes, size_t at, uint32_t value) {
    for (size_t i = 0; i < 4; ++i) {
        bytes[at + i] = static_cast<uint8_t>(value >> (24 - 8 * i));
    }
}

class CardProcessTest : public ::testing::Test {
protected:
    std::optional<Bytes> Send(uint16_t code, const Bytes& body, bool* refused = nullptr) {
        uint16_t refusal = 0;
        auto answer = cards_.Answer(port_, code, body, refusal);
        if (refused != nullptr) {
            *refused = refusal != 0;
        }
        refusal_ = refusal;
        return refusal != 0 ? std::nullopt : answer;
    }

    std::optional<uint32_t> Create(const std::string& command) {
        Bytes body(1088);
        std::memcpy(body.data() + 64, command.data(), command.size());
        const auto answer = Send(0x0830, body);
        return answer && answer->size() == 4 ? std::optional(Get32(*answer, 0)) : std::nullopt;
    }

    Bytes HandleBody(uint32_t handle, size_t size = 4) {
        Bytes body(size);
        Put32(body, 0, handle);
        return body;
    }

    std::string ReadOutput(uint32_t handle) {
        const auto answer = Send(0x0833, HandleBody(handle));
        EXPECT_TRUE(answer);
        if (!answer) {
            return {};
        }
        const uint32_t length = Get32(*answer, 4);
        EXPECT_EQ(answer->size(), 8 + length);
        return std::string(answer->begin() + 8, answer->end());
    }

    Bytes TransferHeader(const std::string& path, uint32_t word128, uint32_t word132,
                         uint32_t word136 = 0) {
        Bytes body(268);
        std::memcpy(body.data(), path.data(), path.size());
        Put32(body, 128, word128);
        Put32(body, 132, word132);
        Put32(body, 136, word136);
        return body;
    }

    CardProcessSim cards_;
    PortAddress port_{0, 3, 1};
    uint16_t refusal_ = 0; // the card error code of the last request refused
};

TEST_F(CardProcessTest, AProcessRunsIsReadWrittenSignalledAndDestroyed) {
    const auto echo = Create("echo hello card");
    ASSERT_TRUE(echo);
    EXPECT_EQ(ReadOutput(*echo), "hello card\n");

    const auto cat = Create("cat");
    ASSERT_TRUE(cat);
    Bytes write = HandleBody(*cat, 8 + 5);
    Put32(write, 4, 5);
    std::memcpy(write.data() + 8, "ping\n", 5);
    ASSERT_TRUE(Send(0x0834, write));
    EXPECT_EQ(ReadOutput(*cat), "ping\n");

    auto query = Send(0x0832, HandleBody(*cat));
    ASSERT_TRUE(query);
    ASSERT_EQ(query->size(), 16u);
    EXPECT_EQ((*query)[4], 1); // running
    EXPECT_GT(Get32(*query, 8), 0u);

    Bytes signal = HandleBody(*cat, 8);
    Put32(signal, 4, SIGTERM);
    ASSERT_TRUE(Send(0x0835, signal));
    EXPECT_EQ(ReadOutput(*cat), ""); // its output closes when it ends
    query = Send(0x0832, HandleBody(*cat));
    ASSERT_TRUE(query);
    EXPECT_EQ((*query)[4], 0);
    EXPECT_EQ((*query)[5], SIGTERM);

    EXPECT_EQ(cards_.Processes(0, 3).size(), 2u);
    ASSERT_TRUE(Send(0x0831, HandleBody(*cat)));
    ASSERT_TRUE(Send(0x0831, HandleBody(*echo)));
    EXPECT_TRUE(cards_.Processes(0, 3).empty());
    bool refused = false;
    EXPECT_FALSE(Send(0x0832, HandleBody(*cat), &refused));
    EXPECT_TRUE(refused);
}

TEST_F(CardProcessTest, CommandsAreArgumentVectorsOfKnownPrograms) {
    // No shell: its operators are plain arguments.
    const auto echo = Create("echo a;touch /opt/x && b");
    ASSERT_TRUE(echo);
    EXPECT_EQ(ReadOutput(*echo),
              "a;touch " + cards_.CardDirectory(0, 3).string() + "/opt/x && b\n");
    EXPECT_FALSE(std::filesystem::exists(cards_.CardDirectory(0, 3) / "opt" / "x"));
    // Unknown programs, downloaded files that are not executable and empty lines are refused.
    EXPECT_FALSE(Create("sh -c true"));
    EXPECT_FALSE(Create("/bin/ls"));
    EXPECT_FALSE(Create("   "));
    EXPECT_FALSE(Create("ls /../../etc"));
}

TEST_F(CardProcessTest, ListingAFileGivesItsSizeAsTheFifthField) {
    std::ofstream(cards_.CardDirectory(0, 3) / "opt" / "data.bin") << std::string(25000, 'x');
    const auto ls = Create("ls -la /opt/data.bin");
    ASSERT_TRUE(ls);
    char fields[9][256] = {};
    const std::string line = ReadOutput(*ls);
    ASSERT_EQ(std::sscanf(line.c_str(), "%255s %255s %255s %255s %255s %255s %255s %255s %255s",
                          fields[0], fields[1], fields[2], fields[3], fields[4], fields[5],
                          fields[6], fields[7], fields[8]),
              9)
        << line;
    EXPECT_STREQ(fields[4], "25000");
}

TEST_F(CardProcessTest, FilesGoToTheCardInPiecesAndComeBack) {
    const std::string first(102400, 'a'), second(45200, 'b');
    Bytes piece = TransferHeader("/usr/local/file.bin", 102400, 2);
    piece.insert(piece.end(), first.begin(), first.end());
    auto answer = Send(0x0808, piece);
    ASSERT_TRUE(answer);
    EXPECT_EQ(Get32(*answer, 0), 102400u);
    piece = TransferHeader("/usr/local/file.bin", 45200, 3);
    piece.insert(piece.end(), second.begin(), second.end());
    ASSERT_TRUE(Send(0x0808, piece));
    const auto host = cards_.HostPath(0, 3, "/usr/local/file.bin");
    ASSERT_TRUE(host);
    EXPECT_EQ(std::filesystem::file_size(*host), 147600u);

    // Upload: 10240 bytes at most per request, from the offset asked for.
    answer = Send(0x0809, TransferHeader("/usr/local/file.bin", 0, 102395, 10240));
    ASSERT_TRUE(answer);
    ASSERT_EQ(answer->size(), 136u + 10240);
    EXPECT_EQ(Get32(*answer, 0), 10240u);
    EXPECT_EQ(std::string(answer->begin() + 136, answer->begin() + 146), "aaaaabbbbb");
    answer = Send(0x0809, TransferHeader("/usr/local/file.bin", 0, 147000, 10240));
    ASSERT_TRUE(answer);
    EXPECT_EQ(Get32(*answer, 0), 600u);
    bool refused = false;
    EXPECT_FALSE(Send(0x0809, TransferHeader("/usr/local/file.bin", 0, 0, 10241), &refused));
    EXPECT_TRUE(refused);
    EXPECT_FALSE(Send(0x0809, TransferHeader("/nothing", 0, 0, 10)));

    // A relative name lives under /opt; a piece shorter than its length is refused.
    piece = TransferHeader("notes.txt", 3, 0);
    piece.insert(piece.end(), {'a', 'b', 'c'});
    ASSERT_TRUE(Send(0x0808, piece));
    EXPECT_TRUE(std::filesystem::exists(cards_.CardDirectory(0, 3) / "opt" / "notes.txt"));
    piece.pop_back();
    EXPECT_FALSE(Send(0x0808, piece));
}

TEST_F(CardProcessTest, PathsNeverLeaveTheCardsDirectory) {
    const std::filesystem::path card = cards_.CardDirectory(0, 3);
    struct Case {
        const char* path;
        bool inside;
    };
    const Case cases[] = {
        {"/opt/a/../b", true}, {"//usr//bin/./x", true}, {"a/../../x", true},
        {"/../x", false},      {"../../x", false},       {"/opt/../../etc/passwd", false},
        {"", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path);
        const auto host = cards_.HostPath(0, 3, c.path);
        EXPECT_EQ(host.has_value(), c.inside);
    }
    EXPECT_EQ(*cards_.HostPath(0, 3, "a/../../x"), card / "x");
    // A link that leads out of the card is not followed.
    std::filesystem::create_directory_symlink("/etc", card / "opt" / "out");
    EXPECT_FALSE(cards_.HostPath(0, 3, "/opt/out/passwd"));
    Bytes piece = TransferHeader("/opt/out/evil", 1, 0);
    piece.push_back('x');
    bool refused = false;
    EXPECT_FALSE(Send(0x0808, piece, &refused));
    EXPECT_TRUE(refused);
    // Every card has its own directory.
    EXPECT_NE(cards_.CardDirectory(0, 4), card);
}

TEST_F(CardProcessTest, TheDaemonAnswersItsMessagesWhileItRuns) {
    Bytes interface(104);
    Put32(interface, 0, 1);
    Put32(interface, 12, 0x0A000001);
    Put32(interface, 16, 0x0A000002);
    Put32(interface, 20, 0xFFFFFF00);
    Put32(interface, 24, 8);
    Put32(interface, 32, 30000);
    // No daemon yet: the card does not answer its messages.
    uint16_t refusal = 0;
    EXPECT_FALSE(cards_.Answer(port_, 0xC241, interface, refusal).has_value());
    bool refused = false;

    cards_.SetProgram("lspagent", LSPAGENT_PROGRAM);
    const auto daemon = Create("lspagent");
    ASSERT_TRUE(daemon);
    const auto created = Send(0xC241, interface);
    ASSERT_TRUE(created);
    ASSERT_GE(created->size(), 4u);
    EXPECT_EQ(Get32(*created, 0), 0u);               // the first interface
    EXPECT_FALSE(Send(0xC241, Bytes(92), &refused)); // shorter than the daemon reads
    EXPECT_TRUE(refused);
    // The daemon was told the card's root and port count.
    EXPECT_TRUE(std::filesystem::exists(cards_.CardDirectory(0, 3) / "etc" / "cardsvc.conf"));

    ASSERT_TRUE(Send(0x0831, HandleBody(*daemon)));
    EXPECT_FALSE(cards_.Answer(port_, 0xC241, interface, refusal).has_value());
    // A new daemon starts afresh.
    ASSERT_TRUE(Create("lspagent"));
    const auto again = Send(0xC241, interface);
    ASSERT_TRUE(again);
    EXPECT_EQ(Get32(*again, 0), 0u);
}

// The card runs one daemon for its ports: another port's start shares it under a handle of its
// own, and the daemon runs until the last handle that holds it is destroyed, whichever goes
// first.
TEST_F(CardProcessTest, AnotherPortsDaemonStartSharesTheCardsDaemon) {
    cards_.SetProgram("lspagent", LSPAGENT_PROGRAM);
    const std::optional<uint32_t> first = Create("lspagent");
    ASSERT_TRUE(first);
    port_.port = 2;
    const std::optional<uint32_t> second = Create("lspagent");
    ASSERT_TRUE(second);
    EXPECT_NE(*second, *first);
    EXPECT_EQ(cards_.Processes(0, 3).size(), 1u) << "one daemon process";
    const auto query = Send(0x0832, HandleBody(*second));
    ASSERT_TRUE(query);
    EXPECT_EQ((*query)[4], 1) << "the shared daemon runs";

    ASSERT_TRUE(Send(0x0831, HandleBody(*first)));
    EXPECT_EQ(cards_.Processes(0, 3).size(), 1u) << "the other port still holds it";
    EXPECT_TRUE(Send(0x0832, HandleBody(*second)));
    ASSERT_TRUE(Send(0x0831, HandleBody(*second)));
    EXPECT_TRUE(cards_.Processes(0, 3).empty());
    bool refused = false;
    EXPECT_FALSE(Send(0x0832, HandleBody(*second), &refused));
    EXPECT_TRUE(refused);
}

// A refusal carries the card's error code: a program the card does not hold, or another refusal.
TEST_F(CardProcessTest, ARefusedRequestGivesTheCardsErrorCode) {
    struct Case {
        const char* command;
        uint16_t refusal;
    };
    for (const Case& c : {Case{"lspagent", CardProcessSim::kNoSuchProgram},
                          Case{"frobnicate -x", CardProcessSim::kNoSuchProgram},
                          Case{"/opt/missing", CardProcessSim::kNoSuchProgram},
                          Case{"/../../etc/passwd", CardProcessSim::kRefused}}) {
        SCOPED_TRACE(c.command);
        EXPECT_FALSE(Create(c.command));
        EXPECT_EQ(refusal_, c.refusal);
    }
    EXPECT_FALSE(Send(0x0831, HandleBody(0x7777)));
    EXPECT_EQ(refusal_, CardProcessSim::kRefused);
}

} // namespace
} // namespace chassis_sim
