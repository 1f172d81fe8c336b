// lspagent as a real process: a test host prepares a card root, listens on the card channel,
// starts the daemon and drives a whole path road through it.
#include "cardsvc/host.h"
#include "cardsvc/wire.h"
#include "test_paths.h"

#include <gtest/gtest.h>

#include <csignal>
#include <cstdlib>
#include <fcntl.h>
#include <filesystem>
#include <fstream>
#include <spawn.h>
#include <string>
#include <sys/wait.h>
#include <vector>

extern char** environ;

namespace {

using Bytes = std::vector<std::uint8_t>;

class Builder {
public:
    explicit Builder(std::size_t size) : b_(size) {}
    Builder& U16(std::size_t off, std::uint16_t v) {
        cardsvc::wire::PutU16(b_.data() + off, v);
        return *this;
    }
    Builder& U32(std::size_t off, std::uint32_t v) {
        cardsvc::wire::PutU32(b_.data() + off, v);
        return *this;
    }
    operator Bytes() const { return b_; }

private:
    Bytes b_;
};

std::uint32_t Be32(const Bytes& b, std::size_t off) {
    return cardsvc::wire::GetU32(b.data() + off);
}

class Daemon : public ::testing::Test {
protected:
    void SetUp() override {
        std::string tmpl = (std::filesystem::temp_directory_path() / "lspprocXXXXXX").string();
        root_ = ::mkdtemp(tmpl.data());
        cardsvc::CardDescription card;
        card.portCount = 2;
        card.streamLimit = 32;
        ASSERT_TRUE(cardsvc::PrepareCardRoot(root_, card));
        host_ = std::make_unique<cardsvc::HostChannel>(cardsvc::DefaultChannelPath(root_));
        ASSERT_TRUE(host_->Listening());
    }
    void TearDown() override {
        if (pid_ > 0) {
            ::kill(pid_, SIGKILL);
            ::waitpid(pid_, nullptr, 0);
        }
        host_.reset();
        std::error_code ec;
        std::filesystem::remove_all(root_, ec);
    }

    // The daemon reaches the host through `channel`, the test host's own channel when empty.
    void Start(std::vector<std::string> args, std::string channel = {}) {
        args.insert(args.begin(), "lspagent");
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        std::vector<std::string> env = {std::string(cardsvc::wire::kRootVariable) + "=" + root_,
                                        std::string(cardsvc::wire::kChannelVariable) + "=" +
                                            (channel.empty() ? host_->Path() : channel)};
        for (char** e = environ; *e; ++e)
            env.emplace_back(*e);
        std::vector<char*> envp;
        for (auto& e : env)
            envp.push_back(e.data());
        envp.push_back(nullptr);
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        std::string err = root_ + "/stderr.txt";
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        std::string out = root_ + "/stdout.txt";
        posix_spawn_file_actions_addopen(&actions, 1, out.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0644);
        ASSERT_EQ(
            0, posix_spawn(&pid_, LSPAGENT_PROGRAM, &actions, nullptr, argv.data(), envp.data()));
        posix_spawn_file_actions_destroy(&actions);
    }

    int Wait() {
        int status = 0;
        ::waitpid(pid_, &status, 0);
        pid_ = -1;
        return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    }

    cardsvc::Answer Send(std::uint16_t type, const Bytes& payload = {}, std::uint16_t port = 0) {
        return host_->Transact(type, port, payload);
    }

    // Polls the not-complete count until it is 0; every poll is a round trip to the daemon.
    bool Complete(std::uint16_t port) {
        for (int i = 0; i < 20000; ++i) {
            auto r = Send(0xC202, {}, port);
            if (!r.delivered || r.error)
                return false;
            if (Be32(r.payload, 0) == 0)
                return true;
        }
        return false;
    }

    std::string File(const std::string& cardPath) {
        std::ifstream in(root_ + cardPath);
        return std::string(std::istreambuf_iterator<char>(in), {});
    }

    std::string root_;
    std::unique_ptr<cardsvc::HostChannel> host_;
    pid_t pid_ = -1;
};

TEST_F(Daemon, WholeRoadOfRsvpPathsThenTerminationSignal) {
    Start({"-t", root_ + "/trace.txt"});
    ASSERT_TRUE(host_->Accept(std::chrono::seconds(20)));

    // Pools: one attribute object.
    ASSERT_FALSE(Send(0xC204, Builder(4).U16(0, 4).U16(2, 2)).error);
    Bytes attr = Builder(8 + 108).U16(0, 4).U16(2, 1).U16(8, 0).U16(10, 1);
    ASSERT_FALSE(Send(0xC205, attr).error);
    // The RSVP-TE interface.
    Bytes cfg = Builder(104)
                    .U32(0, 1)
                    .U32(12, 0x0A000001)
                    .U32(16, 0x0A000002)
                    .U32(20, 0xFFFFFF00)
                    .U32(24, 8)
                    .U32(32, 30000);
    auto ifc = Send(0xC241, cfg);
    ASSERT_TRUE(ifc.delivered);
    ASSERT_FALSE(ifc.error);
    EXPECT_EQ(0u, Be32(ifc.payload, 0));
    // Two paths.
    Bytes reqs(48);
    for (int i = 0; i < 2; ++i) {
        Bytes one = Builder(24)
                        .U32(8, 0x0A010001 + static_cast<std::uint32_t>(i))
                        .U16(16, static_cast<std::uint16_t>(10 + i));
        std::copy(one.begin(), one.end(), reqs.begin() + 24 * i);
    }
    auto created = Send(0xC281, reqs);
    ASSERT_EQ(16u, created.payload.size());
    std::uint32_t h0 = Be32(created.payload, 0), h1 = Be32(created.payload, 8);
    ASSERT_FALSE(Send(0xC285, Builder(16).U32(0, h0).U16(4, 1).U16(12, 4).U16(14, 0)).error);
    // Streams 3 and 5 carry the first path's frames.
    cardsvc::StreamTable table(root_, 0);
    Bytes frame(18);
    frame[12] = 0x88;
    frame[13] = 0x47;
    frame[16] = 0x01;
    frame[17] = 0x40;
    ASSERT_TRUE(table.Write(3, frame));
    ASSERT_TRUE(table.Write(5, frame));
    ASSERT_FALSE(Send(0xC287, Builder(16).U32(0, h0).U16(4, 2).U16(12, 3).U16(14, 5)).error);

    ASSERT_FALSE(Send(0xC201, Builder(16).U32(0, 1000)).error);
    ASSERT_TRUE(Complete(0));

    auto query = Send(0xC286, Builder(16).U32(0, h0).U32(8, h1));
    ASSERT_EQ(32u, query.payload.size());
    std::uint32_t label = Be32(query.payload, 4);
    EXPECT_GE(label, 16u);
    EXPECT_EQ(4, query.payload[8]);
    EXPECT_EQ(4, query.payload[24]);
    auto labels = Send(0xC243, Builder(8).U32(4, 10));
    EXPECT_EQ(2u, Be32(labels.payload, 0));
    EXPECT_EQ(label, Be32(labels.payload, 12));
    auto counters = Send(0xC244, Builder(8));
    ASSERT_EQ(80u, counters.payload.size());
    EXPECT_EQ(2u, Be32(counters.payload, 4 * 9)); // PATH messages sent
    for (std::uint32_t stream : {3u, 5u}) {
        auto payload = table.Read(stream);
        ASSERT_TRUE(payload);
        EXPECT_EQ((label << 12) | 0x140u, Be32(*payload, 14));
    }

    ASSERT_FALSE(Send(0xC283, Builder(24).U32(0, 2).U32(4, 1000).U32(16, h0).U32(20, h1)).error);
    bool gone = false;
    for (int i = 0; i < 20000 && !gone; ++i)
        gone = Be32(Send(0xC245, Builder(8)).payload, 4) == 0;
    EXPECT_TRUE(gone);
    ASSERT_FALSE(Send(0xC242, Builder(12).U32(4, 1000)).error);

    ::kill(pid_, SIGINT);
    EXPECT_EQ(1, Wait());
    EXPECT_NE(std::string::npos, File("/trace.txt").find("mpls demon has been terminated\n"));
}

TEST_F(Daemon, FileDrivenLdpTestWritesItsResult) {
    std::ofstream(root_ + "/usr/tmp/mplsinfo.txt")
        << "MPLS Config\nx\n1,\nx\nLDP Entity Config\nCount, 1\nheader\n"
           "1,10.0.1.1,255.255.255.0,no,10.0.1.2,\n"
           "LSP Config\nCount, 1\nheader\n5,1,CR_LDP,10.3.0.1,32,0,\n";
    std::string opts = "entity\n0\n";
    for (int i = 0; i < 7; ++i)
        opts += "\nname\nNULL\n";
    std::ofstream(root_ + "/usr/tmp/ldp_opt.txt") << opts;
    Start({});
    ASSERT_TRUE(host_->Accept(std::chrono::seconds(20)));
    ASSERT_FALSE(Send(0xC246).error);
    ASSERT_FALSE(Send(0xC201, Builder(8).U32(0, 1000), 1).error);
    ASSERT_TRUE(Complete(1));
    EXPECT_EQ(0u, File("/usr/tmp/ldpresult.out").find("CR_Lsp_Id: 5 Egress:10:3:0:1 Label reply:"));
    host_->Close(); // the host going away ends the daemon
    EXPECT_EQ(1, Wait());
}

TEST_F(Daemon, UsageEndsWith255) {
    Start({"-d"});
    EXPECT_EQ(255, Wait());
    EXPECT_NE(std::string::npos,
              File("/stderr.txt").find("usage: : lspagent [-t trace_file] [-d] [-h]\n"));
}

TEST_F(Daemon, StartWithoutCardDescriptionFails) {
    std::filesystem::remove(root_ + cardsvc::wire::kCardFile);
    Start({"-t", root_ + "/trace.txt"});
    EXPECT_EQ(1, Wait());
    EXPECT_NE(std::string::npos, File("/trace.txt").find("can not init card\n"));
}

// Without options the debug mask is empty, yet a daemon that cannot start says why, once; with
// the failure class already shown on standard error the line is not doubled.
TEST_F(Daemon, StartUpFailuresReachStandardError) {
    struct Case {
        const char* what;
        std::vector<std::string> args;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"no card data", {}, {"FAILED: cannot get card data\n", "can not init card\n"}},
        {"no card data, -1", {"-1"}, {"FAILED: cannot get card data\n", "can not init card\n"}},
        {"no host channel", {}, {"Failed: ipc_create\n"}},
    };
    const std::string cardFile = root_ + cardsvc::wire::kCardFile;
    const std::string cardText = File(cardsvc::wire::kCardFile);
    // A channel name longer than a socket address can hold: no peer can ever answer there.
    const std::string noPeer = root_ + "/" + std::string(200, 'x');
    for (const auto& c : cases) {
        const bool noCard = std::string(c.what).starts_with("no card data");
        if (noCard)
            std::filesystem::remove(cardFile);
        else
            std::ofstream(cardFile) << cardText;
        Start(c.args, noCard ? std::string() : noPeer);
        EXPECT_EQ(1, Wait()) << c.what;
        const std::string err = File("/stderr.txt");
        for (const auto& line : c.lines) {
            const std::size_t at = err.find(line);
            EXPECT_NE(std::string::npos, at) << c.what << ": " << line << " in " << err;
            EXPECT_EQ(std::string::npos, err.find(line, at + 1)) << c.what << ": doubled";
        }
    }
}

} // namespace
