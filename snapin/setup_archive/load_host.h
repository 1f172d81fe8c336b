// What the loader of the set-up's archive asks of the snap-in object beside the set-up: the sheet
// whose set-up it enables, the host's callback for its boxes and the host's port list, the
// edition, and the port list brought in line with the host's records. The object implements it.
#pragma once

#include "ibenchkit/snapin_records.h"

#include <cstdint>

namespace wickmere {

class CVantaWizard;

class SetupLoadHost {
public:
    SetupLoadHost() = default;
    SetupLoadHost(const SetupLoadHost&) = delete;
    SetupLoadHost& operator=(const SetupLoadHost&) = delete;

    virtual CVantaWizard& Sheet() = 0;
    // The host's callback and its port list; null before the object is initialised.
    virtual ibenchkit::ILoomhall* Loomhall() const = 0;
    virtual ibenchkit::VantaPortArray* HostPorts() const = 0;
    // The edition, which decides how the port blocks of some older versions read.
    virtual bool VoiceEdition() const = 0;
    // The set-up's port records re-read from the host's list, answering their number.
    virtual int32_t SyncPorts() = 0;
    // Every port entry built anew; `warnOnDefaults` false where no configuration can mismatch.
    virtual void RebuildPortEntries(bool warnOnDefaults) = 0;
    // The pages that show ports load them again.
    virtual void ReloadPortPages() = 0;
    // Without a chassis: the host's placeholder ports replaced by the archived ports; false when
    // the host's list holds no placeholder.
    virtual bool BuildPlaceholderPorts() = 0;

protected:
    ~SetupLoadHost() = default;
};

} // namespace wickmere
