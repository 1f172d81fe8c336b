// Texts of the chassis library's result codes, as the engine's error messages show them.
#include "core/flow_errors.h"

#include <array>

namespace RillwayApi {
namespace {

struct ChassisErrorRow {
    int32_t result;
    const char* text;
};

// Searched from the first row; the first match wins (-27 appears twice).
constexpr std::array<ChassisErrorRow, 32> kChassisErrorRows{{
    {-1, "Tarnbox communication error."},
    {-2, "Tarnbox is not currently connected."},
    {-3, "Could not disconnect from the Tarnbox chassis."},
    {-4, "Incorrect Tarnbox mode for operation."},
    {-5, "Parameter out of range."},
    {-6, "Packet requested is not available."},
    {-7, "Tarnbox data is not in correct format."},
    {-8, "Tarnbox could not accept data."},
    {-9, "Packet not found."},
    {-10, "Function abort."},
    {-11, "Tarnbox hub is not initialized."},
    {-12, "Tarnbox hub is not present."},
    {-13, "Tarnbox card is an incorrect type for operation."},
    {-14, "Memory allocation error."},
    {-15, "Unsupported interleave."},
    {-16, "Tarnbox is already connected."},
    {-17, "Tarnbox Hub/Slot/Port is not available."},
    {-18, "Tarnbox Group Hub/Slot/Port error."},
    {-19, "Programming Library does not support reentrant calls."},
    {-20, "Timed out waiting for response from the Tarnbox."},
    {-21, "Could not connect to the Tarnbox chassis or card."},
    {-22, "A Tarnbox device or card is not ready."},
    {-30, "Invalid link port type."},
    {-98, "Serial port/Ethernet connection timeout."},
    {-27, "Ethernet/Tarnbox socket connection timeout."},
    {-26, "Failed to create Ethernet/Tarnbox socket connection."},
    {-27, "Ethernet/Tarnbox socket connection timeout."},
    {-29, "CRC error."},
    {-28, "Command response error."},
    {-24, "Invalid group command."},
    {-31, "Invalid synchronization configuration."},
    {-25, "Tarnbox card initialization failed."},
}};

} // namespace

const char* ChassisErrorText(int32_t result) {
    for (const ChassisErrorRow& row : kChassisErrorRows) {
        if (row.result == result) {
            return row.text;
        }
    }
    return kChassisErrorRows.front().text;
}

} // namespace RillwayApi
