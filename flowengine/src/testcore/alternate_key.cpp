// Whether the ports of the test identify their streams by the alternate key hash: decided from the
// card families of every configured port and two Flow Core settings.
#include "core/flow_settings.h"
#include "ports/port_base.h"
#include "testcore/test_core.h"

namespace RillwayApi {

bool CTestCore::UsesAlternateKeyHash() {
    if (mAlternateKeyHashValid == 0) {
        const uint8_t flags = PortFamilyFlags();
        const FlowCoreOptions& options = FlowOptions();
        bool uses = false;
        if ((flags & kFamilyGigaloft) != 0 && options.AlternateKeyHash) {
            uses = (flags & kFamilyNotGigaloft) == 0 ||
                   ((flags & kFamilyOther) == 0 && options.OneTenCustomStreamId);
        }
        mAlternateKeyHashAnswer = uses ? 1 : 0;
        mAlternateKeyHashValid = 1;
    }
    return mAlternateKeyHashAnswer != 0;
}

bool CTestCore::HasDelta110FamilyPort() const { return (PortFamilyFlags() & kFamilyDelta110) != 0; }

bool CTestCore::HasOtherFamilyPort() const { return (PortFamilyFlags() & kFamilyOther) != 0; }

bool CTestCore::UsesAlternateKeyHashGigaloftOnly() {
    return UsesAlternateKeyHash() && !HasDelta110FamilyPort();
}

bool CTestCore::UsesAlternateKeyHashWithoutAtmPorts() {
    return UsesAlternateKeyHashGigaloftOnly() && (PortFamilyFlags() & kFamilyGigaloftAtm) == 0;
}

} // namespace RillwayApi
