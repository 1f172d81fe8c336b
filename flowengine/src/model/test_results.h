// What the engine's interface and test core use of the concrete tests' result objects: the result
// object of every test, the report database and the stray-stream database each test owns (their
// bodies are the flow tests' own), the stray-stream entry, and the observed test load with its
// port load monitor.
#pragma once

#include "flowengine/flow_records.h"
#include "flowtests/database_interface.h"
#include "flowtests/result.h"
#include "flowtests/rogue_database.h"

#include <cstdint>
#include <cstdio>
#include <set>
#include <string>

namespace RillwayApi {

class CFlow;
class RW_CPort;

// One stray stream as the test core describes it.
struct StrayStreamEntry {
    uint32_t streamId = 0;
    char flowName[kFlowNameSize] = {};
    char txPortName[kFlowPortNameSize] = {};
    int16_t hub = 0;
    int16_t slot = 0;
    int16_t port = 0;
    int32_t frameLength = 0;
    int32_t crcLength = 0;
    uint16_t ipAddressLength = 0; // 4, or 16 for IPv6 flows
    uint8_t sourceAddress[16] = {};
    uint8_t destinationAddress[16] = {};
};

class CObservedSubject;

class CObserver {
public:
    virtual ~CObserver() = default;
    virtual int32_t Update(CObservedSubject* subject) = 0;
};

// A value the tests observe (the offered test load): its observers follow every change.
class CObservedSubject {
public:
    virtual ~CObservedSubject() = default;

    // -1 for a null observer, else enters it once and answers 0.
    int32_t Attach(CObserver* observer);
    // -1 for a null observer, else removes it and answers 0.
    int32_t Detach(CObserver* observer);
    // Calls every observer's update with this subject; answers the number of observers.
    int32_t Notify();

    // The current load and its unit code; negative when it cannot be read.
    virtual int32_t GetLoad(double& value, int32_t& unit) = 0;

private:
    std::set<CObserver*> observers_;
};

// The load observer a port attaches to a load subject.
class CPortLoadMonitor : public CObserver {
public:
    // -1 for no port, -2 when a port is already bound, else binds it and answers 0.
    int32_t SetPort(RW_CPort* port);
    void Clear();
    int32_t Update(CObservedSubject* subject) override;

private:
    RW_CPort* port_ = nullptr;
};

// True when the port's card type is 23, 40 or 68.
bool IsVoiceCapableCard(RW_CPort* port);

} // namespace RillwayApi
