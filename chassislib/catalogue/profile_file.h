// Reader of INI-style settings files: "[section]" headers (names compared without regard to
// case), "key = value" lines (keys compared exactly), comments after ";" and quoted texts. The
// file is sought as named, then in the system directory; it is read afresh at every lookup.
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "catalogue/record_file.h"

namespace qvtbx {

// The directory where settings and defaults files are sought after the name as given: the
// environment variable TBX_SYSTEM_DIR, else the user's ~/.config/tarnbox/system.
std::string SystemDirectory();

// `name` in the system directory, or in the machine-wide one fixed when the library was built
// (TBX_SYSTEM_DIR_DEFAULT of the build) while only that one holds it.
std::string InSystemDirectory(const std::string& name);

class ProfileFile {
public:
    static constexpr std::size_t kMaxPath = 259;

    // Opens `name` (cut to 259 characters) as given, else joined to the system directory (cut
    // to 259 characters in all): *opened is 1 when one of them opened, else 0 (the lookups then
    // answer their defaults).
    ProfileFile(const char* name, int32_t* opened);

    // The value as a C integer (sign, then decimal, 0x hexadecimal or 0 octal), or `fallback`.
    int32_t GetInt(const char* section, const char* key, int32_t fallback) const;
    // The value as a decimal integer, or `fallback`.
    int32_t GetLong(const char* section, const char* key, int32_t fallback) const;
    // Copies at most size - 1 characters of the value (enclosing quotes removed), or of
    // `fallback`, and a terminator into `out`; answers the number of characters copied.
    int32_t GetString(const char* section, const char* key, const char* fallback, char* out,
                      int32_t size) const;
    // The value as GetString gives it (not cut), or `fallback`.
    std::string GetString(const char* section, const char* key, const std::string& fallback) const;

    // Releases the file; later lookups answer their defaults.
    void Close();

    const std::string& Path() const { return path_; }

private:
    // The value read by strtol in `base` (0: C integer forms), or `fallback`.
    int32_t GetNumber(const char* section, const char* key, int32_t fallback, int base) const;
    // The raw value of a key (comment cut off), or false when the file, section or key is missing.
    bool FindValue(const char* section, const char* key, std::string& value) const;

    std::unique_ptr<RecordFile> file_;
    std::string path_;
};

} // namespace qvtbx
