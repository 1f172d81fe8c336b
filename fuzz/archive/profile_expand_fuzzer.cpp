// The expand of a test profile's container (libzip included) over arbitrary bytes, with little
// free space and a limit of 64 MB on any one allocation (see the options): nothing is written
// outside the session folder, no link, never more than the free space, and every refusal has its
// reason.
#include <cstddef>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <system_error>
#include <vector>

#include "archive/profile_container.h"
#include "fuzz_support.h"

namespace {

namespace fs = std::filesystem;
using tbx::archive::ProfileContainer;
using tbx::archive::RefusedMember;

// What the session folder's disk has left, as the injected query answers.
constexpr uint64_t kFreeSpace = 64 * 1024;

// A folder of its own, holding only the session folder: anything else in it escaped.
const fs::path& Jail() {
    static const fs::path dir = [] {
        std::string pattern = (fs::temp_directory_path() / "profile_expand_fuzzer.XXXXXX");
        fuzz::Check(::mkdtemp(pattern.data()) != nullptr, "a folder for the sessions is made");
        return fs::path(pattern);
    }();
    return dir;
}

struct Written {
    uint64_t bytes = 0;
    std::size_t files = 0;
};

Written Measure(const fs::path& session) {
    Written written;
    std::error_code ec;
    for (auto it = fs::recursive_directory_iterator(session, ec);
         !ec && it != fs::recursive_directory_iterator(); it.increment(ec)) {
        fuzz::Check(!it->is_symlink(ec), "no link is written");
        if (it->is_regular_file(ec)) {
            written.bytes += it->file_size(ec);
            ++written.files;
        }
    }
    return written;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    static fuzz::InputFile file;
    file.Write(data, size);
    const fs::path session = Jail() / "session";
    std::error_code ec;
    fs::create_directories(session, ec);

    const ProfileContainer container([] { return true; },
                                     [](const fs::path&) { return kFreeSpace; });
    std::vector<RefusedMember> refused;
    fuzz::Check(container.Expand(file.Path(), session, &refused), "the container program runs");

    const Written written = Measure(session);
    fuzz::Check(written.bytes <= kFreeSpace, "never more than the free space is written");
    std::size_t entries = 0;
    for (auto it = fs::directory_iterator(Jail(), ec); !ec && it != fs::directory_iterator();
         it.increment(ec)) {
        ++entries;
    }
    fuzz::Check(entries == 1, "nothing is written beside the session folder");
    for (const RefusedMember& member : refused) {
        fuzz::Check(tbx::archive::RefusalText(member.why) != nullptr, "a refusal has a text");
    }
    fs::remove_all(session, ec);
    return 0;
}
