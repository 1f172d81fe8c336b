// The line settings of the ports that the ports table has no room for: the ATM and POS port
// tables (aligned columns) and the SONET framing of Ethernet ports in WAN-PHY mode.
#include "core/atm_port.h"
#include "object/wickmere_in.h"
#include "script_export/ksc_export.h"

#include <cstring>

namespace wickmere::ksc {

namespace {

// Writes three tables that port rows refer to by index name: atmIdx, posIndex and wanidx, followed
// by the port number. The ATM and POS tables collect a title and their rows in one list, align
// that list as a whole and then write it, so no row may go to the sink earlier. SONET rows are
// padded by hand and go out directly. The words for device codes come from small lookup tables.
constexpr uint32_t kPppEncapsulation = 33;
constexpr uint32_t kCiscoEncapsulation = 37;
constexpr uint16_t kAuthNone = 0;
constexpr uint16_t kAuthChap = 16;
constexpr uint16_t kAuthPap = 32;
constexpr uint8_t kChapMs = 128;
constexpr uint8_t kChapMd5 = 5;
constexpr uint32_t kBitsPerByte = 8;
constexpr uint8_t kSdhFraming = 1;
constexpr uint8_t kScrambleOn = 1;

// A code's word in a table cell; a code the table lacks has no cell at all.
struct CodeWord {
    // An empty word still produces a cell, as for scramble codes 1 and 3, and so holds its column
    // open for the cells that follow.
    uint32_t code;
    const char* word;
};

constexpr CodeWord kClockSources[] = {{0, "internal"}, {1, "loop"}};
constexpr CodeWord kFramings[] = {{0, "SONET"}, {1, "SDH"}};
constexpr CodeWord kScrambleModes[] = {{0, "off"}, {1, ""}, {2, "payload"}, {3, ""}};
constexpr CodeWord kHecCosets[] = {{0, "no"}, {1, "yes"}};
constexpr CodeWord kHecErrors[] = {{0, "pass"}, {1, "discard"}, {2, "correct"}};
constexpr CodeWord kCounterModes[] = {{0, "individual"}, {1, "block"}};
// The codes look like bits but are compared whole: 2 gives "pathRDI", while 3 matches nothing.
constexpr CodeWord kErrorInjections[] = {
    {0, "no"},       {1, "hec"},      {2, "pathRDI"},  {4, "pathAIS"},
    {8, "pathBIP"},  {16, "lineRDI"}, {32, "lineAIS"}, {64, "lineBIP"},
    {128, "secLOS"}, {256, "secLof"}, {512, "secBIP"},
};

constexpr const char* kAtmTitles[] = {
    "#",        "name",     "ClockSrc",     "Framing",      "Scramble",
    "HECCoset", "HECError", "SonetCntMode", "VCInterleave", "ErrorInjection"};
constexpr const char* kPppTitles[] = {
    "#", "name", "CRC:Scr", "Ecp:Fm:Pyld", "MRU:Cf:Fl:Trm:Tm:Ct", "PeerIP", "InAuth", "OutAuth"};

// The delimiter goes in front of the text, so the aligner can find where a cell starts; a row
// begins with one as well.
void Cell(std::string& row, const std::string& text) {
    row += " ";
    row += kKscDelimiter;
    row += text;
}

// Stops at the first match; an unknown code leaves the row as it was.
template <std::size_t N>
void CodeCell(std::string& row, const CodeWord (&table)[N], uint32_t code) {
    for (const CodeWord& entry : table) {
        if (entry.code == code) {
            Cell(row, entry.word);
            return;
        }
    }
}

template <std::size_t N> std::string TitleRow(const char* const (&titles)[N]) {
    std::string row;
    for (const char* title : titles)
        Cell(row, title);
    return row + "\n";
}

// A 32-byte text of the PPP block: up to its terminator, never past the field.
std::string FieldText(const char (&field)[32]) {
    return std::string(field, strnlen(field, sizeof field));
}

} // namespace

// The cells follow the order of kAtmTitles, so a column added or moved here must change there too.
// The index is the port number, the same one PortLine uses in its "atmIdx" cell.
std::string CKSCExport::AtmPortRow(int index, const CATMPort& atm) const {
    std::string row;
    Cell(row, "atmidx");
    Cell(row, "atmIdx" + std::to_string(index));
    CodeCell(row, kClockSources, atm.clockSource);
    CodeCell(row, kFramings, atm.framingMode);
    CodeCell(row, kScrambleModes, atm.cellScrambling);
    CodeCell(row, kHecCosets, atm.hecCoset);
    CodeCell(row, kHecErrors, atm.hecErrorMode);
    CodeCell(row, kCounterModes, atm.errorCountMode);
    Cell(row, FormatUnsigned(atm.vcInterleave));
    CodeCell(row, kErrorInjections, atm.errorInjection);
    return row + "\n";
}

// The title is written even when there are no ATM ports. A port without an ATM record gets no row,
// and PortLine leaves its reference empty in that case.
void CKSCExport::WriteAtmPorts() {
    RowList rows{TitleRow(kAtmTitles)};
    for (int p = 0; p < PortCount(); ++p) {
        const CPortData* port = setup_->Ports().entries[static_cast<std::size_t>(p)].get();
        if (port == nullptr || !PortActive(p) || port->GetPortClass() != kFlowPortAtm)
            continue;
        if (const CATMPort* atm = wickmere::FindAtmPort(*port); atm != nullptr)
            rows.push_back(AtmPortRow(p, *atm));
    }
    KscColumnAligner aligner;
    aligner.Align(rows, kKscDelimiter);
    for (const auto& row : rows)
        m_sink.Write(row);
    m_sink.Write("\n");
}

// Several settings share one cell, joined by colons in the order that kPppTitles spells out. The
// index in the name is the port number, matching the "posIndex" cell in the port's row.
std::string CKSCExport::PppPortRow(int index, const FlowPosPortPart& pos) const {
    const FlowPppSettings& ppp = pos.ppp;
    std::string row;
    Cell(row, "pos");
    Cell(row, "posIndex" + std::to_string(index));
    row += kKscDelimiter;
    // The CRC size is kept in bytes and written in bits: 4 becomes 32, followed by the scramble
    // flag, as in "32:1".
    row += FormatUnsigned(pos.crcSize * kBitsPerByte) + ":" + FormatUnsigned(pos.scramble);
    if (pos.encapsulation == kPppEncapsulation)
        Cell(row, "ppp");
    else if (pos.encapsulation == kCiscoEncapsulation)
        Cell(row, "cisco");
    // Fills the last two parts of the encapsulation cell with fixed marks, so PPP reads "ppp:x:x".
    row += ":x:x";
    // The last part tells only whether a magic number is set, as "0" or "n"; the number itself is
    // not written.
    Cell(row, std::to_string(ppp.mru) + ":" + std::to_string(ppp.maxConfigureRequests) + ":" +
                  std::to_string(ppp.maxFailures) + ":" + std::to_string(ppp.maxTerminateRequests) +
                  ":" + std::to_string(ppp.restartTimer) + ":" + std::to_string(ppp.retryCount) +
                  ":" + (ppp.magicNumber != 0 ? "0" : "n"));
    Cell(row, AddressText({ppp.peerIpAddress[0], ppp.peerIpAddress[1], ppp.peerIpAddress[2],
                           ppp.peerIpAddress[3]}));
    // Serves both directions, which share one CHAP algorithm setting. Method 16 with algorithm 5
    // gives "CHAPMD5:name:password", and method 0 gives "none" without reading the name or
    // password. A combination not listed keeps name and password without a prefix.
    const auto authentication = [&](uint16_t method, const char(&name)[32],
                                    const char(&password)[32]) -> std::string {
        if (method == kAuthNone)
            return "none";
        std::string prefix;
        if (method == kAuthChap && ppp.chapAlgorithm == kChapMs)
            prefix = "CHAPMS:";
        else if (method == kAuthChap && ppp.chapAlgorithm == kChapMd5)
            prefix = "CHAPMD5:";
        else if (method == kAuthPap)
            prefix = "PAP:";
        return prefix + FieldText(name) + ":" + FieldText(password);
    };
    Cell(row, authentication(ppp.ownAuthentication, ppp.ownUserName, ppp.ownPassword));
    row += "   ";
    Cell(row, authentication(ppp.peerAuthentication, ppp.peerUserName, ppp.peerPassword));
    return row + "\n";
}

void CKSCExport::WritePppPorts() {
    RowList rows{TitleRow(kPppTitles)};
    for (int p = 0; p < PortCount(); ++p) {
        const CPortData* port = setup_->Ports().entries[static_cast<std::size_t>(p)].get();
        // The class is checked before the POS part of the medium is read, because that part has
        // meaning for POS ports only.
        if (port != nullptr && PortActive(p) && port->GetPortClass() == kFlowPortPos)
            rows.push_back(PppPortRow(p, port->engine.medium.pos));
    }
    KscColumnAligner aligner;
    aligner.Align(rows, kKscDelimiter);
    for (const auto& row : rows)
        m_sink.Write(row);
    m_sink.Write("\n");
}

// Every port in SONET mode, active or not: its index counts all ports.
void CKSCExport::WriteSonetPorts() {
    // Without SONET ports even the title is left out, unlike the ATM and POS tables.
    if (!sonetPorts)
        return;
    m_sink.Write("   #hdr     name     Framing Scramble ErrInject\n");
    for (int p = 0; p < PortCount(); ++p) {
        const CPortData* port = setup_->Ports().entries[static_cast<std::size_t>(p)].get();
        if (port == nullptr)
            continue;
        const int portClass = port->GetPortClass();
        const FlowEthernetPortPart& e = port->engine.medium.ethernet;
        // Both Ethernet classes qualify, but the port must also have its WAN-PHY interface
        // switched on.
        if ((portClass != kFlowPortEthernet && portClass != kFlowPortEthernetWanPhy) ||
            e.wanPhyInterface == 0)
            continue;
        std::string line = "   wanidx   wanidx" + std::to_string(p) + "   ";
        // Both words are padded to eight characters, so the scramble column starts at the same
        // place. A mode other than SDH is written as Sonet.
        line += e.wanPhyMode == kSdhFraming ? "sdh" + Spaces(5) : "Sonet" + Spaces(3);
        line += e.wanPhyScramble == kScrambleOn ? "on" + Spaces(9) : "off" + Spaces(9);
        // The error injection column is fixed to "No"; no port setting feeds it.
        m_sink.Write(line + "No\n");
    }
}

} // namespace wickmere::ksc
