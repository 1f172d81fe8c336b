#include "secret/secret_box.h"

#include "folders/user_folders.h"

#include <sodium.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/prctl.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace tbx::secret {

namespace {

constexpr const char* kVendorFolder = "BrannockSystems";
constexpr const char* kKeyFileName = "secret.key";
constexpr mode_t kKeyFileMode = 0600;
constexpr int kBase64Variant = sodium_base64_VARIANT_ORIGINAL;

static_assert(kNonceSize == crypto_secretbox_NONCEBYTES);
static_assert(kKeySize == crypto_secretbox_KEYBYTES);
static_assert(kTagSize == crypto_secretbox_MACBYTES);

void EnsureSodium() {
    if (sodium_init() < 0) {
        throw SecretError("The sealing library could not be started.");
    }
}

std::string KeyFault(const std::filesystem::path& keyFile, const char* what) {
    return "The key file " + keyFile.string() + " " + what + ": " + std::strerror(errno) + ".";
}

// The key file is not one this library wrote: it is left as it is, never replaced, since it may
// be the only copy of the key that earlier passwords were sealed under.
std::string DamagedKey(const std::filesystem::path& keyFile, off_t size) {
    return "The key file " + keyFile.string() + " is damaged: it holds " + std::to_string(size) +
           " bytes instead of a " + std::to_string(kKeySize) +
           "-byte key. Passwords cannot be stored until it is moved away.";
}

bool ReadAll(int fd, uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::read(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

bool WriteAll(int fd, const uint8_t* data, size_t size) {
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0 && errno == EINTR) {
            continue;
        }
        if (n <= 0) {
            return false;
        }
        data += n;
        size -= size_t(n);
    }
    return true;
}

// What reading the key file found.
enum class KeyRead { Read, Missing, Empty };

KeyRead ReadKeyFile(const std::filesystem::path& keyFile, std::array<uint8_t, kKeySize>& key) {
    const int fd = ::open(keyFile.c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0) {
        if (errno == ENOENT) {
            return KeyRead::Missing;
        }
        throw SecretError(KeyFault(keyFile, "cannot be read"));
    }
    struct stat info {};
    if (::fstat(fd, &info) != 0) {
        const std::string fault = KeyFault(keyFile, "cannot be read");
        ::close(fd);
        throw SecretError(fault);
    }
    const bool whole = info.st_size == off_t(kKeySize) && ReadAll(fd, key.data(), key.size());
    ::close(fd);
    if (info.st_size == 0) {
        return KeyRead::Empty;
    }
    if (!whole) {
        throw SecretError(DamagedKey(keyFile, info.st_size));
    }
    return KeyRead::Read;
}

// Holds an exclusive lock on the key's folder, so that processes make the key in turn.
class FolderLock {
public:
    explicit FolderLock(const std::filesystem::path& folder)
        : fd_(::open(folder.empty() ? "." : folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC)) {
        while (fd_ >= 0 && ::flock(fd_, LOCK_EX) != 0 && errno == EINTR) {
        }
    }
    ~FolderLock() {
        if (fd_ >= 0) {
            ::close(fd_);
        }
    }
    FolderLock(const FolderLock&) = delete;
    FolderLock& operator=(const FolderLock&) = delete;
    int fd() const { return fd_; }

private:
    int fd_;
};

// Writes a new key into a temporary file of the key's folder and puts it in place whole: linked
// under the key's name when there is none (another process may have linked its own meanwhile:
// then false, and that key is read), renamed over an empty file that an interrupted first run
// of an older version left. Throws when the key cannot be made.
bool PlaceNewKey(const std::filesystem::path& keyFile, bool overEmpty, const FolderLock& folderLock,
                 std::array<uint8_t, kKeySize>& key) {
    const std::filesystem::path folder = keyFile.parent_path();
    std::string temp = (folder / ("." + keyFile.filename().string() + ".XXXXXX")).string();
    const int fd = ::mkostemp(temp.data(), O_CLOEXEC);
    if (fd < 0) {
        throw SecretError(KeyFault(keyFile, "cannot be made"));
    }
    randombytes_buf(key.data(), key.size());
    bool ok =
        ::fchmod(fd, kKeyFileMode) == 0 && WriteAll(fd, key.data(), key.size()) && ::fsync(fd) == 0;
    ok = ::close(fd) == 0 && ok;
    const int placed = !ok         ? -1
                       : overEmpty ? ::rename(temp.c_str(), keyFile.c_str())
                                   : ::link(temp.c_str(), keyFile.c_str());
    const int placeError = errno;
    ::unlink(temp.c_str()); // after a rename the name is gone already
    if (placed != 0 && ok && placeError == EEXIST) {
        return false;
    }
    if (placed != 0) {
        errno = placeError;
        throw SecretError(KeyFault(keyFile, "cannot be made"));
    }
    if (folderLock.fd() >= 0) {
        ::fsync(folderLock.fd()); // the new name on disk too
    }
    return true;
}

std::array<uint8_t, kKeySize> LoadOrMakeKey(const std::filesystem::path& keyFile) {
    std::array<uint8_t, kKeySize> key{};
    KeyRead found = ReadKeyFile(keyFile, key);
    if (found == KeyRead::Read) {
        return key;
    }
    // The key's folder (named by an absolute path, as the user's always is) is the user's
    // alone, also when the settings store made it first.
    folders::MakePrivateFolder(keyFile.parent_path());
    const FolderLock lock(keyFile.parent_path());
    // Read again under the lock: another process may have made the key meanwhile.
    found = ReadKeyFile(keyFile, key);
    if (found == KeyRead::Read || PlaceNewKey(keyFile, found == KeyRead::Empty, lock, key)) {
        return key;
    }
    // Linked meanwhile by a process that took no lock: its key is the one.
    if (ReadKeyFile(keyFile, key) != KeyRead::Read) {
        throw SecretError("The key file " + keyFile.string() + " cannot be read.");
    }
    return key;
}

// nonce || sealed(plain)
std::vector<uint8_t> Seal(const uint8_t* key, const uint8_t* plain, size_t size) {
    std::vector<uint8_t> out(kNonceSize + kTagSize + size);
    randombytes_buf(out.data(), kNonceSize);
    crypto_secretbox_easy(out.data() + kNonceSize, plain, size, out.data(), key);
    return out;
}

// Opens nonce || sealed; false when the tag does not match the key.
bool Open(const uint8_t* key, std::span<const uint8_t> sealed, std::vector<uint8_t>& plain) {
    if (sealed.size() < kNonceSize + kTagSize) {
        return false;
    }
    plain.assign(sealed.size() - kNonceSize - kTagSize, 0);
    return crypto_secretbox_open_easy(plain.data(), sealed.data() + kNonceSize,
                                      sealed.size() - kNonceSize, sealed.data(), key) == 0;
}

// The text of a NUL-padded field.
std::string FieldText(std::span<const uint8_t> field) {
    const auto end = std::find(field.begin(), field.end(), uint8_t(0));
    return std::string(field.begin(), end);
}

} // namespace

struct SecretBox::Key {
    std::array<uint8_t, kKeySize> bytes{};
    ~Key() { sodium_memzero(bytes.data(), bytes.size()); }
};

SecretBox::SecretBox(const std::array<uint8_t, kKeySize>& key) : key_(std::make_unique<Key>()) {
    key_->bytes = key;
}
SecretBox::SecretBox(SecretBox&&) noexcept = default;
SecretBox& SecretBox::operator=(SecretBox&&) noexcept = default;
SecretBox::~SecretBox() = default;

std::filesystem::path SecretBox::DefaultKeyFile() {
    return folders::ConfigHome() / kVendorFolder / kKeyFileName;
}

void WipeText(std::string& text) {
    text.resize(text.capacity()); // the bytes beyond the size may hold an earlier, longer text
    sodium_memzero(text.data(), text.size());
    text.clear();
}

void GuardProcessMemory() {
    static const bool guarded = ::prctl(PR_SET_DUMPABLE, 0, 0, 0, 0) == 0;
    (void)guarded;
}

SecretBox SecretBox::ForKeyFile(const std::filesystem::path& keyFile) {
    EnsureSodium();
    GuardProcessMemory();
    auto key = LoadOrMakeKey(keyFile);
    SecretBox box(key);
    sodium_memzero(key.data(), key.size());
    return box;
}

const SecretBox& SecretBox::ForUser() {
    static const SecretBox box = ForKeyFile(DefaultKeyFile());
    return box;
}

std::string SecretBox::SealText(std::string_view plain) const {
    const auto sealed =
        Seal(key_->bytes.data(), reinterpret_cast<const uint8_t*>(plain.data()), plain.size());
    std::string text(sodium_base64_encoded_len(sealed.size(), kBase64Variant), '\0');
    sodium_bin2base64(text.data(), text.size(), sealed.data(), sealed.size(), kBase64Variant);
    text.resize(std::strlen(text.c_str()));
    return std::string(kTextMarker) + text;
}

OpenedValue SecretBox::OpenText(std::string_view stored) const {
    if (!stored.starts_with(kTextMarker)) {
        return {std::string(stored), StoredForm::Plain};
    }
    const std::string_view body = stored.substr(kTextMarker.size());
    std::vector<uint8_t> sealed(body.size());
    size_t length = 0;
    if (sodium_base642bin(sealed.data(), sealed.size(), body.data(), body.size(), nullptr, &length,
                          nullptr, kBase64Variant) != 0) {
        return {{}, StoredForm::ForeignKey};
    }
    sealed.resize(length);
    std::vector<uint8_t> plain;
    if (!Open(key_->bytes.data(), sealed, plain)) {
        return {{}, StoredForm::ForeignKey};
    }
    OpenedValue opened{std::string(plain.begin(), plain.end()), StoredForm::Sealed};
    sodium_memzero(plain.data(), plain.size());
    return opened;
}

SealedField SecretBox::SealField(std::string_view plain) const {
    std::array<uint8_t, kPlainFieldSize> field{};
    std::copy_n(plain.begin(), std::min(plain.size(), kPlainFieldSize - 1), field.begin());
    const auto sealed = Seal(key_->bytes.data(), field.data(), field.size());
    sodium_memzero(field.data(), field.size());
    SealedField out{};
    std::copy(kFieldMarker.begin(), kFieldMarker.end(), out.begin());
    std::copy(sealed.begin(), sealed.end(), out.begin() + kFieldMarker.size());
    return out;
}

bool SecretBox::IsSealedField(std::span<const uint8_t> firstBytes) {
    return firstBytes.size() >= kFieldMarker.size() &&
           std::equal(kFieldMarker.begin(), kFieldMarker.end(), firstBytes.begin());
}

OpenedValue SecretBox::OpenField(std::span<const uint8_t> stored) const {
    if (!IsSealedField(stored)) {
        return {FieldText(stored.first(std::min(stored.size(), kPlainFieldSize - 1))),
                StoredForm::Plain};
    }
    if (stored.size() != kSealedFieldSize) {
        return {{}, StoredForm::ForeignKey};
    }
    std::vector<uint8_t> plain;
    if (!Open(key_->bytes.data(), stored.subspan(kFieldMarker.size()), plain)) {
        return {{}, StoredForm::ForeignKey};
    }
    plain.back() = 0;
    OpenedValue opened{FieldText(plain), StoredForm::Sealed};
    sodium_memzero(plain.data(), plain.size());
    return opened;
}

} // namespace tbx::secret
