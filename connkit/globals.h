// What every class and window of the connection components shares: the component-wide lists of
// connections, and the address, firmware and card-model helpers.
#pragma once

#include "connkit/interfaces.h"

#include <array>
#include <optional>
#include <string>

namespace connkit {

// The lists live from their first use until the component is unloaded. Each member of the
// connect list is the same object as its member of the whole list.
com::Ref<ITarnboxList> WholeList();
com::Ref<ITarnboxList> ConnectList();
void SetWholeList(com::Ref<ITarnboxList> list);
void SetConnectList(com::Ref<ITarnboxList> list);

using IPArray = std::array<uint8_t, 4>;
using MACArray = std::array<uint8_t, 6>;

// The text splits at "." into exactly four numeric pieces (empty pieces dropped, no range).
bool CheckIPFormat(const std::string& text);
// The strict dotted-quad check; on false the user has been told the format.
bool ValidateIPText(const std::string& text);
std::string IPArrayToText(const IPArray& ip);
std::string MACArrayToText(const MACArray& mac);
// Error 9 with fewer than four pieces, Error 6 for a piece outside a byte.
IPArray TextToIPArray(const std::string& text);
MACArray TextToMACArray(const std::string& text);
// An empty text copies `source` when given and otherwise leaves `dest`; elements stored before
// a failing one keep their new values.
void FillIPArray(IPArray& dest, const std::string& text,
                 const std::optional<IPArray>& source = std::nullopt);
void FillMACArray(MACArray& dest, const std::string& text);
// The port's card firmware is at least major.minor (the build is not compared).
bool FirmwareAtLeast(IPort& port, int16_t major, int16_t minor, int16_t build);
bool IsDigitChar(const std::string& text);
// The card model text of a port as the chassis library reports it, with the 160B card that is
// the 160C variant named so.
std::string CardModelText(int16_t hub, int16_t slot, int16_t port);

inline constexpr char kInvalidIPMessage[] = "Invalid IP address format! The correct format is "
                                            "\"nnn.nnn.nnn.nnn\" (where 0 <= nnn <= 255)";

} // namespace connkit
