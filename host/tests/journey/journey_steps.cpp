#include "journey_steps.h"

#include "journey_chassis.h"
#include "test_paths.h"

#include <QStringList>

#include <cstdlib>
#include <string>

namespace journey {

namespace {
constexpr const char* kConnections = "Setup Tarnbox Connections";
constexpr const char* kIpConnection = "IP Connection";
// The file dialogs' name field (Qt's own).
constexpr const char* kFileName = "fileNameEdit";
} // namespace

void AddChassisConnection(Driver& user, uint16_t port, const QString& name) {
    user.chooseMenuEntry({"Setup", "Chassis Connections..."});
    user.click({kConnections, "Add IP..."});
    user.typeInto({kIpConnection, "ctl1020"}, "127.0.0.1");
    user.typeInto({kIpConnection, "ctl1021"}, QString::number(port));
    user.typeInto({kIpConnection, "ctl1012"}, name);
    user.click({kIpConnection, "OK"});
    user.waitWindowGone(kIpConnection);
    user.click({kConnections, "OK"});
    user.waitWindowGone(kConnections);
}

void Connect(Driver& user, int links) {
    user.chooseMenuEntry({"Action", "Connect"});
    user.waitForText(kConnectionCount, QStringLiteral("Connections = %1").arg(links));
}

namespace {
void ChooseFile(Driver& user, std::initializer_list<QString> command,
                const std::filesystem::path& file) {
    user.chooseMenuEntry(command);
    user.typeInto({{}, kFileName}, QString::fromStdString(file.string()));
    user.key({{}, kFileName}, Qt::Key_Return);
    user.waitForCommandEnd(QStringList(command).join(QStringLiteral(" > ")));
}
} // namespace

void OpenProfile(Driver& user, const std::filesystem::path& profile) {
    ChooseFile(user, {"File", "Open..."}, profile);
}

void SaveProfileAs(Driver& user, const std::filesystem::path& profile) {
    ChooseFile(user, {"File", "Save As..."}, profile);
}

void ConnectAndOpen(Driver& user, uint16_t port, const std::filesystem::path& profile) {
    AddChassisConnection(user, port);
    Connect(user);
    OpenProfile(user, profile);
}

QString RunTest(Driver& user, const QString& entry) {
    user.chooseMenuEntry({"Run", entry});
    return user.waitForOneOf(kStatusMessage,
                             {"Test Completed Successfully.", "Test Aborted at User's Request",
                              "Test Aborted due to Error!", "Test Completed with Warning(s)"});
}

bool WriteDemoProfile(const std::filesystem::path& profile) {
    const std::string command = std::string(DEMO_PROFILE_PROGRAM) + " " +
                                EmulatedChassis::ChassisPath("flowtest.chassis") + " " +
                                JOURNEY_LIBRARY_DIR + "/Wickmere.so " + JOURNEY_PROGRAM_DIR +
                                "/Rillway.mdb " + profile.string() + " > /dev/null";
    return std::system(command.c_str()) == 0;
}

} // namespace journey
