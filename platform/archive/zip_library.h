// The zip component through which the host packs report files into one archive. It is reached
// through a provider, so that a missing component (load error 1) or a missing function (load
// error 2) can be reproduced.
#pragma once

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace tbx::archive {

// Load errors of the zip component.
inline constexpr int kZipLoadFailed = 1;
inline constexpr int kZipFunctionMissing = 2;

// Error codes passed to the report callback.
inline constexpr int kZipErrorUnreadableFile = 1;
inline constexpr int kZipErrorCannotWrite = 2;
inline constexpr int kZipErrorTooManyNames = 3;

inline constexpr size_t kZipMaxNames = 4096;
inline constexpr size_t kZipMaxNameLength = 260;

// Called once for every file that could not be packed, and for a failed archive write.
using ZipReport = std::function<void(int code, const std::string& message)>;

class ZipLibrary {
public:
    virtual ~ZipLibrary() = default;
    virtual int Version() const = 0;
    // Writes one archive at `zipPath` holding the listed files under their base names; answers
    // the number of entries the archive holds.
    virtual int Exec(const std::string& zipPath, const std::vector<std::string>& names,
                     const ZipReport& report) = 0;
};

struct ZipLoad {
    std::unique_ptr<ZipLibrary> library; // null when loading failed
    int error = 0;                       // kZipLoadFailed or kZipFunctionMissing then
};

using ZipLibraryProvider = std::function<ZipLoad()>;

// The component built into this system.
ZipLoad LoadZipLibrary();

} // namespace tbx::archive
