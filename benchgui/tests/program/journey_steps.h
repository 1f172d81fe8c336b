// Steps that the journeys of test runs take: the first pair picked, the test configuration set to
// short runs, a run waited for with its messages answered, the results window left.
#pragma once

#include "gui_driver.h"

#include <initializer_list>
#include <string>
#include <vector>

class QDialog;

namespace benchgui::testing {

// GUI thread: the prompt on show (a message box, a file, print or input dialog).
QDialog* ShownPrompt();
// The user cancels the prompt on show (with its Cancel button when it has one).
void CancelPrompt(const GuiDriver& d);

// The pair from the chassis's first port to its second, with ">".
void PickFirstPair(const GuiDriver& d);

// In "Setup Test Configuration": 64-byte frames ("Use Custom" cleared), one trial of `seconds`
// of each test named, run at its initial rate only (the tests that step their load up to the
// maximum rate get the initial rate as their maximum), and "Offered (actual) Load" as asked;
// then OK.
void SetShortTests(const GuiDriver& d, std::initializer_list<int> tests, bool offeredLoad = false,
                   int seconds = 1);

// Waits for the run on show in the results window to end, answering each message that comes on
// the way with the button `answer` (a notice that has none with OK); the messages' texts, in
// order.
std::vector<std::string> AwaitRunEnd(const GuiDriver& d, const QString& answer);
// Leaves the results window; the question whether to save its results, when it comes, is
// answered No.
void LeaveResults(const GuiDriver& d);

} // namespace benchgui::testing
