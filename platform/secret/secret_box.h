// Sealing of stored passwords and PPP credentials: one 32-byte key per user, kept in
// "BrannockSystems/secret.key" below the user's configuration folder and made readable by the
// user alone at first use. A sealed value carries a marker, a fresh nonce and the authenticated
// cipher text; a value without the marker is an older plain value and is read as it stands; a
// value sealed under another key reads as empty and is reported, never as garbage.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <memory>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>

namespace tbx::secret {

class SecretError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

inline constexpr size_t kKeySize = 32;
inline constexpr size_t kNonceSize = 24;
inline constexpr size_t kTagSize = 16;
// A credential field of a stored record: 32 bytes of text, the last a NUL.
inline constexpr size_t kPlainFieldSize = 32;
inline constexpr std::array<uint8_t, 4> kFieldMarker = {0x00, 0x53, 0x4C, 0x31};
// The sealed field: marker, nonce, the sealed 32 bytes and their tag.
inline constexpr size_t kSealedFieldSize =
    kFieldMarker.size() + kNonceSize + kPlainFieldSize + kTagSize;
static_assert(kSealedFieldSize == 76);
// Bytes that follow the first 32 of a field that starts with the marker.
inline constexpr size_t kSealedFieldExtra = kSealedFieldSize - kPlainFieldSize;
inline constexpr std::string_view kTextMarker = "SEALED1:";
inline constexpr const char* kForeignKeyMessage =
    "Stored passwords protected under another user's key were left empty.";

// How a stored value was read.
enum class StoredForm { Plain, Sealed, ForeignKey };

struct OpenedValue {
    std::string value; // empty for ForeignKey
    StoredForm form = StoredForm::Plain;
};

using SealedField = std::array<uint8_t, kSealedFieldSize>;

class SecretBox {
public:
    // The user's key file: BrannockSystems/secret.key in the user's configuration folder
    // ($XDG_CONFIG_HOME when it is an absolute path, else ~/.config).
    static std::filesystem::path DefaultKeyFile();
    // Reads the key, or makes a new one (file mode 0600, in a folder made 0700) when the file is
    // missing or empty: written and synced under a temporary name, then put in place whole, so
    // that no process ever reads half a key; processes that make it at once agree on one.
    // Throws SecretError, naming the file and why, when it cannot be read or made, or holds
    // anything but a key (such a file is never replaced).
    static SecretBox ForKeyFile(const std::filesystem::path& keyFile);
    // The box of DefaultKeyFile(), made once a process.
    static const SecretBox& ForUser();

    SecretBox(SecretBox&&) noexcept;
    SecretBox& operator=(SecretBox&&) noexcept;
    ~SecretBox();

    // Text form: "SEALED1:" + base64 of nonce and sealed bytes.
    std::string SealText(std::string_view plain) const;
    OpenedValue OpenText(std::string_view stored) const;

    // Field form: the 32-byte field (text cut at 31 characters, NUL-padded), sealed.
    SealedField SealField(std::string_view plain) const;
    // `stored` is a whole field as read: 32 plain bytes, or the 76 bytes of a sealed field.
    OpenedValue OpenField(std::span<const uint8_t> stored) const;
    // True when the first 32 bytes of a field start with the marker (44 bytes more follow).
    static bool IsSealedField(std::span<const uint8_t> firstBytes);

private:
    explicit SecretBox(const std::array<uint8_t, kKeySize>& key);
    struct Key;
    std::unique_ptr<Key> key_;
};

// Overwrites every byte of the text's buffer, then empties it: a password typed or opened does
// not stay in freed memory.
void WipeText(std::string& text);

// Marks the process as one that holds passwords (a dialog of them opened, or the key read): it
// leaves no core dump, and no other process of the user may read its memory. Once is enough.
void GuardProcessMemory();

// Says the foreign-key message once, however many values of a load were sealed under another
// key.
class ForeignKeyNotice {
public:
    void Note(const OpenedValue& value) {
        if (value.form == StoredForm::ForeignKey) {
            seen_ = true;
        }
    }
    // The user's own key could not be had (the SecretError's text): said instead, as the
    // values were left empty for that reason.
    void NoteKeyFault(std::string fault) {
        if (fault_.empty()) {
            fault_ = std::move(fault);
        }
    }
    bool Seen() const { return seen_ || !fault_.empty(); }
    // The message for the end of the load, empty when none is due.
    std::string Message() const {
        if (!fault_.empty()) {
            return fault_ + " Stored passwords were left empty.";
        }
        return seen_ ? kForeignKeyMessage : std::string();
    }

private:
    bool seen_ = false;
    std::string fault_;
};

} // namespace tbx::secret
