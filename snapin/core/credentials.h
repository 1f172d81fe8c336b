// Stored PPP credentials: the default texts of the settings file and the sealed form of the
// password fields in the set-up archive. A password never reaches an archive in the clear.
#pragma once

#include "archive/archive_codec.h"
#include "secret/secret_box.h"

#include <cstddef>
#include <string>

namespace wickmere {

inline constexpr size_t kCredentialSize = 32; // a NUL-terminated text of at most 31 characters
inline constexpr const char* kPppSection = "PPP";
inline constexpr const char* kPosCredentialKey = "PosCredential";
inline constexpr const char* kWanCredentialKey = "WanCredential";
inline constexpr const char* kPosCredentialDefault = "Plover";
inline constexpr const char* kWanCredentialDefault = "Quillet";

// The default credential of POS or WAN lines: the setting (sealed or plain) of the current
// snap-in object's settings file, else the shipped default.
std::string DefaultPppCredential(bool wan);

// A password field: stored sealed (76 bytes); read sealed or, from older archives, plain.
void WriteSealedField(ArchiveCodec& codec, const char (&field)[kCredentialSize]);
void ReadSealedField(ArchiveCodec& codec, char (&field)[kCredentialSize]);
// A plain 32-byte text field; read with its last byte forced to NUL.
void SerializeTextField(ArchiveCodec& codec, char (&field)[kCredentialSize]);

// Passwords of the loads since the last call that were sealed under another user's key: the
// message to show once, or empty.
std::string TakeForeignKeyMessage();

} // namespace wickmere
