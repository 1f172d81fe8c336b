// Processes and files of a processor card against the emulator, whose card runs real processes
// in a directory of its own: files go to the card in pieces of 102400 bytes and come back in
// pieces of 10240, a listing gives a file's size, and the daemon client follows the daemon.
#include "base/byte_order.h"
#include "cards/processor/card_processor_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "chassis_emulator.h"
#include "link_test_support.h"
#include "msglink/message_link_port.h"
#include "tbx50_session.h"
#include "test_paths.h"

#include <gtest/gtest.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <random>
#include <string>
#include <vector>

namespace {

using namespace qvtbx;
using link_test::ReadWholeFile;
namespace fs = std::filesystem;

constexpr int32_t kSlot = 2;

class CardProcessorTransferTest : public tbx50_test::SessionTest {
protected:
    void SetUp() override {
        ASSERT_NO_FATAL_FAILURE(OpenSession(tbx50_test::kWiredChassis));
        driver_ = std::make_unique<CardProcessorDriver>(
            0, kSlot, link.get(), link->Cards().FindCard(0, kSlot)->GetModelCode());
        host_ = fs::temp_directory_path() / ("tbx-transfer-" + std::to_string(getpid()));
        fs::create_directories(host_);
        seen_ = emulator->Tbx50().Requests().size();
    }
    void TearDown() override {
        driver_.reset();
        SessionTest::TearDown();
        fs::remove_all(host_);
    }

    struct Request {
        uint32_t total; // the whole message's data length
        std::vector<uint8_t> body;
    };
    // The file and process messages the card received since the last call, by their first
    // pieces (the link sends long messages in several): the code, the whole length and the
    // first piece's data.
    std::vector<Request> Received(uint16_t code) {
        std::vector<Request> found;
        const auto requests = emulator->Tbx50().Requests();
        for (size_t i = seen_; i < requests.size(); ++i) {
            if (ReadU16BE(requests[i].data(), 20) == code &&
                ReadU32BE(requests[i].data(), 30) == 0) {
                found.push_back(
                    {ReadU32BE(requests[i].data(), 26),
                     std::vector<uint8_t>(requests[i].begin() + 34, requests[i].end())});
            }
        }
        return found;
    }
    void Forget() { seen_ = emulator->Tbx50().Requests().size(); }

    std::string HostFile(const std::string& name, size_t size) {
        std::vector<char> bytes(size);
        std::mt19937 random(static_cast<uint32_t>(size));
        for (char& byte : bytes) {
            byte = static_cast<char>(random());
        }
        const fs::path path = host_ / name;
        std::ofstream(path, std::ios::binary)
            .write(bytes.data(), static_cast<std::streamsize>(size));
        return path.string();
    }
    fs::path CardFile(const std::string& card_path) {
        return *emulator->Tbx50().CardProcesses().HostPath(0, kSlot, card_path);
    }

    int32_t Download(const std::string& host, const std::string& card, int32_t size = 512) {
        BKFileTransferStructure transfer{};
        std::strncpy(transfer.szSourcePathName, host.c_str(), sizeof transfer.szSourcePathName - 1);
        std::strncpy(transfer.szDestPathName, card.c_str(), sizeof transfer.szDestPathName - 1);
        return driver_->SetStructure(BK_DOWNLOAD_FILE, 0, 0, 0, &transfer, size, 1);
    }
    int32_t Upload(const std::string& card, const std::string& host) {
        BKFileTransferStructure transfer{};
        std::strncpy(transfer.szSourcePathName, card.c_str(), sizeof transfer.szSourcePathName - 1);
        std::strncpy(transfer.szDestPathName, host.c_str(), sizeof transfer.szDestPathName - 1);
        return driver_->GetStructure(BK_UPLOAD_FILE, 0, 0, 0, &transfer, sizeof transfer, 1);
    }

    std::unique_ptr<CardProcessorDriver> driver_;
    fs::path host_;
    size_t seen_ = 0;
};

TEST_F(CardProcessorTransferTest, AFileGoesToTheCardInPiecesAndComesBackIdentical) {
    const std::string original = HostFile("image.bin", 250000);
    ASSERT_GE(Download(original, "/opt/image.bin"), 0);
    const auto pieces = Received(0x0808);
    ASSERT_EQ(pieces.size(), 3u);
    const uint32_t lengths[] = {102400, 102400, 45200};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(pieces[i].body.data())),
                  "/opt/image.bin");
        EXPECT_EQ(ReadU32BE(pieces[i].body.data(), 128), lengths[i]);
        EXPECT_EQ(ReadU32BE(pieces[i].body.data(), 132), i == 0 ? 0u : 1u);
        EXPECT_EQ(pieces[i].total, 268 + lengths[i]);
    }
    EXPECT_EQ(ReadWholeFile(CardFile("/opt/image.bin").string()), ReadWholeFile(original));

    // Back again: a listing gives the size, then pieces of 10240 bytes at growing offsets.
    Forget();
    const std::string copy = (host_ / "copy.bin").string();
    EXPECT_EQ(Upload("/opt/image.bin", copy), static_cast<int32_t>(250000 % 10240));
    EXPECT_EQ(ReadWholeFile(copy), ReadWholeFile(original));
    const auto listing = Received(0x0830);
    ASSERT_EQ(listing.size(), 1u);
    EXPECT_STREQ(reinterpret_cast<const char*>(listing[0].body.data() + 64),
                 "ls -la /opt/image.bin");
    EXPECT_EQ(Received(0x0831).size(), 1u) << "the listing process is stopped";
    const auto requests = Received(0x0809);
    ASSERT_EQ(requests.size(), 25u);
    EXPECT_EQ(ReadU32BE(requests[1].body.data(), 132), 10240u);
    EXPECT_EQ(ReadU32BE(requests[24].body.data(), 132), 245760u);
    EXPECT_EQ(ReadU32BE(requests[24].body.data(), 136), 4240u);
    EXPECT_TRUE(emulator->Tbx50().CardProcesses().Processes(0, kSlot).empty());
}

TEST_F(CardProcessorTransferTest, DownloadEdges) {
    // Exactly one piece: one message, whose result the call answers.
    EXPECT_GE(Download(HostFile("one.bin", 102400), "one.bin"), 0);
    EXPECT_EQ(Received(0x0808).size(), 1u);
    EXPECT_TRUE(fs::exists(CardFile("/opt/one.bin")));
    Forget();
    // Nothing to send: an empty or missing file answers -1; a record of another size answers 0;
    // an empty card path -5.
    EXPECT_EQ(Download(HostFile("empty.bin", 0), "/opt/empty.bin"), -1);
    EXPECT_EQ(Download((host_ / "missing").string(), "/opt/x"), -1);
    EXPECT_EQ(Download(HostFile("a.bin", 10), "/opt/a.bin", 511), 0);
    EXPECT_EQ(Download(HostFile("a.bin", 10), ""), -5);
    EXPECT_EQ(Download(HostFile("a.bin", 10), "/../etc/a"), -5);
    EXPECT_TRUE(Received(0x0808).empty());
}

TEST_F(CardProcessorTransferTest, SystemPathsNeedTheSuperUser) {
    const std::string file = HostFile("tool", 1000);
    // However the path is written, a destination under /usr/ is checked.
    for (const char* path : {"/usr/bin/tool", "//usr//bin/tool", "/opt/../usr/bin/tool"}) {
        EXPECT_EQ(Download(file, path), -5) << path;
    }
    EXPECT_TRUE(Received(0x0808).empty());

    ASSERT_EQ(link->LoginSuperUser(reinterpret_cast<const uint8_t*>("super123")), 0);
    ASSERT_GE(Download(file, "/opt/../usr/bin/tool"), 0);
    const auto pieces = Received(0x0808);
    ASSERT_EQ(pieces.size(), 1u);
    EXPECT_EQ(ReadU32BE(pieces[0].body.data(), 132), 2u);
    EXPECT_EQ(std::string(reinterpret_cast<const char*>(pieces[0].body.data())), "/usr/bin/tool");
    EXPECT_EQ(ReadWholeFile(CardFile("/usr/bin/tool").string()), ReadWholeFile(file));
}

TEST_F(CardProcessorTransferTest, UploadEdges) {
    std::ofstream(CardFile("/opt/log.txt"), std::ios::binary) << std::string(25000, 'L');
    // A relative name is listed behind /opt/ but travels as the caller gave it.
    const std::string copy = (host_ / "log.txt").string();
    EXPECT_EQ(Upload("log.txt", copy), 4520);
    const auto requests = Received(0x0809);
    ASSERT_EQ(requests.size(), 3u);
    const uint32_t offsets[] = {0, 10240, 20480};
    const uint32_t lengths[] = {10240, 10240, 4520};
    for (size_t i = 0; i < 3; ++i) {
        EXPECT_EQ(std::string(reinterpret_cast<const char*>(requests[i].body.data())), "log.txt");
        EXPECT_EQ(ReadU32BE(requests[i].body.data(), 132), offsets[i]);
        EXPECT_EQ(ReadU32BE(requests[i].body.data(), 136), lengths[i]);
    }
    EXPECT_EQ(fs::file_size(copy), 25000u);
    Forget();

    // No such file on the card: its listing line has no size, so nothing is asked for.
    EXPECT_EQ(Upload("/opt/none.txt", copy), -5);
    EXPECT_TRUE(Received(0x0809).empty());
    // A host file that cannot be created fails before the card is asked anything.
    Forget();
    EXPECT_EQ(Upload("/opt/log.txt", (host_ / "no-dir" / "x").string()), -36);
    EXPECT_TRUE(Received(0x0830).empty());
    EXPECT_EQ(Upload("", copy), -5);
    // A card that counts more bytes than were asked for fails the copy.
    emulator->Tbx50().SetFault(0x0809, chassis_sim::ReplyFault::Corrupt);
    EXPECT_EQ(Upload("/opt/log.txt", copy), -36);
}

TEST_F(CardProcessorTransferTest, ProcessHelpersAndSafeListings) {
    uint32_t handle = 0;
    ASSERT_GE(driver_->CreateSubprocess("-rw-r--r-- 1 root root 12345 Dec 17 03:50 file", "echo",
                                        &handle),
              0);
    uint32_t size = 0;
    ASSERT_GE(driver_->ReadSubprocess(handle, &size), 0);
    EXPECT_EQ(size, 12345u);
    ASSERT_GE(driver_->DestroySubprocess(handle), 0);
    // Fewer than nine fields give no size.
    ASSERT_GE(driver_->CreateSubprocess("a b c", "echo", &handle), 0);
    ASSERT_GE(driver_->ReadSubprocess(handle, &size), 0);
    EXPECT_EQ(size, 0u);
    ASSERT_GE(driver_->DestroySubprocess(handle), 0);

    std::ofstream(CardFile("/opt/sized.bin"), std::ios::binary) << std::string(777, 's');
    EXPECT_GE(driver_->GetRemoteFileSize("sized.bin", &size), 0);
    EXPECT_EQ(size, 777u);
    // A path that a card's shell could read as more than a path is not listed.
    Forget();
    for (const char* path : {"/opt/a;reboot", "/opt/a b", "$(reboot)", "/opt/`x`", "a|b"}) {
        EXPECT_EQ(driver_->GetRemoteFileSize(path, &size), -5) << path;
    }
    EXPECT_TRUE(Received(0x0830).empty());
    EXPECT_TRUE(emulator->Tbx50().CardProcesses().Processes(0, kSlot).empty());
}

TEST_F(CardProcessorTransferTest, TheDaemonStartedOnTheCardAnswersTheMplsRequests) {
    emulator->Tbx50().CardProcesses().SetProgram("lspagent", LSPAGENT_PROGRAM);
    BKCreateSubprocess create{};
    create.uiModuleID = 0xC200;
    create.ulSharedMemKey = 0x11111111;
    std::strcpy(reinterpret_cast<char*>(create.ucCommand), "lspagent");
    ASSERT_EQ(driver_->SetStructure(BK_CREATE_SUBPROCESS, 0, 0, 0, &create, sizeof create, 0),
              1096);
    ASSERT_TRUE(driver_->LspClient().DaemonStarted());

    MPLSRoutingDomain domain{};
    std::memcpy(domain.ucLocalIPAddress, "\x0A\x00\x00\x01", 4);
    std::memcpy(domain.ucPeerIPAddress, "\x0A\x00\x00\x02", 4);
    std::memcpy(domain.ucLocalNetMask, "\xFF\xFF\xFF\x00", 4);
    domain.ulMaxLSPRequest = 8;
    domain.ulMeanRefreshInterval = 30000;
    domain.ulRoutingDomainIndex = 99;
    ASSERT_GE(driver_->SetStructure(MPLS_ROUTING_DOMAIN_CREATE, 0, 0, 0, &domain, sizeof domain, 0),
              0);
    EXPECT_EQ(domain.ulRoutingDomainIndex, 0u);

    MPLSLSP lsps[2]{};
    for (uint16_t i = 0; i < 2; ++i) {
        std::memcpy(lsps[i].ucEgressIP, "\x0A\x01\x00\x01", 4);
        lsps[i].ucEgressIP[3] = static_cast<uint8_t>(1 + i);
        lsps[i].uiTunnelID = static_cast<uint16_t>(10 + i);
    }
    ASSERT_GE(driver_->SetStructure(MPLS_LSP_CREATE, 0, 0, 0, lsps, sizeof lsps, 0), 0);
    EXPECT_EQ(lsps[1].ulLSPIndex, 1u);

    MPLSStart start{};
    start.ulPacketRate = 1000;
    ASSERT_GE(driver_->SetStructure(MPLS_START, 0, 0, 0, &start, sizeof start, 0), 0);
    // Every poll is one round trip to the daemon, which signals the paths with its peer.
    uint32_t pending = 1;
    for (int i = 0; i < 20000 && pending != 0; ++i) {
        ASSERT_EQ(driver_->GetStructure(MPLS_LSP_NOT_COMPLETE, 0, 0, 0, &pending, 4, 0), 4);
    }
    ASSERT_EQ(pending, 0u);

    uint32_t labels[2 * 2] = {};
    ASSERT_EQ(driver_->GetStructure(MPLS_LABEL_DATA_INFO, 0, 0, 0, labels, sizeof labels, 0), 16);
    EXPECT_EQ(labels[0], 0u); // the LSP index of the daemon's handle
    EXPECT_EQ(labels[2], 1u);
    EXPECT_GE(labels[1], 16u); // labels below 16 are reserved
    EXPECT_GE(labels[3], 16u);

    // Stopping the daemon resets the client: a new daemon numbers from 0 again.
    uint32_t handle = create.ulSubprocessHandle;
    ASSERT_GE(driver_->SetStructure(BK_DESTROY_SUBPROCESS, 0, 0, 0, &handle, 4, 0), 0);
    EXPECT_FALSE(driver_->LspClient().DaemonStarted());
    EXPECT_EQ(driver_->LspClient().TableCount(LspAgentClient::kLsps, 0), 0);
}

} // namespace
