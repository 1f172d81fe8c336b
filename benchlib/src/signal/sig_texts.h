// Texts of the ATM signalling tests: status texts by code, the application and set-up
// messages, and the cause and location texts of a failed call.
#pragma once

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace benchlib {

// The status text of `code` with `number` put in (a 1-based port, or a stream, frame or
// connection stream number); "Suspended" for 11 when the run failed. No text for codes 0 to 3,
// 30, 31 and above 39: the previous text stays.
std::optional<std::string> SigStatusText(int32_t code, int32_t number, bool runFailed);

// Messages of the start and stop actions.
inline constexpr const char* kSigCannotStart = "Application could not start [ERR=FCA].";
inline constexpr const char* kSigAlreadyStopped = "Signaling test is already stopped or stopping.";
inline constexpr const char* kSigCannotStop = "Application could not stop [ERR=443].Please report "
                                              "error to Varnholt Davodedizovize, Inc.";
inline constexpr const char* kSigCannotCompleteFormat =
    "Application could not complete Action [ = %d ].Please report error to Varnholt "
    "Davodedizovize, Inc.";

// Messages of the line and signalling set-up; %d is the 1-based port number.
inline constexpr const char* kSigDs1E1DownFormat = "DS1/E1 Line state down on #%d!";
inline constexpr const char* kSigDs3E3DownFormat = "DS3/E3 Line state down on #%d!";
inline constexpr const char* kSigSonetDownFormat = "SONET state is not established on Port #%d!";
inline constexpr const char* kSigIlmiDownFormat = "ILMI is not established on Port #%d";
inline constexpr const char* kSigSaalDownFormat = "SAAL state is not connected on Port #%d";
inline constexpr const char* kSigRestartTimeoutFormat =
    "UNI Restart Failure: Timeout on tearing down the connections on Port %d";
inline constexpr const char* kSigRestartRefusedFormat =
    "UNI Restart Failure: T316 timout on Port %d";

// Caption of the engine's message boxes.
inline constexpr const char* kSigMessageCaption = "Error";

// A text field of a per-source result entry.
using SigTextField = std::array<char, 40>;

inline constexpr int32_t kSigUnknownCauseRow = 44;
inline constexpr int32_t kSigUnknownLocationRow = 8;

// "Port %d: <cause text>" with `number` (the source entry's 0-based index); returns the row of
// the cause table, or 44 with "Port %d: Unknown error".
int32_t BenchSigFormatCause(int32_t number, uint32_t cause, SigTextField& text);
// The location text; returns its row, or 8 with "Unknown error".
int32_t BenchSigLocationText(uint32_t location, SigTextField& text);
// The same into the text fields of a per-source result entry.
int32_t BenchSigFormatCause(int32_t number, uint32_t cause, char (&text)[40]);
int32_t BenchSigLocationText(uint32_t location, char (&text)[40]);

// The report's texts of a test's topology and direction.
const char* SigTopologyText(int16_t topology);
const char* SigDirectionText(int16_t direction);

} // namespace benchlib
