/*
 * Moves a traffic descriptor between its record and the Setup section. Two tables tie each key to
 * a record field and a default, and the reader, the writer and the public key list all walk them,
 * so a new key is added in one place. Word fields travel as signed 32-bit numbers, byte fields as
 * small decimal text.
 */
#include "benchgui/core/traffic_descriptor.h"

#include "benchgui/core/sig_keys.h"

#include <algorithm>
#include <limits>
#include <optional>
#include <string>
#include <vector>

namespace benchgui {

namespace {

constexpr char kSetup[] = "Setup";

using D = BenchTrafficDescriptor;

struct WordKey {
    const char* key;
    uint32_t D::*field;
    uint32_t dflt;
};

struct ByteKey {
    const char* key;
    uint8_t D::*field;
    const char* dflt;
};

// The key texts are the file format: after renaming one, the value in an existing file is no
// longer found and the default is used.
constexpr WordKey kWordKeys[] = {
    {"FwdTrafficDesc", &D::FwdTrafficDesc, kBestEffortDescriptor},
    {"FwdPCR0", &D::FwdPCR0, kDefaultCellRate},
    {"FwdPCR01", &D::FwdPCR01, kDefaultCellRate},
    {"FwdSCR0", &D::FwdSCR0, kDefaultCellRate},
    {"FwdSCR01", &D::FwdSCR01, kDefaultCellRate},
    {"FwdMBS0", &D::FwdMBS0, kDefaultCellRate},
    {"FwdMSB01", &D::FwdMBS01, kDefaultCellRate},
    {"BwdTrafficDesc", &D::BwdTrafficDesc, kBestEffortDescriptor},
    {"BwdPCR0", &D::BwdPCR0, kDefaultCellRate},
    {"BwdPCR01", &D::BwdPCR01, kDefaultCellRate},
    {"BwdSCR0", &D::BwdSCR0, kDefaultCellRate},
    {"BwdSCR01", &D::BwdSCR01, kDefaultCellRate},
    {"BwdMBS0", &D::BwdMBS0, kDefaultCellRate},
    {"BwdMSB01", &D::BwdMBS01, kDefaultCellRate},
};

// Defaults are text here because these keys are read as raw text and parsed afterwards.
constexpr ByteKey kByteKeys[] = {
    {"FwdQOS", &D::FwdQOS, "0"},
    {"BwdQOS", &D::BwdQOS, "0"},
    {"BbcClass", &D::BbcClass, "16"},
    {"TimingReq", &D::TimingReq, "0"},
    {"BbcTrafficType", &D::BbcTrafficType, "0"},
    {"BbcSusceptinleToClipping", &D::BbcSusceptibleToClipping, "0"},
};

// A row added to either table must come with a change of the constant, which sizes the public key
// array.
static_assert(std::size(kWordKeys) + std::size(kByteKeys) == kTrafficDescriptorKeys);

constexpr std::array<const char*, kTrafficDescriptorKeys> makeKeys() {
    std::array<const char*, kTrafficDescriptorKeys> keys{};
    size_t i = 0;
    for (const WordKey& k : kWordKeys) {
        keys[i++] = k.key;
    }
    for (const ByteKey& k : kByteKeys) {
        keys[i++] = k.key;
    }
    return keys;
}
constexpr std::array<const char*, kTrafficDescriptorKeys> kKeys = makeKeys();

// The decimal number the text begins with (an optional sign, then digits); 0 without digits.
int64_t leadingNumber(const std::string& text) {
    // Unlike SigReader's readInt, this accepts a leading plus: "+5" gives 5 here and 0 there.
    // Parsing stops at the first other character, so "16x" gives 16.
    const bool negative = !text.empty() && text[0] == '-';
    size_t pos = !text.empty() && (negative || text[0] == '+') ? 1 : 0;
    constexpr int64_t kBeyond = int64_t{1} << 40;
    int64_t v = 0;
    for (; pos < text.size() && text[pos] >= '0' && text[pos] <= '9'; ++pos) {
        v = std::min(kBeyond, v * 10 + (text[pos] - '0'));
    }
    return negative ? -v : v;
}

} // namespace

const std::array<const char*, kTrafficDescriptorKeys>& TrafficDescriptorKeys() { return kKeys; }

void ReadTrafficDescriptor(const tbx::settings::profile::Document& doc,
                           BenchTrafficDescriptor& record) {
    // Needed only to construct the reader; the two reads used below add nothing to it.
    std::vector<LoadFault> unreported;
    const SigReader r(doc, kSetup, unreported);
    record.Reserved = 0;
    for (const WordKey& k : kWordKeys) {
        const int64_t v = r.readInt(k.key, int32_t(k.dflt));
        const bool fits =
            v >= std::numeric_limits<int32_t>::min() && v <= std::numeric_limits<int32_t>::max();
        // The bits pass through a signed number. A field of 0xFFFFFFFF is written as -1 and read
        // back as 0xFFFFFFFF, whereas the text 4294967295 does not fit and takes the default.
        record.*k.field = fits ? uint32_t(int32_t(v)) : k.dflt;
    }
    for (const ByteKey& k : kByteKeys) {
        const std::string text = r.rawText(k.key, k.dflt);
        const int64_t v = leadingNumber(text);
        // Outside 0 to 255 the field keeps what the caller had in it, so the record should hold
        // usable values beforehand. A missing key parses its default text instead.
        if (v >= 0 && v <= std::numeric_limits<uint8_t>::max()) {
            record.*k.field = uint8_t(v);
        }
    }
}

// Only gathers the keys; the caller still has to call replace or write on the lines. The answer is
// also false when an earlier key was refused.
bool WriteTrafficDescriptor(SigKeyLines& w, const BenchTrafficDescriptor& record) {
    for (const WordKey& k : kWordKeys) {
        w.number(k.key, double(int32_t(record.*k.field)));
    }
    for (const ByteKey& k : kByteKeys) {
        w.number(k.key, double(record.*k.field));
    }
    return w.ok();
}

} // namespace benchgui
