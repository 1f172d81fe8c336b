/*
 * Writing starts with AddFile, which collects names and paths without keeping any contents. Save
 * then opens a temporary file, fills it through WriteMembers or with a fixed empty archive, and
 * commits it only if that succeeded. WriteMembers gives libzip a callback source, so the archive
 * bytes come back through DescriptorSink onto the descriptor. Reading goes the other way: a failed
 * open leaves a null handle that the reader's methods tolerate, and Extract relies on Entry to vet
 * a member before it streams the data.
 */
#include "archive/zip_file.h"

#include "archive/file_util.h"

#include <zip.h>

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cerrno>

namespace tbx::archive {
namespace {

// Octal 0100644 is a regular file with permissions rw-r--r--. The type is unsigned because
// shifting the value (0x81A4) left by 16 gives 0x81A40000, which would not fit a signed 32-bit
// int.
constexpr uint32_t kRegularFileMode = 0100644;
constexpr size_t kChunkSize = 64 * 1024;

// An archive without members is its end record alone: signature, then zero counts, sizes,
// offset and comment length. libzip writes no file for it.
constexpr std::array<unsigned char, 22> kEmptyArchive{0x50, 0x4b, 0x05, 0x06};

bool IsReadableFile(const std::filesystem::path& path) {
    // Opening the file tests the real access rights, and fstat on the descriptor then examines the
    // very file that was opened. A directory can be opened read-only too, so the S_ISREG test is
    // what rejects it.
    const int fd = open(path.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        return false;
    }
    struct stat info {};
    const bool regular = fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    close(fd);
    return regular;
}

// The archive's output: libzip writes straight into the open temporary file of the save (left
// to it, libzip would make a temporary file of its own beside that one). It reads as a missing
// file, so that libzip starts a new archive.
class DescriptorSink {
public:
    explicit DescriptorSink(int fd) : fd_(fd) { zip_error_init(&error_); }
    ~DescriptorSink() { zip_error_fini(&error_); }
    DescriptorSink(const DescriptorSink&) = delete;
    DescriptorSink& operator=(const DescriptorSink&) = delete;

    static zip_int64_t Callback(void* state, void* data, zip_uint64_t length,
                                zip_source_cmd_t command) {
        return static_cast<DescriptorSink*>(state)->Handle(data, length, command);
    }

private:
    zip_int64_t Fail(int zipError) {
        // Records errno as the system part of the error, so it has to run before any other call
        // can change errno. libzip fetches the pair later through ZIP_SOURCE_ERROR.
        zip_error_set(&error_, zipError, errno);
        return -1;
    }

    zip_int64_t Handle(void* data, zip_uint64_t length, zip_source_cmd_t command) {
        switch (command) {
        case ZIP_SOURCE_SUPPORTS:
            return zip_source_make_command_bitmap(
                ZIP_SOURCE_OPEN, ZIP_SOURCE_READ, ZIP_SOURCE_CLOSE, ZIP_SOURCE_STAT,
                ZIP_SOURCE_ERROR, ZIP_SOURCE_FREE, ZIP_SOURCE_SEEK, ZIP_SOURCE_TELL,
                ZIP_SOURCE_SUPPORTS, ZIP_SOURCE_BEGIN_WRITE, ZIP_SOURCE_COMMIT_WRITE,
                ZIP_SOURCE_ROLLBACK_WRITE, ZIP_SOURCE_WRITE, ZIP_SOURCE_SEEK_WRITE,
                ZIP_SOURCE_TELL_WRITE, ZIP_SOURCE_REMOVE, -1);
        case ZIP_SOURCE_STAT:
            // libzip takes a source as not yet existing only when the stat fails with ZIP_ER_READ
            // together with ENOENT; another pair would make the open fail instead of starting a
            // new archive.
            errno = ENOENT;
            return Fail(ZIP_ER_READ);
        case ZIP_SOURCE_ERROR:
            return zip_error_to_data(&error_, data, length);
        case ZIP_SOURCE_BEGIN_WRITE:
            // ftruncate leaves the file offset where it was, so the rewind is needed as well;
            // otherwise the first write could leave a gap of zeros at the front.
            return ftruncate(fd_, 0) == 0 && lseek(fd_, 0, SEEK_SET) == 0 ? 0 : Fail(ZIP_ER_WRITE);
        case ZIP_SOURCE_WRITE:
            return Write(static_cast<const unsigned char*>(data), length);
        case ZIP_SOURCE_SEEK_WRITE: {
            // libzip goes back to complete a member's local header once its packed size and CRC
            // are known. Seeking, telling and writing share the descriptor's one offset, so
            // nothing else may move it while the archive is being written.
            const auto* seek = ZIP_SOURCE_GET_ARGS(zip_source_args_seek_t, data, length, &error_);
            return seek != nullptr && lseek(fd_, seek->offset, seek->whence) >= 0
                       ? 0
                       : Fail(ZIP_ER_SEEK);
        }
        case ZIP_SOURCE_TELL_WRITE: {
            const off_t at = lseek(fd_, 0, SEEK_CUR);
            return at >= 0 ? zip_int64_t{at} : Fail(ZIP_ER_TELL);
        }
        case ZIP_SOURCE_OPEN:
        case ZIP_SOURCE_CLOSE:
        case ZIP_SOURCE_FREE:
        case ZIP_SOURCE_READ:
        case ZIP_SOURCE_SEEK:
        case ZIP_SOURCE_TELL:
        case ZIP_SOURCE_COMMIT_WRITE:   // the temporary file is committed by its owner
        case ZIP_SOURCE_ROLLBACK_WRITE: // and dropped by it
        case ZIP_SOURCE_REMOVE:
            return 0;
        default:
            // No system call failed here, so the system part is set to 0 instead of a stale errno.
            zip_error_set(&error_, ZIP_ER_OPNOTSUPP, 0);
            return -1;
        }
    }

    zip_int64_t Write(const unsigned char* data, zip_uint64_t length) {
        zip_uint64_t done = 0;
        while (done < length) {
            // write may accept only part of the data. If it takes 40000 of 65536 bytes, the next
            // round starts at data + 40000 with 25536 left. An interrupted call is repeated
            // without progress, and a result of 0 counts as failure so that the loop cannot spin
            // forever.
            const ssize_t n = write(fd_, data + done, length - done);
            if (n < 0 && errno == EINTR) {
                continue;
            }
            if (n <= 0) {
                return Fail(ZIP_ER_WRITE);
            }
            done += static_cast<zip_uint64_t>(n);
        }
        return static_cast<zip_int64_t>(length);
    }

    int fd_;
    zip_error_t error_;
};

} // namespace

bool ZipWriter::AddFile(const std::string& name, const std::filesystem::path& source) {
    // Names are compared byte for byte, so "A.txt" and "a.txt" are two members. The file is opened
    // only after the name has passed.
    const bool taken = std::any_of(members_.begin(), members_.end(),
                                   [&](const Member& m) { return m.name == name; });
    if (name.empty() || taken || !IsReadableFile(source)) {
        return false;
    }
    members_.push_back({name, source});
    return true;
}

bool ZipWriter::WriteMembers(int fd) const {
    // The sink is declared before the archive is opened because libzip calls back into it until
    // the archive is closed or discarded; it must outlive both.
    DescriptorSink sink(fd);
    zip_source_t* output = zip_source_function_create(DescriptorSink::Callback, &sink, nullptr);
    if (output == nullptr) {
        return false;
    }
    zip_t* archive = zip_open_from_source(output, ZIP_CREATE | ZIP_TRUNCATE, nullptr);
    if (archive == nullptr) {
        // A failed open leaves the source with the caller. After a successful open the archive
        // owns it, and the later error paths must not free it separately.
        zip_source_free(output);
        return false;
    }
    for (const Member& member : members_) {
        // Offset 0 and length -1 select the whole file. This only sets up the source; the data is
        // read and deflated in zip_close.
        zip_source_t* source = zip_source_file(archive, member.source.c_str(), 0, -1);
        if (source == nullptr) {
            zip_discard(archive);
            return false;
        }
        const zip_int64_t index =
            zip_file_add(archive, member.name.c_str(), source, ZIP_FL_ENC_GUESS);
        if (index < 0) {
            // zip_file_add takes over the source only on success, so this path has to free it
            // before discarding the archive.
            zip_source_free(source);
            zip_discard(archive);
            return false;
        }
        // Zip keeps the Unix mode in the upper 16 bits of the external attributes, hence the
        // shift.
        zip_file_set_external_attributes(archive, static_cast<zip_uint64_t>(index), 0,
                                         ZIP_OPSYS_UNIX, kRegularFileMode << 16);
    }
    // Nearly all the work happens here, so a member that vanished since AddFile shows up as a
    // failure of this call. A failed zip_close leaves the archive allocated, and zip_discard
    // releases it.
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
                                          : WriteMembers(temp.Descriptor());
    return written && temp.Commit();
}

ZipReader::ZipReader(const std::filesystem::path& path) {
    int error = 0;
    archive_ = zip_open(path.c_str(), ZIP_RDONLY | ZIP_CHECKCONS, &error);
}

ZipReader::~ZipReader() {
    if (archive_ != nullptr) {
        // The archive was opened read-only, so there are no changes to write back and discarding
        // is enough.
        zip_discard(archive_);
    }
}

size_t ZipReader::Count() const {
    const zip_int64_t count = archive_ != nullptr ? zip_get_num_entries(archive_, 0) : 0;
    return count > 0 ? static_cast<size_t>(count) : 0;
}

std::optional<ZipEntry> ZipReader::Entry(size_t index) const {
    // The valid mask tells which fields libzip filled in, and an entry lacking one of the needed
    // fields is refused as a whole. An index past the end makes zip_stat_index fail and also
    // yields nothing.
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
    // Entry also answers nothing for a null archive, so zip_fopen_index below gets an open one.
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
            // Reading must go on until zip_fread returns 0, because libzip checks the CRC at the
            // end of the data. For a claimed size of 100000 the reads could be 65536, 34464 and
            // then 0, which makes the member complete.
            complete = n == 0 && total == entry->size;
            break;
        }
        total += static_cast<uint64_t>(n);
        // The size is tested before the sink is called, so the sink never gets more than the
        // claimed size. The span points into the reused chunk and holds its bytes only during the
        // call. Pieces already delivered stay delivered when the result is false, so the caller
        // has to drop them.
        if (total > entry->size || !sink({chunk.data(), static_cast<size_t>(n)})) {
            break;
        }
    }
    // zip_fclose stands first so that the handle is released even when the extraction was
    // incomplete.
    return zip_fclose(file) == 0 && complete;
}

} // namespace tbx::archive
