// Shared pieces of the engine core tests: a manual time source that records every sleep, and a
// fixture that records what reaches the two callbacks and puts the engine's process-wide state
// back afterwards.
#pragma once

#include "core/api_flag.h"
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/text_log.h"
#include "core/time_source.h"
#include "exports/engine_session.h"
#include "testcore/test_core.h"

#include "api/error_exports.h"

#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>
#include <fstream>
#include <functional>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace core_test {

// Sleeps take no time: each moves the clock on and is recorded; an optional hook follows every
// sleep (tests tie the emulator's manual clock to it).
class ManualTimeSource final : public RillwayApi::TimeSource {
public:
    uint32_t NowMs() override { return now_.load(); }
    void SleepMs(uint32_t milliseconds) override {
        sleeps.push_back(milliseconds);
        now_ += milliseconds;
        if (onSleep) {
            onSleep(milliseconds);
        }
    }

    // A fixed local date and time when set; else the system's.
    bool LocalTime(std::tm& out) override {
        if (!localTime) {
            return RillwayApi::TimeSource::LocalTime(out);
        }
        out = *localTime;
        return true;
    }

    std::vector<uint32_t> sleeps;
    std::function<void(uint32_t)> onSleep;
    std::optional<std::tm> localTime;

private:
    std::atomic<uint32_t> now_{1000};
};

struct ErrorCall {
    int32_t code;
    int32_t severity;
    std::string text;
    uintptr_t context;
};

struct StatusCall {
    int32_t code;
    int32_t number1;
    int32_t number2;
    std::string text;
    uintptr_t context;
    void* attachment;
    int32_t number4;
    int32_t number5;
};

// The engine state of one test: the manual time source installed, both callbacks recording, the
// API-ready flag taken as an export would; everything put back at the end.
class EngineCoreTest : public ::testing::Test {
protected:
    void SetUp() override {
        current_ = this;
        RillwayApi::ResetErrorAndStatusState();
        RillwayApi::InstallTimeSource(&time);
        RillwayApi::SetErrorCallback(RecordError);
        RillwayApi::SetStatusCallback(RecordStatus);
        RillwayApi::ApiReadyFlag().store(RillwayApi::kApiBusy);
        directory = std::filesystem::temp_directory_path() /
                    ("flowengine_core_" + std::to_string(::getpid()) + "_" +
                     ::testing::UnitTest::GetInstance()->current_test_info()->name());
        std::filesystem::remove_all(directory);
        std::filesystem::create_directories(directory);
    }
    void TearDown() override {
        RillwayApi::CloseEngineLogs();
        // The first port or flow a test adds switches the chassis library to non-blocking mode
        // for the rest of the process: back to the state at load, so that a later test's
        // commands reach the emulator before their answers return.
        RillwayApi::Session().nonBlockingSwitchPending.store(true);
        BKSetNonBlockingMode(0);
        RillwayApi::ApiReadyFlag().store(RillwayApi::kApiIdle);
        // A test core's set-up writes the record's overrides into the process-wide settings (a
        // real run loads them afresh first), and its run end lowers the trackable stream limit:
        // both back to their state at load.
        RillwayApi::FlowOptions() = RillwayApi::FlowCoreOptions{};
        RillwayApi::SetTrackableStreamLimit(RillwayApi::kTrackableStreamLimitAtLoad);
        RillwayApi::InstallTimeSource(nullptr);
        RillwayApi::ResetErrorAndStatusState();
        std::filesystem::remove_all(directory);
        current_ = nullptr;
    }

    // The answers the error callback gives, in order; the last one repeats.
    std::vector<int32_t> errorAnswers{RillwayApi::kAnswerIgnore};
    // Runs inside the error callback, before it answers.
    std::function<void()> onError;
    int32_t statusAnswer = 1;
    std::vector<ErrorCall> errors;
    std::vector<StatusCall> statuses;
    ManualTimeSource time;
    std::filesystem::path directory;

    static std::string ReadFile(const std::filesystem::path& path) {
        std::ifstream file(path, std::ios::binary);
        std::stringstream text;
        text << file.rdbuf();
        return text.str();
    }

private:
    static int32_t RecordError(FlowErrorRecord* record) {
        EngineCoreTest& test = *current_;
        test.errors.push_back(
            {record->code, record->severity, record->text, record->callerContext});
        if (test.onError) {
            test.onError();
        }
        const size_t index = std::min(test.errors.size(), test.errorAnswers.size()) - 1;
        return test.errorAnswers[index];
    }
    static int32_t RecordStatus(FlowStatusRecord* record, void* attachment) {
        EngineCoreTest& test = *current_;
        test.statuses.push_back({record->code, record->number1, record->number2, record->text,
                                 record->callerContext, attachment, record->number4,
                                 record->number5});
        return test.statusAnswer;
    }

    static inline EngineCoreTest* current_ = nullptr;
};

} // namespace core_test
