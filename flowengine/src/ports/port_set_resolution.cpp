// The address-resolution pass over all ports: only the streams resolution needs are switched on,
// every port sends its requests, the set waits the longest sending time, asks each port whether
// it resolved, shows the failed ports in one question and switches the test streams back on.
#include "core/flow_errors.h"
#include "core/flow_settings.h"
#include "core/flow_utils.h"
#include "core/text_log.h"
#include "model/learning_parameters.h"
#include "ports/ethernet_port.h"
#include "ports/port_base.h"
#include "ports/port_set.h"
#include "testcore/flow_registry.h"
#include "testcore/test_core.h"

#include <algorithm>
#include <string>
#include <vector>

namespace RillwayApi {

namespace {

constexpr uint32_t kNoTraining = 1;
constexpr uint32_t kTestStreamsGroup = 2;
constexpr uint32_t kResolutionStreamsGroup = 1;
// Ports whose streams are switched as a whole: the Delta-160 family.
constexpr int32_t kStreamsSwitchedCards[] = {32, 38, 9876};
constexpr uint32_t kProgressEvery = 20;
constexpr uint32_t kRepeatWaitMarginMs = 1000;
constexpr uint32_t kSendWaitMarginMs = 1500;
// The question shows the log's whole lines up to this many characters; a longer log is in the
// file.
constexpr size_t kLongestShownLog = 1024;
constexpr size_t kShownLogCut = 950;
constexpr int32_t kLinesThatAsk = 3;

const char kLogHeader[] = "Cannot resolve ARPing during secondary learning phase for";
const char kContinueQuestion[] = "Continue testing?";
const char kMoreInFile[] =
    "\nAdditional ports have also experienced ARP failure. \nFor a listing of these ports refer "
    "to ARPLog.txt file located in the same directory as Rillway.exe file.\n";

void ReportProgress(const std::string& text) {
    MessageLog().WriteText(text).WriteText("\n");
    PostStatusMessage(kStatusText, text);
}

bool IsStreamsSwitched(const RW_CPort& port) {
    return std::find(std::begin(kStreamsSwitchedCards), std::end(kStreamsSwitchedCards),
                     port.CardType()) != std::end(kStreamsSwitchedCards);
}

// The log text cut to whole lines from character 950 on.
std::string ShownLogText(const std::string& text) {
    size_t cut = 0;
    for (;;) {
        const size_t end = text.find('\n', cut + 1);
        if (end == std::string::npos) {
            return text;
        }
        cut = end;
        if (cut >= kShownLogCut) {
            return text.substr(0, cut);
        }
    }
}

void AskAboutFailures() {
    ArpLog& log = ArpLog::Instance();
    std::string text = log.Text();
    if (text.size() > kLongestShownLog) {
        CTestCore* test = CurrentTest();
        if (!log.IsOpen()) {
            log.Open(ArpFailureLog(), test != nullptr ? test->ResultsDirectory() : "");
        }
        ArpFailureLog().WriteText(text);
        text = ShownLogText(text) + kMoreInFile + kContinueQuestion;
    } else {
        log.AddLine(kContinueQuestion);
        text = log.Text();
    }
    if (log.IsOpen()) {
        log.Close(ArpFailureLog());
    }
    if (log.LineCount() >= kLinesThatAsk) {
        RaiseFlowError(text, kSeverityQuestion, kErrorWarning, true);
    }
}

} // namespace

void PortSet::ResolveAddresses(bool repeat) {
    ArpLog::Instance().Clear();
    ArpLog::Instance().AddLine(kLogHeader);
    if (repeat && EngineLearningParameters().TrainingMethod == kNoTraining) {
        return;
    }
    std::vector<RW_CPort*> switched, ordinary;
    for (const auto& port : ports_) {
        (IsStreamsSwitched(*port) ? switched : ordinary).push_back(port.get());
    }
    for (RW_CPort* port : ordinary) {
        port->SetCastStreamsState(kTestStreamsGroup, false);
        ThrowIfStopRequested();
    }
    std::vector<RW_CPort*> multicastSwitched;
    std::copy_if(switched.begin(), switched.end(), std::back_inserter(multicastSwitched),
                 [](RW_CPort* port) { return port->HasTxMulticastFlows(); });
    for (RW_CPort* port : multicastSwitched) {
        port->SetAllTxStreamsState(false);
        ThrowIfStopRequested();
    }
    for (RW_CPort* port : multicastSwitched) {
        port->UpdateStreamExtensions();
        ThrowIfStopRequested();
    }
    for (RW_CPort* port : multicastSwitched) {
        port->SetCastStreamsState(kResolutionStreamsGroup, true);
        ThrowIfStopRequested();
    }
    if (repeat && !switched.empty()) {
        ResolutionWaitMaxMs() = 0;
        for (RW_CPort* port : switched) {
            port->EstimateResolutionTime(true, false);
            ThrowIfStopRequested();
        }
        uint32_t count = 0;
        for (RW_CPort* port : switched) {
            if (!port->FirstListComplete() && port->StartArps() != 0) {
                ++count;
            }
            ThrowIfStopRequested();
        }
        if (count > 0) {
            WaitWithProgress(ResolutionWaitMaxMs() + kRepeatWaitMarginMs);
        }
        for (RW_CPort* port : switched) {
            if (!port->FirstListComplete()) {
                port->WaitForArps();
            }
            ThrowIfStopRequested();
        }
        AskAboutFailures();
        for (RW_CPort* port : switched) {
            port->EnableTestStreams(false);
            ThrowIfStopRequested();
        }
    }
    if (repeat) {
        for (const auto& port : ports_) {
            ThrowIfStopRequested();
            if (port->StreamsDefined()) {
                port->EnableResolutionStreams(true);
            } else {
                port->DefineLearningStreams();
            }
        }
    }
    ResolutionWaitMaxMs() = 0;
    for (const auto& port : ports_) {
        if (!repeat) {
            port->EstimateResolutionTime(true, false);
        } else if (IsStreamsSwitched(*port)) {
            port->EstimateResolutionTime(false, true);
        } else {
            port->EstimateResolutionTime(true, true);
        }
    }
    const auto toSend = [repeat](const RW_CPort& port) {
        if (!repeat) {
            return !port.FirstListComplete();
        }
        if (IsStreamsSwitched(port)) {
            return port.RxStreamCount() != 0;
        }
        return !port.FirstListComplete() || !port.SecondListComplete();
    };
    const auto toWait = [repeat](const RW_CPort& port) {
        if (repeat && !IsStreamsSwitched(port)) {
            return !port.FirstListComplete() || !port.SecondListComplete();
        }
        return !port.FirstListComplete();
    };
    uint32_t sent = 0;
    for (const auto& port : ports_) {
        if (sent != 0 && sent % kProgressEvery == 0) {
            ReportProgress(" Address Resolution has been done at " + std::to_string(sent) +
                           " port(s)");
        }
        if (toSend(*port) && port->StartArps() != 0) {
            ++sent;
        }
        ThrowIfStopRequested();
    }
    if (sent > 0 && sent < kProgressEvery) {
        ReportProgress(" Address Resolution requests have been sent at " + std::to_string(sent) +
                       " port(s)");
    }
    if (sent > 0) {
        WaitWithProgress(ResolutionWaitMaxMs() +
                         static_cast<uint32_t>(std::max(FlowOptions().ArpExtraWaitTime, 0)) +
                         kSendWaitMarginMs);
    }
    uint32_t done = 0;
    for (const auto& port : ports_) {
        if (done != 0 && done % kProgressEvery == 0) {
            ReportProgress(" Address Resolution has been done at " + std::to_string(done) +
                           " ports in the testing phase");
        }
        if (toWait(*port) && port->WaitForArps() != 0) {
            ++done;
            port->ClearArpConfigured();
        }
        ThrowIfStopRequested();
    }
    AskAboutFailures();
    if (done > 0 && done < kProgressEvery) {
        ReportProgress(" Address resolution has been done at " + std::to_string(done) +
                       " ports in the testing phase");
    }
    if (repeat) {
        for (const auto& port : ports_) {
            port->EnableResolutionStreams(false);
            ThrowIfStopRequested();
        }
        for (RW_CPort* port : switched) {
            port->EnableTestStreams(true);
            ThrowIfStopRequested();
        }
    }
    for (const auto& port : ports_) {
        if (!(repeat && IsStreamsSwitched(*port))) {
            port->SetCastStreamsState(kTestStreamsGroup, true);
        }
        ThrowIfStopRequested();
    }
}

} // namespace RillwayApi
