// What the group wizard and its dialogs ask of the snap-in object beyond the page context: the
// traffic pattern of the wizard that runs now (its rate dialogs offer its transmitters), the
// sheet's pictures the wizard shows, and the settings file that keeps its last codec. The object
// implements it; the wizard, its traffic page and their dialogs are handed it by their maker.
#pragma once

#include <cstdint>
#include <string>

namespace wickmere {

class CWizPattern;

class GroupWizardHost {
public:
    GroupWizardHost() = default;
    GroupWizardHost(const GroupWizardHost&) = delete;
    GroupWizardHost& operator=(const GroupWizardHost&) = delete;

    // The traffic pattern of the group wizard while the groups page runs it, else null.
    virtual CWizPattern* ActiveGroupWizard() const = 0;
    virtual void SetActiveGroupWizard(CWizPattern* pattern) = 0;
    // The bitmap numbers of the sheet's watermark and header pictures.
    virtual int32_t SheetWatermark() const = 0;
    virtual int32_t SheetHeader() const = 0;
    // The snap-in's settings file.
    virtual const std::string& SettingsFile() const = 0;

protected:
    ~GroupWizardHost() = default;
};

} // namespace wickmere
