// Small helpers several windows share: the custom frame-size extremes of the current test,
// 16-bit values read as unsigned, sequential slot numbers, the connection text and the test
// for cards with a choice of fibre or copper media.
#pragma once

#include "benchgui/core/module_data.h"

#include <array>
#include <cstdint>
#include <cstring>
#include <string>
#include <string_view>
#include <type_traits>
#include <vector>

namespace benchgui {

// A record's bytes as stored, padding included: what tells whether a window changed a record.
template <typename Record> std::array<uint8_t, sizeof(Record)> RecordBytes(const Record& record) {
    static_assert(std::is_trivially_copyable_v<Record>);
    std::array<uint8_t, sizeof(Record)> bytes{};
    std::memcpy(bytes.data(), &record, sizeof record);
    return bytes;
}

// One chassis of the connection list as the connection text sees it.
struct ChassisEntry {
    bool isOpen = false;
    std::string connectionString;
};

int16_t MinCustomFrameSize(const TestSetup& data);
int16_t MaxCustomFrameSize(const TestSetup& data);
std::string UnsignedToText(int16_t v);
double UnsignedToNumber(int16_t v);
int16_t SlotNumberToHub(int16_t n);
int16_t SlotNumberToSlot(int16_t n);
// "Connected " while connected, then each open chassis's connection string and ", ".
std::string GetConnectedText(bool connected, const std::vector<ChassisEntry>& chassis);
int16_t IsDualMediaCard(std::string_view cardModel);

// "<SigFilePath> has changed, Do you want to save it?" with the caller's buttons and icon, and
// "Do you want to save the results?" with Yes, No and Cancel: the answer (6 Yes, 7 No, 2 Cancel).
int32_t AskSaveConfig(const ConfigFile& config, const MessagePrompt& prompt, uint32_t buttons);
int16_t AskSaveResults(const MessagePrompt& data);

} // namespace benchgui
