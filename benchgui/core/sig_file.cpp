#include "benchgui/core/sig_file.h"

#include "benchgui/core/custom_sizes.h"
#include "benchgui/core/sig_sections.h"
#include "benchgui/core/traffic_descriptor.h"

#include "tbx/ck/conversions.h"
#include "tbx/settings/profile.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <system_error>
#include <unistd.h>
#include <variant>

namespace benchgui {

namespace fs = std::filesystem;

namespace {

constexpr char kSetup[] = "Setup";
constexpr int16_t kLoadPresetFlag = 1;
constexpr int16_t kLoadPresetCount = 1000;

// Setup keys and the field each fills; flags store 1 for any non-zero value.
enum class Kind : uint8_t { Integer, Flag, Text };

using Field = std::variant<int16_t ModuleData::*, int32_t ModuleData::*, uint8_t ModuleData::*,
                           std::string ModuleData::*, uint32_t TestParamStruct::*,
                           int16_t TestParamStruct::*, uint8_t TestParamStruct::*>;

struct SetupKey {
    const char* key;
    Kind kind;
    Field field;
    int32_t dflt;
    const char* dfltText;
};

using M = ModuleData;
using T = TestParamStruct;

// The keys before the per-test settings, in the order written.
const SetupKey kHeadKeys[] = {
    {"AutoThroughput", Kind::Integer, &M::AutoThroughput, 0, ""},
    {"AutoLatency", Kind::Integer, &M::AutoLatency, 0, ""},
    {"AutoPacketLoss", Kind::Integer, &M::AutoPacketLoss, 0, ""},
    {"AutoBack2Back", Kind::Integer, &M::AutoBack2Back, 0, ""},
    {"CreateTabularReport", Kind::Integer, &M::CreateTabularReport, 1, ""},
    {"ReportFilenameThroughput", Kind::Text, &M::ReportFilenameThroughput, 0, "Throughp"},
    {"ReportFilenameLatency", Kind::Text, &M::ReportFilenameLatency, 0, "Latency"},
    {"ReportFilenamePacketLoss", Kind::Text, &M::ReportFilenamePacketLoss, 0, "PacketLo"},
    {"ReportFilenameBack2Back", Kind::Text, &M::ReportFilenameBack2Back, 0, "BaktoBak"},
    {"DisableQVDisplay", Kind::Flag, &T::DisableQVDisplay, 1, ""},
    {"MeasurantMode", Kind::Integer, &T::MeasurantMode, 1, ""},
    {"ShowStoreForwardLatency", Kind::Integer, &T::ShowStoreForwardLatency, 1, ""},
    {"AutoDetectDLCI", Kind::Integer, &T::AutoDetectDLCI, 0, ""},
    {"RouterTest", Kind::Flag, &T::RouterTest, 0, ""},
    {"NextHopTest", Kind::Flag, &T::NextHopTest, 0, ""},
    {"StopOnError", Kind::Flag, &T::StopOnError, 1, ""},
    {"OfferedLoad", Kind::Flag, &T::OfferedLoad, 0, ""},
    {"EnableHTMLOutput", Kind::Flag, &T::EnableHTMLOutput, 1, ""},
    {"Bidirection", Kind::Flag, &T::Bidirection, 0, ""},
    {"Teardown", Kind::Flag, &T::Teardown, 0, ""},
    {"TrialLength", Kind::Integer, &T::TrialLength, 10, ""},
    {"NumberofTrials", Kind::Integer, &T::NumberofTrials, 50, ""},
    {"DelayAfterTransmit", Kind::Integer, &T::DelayAfterTransmit, 2, ""},
    {"HTMLOutputPath", Kind::Text, &M::HTMLOutputPath, 0, "html"},
    {"HTMLIndexFile", Kind::Text, &M::HTMLIndexFile, 0, "index.html"},
    {"TestComment", Kind::Text, &M::TestComment, 0, ""},
    {"VendorName", Kind::Text, &M::VendorName, 0, "Vendor"},
    {"ProductName", Kind::Text, &M::ProductName, 0, "Product"},
    {"ShowAttributes", Kind::Integer, &M::ShowAttributes, 1, ""},
    {"VPIVCIHexFormat", Kind::Integer, &M::VPIVCIHexFormat, 0, ""},
    {"KeepFRPVCActive", Kind::Integer, &M::KeepFRPVCActive, 1, ""},
};

// The keys after the per-test settings.
const SetupKey kTailKeys[] = {
    {"LearningRetries", Kind::Integer, &T::LearningRetries, 3, ""},
    {"LearningMode", Kind::Integer, &T::LearningMode, 1, ""},
    {"MinPacketSize", Kind::Integer, &M::MinPacketSize, 64, ""},
    {"MaxPacketSize", Kind::Integer, &M::MaxPacketSize, 1518, ""},
    {"StepPacketSize", Kind::Integer, &M::StepPacketSize, 64, ""},
};

// The values the setup dialog's checks leave a number key with (a back-off, which no dialog
// edits: any percentage): a value outside takes its key's default and is reported, as one that
// does not fit its field. A rate step admits any value above its lowest.
struct NumberRange {
    double lowest;
    double highest;
    bool aboveLowest = false;
    bool holds(double v) const { return (aboveLowest ? v > lowest : v >= lowest) && v <= highest; }
};
constexpr double kLowestRate = 0.01;
constexpr double kHundredPercent = 100;
constexpr NumberRange kRate{kLowestRate, kHundredPercent};
constexpr NumberRange kPercentage{0, kHundredPercent};

// The six settings of one test type, written together; the key is the stem, a blank and t.
struct PerTestKey {
    const char* stem;
    std::variant<std::array<int16_t, kTestTypes + 1> M::*, std::array<double, kTestTypes + 1> M::*>
        field;
    std::array<const char*, kTestTypes + 1> dflt;
    NumberRange range;
};

const PerTestKey kPerTestKeys[] = {
    {"TestDuration", &M::TestDuration, {"", "60", "100", "10", "2"}, {1, 999}},
    {"NoOfTrials", &M::TestNoOfTrials, {"", "1", "20", "1", "50"}, {1, 60}},
    {"InitialRate", &M::TestInitialRate, {"", "100.0", "50.0", "50.0", "50.0"}, kRate},
    {"StepPercent",
     &M::TestStepPercent,
     {"", "10.0", "10.0", "10.0", "10.0"},
     {0, kHundredPercent, true}},
    {"MinRate", &M::TestMinRate, {"", "0.1", "0.1", "0.1", "0.1"}, kRate},
    {"MaxRate", &M::TestMaxRate, {"", "100.0", "100.0", "100.0", "100.0"}, kRate},
};

// Written once, after the maximum rate of test type 1 ("Tolerence" spelled so).
struct RateKey {
    const char* key;
    double M::*field;
    const char* dflt;
    NumberRange range;
};
const RateKey kRateKeys[] = {
    {"Tolerence", &M::TestTolerance, "0.5", kRate},
    {"AcceptableLossRate", &M::TestAcceptableLoss, "0.00", kPercentage},
    {"BackOff", &M::TestBackOff, "5.0", kPercentage},
};

// A value read outside its key's range takes `dflt`, reported under `key`.
template <class V>
void holdToRange(SigReader& r, std::string_view key, V dflt, const NumberRange& range, V& field) {
    if (!range.holds(double(field))) {
        r.fault(key);
        field = dflt;
    }
}

// The ranges the setup dialog holds these keys' fields to (the learning mode: its list's
// entries).
struct KeyRange {
    const char* key;
    NumberRange range;
};
constexpr KeyRange kKeyRanges[] = {
    {"TrialLength", {1, 999}},        {"NumberofTrials", {1, 60}},
    {"DelayAfterTransmit", {1, 120}}, {"LearningRetries", {1, 999}},
    {"MinPacketSize", {40, 65532}},   {"MaxPacketSize", {40, 32767}},
    {"StepPacketSize", {1, 32767}},   {"LearningMode", {0, 2}},
};

const NumberRange* rangeOf(std::string_view key) {
    for (const KeyRange& k : kKeyRanges) {
        if (key == k.key) {
            return &k.range;
        }
    }
    return nullptr;
}

// A per-test or rate key's default, converted as the key's text would be.
template <class V> V defaultNumber(const char* text) {
    const double v = tbx::ck::valWithHex(text);
    if constexpr (std::is_same_v<V, int16_t>) {
        return tbx::ck::cInt(v);
    } else {
        return v;
    }
}

template <class Owner, class V> V& fieldOf(ModuleData& data, V Owner::*member) {
    if constexpr (std::is_same_v<Owner, TestParamStruct>) {
        return data.TestParams.*member;
    } else {
        return data.*member;
    }
}

void readKey(ModuleData& data, SigReader& r, const SetupKey& k) {
    std::visit(
        [&](auto member) {
            auto& field = fieldOf(data, member);
            using V = std::remove_reference_t<decltype(field)>;
            if constexpr (std::is_same_v<V, std::string>) {
                r.text(k.key, k.dfltText, field);
            } else if (k.kind == Kind::Flag) {
                r.flag(k.key, k.dflt, field);
            } else {
                r.integer(k.key, k.dflt, field);
                if (const NumberRange* range = rangeOf(k.key)) {
                    holdToRange(r, k.key, static_cast<V>(k.dflt), *range, field);
                }
            }
        },
        k.field);
}

void writeKey(ModuleData& data, SigKeyLines& w, const SetupKey& k) {
    std::visit(
        [&](auto member) {
            const auto& field = fieldOf(data, member);
            using V = std::remove_cvref_t<decltype(field)>;
            if constexpr (std::is_same_v<V, std::string>) {
                w.text(k.key, field);
            } else {
                w.number(k.key, double(field));
            }
        },
        k.field);
}

std::string perTestKey(const char* stem, int32_t t) {
    return std::string(stem) + " " + std::to_string(t);
}

void readPerTest(ModuleData& data, SigReader& r, int32_t t) {
    for (const PerTestKey& k : kPerTestKeys) {
        std::visit(
            [&](auto member) {
                const std::string key = perTestKey(k.stem, t);
                auto& field = (data.*member)[size_t(t)];
                using V = std::remove_reference_t<decltype(field)>;
                r.number(key, k.dflt[size_t(t)], field);
                holdToRange(r, key, defaultNumber<V>(k.dflt[size_t(t)]), k.range, field);
            },
            k.field);
    }
}

void writePerTest(ModuleData& data, SigKeyLines& w, int32_t t) {
    for (const PerTestKey& k : kPerTestKeys) {
        std::visit([&](auto member) { w.number(perTestKey(k.stem, t), (data.*member)[size_t(t)]); },
                   k.field);
    }
}

std::string faultMessage(const std::string& file, const std::vector<LoadFault>& faults) {
    std::string text =
        "These values of " + file + " do not fit their settings and take their defaults:";
    for (const LoadFault& f : faults) {
        text += "\n[" + f.section + "] " + f.key + "=" + f.value;
    }
    return text;
}

// The path the profile functions use for the file, made absolute.
std::string resolvedPath(const std::string& sigFilePath) {
    return tbx::settings::profile::resolve(sigFilePath).string();
}

// A file can be written when it is writable, or absent in an existing folder.
bool writable(const fs::path& path) {
    std::error_code ec;
    if (fs::exists(path, ec)) {
        return ::access(path.c_str(), W_OK) == 0;
    }
    return fs::is_directory(path.parent_path().empty() ? fs::path(".") : path.parent_path(), ec);
}

// The section's keys, the custom sizes' and the traffic descriptor's, gathered and written in
// one edit.
bool writeSetup(ModuleData& data, SigContext& context) {
    SigKeyLines w(context.doc, kSetup);
    data.SigFileVersion = kProgramVersion;
    w.number("SigFileVersion", data.SigFileVersion);
    for (const SetupKey& k : kHeadKeys) {
        writeKey(data, w, k);
    }
    for (int32_t t = 1; t <= kTestTypes; ++t) {
        writePerTest(data, w, t);
        if (t == kThroughput) {
            for (const RateKey& k : kRateKeys) {
                w.number(k.key, data.*k.field);
            }
        }
    }
    for (const SetupKey& k : kTailKeys) {
        writeKey(data, w, k);
    }
    w.text("Topology", data.Topology != kFalse ? "1" : "0");
    return WriteCustomSizes(data, w) &&
           WriteTrafficDescriptor(w, data.TestParams.TrafficDescriptor) && w.write();
}

// The number n of a legacy section "P n" (any case) of one of `ports` ports; 0 for any other.
int32_t legacyPortNumber(std::string_view name, size_t ports) {
    constexpr std::string_view kLegacy = "p ";
    if (name.size() <= kLegacy.size() || std::tolower(name[0]) != kLegacy[0] ||
        name[1] != kLegacy[1] || name[2] == '0') {
        return 0;
    }
    size_t n = 0;
    for (const char c : name.substr(kLegacy.size())) {
        if (c < '0' || c > '9' || n > ports) {
            return 0;
        }
        n = n * 10 + size_t(c - '0');
    }
    return n <= ports ? int32_t(n) : 0;
}

// The legacy sections the file holds are emptied; a usable port's writer gives its section the
// keys it holds, and the section of any other port (or of every port, without a writer) is
// emptied.
bool writePortSections(SigContext& context) {
    std::vector<std::string> legacy;
    context.doc.forEachSectionName([&](std::string_view name) {
        if (legacyPortNumber(name, context.ports.size()) != 0) {
            legacy.emplace_back(name);
        }
    });
    for (const std::string& name : legacy) {
        if (!context.doc.clearSection(name)) {
            return false;
        }
    }
    const bool writer = GetSigSectionHandler(SigSection::PortSections).write != nullptr;
    for (int32_t i = 1; i <= int32_t(context.ports.size()); ++i) {
        if (writer && IsUsablePort(context.ports[size_t(i - 1)])) {
            context.portIndex = i;
            if (!WriteSigSection(SigSection::PortSections, context)) {
                return false;
            }
            continue;
        }
        SigWriter own(context.doc, GetPortSectionName(context.ports, i));
        own.clear();
        if (!own.ok()) {
            return false;
        }
    }
    context.portIndex = 0;
    return true;
}

void readSetup(ModuleData& data, SigReader& r, SigContext& context) {
    r.integer("SigFileVersion", 0, data.SigFileVersion);
    if (data.SigFileVersion == 0) {
        data.SigFileVersion = kUnversionedSigFile;
    }
    for (const SetupKey& k : kHeadKeys) {
        readKey(data, r, k);
    }
    for (int32_t t = 1; t <= kTestTypes; ++t) {
        readPerTest(data, r, t);
        if (t == kThroughput) {
            for (const RateKey& k : kRateKeys) {
                r.number(k.key, k.dflt, data.*k.field);
                holdToRange(r, k.key, defaultNumber<double>(k.dflt), k.range, data.*k.field);
            }
        }
    }
    data.TestParams.StatusInterval = kLoadPresetFlag;
    for (const SetupKey& k : kTailKeys) {
        readKey(data, r, k);
    }
    data.TestParams.SpareCount = kLoadPresetCount;
    data.Topology = r.readInt("Topology", 0) == 1 ? kTrue : kFalse;
    ReadCustomSizes(data, r);
    ReadTrafficDescriptor(context.doc, data.TestParams.TrafficDescriptor);
}

// Control characters other than tabs and line ends mark a file that is no text file.
bool isText(const fs::path& file) {
    constexpr size_t kChunkBytes = 4096;
    const auto control = [](char c) {
        return static_cast<unsigned char>(c) < ' ' && c != '\t' && c != '\r' && c != '\n';
    };
    std::ifstream in(file, std::ios::binary);
    std::array<char, kChunkBytes> chunk;
    while (in.read(chunk.data(), std::streamsize(chunk.size())) || in.gcount() > 0) {
        if (std::any_of(chunk.begin(), chunk.begin() + in.gcount(), control)) {
            return false;
        }
    }
    return !in.bad();
}

bool isSetupSection(std::string_view name) {
    return std::equal(
        name.begin(), name.end(), std::begin(kSetup), std::end(kSetup) - 1,
        [](unsigned char a, unsigned char b) { return std::tolower(a) == std::tolower(b); });
}

} // namespace

bool SaveSigFile(ModuleData& data, const PortInfoList& ports) {
    const fs::path target = resolvedPath(data.SigFilePath);
    // Every key goes into the file's text in memory; the file is replaced once, whole.
    tbx::settings::profile::Document doc(target.string(), kMaxSigFileBytes);
    std::vector<LoadFault> unused;
    SigContext context{data, doc, ports, unused};
    const int32_t version = data.SigFileVersion;
    std::string reason;
    bool ok = false;
    try {
        ok = doc.readable() && writable(target) && writeSetup(data, context) &&
             writePortSections(context) && WriteSigSection(SigSection::PairSections, context) &&
             doc.save();
    } catch (const tbx::secret::SecretError& e) {
        reason = std::string(": ") + e.what(); // no key to seal the passwords with
    }
    if (!ok) {
        data.SigFileVersion = version;
        data.message("Unable to write " + target.string() + reason, kMbCritical);
        return false;
    }
    data.ConfigModified = kFalse;
    return true;
}

std::string SigFileRefusal(const std::string& sigFilePath) {
    const std::string file = resolvedPath(sigFilePath);
    std::error_code ec;
    if (!fs::is_regular_file(file, ec) || fs::file_size(file, ec) == 0) {
        return {};
    }
    if (fs::file_size(file, ec) > kMaxSigFileBytes) {
        return file + " is too large to be a configuration file; it was not loaded.";
    }
    std::string notConfiguration = file + " is not a configuration file; it was not loaded.";
    if (!isText(file)) {
        return notConfiguration;
    }
    // Read as the load reads it, up to the configuration file's own bound (the settings files'
    // smaller one would take a long configuration for none).
    const tbx::settings::profile::Document doc(file, kMaxSigFileBytes);
    bool hasSetup = false;
    doc.forEachSectionName(
        [&hasSetup](std::string_view name) { hasSetup = hasSetup || isSetupSection(name); });
    return hasSetup ? std::string() : notConfiguration;
}

bool LoadSigFile(ModuleData& data, const PortInfoList& ports) {
    const std::string file = resolvedPath(data.SigFilePath);
    if (const std::string refusal = SigFileRefusal(data.SigFilePath); !refusal.empty()) {
        data.message(refusal, kMbCritical);
        return false;
    }
    std::vector<LoadFault> faults;
    tbx::settings::profile::Document doc(file, kMaxSigFileBytes); // read once
    SigContext context{data, doc, ports, faults};
    SigReader setup(doc, kSetup, faults);
    readSetup(data, setup, context);
    data.PairCount = 0;
    const bool current = data.SigFileVersion >= kUnversionedSigFile;
    ReadSigSection(current ? SigSection::PortSections : SigSection::LegacyPortSections, context);
    ReadSigSection(current ? SigSection::PairSections : SigSection::LegacyPairSections, context);
    if (!faults.empty()) {
        data.message(faultMessage(file, faults), kMbCritical);
    }
    if (context.passwords.Seen()) {
        data.message(context.passwords.Message(), kMbCritical);
    }
    data.ConfigModified = faults.empty() ? kFalse : kTrue;
    return true;
}

} // namespace benchgui
