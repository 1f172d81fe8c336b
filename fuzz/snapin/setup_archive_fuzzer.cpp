// The snap-in's set-up archive loaded from crafted bytes, as the host hands a profile's
// "setup.bin" to IVantaSnapIn::Serialize: the first byte picks the archive version among the
// layouts' gates, the rest is the archive. A load either ends with the archive's error and the
// previous set-up untouched, or gives a set-up that stores, loads and stores again to the same
// bytes.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "archive/archive_codec.h"
#include "fuzz_support.h"
#include "ibenchkit/ok_loomhall.h"
#include "object/wickmere_in.h"
#include "tbx/com/unknown.h"

namespace {

namespace fs = std::filesystem;
using wickmere::CWickmereIn;

// The versions whose layouts differ, and a later one.
constexpr const char* kVersions[] = {
    "0",       "0100013", "0101000", "0101003", "0101006", "0110012", "0112001", "0112002",
    "0115003", "0115004", "0116000", "0120006", "0130000", "0130014", "0130015", "0135000",
    "0140000", "0140001", "0140002", "0200011", "0200012", "0200014", "0200015", "0200017",
    "0300001", "0300004", "0300019", "0300047", "0300066", "0300081", "0300111", "0350001",
    "0350002", "0350003", "0400003", "0400004", "0400029", "0400043", "0400047", "0400062",
    "0400071", "0400081", "0400093", "0450011", "0470000", "0470010", "0550002", "0560005",
    "0570000", "1350101"};
constexpr size_t kVersionCount = sizeof kVersions / sizeof kVersions[0];
constexpr int32_t kEthernetCard = 72;
constexpr int32_t kPosCard = 36;

// A host that answers the version it is set to and OK and Cancel to its boxes by turns.
class FuzzHost final : public ibenchkit::OkLoomhall {
public:
    HRESULT GetSetupString(const char* section, const char* key, const char* dflt,
                           std::string* value) override {
        *value = std::string(section) == "GENERAL" && std::string(key) == "Version"
                     ? version
                     : std::string(dflt != nullptr ? dflt : "");
        return tbx::com::S_OK;
    }
    HRESULT ShowMessageBox(const char*, int32_t* result, int32_t) override {
        *result = answer;
        answer = answer == 1 ? 2 : 1; // OK and Cancel by turns
        return tbx::com::S_OK;
    }

    std::string version = "0560005";
    int32_t answer = 1;
};

struct World {
    fs::path dir;
    FuzzHost host;
    ibenchkit::VantaPortArray ports;
    tbx::com::Ref<CWickmereIn> object;
};

World& TheWorld() {
    static World* world = [] {
        auto* w = new World;
        // A folder on a memory file system when there is one: every input is a file.
        std::error_code ec;
        const fs::path base =
            fs::is_directory("/dev/shm", ec) ? fs::path("/dev/shm") : fs::temp_directory_path();
        std::string pattern = (base / "setup_archive_fuzzer.XXXXXX").string();
        fuzz::Check(::mkdtemp(pattern.data()) != nullptr, "a folder for the archives is made");
        w->dir = pattern;
        ::setenv("XDG_CONFIG_HOME", (w->dir / "config").c_str(), 1);
        for (const auto& [model, port] :
             {std::pair{kEthernetCard, 2}, std::pair{kEthernetCard, 3}, std::pair{kPosCard, 1}}) {
            auto* record = new wickmere::VANTAPORT();
            record->nSlot = port == 1 ? 1 : 0;
            record->nPort = port;
            record->nCardModel = model;
            w->ports.push_back(record);
        }
        w->object = tbx::com::Ref<CWickmereIn>::adopt(new CWickmereIn());
        ibenchkit::SNAPINPROPERTY property;
        property.pLoomhall = &w->host;
        property.pPorts = &w->ports;
        w->object->Initialize(&property);
        w->object->SyncPorts();
        w->object->RebuildPorts();
        return w;
    }();
    return *world;
}

std::vector<uint8_t> ArchiveBytes(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), {});
}

void WriteBytes(const fs::path& path, const uint8_t* data, size_t size) {
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(data), std::streamsize(size));
}

std::vector<uint8_t> Store(World& w) {
    const fs::path path = w.dir / "stored.bin";
    ibenchkit::CArchive archive(path.string(), ibenchkit::CArchive::store);
    int32_t error = 1;
    w.object->Serialize(&archive, &error);
    fuzz::Check(archive.Close(), "the stored archive is written");
    return ArchiveBytes(path);
}

// True when the load went through.
bool Load(World& w, const uint8_t* data, size_t size) {
    const fs::path path = w.dir / "loaded.bin";
    WriteBytes(path, data, size);
    ibenchkit::CArchive archive(path.string(), ibenchkit::CArchive::load);
    int32_t error = 0;
    try {
        w.object->Serialize(&archive, &error);
    } catch (const wickmere::ArchiveError&) {
        return false;
    }
    return true;
}

// Sealed passwords take a fresh nonce with every store.
bool StoresSealedFields(const CWickmereIn& object) {
    for (const auto& port : object.GetSetup().Ports().entries) {
        if (port->GetPortClass() == kFlowPortPos) {
            return true;
        }
    }
    return !object.GetSetup().Ports().wan.empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) {
        return 0;
    }
    World& w = TheWorld();
    w.host.version = kVersions[data[0] % kVersionCount];
    w.host.answer = 1;
    const std::vector<uint8_t> before = Store(w);
    const bool sealedBefore = StoresSealedFields(*w.object);
    w.host.version = kVersions[data[0] % kVersionCount];
    if (!Load(w, data + 1, size - 1)) {
        fuzz::Check(sealedBefore || Store(w) == before,
                    "a refused archive leaves the set-up as it was");
        return 0;
    }
    w.host.version = "0560005";
    const std::vector<uint8_t> stored = Store(w);
    fuzz::Check(Load(w, stored.data(), stored.size()), "a stored set-up loads again");
    if (!StoresSealedFields(*w.object)) {
        fuzz::Check(Store(w) == stored, "a stored set-up stores again to the same bytes");
    }
    return 0;
}
