// The snap-in object as the run host of the runs outside a test (sheet/run_host.h): each call is
// the object's own run preparation, engine tables and run flags.
#include "object/wickmere_in.h"

namespace wickmere {

bool CWickmereIn::ReserveForRun(int16_t test) {
    int32_t error = 0;
    return ValidateSetup(&error, test) != 0;
}

void CWickmereIn::ReleaseRunSlots() { ReleaseReservedSlots(); }

std::shared_ptr<RunLoad> CWickmereIn::MakeRunLoad() { return NewRunLoad(); }

bool CWickmereIn::LoadIntoEngine(FlowSetupRecord& record, RunLoad& load) {
    return BuildEngineSetup(record, load, true);
}

void CWickmereIn::FreeLoadTables(RunLoad& load, FlowSetupRecord& record) {
    FreeRateTables(load, record.stepTables);
    FreeFrameLenTable(record.stepTables);
    FreeCustomLoadTable(record.stepTables);
    FreeCustomFrameTable(record.customFrames);
}

void CWickmereIn::FreeLoadGroups(RunLoad& load) { FreeGroups(load); }

bool CWickmereIn::StopRequested() const { return m_userStop != 0; }

bool CWickmereIn::RunFailed() const { return m_runError != 0; }

void CWickmereIn::SetRunFailed(bool failed) { m_runError = failed ? 1 : 0; }

std::time_t CWickmereIn::DhcpLeaseExpiry() const { return m_dhcpLeaseExpiry; }

} // namespace wickmere
