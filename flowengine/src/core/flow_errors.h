// Errors, status and stop: everything the engine tells its caller goes through the status and the
// error callback. Also the stop exceptions that unwind a running export, the frame in which every
// chassis library call is tried and reported, and the texts of the library's result codes.
#pragma once

#include "core/api_flag.h"
#include "core/time_source.h"
#include "flowengine/flow_status_records.h"

#include <cstdint>
#include <sstream>
#include <string>
#include <string_view>

namespace RillwayApi {

// Error codes: the code names the kind of failure, the text carries the detail.
enum FlowErrorCode : int32_t {
    kErrorChassisCall = -500, // a chassis library call failed after its retries
    kErrorOutOfRange = -501,  // a value or path out of its range
    kErrorInternal = -502,    // internal error
    kErrorResultCollection = -503,
    kErrorConfiguration = -504, // configuration not supported or inconsistent
    kErrorLimit = -505,         // count limits and unsupported modes
    kErrorProtocol = -506,      // BGP proxy, DHCP
    kErrorWarning = -507,       // chassis, BGP session and MPLS path warnings
    kErrorUnknownType = -508,   // unknown type codes
    kErrorNoChassis = -509,
    kErrorMemory = -510,
};

// Severities: 1 and 2 errors, 4 and 5 warnings, 6 questions.
enum FlowSeverity : int32_t {
    kSeverityError = 1,
    kSeverityError2 = 2,
    kSeverityWarning4 = 4,
    kSeverityWarning = 5,
    kSeverityQuestion = 6,
};
// Severities from this one on take the preset answer unless the ask-always flag is set.
inline constexpr int32_t kFirstPresetSeverity = 4;

// Answers of the error callback.
inline constexpr int32_t kAnswerAbort = -2;
inline constexpr int32_t kAnswerRetry = -1;
inline constexpr int32_t kAnswerIgnore = 1;

// Status codes.
enum FlowStatusCode : int32_t {
    kStatusIteration = 1,
    kStatusText = 2,
    kStatusReceivePortData = 4,
    kStatusCompleteWithErrors = 5,
    kStatusStrayStreams = 6,
    kStatusRunStart = 7,
    kStatusSetupDone = 8,
    kStatusTransmit9 = 9,
    kStatusThroughput = 10,
    kStatusPortErrors = 11,
    kStatusTransmit12 = 12,
    kStatusStrayRows = 13,
    kStatusQosTracker = 15,
    kStatusDhcp = 16,
};

// PostStatusText formats at most this many characters.
inline constexpr int kStatusTextFormatSize = 400;

// ----- status -----
FlowStatusRecord& StatusRecord();
void SetStatusCallback(FlowStatusCallback callback);
FlowStatusCallback StatusCallback();
// The callback's second argument; set by a Part before it posts a result code.
void SetStatusAttachment(void* attachment);
// Hands the status record to the callback (nothing when none is set); an answer of zero or less
// requests a stop; then clears the record but for the caller context.
void PostFlowStatus();
// Formats a message (at most 399 characters), logs it to the message log and posts it as code 2.
void PostStatusText(const char* format, ...) __attribute__((format(printf, 1, 2)));
// Copies text (bounded) into the status record with the given code and posts it.
void PostStatusMessage(int32_t code, std::string_view text);

// ----- errors -----
FlowErrorRecord& ErrorRecord();
void SetErrorCallback(FlowErrorCallback callback);
FlowErrorCallback ErrorCallback();
void SetAskAlways(bool askAlways);
bool AskAlways();
// -2 stays -2; any other value gives 1.
void SetPresetAnswer(int32_t answer);
int32_t PresetAnswer();
int32_t ErrorCount();
void ClearErrorCount();
// Copies the caller's context into the status and the error record.
void SetCallerContext(uintptr_t context);
// Back to the state at load: default error callback, ask always, preset -2, no status callback,
// no attachment, both records cleared, error count 0 (for tests).
void ResetErrorAndStatusState();

// Reports an error and returns the answer; with throwOnAbort an abort answer throws CStopOnError.
int32_t RaiseFlowError(std::string_view text, int32_t severity, int32_t code, bool throwOnAbort);
// RaiseFlowError on the collected text, with throw.
int32_t RaiseStreamError(const std::ostringstream& text, int32_t severity, int32_t code);
void RaiseStreamErrorNoResult(const std::ostringstream& text, int32_t severity, int32_t code);
// Code -504, severity 6.
int32_t RaiseConfigError(const std::ostringstream& text);
// The answer for the current error record (callback or preset); -2 requests a stop.
int32_t AskErrorCallback();
// The initial error callback: a message box through the prompt service.
int32_t DefaultErrorCallback(FlowErrorRecord* record);

// Text of a chassis library result code; an unknown code gives the first row's text.
const char* ChassisErrorText(int32_t result);
// The error text of a failed chassis call: "Function Name: <call>, \n Error: <error>". A call
// that failed because the chassis answered an error names the chassis's own error by its name or
// text and its code: a card's or controller's error reply to the call (-33, -32) by the first
// error of the link's last error list; an error the library holds (-42) by the first queued one,
// with the command it answered and its hub, slot and port (it stays queued for the error list
// dump). Any other result is named by ChassisErrorText.
std::string ChassisCallFailureText(const char* callText, int32_t result);
// Reports every entry of the chassis library's queued error list as a -507 warning.
void DumpChassisErrorLog();

// ----- stop exceptions -----
class CStop {
public:
    virtual ~CStop() = default;
    // Every catcher calls it.
    virtual void Report() const = 0;
    // Common handling of a caught stop: collects outstanding replies, posts the message as
    // status 1, logs it to the test log and stops the current test.
    static void Report(std::string_view message);
};

class CStopOnError : public CStop {
public:
    using CStop::Report;
    void Report() const override; // "Test is stopped on error"
};

class CStopByUser : public CStop {
public:
    using CStop::Report;
    void Report() const override; // "Test is stopped by user"
};

// Hook by which CStop::Report stops the current test; set by the engine's exports.
using StopCurrentTestHook = void (*)();
// Returns the hook it replaces.
StopCurrentTestHook SetStopCurrentTestHook(StopCurrentTestHook hook);

// ----- chassis call frame -----
inline constexpr int kChassisCallTries = 3;
inline constexpr uint32_t kChassisRetryDelayMs = 200;
inline constexpr int32_t kChassisErrorPending = -42;
// A card's, and a controller's, error reply to the call itself.
inline constexpr int32_t kCardErrorReply = -33;
inline constexpr int32_t kControllerErrorReply = -32;
// What the frame returns when a stop request kept it from making the call at all.
inline constexpr int32_t kChassisCallNotMade = -1;

namespace detail {
// One failed round of a chassis call: raises -500 and dumps the error list on -42. Returns
// true when the frame should leave with the failed result (ignore answer).
bool ReportFailedChassisCall(const char* callText, int32_t result);
// The same without throw: true when the answer asks for the call again (retry).
bool RetryFailedChassisCall(const char* callText, int32_t result);
void ResetStatusState();
void ResetErrorState();
} // namespace detail

// Runs a chassis library call in the frame: up to 3 tries 200 ms apart; then error -500 with the
// call's source text; ignore leaves with the failed result, any other non-abort answer tries
// again; a stop request leaves at once.
template <typename Call> int32_t ChassisCall(const char* callText, Call&& call) {
    int32_t result = kChassisCallNotMade;
    while (!StopRequested()) {
        for (int attempt = 1; attempt <= kChassisCallTries; ++attempt) {
            result = call();
            if (result >= 0) {
                return result;
            }
            if (attempt < kChassisCallTries) {
                SleepMs(kChassisRetryDelayMs);
            }
        }
        if (detail::ReportFailedChassisCall(callText, result)) {
            return result;
        }
    }
    return result;
}

// The frame's variant for calls that must run to their end (leaves, switching features off): the
// failure is raised without throw, only a retry answer repeats the call, and the stop request is
// not looked at.
template <typename Call> int32_t ChassisCallToEnd(const char* callText, Call&& call) {
    for (;;) {
        int32_t result = 0;
        for (int attempt = 1; attempt <= kChassisCallTries; ++attempt) {
            result = call();
            if (result >= 0) {
                return result;
            }
            if (attempt < kChassisCallTries) {
                SleepMs(kChassisRetryDelayMs);
            }
        }
        if (!detail::RetryFailedChassisCall(callText, result)) {
            return result;
        }
    }
}

} // namespace RillwayApi

// A chassis library call in the frame, reported with its own source text.
#define FLOW_CHASSIS_CALL(call)                                                                    \
    ::RillwayApi::ChassisCall(#call, [&]() -> int32_t { return (call); })
