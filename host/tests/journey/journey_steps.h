// Steps of a user's journey that many journeys share, each only through the windows.
#pragma once

#include "journey.h"

#include <cstdint>
#include <filesystem>
#include <vector>

namespace journey {

// The status bar's panes: the message pane (status texts such as a run's end) and the pane
// that counts the chassis links.
inline const Place kStatusMessage{{}, QStringLiteral("panel0")};
inline const Place kConnectionCount{{}, QStringLiteral("panel1")};

// Setup > Chassis Connections..., "Add IP..." with 127.0.0.1, the port and the name, OK in both
// dialogs.
void AddChassisConnection(Driver& user, uint16_t port, const QString& name = "Emulator");
// Action > Connect, answered by the status bar's "Connections = <links>".
void Connect(Driver& user, int links = 1);
// The chassis on this port added in the connection dialog and connected.
void AddAndConnect(Driver& user, uint16_t port);
// File > Exit, and No to the question whether to save the profile a journey changed.
void QuitUnsaved(Driver& user);
// File > Exit, and No to every question it asks (none, or several) until the program has ended.
void QuitAnsweringNo(Driver& user);
// File > Open... with the path typed into the file dialog, until the open has ended.
void OpenProfile(Driver& user, const std::filesystem::path& profile);
// The chassis at the port added and connected, then the profile opened.
void ConnectAndOpen(Driver& user, uint16_t port, const std::filesystem::path& profile);
// File > Save As... with the path typed into the file dialog, until the save has ended.
void SaveProfileAs(Driver& user, const std::filesystem::path& profile);
// Runs the Run menu's test entry (for instance "3 Frame Loss") and waits for the run's end
// text in the status bar; answers it.
QString RunTest(Driver& user, const QString& entry);
// The same for a run that may ask something on its way (an error stops a run at a question):
// each message box shown before the run's end is noted and answered with the first of the
// answers that it offers.
struct RunEnd {
    QString status;
    std::vector<QString> messages;
};
RunEnd RunTestAnswering(Driver& user, const QString& entry, const std::vector<QString>& answers);

// Runs the test entry once more over the results of an earlier run: answers "Yes" to the
// question it asks ("Overwrite current results?", given back in `question`), waits until the run
// has ended (the Run menu's "Stop Test" greyed again) and answers the status bar's end text.
QString RunTestAgain(Driver& user, const QString& entry, QString* question = nullptr);
// Whether the main menu's entry shows its check, as when its menu is opened.
bool MenuEntryChecked(Driver& user, const QString& menu, const QString& entry);

// Writes the demo profile the main job makes (flows F1 and F2 in group G1 on slot 0 ports 2 and 3
// of the flow-test chassis, 64-byte frames at 50, 75 and 100 %) to this path; false when the
// program that makes it failed.
bool WriteDemoProfile(const std::filesystem::path& profile);

} // namespace journey
