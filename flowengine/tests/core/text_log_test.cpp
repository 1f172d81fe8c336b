// The text log writer's formats and number modes, writers without a file, the ARP failure log's
// collected lines and file, and how the engine joins its paths.
#include "core/text_log.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <unistd.h>

namespace {

using namespace RillwayApi;

class TextLogTest : public ::testing::Test {
protected:
    void SetUp() override {
        directory = std::filesystem::temp_directory_path() /
                    ("flowengine_textlog_" + std::to_string(::getpid()));
        std::filesystem::create_directories(directory);
        path = (directory / "log.txt").string();
    }
    void TearDown() override { std::filesystem::remove_all(directory); }

    static std::string Read(const std::filesystem::path& file) {
        std::ifstream in(file, std::ios::binary);
        std::stringstream text;
        text << in.rdbuf();
        return text.str();
    }
    std::string Written(const std::function<void(CTextLog&)>& write) {
        CTextLog log;
        EXPECT_TRUE(log.Open(path));
        write(log);
        log.Close();
        return Read(path);
    }

    std::filesystem::path directory;
    std::string path;
};

TEST_F(TextLogTest, FormatsOfEveryWrite) {
    const uint8_t mac[6] = {0x00, 0x1B, 0x2C, 0xA0, 0xFF, 0x05};
    const uint8_t ip[4] = {192, 168, 0, 1};
    struct Case {
        const char* name;
        std::function<void(CTextLog&)> write;
        std::string expected;
    };
    const Case cases[] = {
        {"text with line ends", [](CTextLog& l) { l.WriteText("a\nb\r\n"); }, "a\r\nb\r\r\n"},
        {"character", [](CTextLog& l) { l.WriteChar('A').WriteByte(66); }, "AB"},
        {"unsigned", [](CTextLog& l) { l.WriteUnsigned(4000000000u); }, "4000000000"},
        {"int", [](CTextLog& l) { l.WriteInt(-5); }, "-5"},
        {"double", [](CTextLog& l) { l.WriteDouble(1.5); }, "1.500000 "},
        {"negative double", [](CTextLog& l) { l.WriteDouble(-0.25); }, "-0.250000 "},
        {"u64", [](CTextLog& l) { l.WriteU64(1ull << 40); }, "1099511627776 "},
        {"mac", [&](CTextLog& l) { l.WriteMac(mac); }, "0:1b:2c:a0:ff:5"},
        {"ipv4", [&](CTextLog& l) { l.WriteIPv4(ip); }, "192.168.0.1"},
        {"hexadecimal mode",
         [](CTextLog& l) {
             l.SetNumberMode(CTextLog::kHexadecimal);
             l.WriteChar('A').WriteText(" ").WriteByte(0xAB).WriteText(" ");
             l.WriteUnsigned(0xEE6B2800u).WriteText(" ").WriteInt(-5).WriteText(" ");
             l.WriteDouble(2.0);
         },
         "41 ab ee6b2800 fffffffb 2.000000 "},
        {"mode printing no numbers",
         [](CTextLog& l) {
             l.SetNumberMode(2);
             l.WriteChar('A').WriteByte(1).WriteUnsigned(3).WriteInt(4).WriteText("t");
         },
         "t"},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(Written(c.write), c.expected) << c.name;
    }
}

TEST_F(TextLogTest, HexGroupsAreEightBytesEachWrittenBackToBack) {
    uint8_t bytes[128];
    for (int i = 0; i < 128; ++i) {
        bytes[i] = static_cast<uint8_t>(i);
    }
    const std::string hex64 = Written([&](CTextLog& l) { l.WriteHex64(bytes); });
    EXPECT_TRUE(hex64.starts_with("0:1:2:3:4:5:6:78:9:a:b:c:d:e:f10:11")) << hex64;
    EXPECT_TRUE(hex64.ends_with("38:39:3a:3b:3c:3d:3e:3f")) << hex64;
    const std::string hex128 = Written([&](CTextLog& l) { l.WriteHex128(bytes); });
    EXPECT_TRUE(hex128.ends_with("78:79:7a:7b:7c:7d:7e:7f")) << hex128;
}

TEST_F(TextLogTest, AWriterWithoutFileSwallowsWritesAndOpenReplacesTheFile) {
    CTextLog log;
    EXPECT_FALSE(log.Open(""));
    EXPECT_FALSE(log.IsOpen());
    log.WriteText("lost").WriteInt(3).WriteDouble(1.0).WriteU64(4);
    EXPECT_FALSE(log.Open((directory / "missing" / "x.txt").string()));

    ASSERT_TRUE(log.Open(path));
    log.WriteText("first");
    const std::string second = (directory / "second.txt").string();
    ASSERT_TRUE(log.Open(second));
    log.WriteText("second");
    log.Close();
    EXPECT_EQ(Read(path), "first");
    EXPECT_EQ(Read(second), "second");
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(directory),
                            std::filesystem::directory_iterator{}),
              2);
}

TEST_F(TextLogTest, ArpLogCollectsLinesAndOpensItsFileOnce) {
    ArpLog& arp = ArpLog::Instance();
    arp.Clear();
    arp.AddLine("10.0.0.1 no reply");
    arp.AddLine("10.0.0.2 no reply");
    EXPECT_EQ(arp.LineCount(), 2);
    EXPECT_EQ(arp.Text(), "10.0.0.1 no reply\n10.0.0.2 no reply\n");

    CTextLog writer;
    arp.Open(writer, (directory.string() + "/"));
    EXPECT_TRUE(arp.IsOpen());
    writer.WriteText(arp.Text());
    arp.Clear();
    EXPECT_EQ(arp.LineCount(), 0);
    EXPECT_TRUE(arp.Text().empty());
    // An open writer stays on its file.
    arp.Open(writer, (directory / "elsewhere").string());
    writer.WriteText("more\n");
    arp.Close(writer);
    EXPECT_FALSE(arp.IsOpen());
    EXPECT_FALSE(writer.IsOpen());
    EXPECT_EQ(Read(directory / "ArpLog.txt"), "10.0.0.1 no reply\r\n10.0.0.2 no reply\r\nmore\r\n");
}

TEST_F(TextLogTest, ArpLogWithoutResultsDirectoryGoesToTheCurrentDirectory) {
    const std::filesystem::path previous = std::filesystem::current_path();
    std::filesystem::current_path(directory);
    CTextLog writer;
    ArpLog::Instance().Open(writer, "");
    ArpLog::Instance().Close(writer);
    std::filesystem::current_path(previous);
    EXPECT_TRUE(std::filesystem::exists(directory / "ArpLog.txt"));
}

TEST(EnginePathTest, JoinsWithOneSeparator) {
    EXPECT_EQ(JoinEnginePath("", "MsgLog.txt"), "MsgLog.txt");
    EXPECT_EQ(JoinEnginePath("/r", "MsgLog.txt"), "/r/MsgLog.txt");
    EXPECT_EQ(JoinEnginePath("/r/", "MsgLog.txt"), "/r/MsgLog.txt");
    EXPECT_EQ(JoinEnginePath("C:\\r\\", "MsgLog.txt"), "C:\\r\\MsgLog.txt");
}

} // namespace
