#include "journey_steps.h"

#include "journey_chassis.h"
#include "test_paths.h"

#include <QAction>
#include <QApplication>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>
#include <QMessageBox>
#include <QPointer>
#include <QStringList>

#include <algorithm>
#include <cstdlib>
#include <memory>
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

void AddAndConnect(Driver& user, uint16_t port) {
    AddChassisConnection(user, port);
    Connect(user);
}

void QuitUnsaved(Driver& user) {
    user.chooseMenuEntry({"File", "Exit"});
    user.answerMessageBox(QStringLiteral("No"));
}

void QuitAnsweringNo(Driver& user) {
    user.chooseMenuEntry({"File", "Exit"});
    try {
        for (;;) {
            user.answerMessageBox(QStringLiteral("No"));
        }
    } catch (const StepFailed&) { // the program has ended: no question is left
    }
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

namespace {
const std::vector<QString> kRunEndTexts = {
    "Test Completed Successfully.", "Test Aborted at User's Request", "Test Aborted due to Error!",
    "Test Completed with Warning(s)"};

// On the program's thread: the main menu's entry as its opened menu shows it, none when the
// main window or the entry is not there.
QAction* MainMenuEntry(const QString& menuText, const QString& entryText) {
    const auto plain = [](QString text) { return text.remove('&').section('\t', 0, 0); };
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        auto* main = qobject_cast<QMainWindow*>(widget);
        if (main == nullptr || !main->isVisible()) {
            continue;
        }
        for (QAction* top : main->menuBar()->actions()) {
            if (top->menu() == nullptr || plain(top->text()) != menuText) {
                continue;
            }
            Q_EMIT top->menu()->aboutToShow(); // as when opened
            for (QAction* entry : top->menu()->actions()) {
                if (plain(entry->text()) == entryText) {
                    return entry;
                }
            }
        }
    }
    return nullptr;
}

bool ShowsRunEnd() {
    for (QWidget* widget : QApplication::allWidgets()) {
        const auto* label = qobject_cast<QLabel*>(widget);
        if (label != nullptr && label->objectName() == kStatusMessage.control &&
            std::find(kRunEndTexts.begin(), kRunEndTexts.end(), label->text()) !=
                kRunEndTexts.end()) {
            return true;
        }
    }
    return false;
}
} // namespace

QString RunTest(Driver& user, const QString& entry) {
    user.chooseMenuEntry({"Run", entry});
    return user.waitForOneOf(kStatusMessage, kRunEndTexts);
}

QString RunTestAgain(Driver& user, const QString& entry, QString* question) {
    user.chooseMenuEntry({"Run", entry});
    const QString asked = user.answerMessageBox(QStringLiteral("Yes"));
    if (question != nullptr) {
        *question = asked;
    }
    // The run starts as the question closes, before the program reads another step.
    user.waitUntil(QStringLiteral("the run's end (Run > Stop Test greyed)"), [] {
        const QAction* stop = MainMenuEntry(QStringLiteral("Run"), QStringLiteral("Stop Test"));
        return stop != nullptr && !stop->isEnabled();
    });
    return user.waitForOneOf(kStatusMessage, kRunEndTexts);
}

bool MenuEntryChecked(Driver& user, const QString& menu, const QString& entry) {
    bool checked = false;
    user.waitUntil(menu + " > " + entry, [&checked, menu, entry] {
        const QAction* action = MainMenuEntry(menu, entry);
        checked = action != nullptr && action->isChecked();
        return action != nullptr;
    });
    return checked;
}

RunEnd RunTestAnswering(Driver& user, const QString& entry, const std::vector<QString>& answers) {
    user.chooseMenuEntry({"Run", entry});
    RunEnd end;
    // The box last answered, on the program's thread: it stays shown a moment after its answer.
    auto answered = std::make_shared<QPointer<QMessageBox>>();
    for (;;) {
        bool asks = false;
        user.waitUntil(QStringLiteral("the run's end or a message"), [answered, &asks] {
            QMessageBox* box = shownMessageBox();
            asks = box != nullptr && box != answered->data();
            if (asks) {
                *answered = box;
            }
            return asks || ShowsRunEnd();
        });
        if (!asks) {
            break;
        }
        end.messages.push_back(user.answerMessageBox(answers));
    }
    end.status = user.waitForOneOf(kStatusMessage, kRunEndTexts);
    return end;
}

bool WriteDemoProfile(const std::filesystem::path& profile) {
    const std::string command = std::string(DEMO_PROFILE_PROGRAM) + " " +
                                EmulatedChassis::ChassisPath("flowtest.chassis") + " " +
                                JOURNEY_LIBRARY_DIR + "/Wickmere.so " + JOURNEY_PROGRAM_DIR +
                                "/Rillway.mdb " + profile.string() + " > /dev/null";
    return std::system(command.c_str()) == 0;
}

} // namespace journey
