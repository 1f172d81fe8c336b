// The tables of the Cards grid: its columns, the card model menu table, the card lists that
// decide a row's cells, and the texts the cells choose from.
#pragma once

#include "core/card_models.h"
#include "ui/core/ui_types.h"

#include <array>
#include <cstdint>
#include <string_view>

namespace wickmere::cards {

// Columns of the Cards grid; row r holds port r - 1.
enum PortColumn : int32_t {
    kColPort = 0,
    kColModel = 1,
    kColTestLoad = 2,
    kColInterface = 3,
    kColReadState = 4,
    kColSpeed = 5,
    kColDuplex = 6,
    kColAutoNegotiation = 7,
    kColAddrResolution = 8,
    kColMultiuser = 9,
    kColDic = 10,
    kColIpv6 = 11,
    kColMulticast = 12,
    kColMac = 13,
    kColBackground = 14,
    kColFlowControl = 15,
    kColRxVlan = 16,
    kColCodec = 17,
    kColPosCrc = 18,
    kColPosEncapsulation = 19,
    kColPosPpp = 20,
    kColScramble = 21,
    kColPathSignal = 22,
    kColFraming = 23,
    kColClock = 24,
    kColAtmCellScramble = 25,
    kColAtmHecCoset = 26,
    kColAtmIdleCell = 27,
    kColAtmHecError = 28,
    kColAtmErrorCount = 29,
    kColAtmVcInterleave = 30,
    kColAtmErrorInjection = 31,
    kColAtmPathSignal = 32,
    kColBgp = 33,
    kColAsId = 34,
};
inline constexpr int32_t kLastColumn = kColAsId;
inline constexpr int32_t kMinimumRows = 32;

inline constexpr std::array<std::string_view, kLastColumn + 1> kColumnHeaders = {
    "Port",
    "Model",
    "Test Load",
    "Interface",
    "Read State",
    "Speed",
    "Duplex",
    "Auto Negotiation",
    "Addr Resolution",
    "Multiuser",
    "10Gig DIC",
    "IPv6 Capable",
    "Multicast",
    "MAC Address",
    "Background",
    "Flow Control",
    "Rx VLAN E-Type",
    "codec",
    "POS-CRC",
    "POS-Encapsulation",
    "POS-PPP",
    "Scramble",
    "POS Path Signal",
    "Framing Mode",
    "Clock",
    "ATM Cell Scramble",
    "ATM HEC Coset",
    "ATM Idle Cell",
    "ATM HEC Error",
    "ATM Error Count",
    "ATM VC Interleave",
    "ATM Error Injection",
    "ATM Path Signal",
    "BGP",
    "AS ID",
};

struct CardModelRow {
    int32_t code;
    std::string_view text;
    int32_t command;
};
inline constexpr std::array<CardModelRow, 36> kCardModelMenuTable = {{
    {60, "Iota-550A", 33033},         {62, "Iota-570A", 33034},
    {23, "Kappa-430/440", 33001},     {24, "Kappa-420A", 33002},
    {40, "Delta-310A/110A", 33003},   {68, "Delta-310B/110B", 33004},
    {120, "Delta-120A", 33005},       {130, "Delta-130A", 33006},
    {32, "Delta-350A/160A", 33007},   {38, "Delta-350B/160B", 33008},
    {9876, "Delta-350C/160C", 33035}, {49, "Delta-170A", 33010},
    {42, "Delta-180A", 33011},        {63, "Delta-190A", 33012},
    {73, "Delta-200A", 33027},        {50, "Delta-210A", 33013},
    {47, "Delta-220A", 33014},        {69, "Delta-230A", 33028},
    {70, "Delta-240A", 33029},        {71, "Delta-250A", 33030},
    {72, "Delta-260A", 33031},        {74, "Delta-270A", 33032},
    {57, "Chi-840A", 33020},          {58, "Chi-850A", 33021},
    {65, "Chi-860A", 33022},          {56, "Chi-870A", 33023},
    {30, "Chi-890A/800A", 33015},     {36, "Chi-890B/800B", 33017},
    {35, "Chi-900A/280A", 33016},     {48, "Chi-820A", 33018},
    {41, "Chi-830A", 33019},          {34, "Lambda-630A", 33024},
    {66, "Psi-930A", 33025},          {67, "Psi-940A", 33026},
    {75, "Nu-950A", 33036},           {76, "Nu-960A", 33037},
}};

const CardModelRow* FindCardModelByCode(int32_t code);
const CardModelRow* FindCardModelByText(std::string_view text);
const CardModelRow* FindCardModelByCommand(int32_t command);

// The card lists of the row set-up.
inline constexpr std::array<int32_t, 14> kExtFeatureModels = {42, 47, 49, 50, 63, 66, 67,
                                                              69, 70, 71, 72, 74, 75, 76};
inline constexpr std::array<int32_t, 25> kIpv6TxModels = {40, 41, 42, 47, 48, 49,  50, 56, 57,
                                                          58, 63, 65, 66, 67, 68,  69, 70, 71,
                                                          72, 73, 74, 75, 76, 120, 130};
inline constexpr std::array<int32_t, 18> kFixedSpeedModels = {
    30, 32, 34, 35, 38, 41, 47, 48, 50, 56, 60, 65, 66, 67, 75, 76, 130, 9876};
inline constexpr std::array<int32_t, 5> kSelectableInterfaceModels = {69, 70, 71, 72, 74};
inline constexpr std::array<int32_t, 11> kFullDuplexOnlyModels = {32, 34, 38, 47,  50,  66,
                                                                  67, 75, 76, 130, 9876};
inline constexpr std::array<int32_t, 10> kCopperModels = {23, 24, 34, 40, 42, 49, 63, 68, 73, 120};
inline constexpr std::array<int32_t, 21> kFiberModels = {
    30, 32, 35, 36, 38, 41, 47, 48, 50, 56, 57, 58, 60, 62, 65, 66, 67, 75, 76, 130, 9876};
inline constexpr std::array<int32_t, 21> kRandomLoadModels = {
    41, 42, 47, 48, 49, 50, 56, 57, 58, 63, 65, 66, 67, 69, 70, 71, 72, 73, 74, 75, 76};
// The duplex store writes full duplex for these (besides POS ports).
inline constexpr std::array<int32_t, 10> kDuplexStoreFullModels = {32, 34, 38, 47, 50,
                                                                   66, 67, 75, 76, 9876};
inline constexpr std::array<int32_t, 2> kPosNoCrcChoiceModels = {56, 65};
inline constexpr int32_t kUsbCardModel = 24;

constexpr bool IsIPv6TxCardType(int32_t model) { return In(kIpv6TxModels, model); }
constexpr bool Is10GigCardType(int32_t model) { return In(kTenGigModels, model); }
constexpr bool SupportsRandomLoadSequence(int32_t model) { return In(kRandomLoadModels, model); }
constexpr bool IsExtFeatureCardType(int32_t model) { return In(kExtFeatureModels, model); }

// Texts of the cells.
inline constexpr tbxui::Rgb kShadeColour{100, 255, 255};
using tbxui::kWhite;
inline constexpr tbxui::Rgb kButtonFace{192, 192, 192};
inline constexpr std::array<std::string_view, 3> kIgmpVersionNames = {"None", "IGMP1", "IGMP2"};
inline constexpr std::string_view kBackgroundChoices =
    "All Zeros\nAll Ones\n5555\nAAAA\nRandom\nF0F0\n0F0F\nFF00\n00FF\nFFFF0000\n0000FFFF\n"
    "8-Fs,8-0s\n8-0s,8-Fs\n";
struct BackgroundName {
    std::string_view pattern;
    std::string_view name;
};
// Pattern to name; "All Ones" is stored as "FFFF", and "1111" of older set-ups shows as it.
inline constexpr std::array<BackgroundName, 13> kBackgroundNames = {{
    {"0000", "All Zeros"},
    {"FFFF", "All Ones"},
    {"1111", "All Ones"},
    {"AAAA", "AAAA"},
    {"5555", "5555"},
    {"F0F0", "F0F0"},
    {"0F0F", "0F0F"},
    {"FF00", "FF00"},
    {"00FF", "00FF"},
    {"FFFF0000", "FFFF0000"},
    {"0000FFFF", "0000FFFF"},
    {"FFFFFFFF00000000", "8-Fs,8-0s"},
    {"00000000FFFFFFFF", "8-0s,8-Fs"},
}};
inline constexpr std::array<std::string_view, 11> kErrorInjectionTexts = {
    "No Error",          "HEC Alarm",         "Path RDI Alarm",   "Path AIS Alarm",
    "Path BIP Alarm",    "Line RDI Alarm",    "Line AIS Alarm",   "Line BIP Alarm",
    "Section LOS Alarm", "Section LOF Alarm", "Section BIP Alarm"};
inline constexpr std::array<std::string_view, 4> kCodecTexts = {"G.711 A-Law", "G.711 u-Law",
                                                                "G.723.1", "G.729"};

// Codec frames a voice packet carries, by codec (1 to 4 as the codec texts): the frames of the
// RTP voice frame lengths the Traffic page gives (54 header bytes and 160 bytes of G.711, 20 of
// G.723.1 or G.729), the counts the voice cards accept. 0 for any other codec.
inline constexpr std::array<uint16_t, 4> kCodecFramesPerPacket = {4, 4, 1, 2};
constexpr uint16_t CodecFramesPerPacket(int32_t codec) {
    return codec >= 1 && codec <= int32_t(kCodecFramesPerPacket.size())
               ? kCodecFramesPerPacket[size_t(codec - 1)]
               : 0;
}

int32_t IgmpVersionFromText(std::string_view text);
// 1 to 4 for the codec texts, 0 for any other.
int32_t CodecFromText(std::string_view text);

} // namespace wickmere::cards
