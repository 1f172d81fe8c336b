// The lines the tests write to a log while they collect a receiving port's records: the rule and
// the record count ahead of the reading, and the missing port alarm dump.
#pragma once

#include "core/text_log.h"
#include "ports/port_base.h"

#include <cstdint>
#include <string>

namespace RillwayApi {

// The width of the rule ahead of a port's record count.
inline constexpr size_t kCollectionRuleWidth = 76;

// "N records have been collected from port H S P" under a rule.
inline void LogRecordsCollected(CTextLog& log, uint32_t count, const RW_CPort& port) {
    log.WriteText(std::string(kCollectionRuleWidth, '='))
        .WriteText("\n")
        .WriteUnsigned(count)
        .WriteText(" records have been collected from port ")
        .WriteUnsigned(port.Hub())
        .WriteText(" ")
        .WriteUnsigned(port.Slot())
        .WriteText(" ")
        .WriteUnsigned(port.Port())
        .WriteText("\n");
}

// The port alarm dump of that name is not open.
inline void LogAlarmDumpMissing(CTextLog& log, const char* fileName) {
    log.WriteText("Failed to open an alarm dumped file.  Filename: ")
        .WriteText(fileName)
        .WriteText("\n");
}

} // namespace RillwayApi
