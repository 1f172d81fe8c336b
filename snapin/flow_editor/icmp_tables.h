// The ICMP message types by name and the code list of each type, in the order the ICMP page's
// lists show them. In every code list a row's code is its index and the last row is "UNKNOWN".
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <string_view>

namespace wickmere::flow_editor {

struct IcmpName {
    std::string_view name;
    uint8_t value;
};

inline constexpr std::array<IcmpName, 27> IcmpMessageTable = {{
    {"ADDRESS MASK REPLY", 18},
    {"ADDRESS MASK REQUEST", 17},
    {"ALTERNATE HOST ADDRESS", 6},
    {"DATAGRAM CONVERSION ERROR", 31},
    {"DESTINATION UNREACHABLE", 3},
    {"DOMAIN NAME REPLY", 38},
    {"DOMAIN NAME REQUEST", 37},
    {"ECHO", 8},
    {"ECHO REPLY", 0},
    {"INFORMATION REPLY", 16},
    {"INFORMATION REQUEST", 15},
    {"IPv6 I-AM-HERE", 34},
    {"IPv6 WHERE-ARE-YOU", 33},
    {"MOBILE HOST REDIRECT", 32},
    {"MOBILE REGISTRATION REPLY", 36},
    {"MOBILE REGISTRATION REQ", 35},
    {"PARAMETER PROBLEM", 12},
    {"PHOTURIS", 40},
    {"REDIRECT", 5},
    {"ROUTER ADVERTISEMENT", 9},
    {"ROUTER SELECTION", 10},
    {"SKIP", 39},
    {"SOURCE QUENCH", 4},
    {"TIME EXCEEDED", 11},
    {"TIMESTAMP", 13},
    {"TIMESTAMP REPLY", 14},
    {"TRACEROUTE", 30},
}};

inline constexpr std::array<std::string_view, 17> kUnreachableCodes = {
    "NET UNREACHABLE",
    "HOST UNREACHABLE",
    "PROTOCOL UNREACHABLE",
    "PORT UNREACHABLE",
    "FRAGMENTATION NEEDED",
    "SOURCE ROUTE FAILED",
    "DESTINATION NETWORK UNK",
    "DESTINATION HOST UNK",
    "SOURCE HOST ISOLATED",
    "COMM w/DEST NTWK PROHIBITED",
    "COMM w/DEST HOST PROHIBITED",
    "DEST NTWRK UNREACHABLE TOS",
    "DEST HOST UNREACHABLE TOS",
    "COMM ADMIN PROHIBITED",
    "HOST PRECEDENCE VIOLATION",
    "PRECEDENCE CUTOFF IN EFFECT",
    "UNKNOWN"};
inline constexpr std::array<std::string_view, 5> kRedirectCodes = {
    "DATAGRAM FOR SUBNET", "DATAGRAM FOR HOST", "DATAGRAM FOR TOS AND NTWRK",
    "DATAGRAM FOR TOS AND HOST", "UNKNOWN"};
inline constexpr std::array<std::string_view, 2> kAlternateHostCodes = {"ALTERNATE ADDR FOR HOST",
                                                                        "UNKNOWN"};
inline constexpr std::array<std::string_view, 3> kTimeExceededCodes = {
    "TTL EXCEEDED IN TRANSIT", "FRAGMENT REASSEMBLY TIME EXCEEDED", "UNKNOWN"};
inline constexpr std::array<std::string_view, 4> kParameterProblemCodes = {
    "POINTER INDICATES THE ERROR", "MISSING A REQUIRED OPTION", "BAD LENGTH", "UNKNOWN"};
inline constexpr std::array<std::string_view, 1> kUnknownCodes = {"UNKNOWN"};
inline constexpr std::array<std::string_view, 2> kNoCodeCodes = {"NO CODE", "UNKNOWN"};

// The types with a code list of their own; the others take "UNKNOWN" alone, or "NO CODE" and
// "UNKNOWN" (kNoCodeTypes).
struct IcmpCodeList {
    uint8_t type;
    std::span<const std::string_view> codes;
};
inline constexpr std::array<IcmpCodeList, 5> IcmpCodeTable = {{
    {3, kUnreachableCodes},
    {5, kRedirectCodes},
    {6, kAlternateHostCodes},
    {11, kTimeExceededCodes},
    {12, kParameterProblemCodes},
}};
inline constexpr std::array<uint8_t, 11> kNoCodeTypes = {0, 4, 8, 9, 10, 13, 14, 15, 16, 17, 18};

// The code list of a type.
std::span<const std::string_view> IcmpCodesOf(uint32_t type);
// The row of a code in its type's list: its own row, or the last ("UNKNOWN") for a code the list
// lacks.
int32_t IcmpCodeRow(uint32_t type, uint32_t code);
// The first row of the type list with that type, or row 0 when none has it.
int32_t IcmpTypeRow(uint32_t type);

} // namespace wickmere::flow_editor
