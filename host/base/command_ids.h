// Commands of the main frame's menu bar and tool bar that the application and the document
// handle themselves: the file commands, the run and DHCP commands, and the exports and Email
// commands of the results.
#pragma once

#include "ui/core/command_table.h"

namespace host {

// File New, Open and Save.
inline constexpr tbxui::CommandId ID_FILE_NEW = 57600;
inline constexpr tbxui::CommandId ID_FILE_OPEN = 57601;
inline constexpr tbxui::CommandId ID_FILE_SAVE = 57603;
// The DHCP commands and Stop Test.
inline constexpr tbxui::CommandId ID_DHCP_REQUEST = 33292;
inline constexpr tbxui::CommandId ID_DHCP_RELEASE = 33293;
inline constexpr tbxui::CommandId ID_DHCP_STATUS = 33296;
inline constexpr tbxui::CommandId ID_STOP_TEST = 1056;
// The set-up written as a script by the snap-in, while connected.
inline constexpr tbxui::CommandId ID_EXPORT_TO_KSC = 32830;
// The results of all tests exported as files (the FULL ones with every detail row), and the
// Email commands.
inline constexpr tbxui::CommandId ID_MAIL_HTML_TEST = 32801;
inline constexpr tbxui::CommandId ID_MAIL_HTML_ALL_TESTS = 32802;
inline constexpr tbxui::CommandId ID_MAIL_PROFILE = 32803;
inline constexpr tbxui::CommandId ID_MAIL_RAW_VIEW = 32804;
inline constexpr tbxui::CommandId ID_MAIL_RAW_ALL_TESTS = 32805;
inline constexpr tbxui::CommandId ID_MAIL_RAW_TEST = 32806;
inline constexpr tbxui::CommandId ID_EXPORT_ALL_HTML = 32795;
inline constexpr tbxui::CommandId ID_EXPORT_ALL_HTML_FULL = 32816;
inline constexpr tbxui::CommandId ID_EXPORT_ALL_CSV = 32796;
inline constexpr tbxui::CommandId ID_EXPORT_ALL_CSV_FULL = 32819;

} // namespace host
