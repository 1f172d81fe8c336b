#pragma once

#include "script_export/ksc_column_aligner.h"
#include "script_export/ksc_sink.h"

#include <array>
#include <cstdint>
#include <string>

namespace wickmere::ksc {

using Ipv4Bytes = std::array<std::uint8_t, 4>;
using Ipv6Bytes = std::array<std::uint8_t, 16>;

// The first set bit of a 16-bit mask (bit 0 the most significant) and the run up to its last set
// bit.
struct BitRangeResult {
    bool any = false;
    int first = 0;
    int count = 0;
};

// Writes a set-up as a script for the outside interpreter. This floor holds the text services
// every section writer uses and the title rows of the tables.
class CKSCExport {
public:
    void SetPath(const std::string& path) { outputPath = path; }
    const std::string& OutputPath() const { return outputPath; }
    void SetRsvpMode(bool on) { rsvpMode = on; }
    KscSink& Sink() { return m_sink; }

    static std::string Spaces(int n);
    static std::string Banner(const std::string& title);
    void WriteHeader();
    void WriteTestDefaultsBanner();

    static std::string AddressText(const Ipv4Bytes& bytes);
    static std::string Ipv6Text(const Ipv6Bytes& bytes);
    static int PrefixLength(const Ipv4Bytes& mask);
    static void AddToAddress(Ipv4Bytes* address, int addend);
    static BitRangeResult BitRange(std::uint16_t mask);
    static bool StepCardType(int cardType);
    static bool HasMediaChoice(int cardType);

    static int FlowTableHeader(RowList& rows, char delimiter);
    int PortTableHeader(RowList& rows, char delimiter) const;
    static int AtmPortTableHeader(RowList& rows, char delimiter);
    static int PosPortTableHeader(RowList& rows, char delimiter);
    static int WanPortTableHeader(RowList& rows, char delimiter);

private:
    std::string outputPath;
    bool rsvpMode = false;
    KscSink m_sink;
};

} // namespace wickmere::ksc
