#include "ports/credentials.h"

#include "core/wickmere_in.h"
#include "tbx/settings/profile.h"

#include <cstring>

namespace wickmere {

namespace {

constexpr int32_t kSettingLimit = 512;

tbx::secret::ForeignKeyNotice& Notice() {
    static tbx::secret::ForeignKeyNotice notice;
    return notice;
}

void CopyText(const std::string& text, char (&field)[kCredentialSize]) {
    std::memset(field, 0, kCredentialSize);
    std::memcpy(field, text.data(), std::min(text.size(), kCredentialSize - 1));
}

} // namespace

std::string DefaultPppCredential(bool wan) {
    const char* key = wan ? kWanCredentialKey : kPosCredentialKey;
    const char* fallback = wan ? kWanCredentialDefault : kPosCredentialDefault;
    const CWickmereIn* snapIn = CWickmereIn::Current();
    if (snapIn == nullptr || snapIn->SettingsFile().empty()) {
        return fallback;
    }
    const std::string stored = tbx::settings::profile::getString(
        snapIn->SettingsFile(), kPppSection, key, fallback, kSettingLimit);
    if (!stored.starts_with(tbx::secret::kTextMarker)) {
        return stored; // a plain value, as is
    }
    return tbx::secret::SecretBox::ForUser().OpenText(stored).value;
}

void WriteSealedField(ArchiveCodec& codec, const char (&field)[kCredentialSize]) {
    const std::string text(field, strnlen(field, kCredentialSize - 1));
    const auto sealed = tbx::secret::SecretBox::ForUser().SealField(text);
    codec.WriteBytes(sealed.data(), sealed.size());
}

void ReadSealedField(ArchiveCodec& codec, char (&field)[kCredentialSize]) {
    tbx::secret::SealedField bytes{};
    codec.ReadBytes(bytes.data(), kCredentialSize);
    size_t size = kCredentialSize;
    if (tbx::secret::SecretBox::IsSealedField(std::span(bytes).first(kCredentialSize))) {
        codec.ReadBytes(bytes.data() + kCredentialSize, tbx::secret::kSealedFieldExtra);
        size = bytes.size();
    }
    const auto opened = tbx::secret::SecretBox::ForUser().OpenField(std::span(bytes).first(size));
    Notice().Note(opened);
    CopyText(opened.value, field);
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
    const std::string message = Notice().Message();
    Notice() = {};
    return message;
}

} // namespace wickmere
