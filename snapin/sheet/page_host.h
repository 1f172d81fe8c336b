// What a page of the set-up sheet asks of the snap-in object beyond the set-up: a box through
// the host, the status text, the host's callback (the document's modified mark, the progress
// bar, its own boxes), the clock, the sheet and the runner of its modal dialogs, the edition and
// a port's MAC address as the pages show it. The object implements it; a page reaches it
// through its PageContext, a dialog that is handed none through CurrentPageHost().
#pragma once

#include <cstdint>
#include <string>

namespace ibenchkit {
class ILoomhall;
}

namespace tbxui {
class IDialogRunner;
}

namespace wickmere {

class CPortData;
class CVantaWizard;
class WallClock;
struct SnapInSettings;

class PageHost {
public:
    PageHost() = default;
    PageHost(const PageHost&) = delete;
    PageHost& operator=(const PageHost&) = delete;

    // A box through the host, answering the button (OK without a host).
    virtual int32_t Ask(const std::string& text, int32_t type) const = 0;
    virtual void SetStatus(const char* text) const = 0;
    // The host's callback; null before the object is initialised.
    virtual ibenchkit::ILoomhall* Loomhall() const = 0;
    // The calendar time of the pages and generators.
    virtual const WallClock& Clock() const = 0;
    // The set-up sheet the pages stand on, and the runner of its modal dialogs (null until the
    // host sets one).
    virtual CVantaWizard& Sheet() = 0;
    virtual tbxui::IDialogRunner* DialogRunner() const = 0;
    // The voice edition shows the codec cells.
    virtual bool VoiceEdition() const = 0;
    // A port's MAC address as text, its bytes 4 and 5 overwritten with n where the settings ask.
    virtual std::string FormatPortMac(const CPortData& port, int32_t n, bool dashes) const = 0;
    // The snap-in's settings and their file.
    virtual const SnapInSettings& Settings() const = 0;
    virtual const std::string& SettingsFile() const = 0;

protected:
    ~PageHost() = default;
};

// The host of the snap-in object in use; null while there is none.
const PageHost* CurrentPageHost();

} // namespace wickmere
