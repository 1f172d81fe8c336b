#include "core/credentials.h"

#include "sheet/page_host.h"
#include "tbx/settings/profile.h"

#include <cstring>
#include <map>
#include <mutex>
#include <optional>
#include <string_view>
#include <utility>

namespace wickmere {

namespace {

constexpr int32_t kSettingLimit = 512;

tbx::secret::ForeignKeyNotice& Notice() {
    static tbx::secret::ForeignKeyNotice notice;
    return notice;
}

// The sealed bytes of each password field last loaded or stored, with the text they hold, by
// its place: the archive's file and the field's number among the sealed fields of the pass. A
// field stored again at its place with the same text writes the same bytes, so an unchanged
// set-up stores the same archive; a changed text, or a field at another place, is sealed
// afresh. Bounded: past the limit it starts afresh.
class SealedFieldMemory {
public:
    using Place = std::pair<std::string, uint32_t>;
    std::optional<tbx::secret::SealedField> Find(const Place& place, std::string_view text) {
        const std::lock_guard hold(lock_);
        const auto it = fields_.find(place);
        if (it == fields_.end() || it->second.text != text) {
            return std::nullopt;
        }
        return it->second.sealed;
    }
    void Keep(Place place, std::string text, const tbx::secret::SealedField& sealed) {
        const std::lock_guard hold(lock_);
        if (fields_.size() >= kLimit && !fields_.contains(place)) {
            fields_.clear();
        }
        fields_[std::move(place)] = Entry{std::move(text), sealed};
    }

private:
    static constexpr size_t kLimit = 4096;
    struct Entry {
        std::string text;
        tbx::secret::SealedField sealed;
    };
    std::mutex lock_;
    std::map<Place, Entry> fields_;
};

SealedFieldMemory& SealedFields() {
    static SealedFieldMemory memory;
    return memory;
}

void CopyText(const std::string& text, char (&field)[kCredentialSize]) {
    std::memset(field, 0, kCredentialSize);
    std::memcpy(field, text.data(), std::min(text.size(), kCredentialSize - 1));
}

} // namespace

std::string DefaultPppCredential(bool wan) {
    const char* key = wan ? kWanCredentialKey : kPosCredentialKey;
    const char* fallback = wan ? kWanCredentialDefault : kPosCredentialDefault;
    const PageHost* host = CurrentPageHost();
    if (host == nullptr || host->SettingsFile().empty()) {
        return fallback;
    }
    std::string stored = tbx::settings::profile::getString(host->SettingsFile(), kPppSection, key,
                                                           fallback, kSettingLimit);
    if (!stored.starts_with(tbx::secret::kTextMarker)) {
        return stored; // a plain value, as is
    }
    return tbx::secret::SecretBox::ForUser().OpenText(stored).value;
}

void WriteSealedField(ArchiveCodec& codec, const char (&field)[kCredentialSize]) {
    std::string text(field, strnlen(field, kCredentialSize - 1));
    SealedFieldMemory::Place place{codec.Path(), codec.NextSealedField()};
    std::optional<tbx::secret::SealedField> sealed = SealedFields().Find(place, text);
    if (!sealed) {
        sealed = tbx::secret::SecretBox::ForUser().SealField(text);
        SealedFields().Keep(std::move(place), std::move(text), *sealed);
    }
    codec.WriteBytes(sealed->data(), sealed->size());
}

void ReadSealedField(ArchiveCodec& codec, char (&field)[kCredentialSize]) {
    SealedFieldMemory::Place place{codec.Path(), codec.NextSealedField()};
    tbx::secret::SealedField bytes{};
    codec.ReadBytes(bytes.data(), kCredentialSize);
    size_t size = kCredentialSize;
    if (tbx::secret::SecretBox::IsSealedField(std::span(bytes).first(kCredentialSize))) {
        codec.ReadBytes(bytes.data() + kCredentialSize, tbx::secret::kSealedFieldExtra);
        size = bytes.size();
    }
    tbx::secret::OpenedValue opened;
    try {
        opened = tbx::secret::SecretBox::ForUser().OpenField(std::span(bytes).first(size));
    } catch (const tbx::secret::SecretError& fault) {
        // The user's key cannot be had: the password stays empty, the load says why at its end.
        Notice().NoteKeyFault(fault.what());
        CopyText({}, field);
        return;
    }
    Notice().Note(opened);
    CopyText(opened.value, field);
    if (opened.form == tbx::secret::StoredForm::Sealed) {
        SealedFields().Keep(std::move(place),
                            std::string(field, strnlen(field, kCredentialSize - 1)), bytes);
    }
}

void SerializeTextField(ArchiveCodec& codec, char (&field)[kCredentialSize]) {
    if (codec.IsStoring()) {
        codec.WriteBytes(field, kCredentialSize);
        return;
    }
    codec.ReadBytes(field, kCredentialSize);
    field[kCredentialSize - 1] = '\0';
}

std::string TakeForeignKeyMessage() {
    std::string message = Notice().Message();
    Notice() = {};
    return message;
}

} // namespace wickmere
