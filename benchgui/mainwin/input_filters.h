// The input helpers of the program's windows: the four key filters of number and address boxes
// (a refused key locks the box and beeps), select-all on focus, the address boxes stored into a
// port record, list look-ups by item data, the system directory, the pumped wait and centring.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"

#include "ui/core/control_set.h"
#include "ui/core/dispatch.h"
#include "ui/core/form.h"
#include "ui/core/prompt.h"

#include <cstdint>
#include <string>

namespace benchgui {

bool FilterHexKey(int32_t keyCode, int32_t shift, tbxui::ControlSet& controls,
                  tbxui::ControlId box);
bool FilterIPKey(int32_t keyCode, int32_t shift, tbxui::ControlSet& controls, tbxui::ControlId box);
bool FilterDigitKey(int32_t keyCode, int32_t shift, tbxui::ControlSet& controls,
                    tbxui::ControlId box);
bool FilterDecimalKey(int32_t keyCode, int32_t shift, tbxui::ControlSet& controls,
                      tbxui::ControlId box);

void SelectAllText(tbxui::ControlSet& controls, tbxui::ControlId box);

// The address typed into the box stored into port n's record and shown again in its stored
// form; a wrong format shows "Wrong IP address format! (255.255.255.255)" (critical icon),
// keeps the record and the text, and puts the focus back into the box.
void StoreIPAddressBox(PortSetup& data, const PortInfoList& ports, tbxui::ControlSet& controls,
                       tbxui::ControlId box, int32_t portIndex, bool isSource,
                       tbxui::IPromptService& prompts);
void StoreIPXNetworkBox(PortSetup& data, tbxui::ControlSet& controls, tbxui::ControlId box,
                        int32_t portIndex, bool isSource);

bool ListHasItemData(int16_t value, const tbxui::ControlSet& controls, tbxui::ControlId list);
void RemoveListItemData(int32_t value, tbxui::ControlSet& controls, tbxui::ControlId list);

std::string GetWindowsDir();
// Returns when the seconds have passed on the pump's clock; events keep flowing meanwhile.
void WaitSeconds(tbxui::IEventPump& pump, int32_t seconds);
void CenterForm(tbxui::Form& form);

} // namespace benchgui
