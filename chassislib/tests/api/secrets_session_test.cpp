// A whole session with every log the library keeps switched on: the command log with the
// field-by-field message dumps, and the TBX-50 controller's own logs. The session sets PPP
// passwords on a WAN card, logs in as super user (once wrongly), reads the super-user password
// back, enters the NTP client mode behind its guard text, and erases and loads the flash of a
// single-port controller behind its guard codes. Afterwards no file the session wrote holds any
// of those secrets, whether as text, as hexadecimal bytes or in the BIN encoding of a structure
// record.
#include "api/legacy_exports.h"
#include "api/port_exports.h"
#include "api/service_exports.h"
#include "api/structure_exports.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/ppp_structs.h"
#include "link/structure_transfer.h"
#include "link_test_support.h"
#include "session/call_state.h"
#include "session/link_table.h"

#include <unistd.h>

#include <cctype>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <memory>
#include <string>
#include <vector>

namespace {

namespace fs = std::filesystem;

constexpr int32_t kWanSlot = 5;

constexpr char kTbx50Chassis[] = R"(controller TBX-50CC
firmware A0050640
flash 01000000
serial 00012345
tbx50-card 2 2011 4 00000000 00000100 00BC614E Delta-360A
)";

struct Secret {
    const char* what;
    std::string text;
};

std::string Hex(const std::string& bytes, bool upper) {
    static constexpr char kUpper[] = "0123456789ABCDEF";
    static constexpr char kLower[] = "0123456789abcdef";
    const char* digits = upper ? kUpper : kLower;
    std::string out;
    for (const char c : bytes) {
        const auto byte = static_cast<uint8_t>(c);
        out += digits[byte >> 4];
        out += digits[byte & 0x0F];
    }
    return out;
}

// The BIN characters that a secret gives wherever it starts in a record: a record's data is
// encoded three bytes at a time, so for each of the three alignments the whole groups that lie
// inside the secret give characters that depend on the secret alone.
std::vector<std::string> BinForms(const std::string& secret) {
    std::vector<std::string> forms;
    for (size_t shift = 0; shift < 3; ++shift) {
        const size_t whole = (secret.size() - shift) / 3 * 3;
        std::string text(static_cast<size_t>(qvtbx::BinEncodedLength(static_cast<int32_t>(whole))),
                         '\0');
        qvtbx::BinEncode(text.data(), reinterpret_cast<const uint8_t*>(secret.data()) + shift,
                         static_cast<int32_t>(whole));
        forms.push_back(text);
    }
    return forms;
}

// Every form in which a secret could have been written.
std::vector<std::string> WrittenForms(const std::string& secret) {
    std::vector<std::string> forms = BinForms(secret);
    forms.push_back(secret);
    forms.push_back(Hex(secret, true));
    forms.push_back(Hex(secret, false));
    return forms;
}

// The first hub that the given link serves.
int32_t FirstHubOf(const qvtbx::LinkPort* link) {
    for (int32_t hub = 0; hub < 64; ++hub) {
        if (qvtbx::GetLinkForHub(hub) == link) {
            return hub;
        }
    }
    return -1;
}

class SecretsSessionTest : public ::testing::Test {
protected:
    void SetUp() override {
        directory_ = fs::temp_directory_path() / ("secrets_session_" + std::to_string(::getpid()));
        fs::create_directories(directory_);
        previous_directory_ = fs::current_path();
        // The controller logs are written beside the program's working directory.
        fs::current_path(directory_);
        StartEmulators();
        std::ofstream(directory_ / "BKPrgLib.INI")
            << "[IO Logging]\r\nType=1027\r\nFilename=" << (directory_ / "QVCMDS.LOG").string()
            << "\r\n[CM IO Logging]\r\nCMType=31\r\n[SerialPorts]\r\nCOM1=" << serial_device_
            << "\r\n";
        setenv("TBX_SYSTEM_DIR", directory_.c_str(), 1);
    }
    void TearDown() override {
        qvtbx::CloseAllLinks();
        for (auto* emulator : {&text_chassis_, &tbx50_chassis_, &single_port_}) {
            if (*emulator) {
                (*emulator)->Stop();
            }
        }
        unsetenv("TBX_SYSTEM_DIR");
        fs::current_path(previous_directory_);
        fs::remove_all(directory_);
    }

    void StartEmulators() {
        std::string error;
        chassis_sim::ChassisConfig text = chassis_sim::DefaultChassis();
        text.cards.push_back({0, kWanSlot, 'W', "Lambda-580", 0, 0});
        text_chassis_ = std::make_unique<chassis_sim::ChassisEmulator>(text);
        ASSERT_TRUE(text_chassis_->Start(0, error)) << error;

        auto tbx50 = chassis_sim::ParseChassisConfig(kTbx50Chassis, error);
        ASSERT_TRUE(tbx50.has_value()) << error;
        tbx50_chassis_ = std::make_unique<chassis_sim::ChassisEmulator>(*tbx50);
        ASSERT_TRUE(tbx50_chassis_->Start(0, error)) << error;

        chassis_sim::ChassisConfig single;
        single.controller = "QV10-001";
        single.mode_ff = "00000001";
        single.hubs = 1;
        single.slots = 1;
        single_port_ = std::make_unique<chassis_sim::ChassisEmulator>(single);
        ASSERT_TRUE(single_port_->Start(0, error)) << error;
        ASSERT_TRUE(single_port_->StartSerial(serial_device_, error)) << error;
    }

    // Every file the session left in its directory, with its content.
    std::vector<std::pair<std::string, std::string>> WrittenFiles() const {
        std::vector<std::pair<std::string, std::string>> files;
        for (const auto& entry : fs::recursive_directory_iterator(directory_)) {
            if (entry.is_regular_file() && entry.path().filename() != "BKPrgLib.INI") {
                files.emplace_back(entry.path().filename().string(),
                                   link_test::ReadWholeFile(entry.path().string()));
            }
        }
        return files;
    }

    fs::path directory_;
    fs::path previous_directory_;
    std::string serial_device_;
    std::unique_ptr<chassis_sim::ChassisEmulator> text_chassis_;
    std::unique_ptr<chassis_sim::ChassisEmulator> tbx50_chassis_;
    std::unique_ptr<chassis_sim::ChassisEmulator> single_port_;
};

TEST_F(SecretsSessionTest, NoLogOrDumpHoldsASecretOfTheSession) {
    const std::vector<Secret> secrets = {
        {"PPP password of our side", "hunter22hunter22"},
        {"PPP password of the peer", "letmein!letmein!"},
        {"super-user password", "super123"},
        {"mistyped super-user password", "Wr0ngPwd"},
        {"NTP guard text", "NTP-MODE"},
        {"flash erase guard code", "ERAS7Q10"},
        {"flash load guard code", "PROG7Q10"},
    };

    // PPP on the WAN card of a text-protocol chassis.
    ASSERT_EQ(QVSocketLink("127.0.0.1", text_chassis_->Port()), 1);
    PPPParamCfg config{};
    config.ulpppInstance = 1;
    std::memcpy(config.ucpppOurID, "operator", 8);
    std::memcpy(config.ucpppOurPW, secrets[0].text.data(), 16);
    std::memcpy(config.ucpppPeerPW, secrets[1].text.data(), 16);
    ASSERT_GE(HTSetStructure(PPP_CONFIG, 0, 0, 0, &config, sizeof config, 0, kWanSlot, 0), 0);

    // Super user and NTP on a TBX-50 chassis.
    ASSERT_EQ(QVSocketLink("127.0.0.1", tbx50_chassis_->Port()), 2);
    EXPECT_EQ(BKLoginSuperUser(secrets[3].text.c_str()), -32);
    EXPECT_EQ(BKLoginSuperUser(secrets[2].text.c_str()), 0);
    char password[9] = {};
    EXPECT_EQ(BKGetSuperUserPassword(password, FirstHubOf(qvtbx::Row(1).link.get())), 0);
    EXPECT_STREQ(password, secrets[2].text.c_str());
    EXPECT_EQ(BKNTPSetClientMode(1), 0);

    // The flash of a single-port controller.
    ASSERT_EQ(QVLink(0), 3);
    EXPECT_EQ(QVEraseFlash(1), 0);
    EXPECT_EQ(QVLoadHex(":00000001FF\r\n", 1), 0);
    ASSERT_TRUE(single_port_->SerialQv10()->FlashLoaded());
    qvtbx::CloseAllLinks();

    const auto files = WrittenFiles();
    bool saw_command_log = false, saw_controller_log = false;
    for (const auto& [name, content] : files) {
        saw_command_log |= name == "QVCMDS.LOG" && content.find("o: ") != std::string::npos;
        saw_controller_log |= name.rfind("cm", 0) == 0 && content.find("o: ") != std::string::npos;
        for (const Secret& secret : secrets) {
            for (const std::string& form : WrittenForms(secret.text)) {
                EXPECT_EQ(content.find(form), std::string::npos)
                    << secret.what << " written as \"" << form << "\" in " << name;
            }
        }
    }
    // The session was logged: the check above looked at real logs.
    EXPECT_TRUE(saw_command_log);
    EXPECT_TRUE(saw_controller_log);
}

} // namespace
