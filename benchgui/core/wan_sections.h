// The Frame Relay and PPP settings of a WAN port in its configuration file section: the line keys
// of its line kind (T1/E1 or serial), the card, link management, PVC and PPP keys common to both,
// the program-wide echo request flag, and the two passwords only in sealed form.
#pragma once

#include "benchgui/core/module_data.h"

#include "secret/secret_box.h"
#include "tbx/settings/profile.h"

#include <optional>
#include <string_view>

namespace benchgui {

inline constexpr int32_t kWanT1E1KeyCount = 61;
inline constexpr int32_t kWanSerialKeyCount = 71;

// True for the T1/E1 cards; a port whose model text is unknown counts as one.
bool IsT1E1WanPort(std::optional<std::string_view> cardModel);

// The keys of the port's line kind and the common keys, in their order; false when a write
// failed (the keys after it are still written). Throws tbx::secret::SecretError when there is
// no key to seal the passwords with.
bool WriteWanPortSettings(tbx::settings::profile::Document& doc, const SCFrameRelay& record,
                          std::string_view section, std::optional<std::string_view> cardModel,
                          int16_t echoRequest);
// Reads the keys back with their defaults; a value that does not fit leaves its field, and a
// sealed password that cannot be opened leaves its field empty and is noted.
void ReadWanPortSettings(const tbx::settings::profile::Document& doc, SCFrameRelay& record,
                         std::string_view section, std::optional<std::string_view> cardModel,
                         int16_t& echoRequest, tbx::secret::ForeignKeyNotice& notice);

// Fills the section table's WAN port keys entry.
void InstallWanSections();

} // namespace benchgui
