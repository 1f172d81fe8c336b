// The General options page's stepwise runs: one set-up phase ("Set Up Ports", "Learn" or "Set Up
// Flows") run through the flow engine outside a test, on a worker thread that loads the whole
// set-up into the engine and reports one status text.
#pragma once

#include <array>
#include <cstdint>

namespace wickmere {

class COptions;

enum class PreTestStep : uint8_t { SetUpPorts, Learn, SetUpFlows };

struct PreTestVariant {
    PreTestStep step;
    int16_t validationTest; // 9 lets flows that wait for DHCP pass
    int32_t (*engineStep)();
    const char* stoppedText;
    const char* failedText;
    const char* doneText;
};

inline constexpr const char* kSetupStopped = "Setup Aborted at User's Request!";
inline constexpr const char* kSetupFailed = "Setup Aborted due to Error!";
inline constexpr const char* kSetupDone = "Setup Download Completed Successfully.";
inline constexpr const char* kLearnStopped = "Learning Aborted at User's Request!";
inline constexpr const char* kLearnFailed = "Learning Aborted due to Error!";
inline constexpr const char* kLearnDone = "Learning Completed Successfully.";
inline constexpr int32_t kStringNoLearning = 178;
inline constexpr int64_t kPreTestButtonsBackMs = 1000;

const PreTestVariant& PreTestVariantOf(PreTestStep step);

// The worker of one run, on its own thread with the page; answers 0.
uint32_t PreTestThread(COptions& page, PreTestStep step);
uint32_t SetUpPortsThread(COptions& page);
uint32_t LearnThread(COptions& page);
uint32_t SetUpFlowsThread(COptions& page);

} // namespace wickmere
