#include "archive/zip_file.h"

#include "archive/file_util.h"

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>

namespace tbx::archive {
namespace {

constexpr uint32_t kRegularFileMode = 0100644;
constexpr size_t kChunkSize = 64 * 1024;

// An archive without members is its end record alone: signature, then zero counts, sizes,
// offset and comment length. libzip writes no file for it.
constexpr std::array<unsigned char, 22> kEmptyArchive{0x50, 0x4b, 0x05, 0x06};

bool IsReadableFile(const std::filesystem::path& path) {
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    close(fd);
    return regular;
}

} // namespace

bool ZipWriter::AddFile(const std::string& name, const std::filesystem::path& source) {
    const bool taken = std::any_of(members_.begin(), members_.end(),
                                   [&](const Member& m) { return m.name == name; });
    if (name.empty() || taken || !IsReadableFile(source)) {
        return false;
    }
    members_.push_back({name, source});
    return true;
}

bool ZipWriter::WriteMembers(const std::filesystem::path& archivePath) const {
    int error = 0;
    zip_t* archive = zip_open(archivePath.c_str(), ZIP_TRUNCATE, &error);
    if (archive == nullptr) {
        return false;
    }
    for (const Member& member : members_) {
        zip_source_t* source = zip_source_file(archive, member.source.c_str(), 0, -1);
        if (source == nullptr) {
            zip_discard(archive);
            return false;
        }
        const zip_int64_t index =
            zip_file_add(archive, member.name.c_str(), source, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                         ZIP_OPSYS_UNIX, kRegularFileMode << 16);
    }
    if (zip_close(archive) != 0) {
        zip_discard(archive);
        return false;
    }
    return true;
}

bool ZipWriter::Save(const std::filesystem::path& path) const {
    TempFile temp(path);
    if (!temp.IsOpen()) {
        return false;
    }
    const bool written = members_.empty() ? temp.Write(kEmptyArchive.data(), kEmptyArchive.size())
                                          : WriteMembers(temp.Path());
    return written && temp.Commit();
}

ZipReader::ZipReader(const std::filesystem::path& path) {
    int error = 0;
    archive_ = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
}

ZipReader::~ZipReader() {
    if (archive_ != nullptr) {
        zip_discard(archive_);
    }
}

size_t ZipReader::Count() const {
    const zip_int64_t count = archive_ != nullptr ? zip_get_num_entries(archive_, 0) : 0;
    return count > 0 ? static_cast<size_t>(count) : 0;
}

std::optional<ZipEntry> ZipReader::Entry(size_t index) const {
    zip_stat_t stat;
    zip_stat_init(&stat);
    constexpr zip_uint64_t kNeeded = ZIP_STAT_NAME | ZIP_STAT_SIZE | ZIP_STAT_COMP_SIZE |
                                     ZIP_STAT_COMP_METHOD | ZIP_STAT_ENCRYPTION_METHOD;
    if (archive_ == nullptr || zip_stat_index(archive_, index, ZIP_FL_ENC_RAW, &stat) != 0 ||
        (stat.valid & kNeeded) != kNeeded) {
        return std::nullopt;
    }
    ZipEntry entry;
    entry.name = stat.name;
    entry.size = stat.size;
    entry.packedSize = stat.comp_size;
    entry.readable = stat.encryption_method == ZIP_EM_NONE &&
                     (stat.comp_method == ZIP_CM_STORE || stat.comp_method == ZIP_CM_DEFLATE);
    return entry;
}

bool ZipReader::Extract(size_t index, const ZipSink& sink) const {
    const std::optional<ZipEntry> entry = Entry(index);
    if (!entry || !entry->readable) {
        return false;
    }
    zip_file_t* file = zip_fopen_index(archive_, index, 0);
    if (file == nullptr) {
        return false;
    }
    std::vector<unsigned char> chunk(kChunkSize);
    uint64_t total = 0;
    bool complete = false;
    while (true) {
        const zip_int64_t n = zip_fread(file, chunk.data(), chunk.size());
        if (n <= 0) {
            complete = n == 0 && total == entry->size;
            break;
        }
        total += static_cast<uint64_t>(n);
        if (total > entry->size || !sink({chunk.data(), static_cast<size_t>(n)})) {
            break;
        }
    }
    return zip_fclose(file) == 0 && complete;
}

} // namespace tbx::archive
