// On-card processes and file transfer of the processor cards: the helpers that run a command on
// the card and read its output, and the copy of files to the card (message 0x0808, pieces of
// 102400 bytes) and back (message 0x0809, pieces of 10240 bytes).
#include "base/byte_order.h"
#include "base/record_bytes.h"
#include "base/result_codes.h"
#include "cards/processor/card_processor_driver.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"
#include "link/link_port.h"
#include "msglink/controller_message.h"
#include "msglink/message_link_port.h"

#include <algorithm>
#include <cctype>
#include <cstdio>
#include <cstring>
#include <fstream>
#include <string>
#include <string_view>
#include <vector>

namespace qvtbx {
namespace {

constexpr uint16_t kDownloadMessage = 0x0808;
constexpr uint16_t kUploadMessage = 0x0809;
constexpr int32_t kTransferHeader = 268;
constexpr int32_t kPathField = 128;
constexpr int32_t kDownloadPiece = 102400;
constexpr int32_t kDownloadAnswer = 128;
constexpr int32_t kUploadPiece = 10240;
constexpr int32_t kUploadAnswerHeader = 136;
constexpr int32_t kUploadAnswer = kUploadAnswerHeader + kUploadPiece;
constexpr uint32_t kLaterPiece = 1;  // flag bit 0: a piece after the first
constexpr uint32_t kSystemPath = 2;  // flag bit 1: a path under "/usr/"
constexpr int32_t kNothingSent = -1; // a download with no piece to send
constexpr int32_t kProcessBuffer = 1024;
constexpr int32_t kListingFields = 9;
constexpr int32_t kSizeField = 4;

// The zero-terminated text of a fixed-width path field.
std::string PathText(const char* field) { return std::string(field, strnlen(field, kPathField)); }

// A card path without "//", "." and "..": the form whose "/usr/" prefix is checked and sent.
// Empty when it would climb above the root.
std::string NormalisedCardPath(const std::string& path) {
    std::vector<std::string> parts;
    size_t at = 0;
    while (at <= path.size()) {
        const size_t end = std::min(path.find('/', at), path.size());
        const std::string part = path.substr(at, end - at);
        at = end + 1;
        if (part.empty() || part == ".") {
            continue;
        }
        if (part == "..") {
            if (parts.empty()) {
                return {};
            }
            parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string normalised = path.front() == '/' ? "/" : "";
    for (size_t i = 0; i < parts.size(); ++i) {
        normalised += (i == 0 ? "" : "/") + parts[i];
    }
    return normalised;
}

// Card paths that go into a command line hold only these characters, so that no card shell
// could read anything in them but one path.
bool IsPlainCardPath(std::string_view path) {
    return !path.empty() && std::all_of(path.begin(), path.end(), [](char c) {
        return std::isalnum(static_cast<unsigned char>(c)) != 0 ||
               std::string_view("/._-+@,:%=~").find(c) != std::string_view::npos;
    });
}

void Log(LinkPort* link, const char* text) {
    if (link != nullptr) {
        link->WriteLog(kLogComment, text);
    }
}

} // namespace

// --- Processes ------------------------------------------------------------------------------

int32_t CardProcessorDriver::CreateSubprocess(const char* argument, const char* command,
                                              uint32_t* handle) {
    if (argument == nullptr || command == nullptr || handle == nullptr) {
        return rc::kBadArgument;
    }
    BKCreateSubprocess create{};
    create.ulSharedMemKey = 1;
    const int written = std::snprintf(reinterpret_cast<char*>(create.ucCommand),
                                      sizeof create.ucCommand, "%s %s", command, argument);
    if (written < 0 || written >= static_cast<int>(sizeof create.ucCommand)) {
        return rc::kBadArgument; // a command line cut short would run something else
    }
    Log(GetLink(), "\r\nCommand BK_CREATE_SUBPROCESS\r\n");
    const int32_t result =
        SetStructure(BK_CREATE_SUBPROCESS, 0, 0, 0, &create, sizeof create, last_port_);
    if (result >= 0) {
        *handle = create.ulSubprocessHandle;
    }
    return result;
}

int32_t CardProcessorDriver::DestroySubprocess(uint32_t handle) {
    Log(GetLink(), "\r\nCommand BK_DESTROY_SUBPROCESS\r\n");
    return SetStructure(BK_DESTROY_SUBPROCESS, 0, 0, 0, &handle, sizeof handle, last_port_);
}

int32_t CardProcessorDriver::ReadSubprocess(uint32_t handle, uint32_t* size) {
    if (size == nullptr) {
        return rc::kBadArgument;
    }
    *size = 0;
    Log(GetLink(), "\r\nCommand BK_READ_SUBPROCESS\r\n");
    BKReadWriteSubprocess read{};
    read.ulSubprocessHandle = handle;
    const int32_t result =
        GetStructure(BK_READ_SUBPROCESS, 0, 0, 0, &read, sizeof read, last_port_);
    if (result < 0) {
        return result;
    }
    // The output, terminated, split at white space like nine "%s" fields.
    const std::string output(reinterpret_cast<const char*>(read.ucBuffer),
                             std::min<uint32_t>(read.ulBufferLen, kProcessBuffer));
    std::vector<std::string> fields;
    size_t at = 0;
    while (fields.size() < kListingFields) {
        at = output.find_first_not_of(" \t\r\n\v\f", at);
        if (at == std::string::npos || output[at] == '\0') {
            break;
        }
        const size_t end = std::min(output.find_first_of(" \t\r\n\v\f", at), output.size());
        fields.push_back(output.substr(at, end - at));
        at = end;
    }
    if (static_cast<int32_t>(fields.size()) == kListingFields) {
        *size = static_cast<uint32_t>(std::strtoul(fields[kSizeField].c_str(), nullptr, 10));
    }
    return result;
}

int32_t CardProcessorDriver::GetRemoteFileSize(const char* card_path, uint32_t* size) {
    if (card_path == nullptr || size == nullptr) {
        return rc::kBadArgument;
    }
    *size = 0;
    std::string path = card_path;
    if (!path.empty() && path.front() != '/') {
        path = "/opt/" + path;
    }
    if (!IsPlainCardPath(path)) {
        return rc::kBadArgument;
    }
    uint32_t handle = 0;
    int32_t result = CreateSubprocess(path.c_str(), "ls -la", &handle);
    if (result < 0) {
        return result;
    }
    result = ReadSubprocess(handle, size);
    // The listing process is stopped whatever its read gave, so that none is left on the card.
    const int32_t destroyed = DestroySubprocess(handle);
    return result < 0 ? result : destroyed;
}

// --- Files ----------------------------------------------------------------------------------

int32_t CardProcessorDriver::TransferFile(int32_t iType1, int32_t, int32_t, int32_t, void* record,
                                          int32_t length, int32_t port) {
    if (length != static_cast<int32_t>(sizeof(BKFileTransferStructure)) || record == nullptr) {
        return 0;
    }
    last_port_ = port;
    const auto& transfer = *static_cast<const BKFileTransferStructure*>(record);
    if (iType1 == BK_DOWNLOAD_FILE) {
        return Download(transfer, port);
    }
    if (iType1 == BK_UPLOAD_FILE) {
        return Upload(transfer, port);
    }
    return 0;
}

int32_t CardProcessorDriver::ExchangeFileMessage(uint16_t code, const uint8_t* body, int32_t length,
                                                 uint8_t* answer, int32_t answer_size,
                                                 int32_t port) {
    auto* link = dynamic_cast<MessageLinkPort*>(GetLink());
    if (link == nullptr) {
        return rc::kNoTransport;
    }
    return link->ExchangeMessage(code, 0, kRouteCard, GetHub(), GetSlot(), port, body, length,
                                 answer, answer_size);
}

int32_t CardProcessorDriver::Download(const BKFileTransferStructure& transfer, int32_t port) {
    const std::string given = PathText(transfer.szDestPathName);
    if (given.empty()) {
        return rc::kBadArgument;
    }
    const std::string path = NormalisedCardPath(given);
    if (path.empty() || path.size() >= kPathField) {
        return rc::kBadArgument;
    }
    const bool system_path = path.rfind("/usr/", 0) == 0;
    if (system_path && (GetLink() == nullptr || GetLink()->IsSuperUser() != 1)) {
        return rc::kBadArgument;
    }
    std::ifstream file(PathText(transfer.szSourcePathName), std::ios::binary);
    std::vector<uint8_t> work(kTransferHeader + kDownloadPiece);
    std::vector<uint8_t> answer(kDownloadAnswer);
    std::memcpy(work.data(), path.c_str(), path.size());
    int32_t result = kNothingSent;
    for (uint32_t flags = system_path ? kSystemPath : 0; file; flags |= kLaterPiece) {
        file.read(reinterpret_cast<char*>(work.data() + kTransferHeader), kDownloadPiece);
        const auto piece = static_cast<int32_t>(file.gcount());
        if (piece <= 0) {
            break;
        }
        WriteU32BE(work.data(), kPathField, static_cast<uint32_t>(piece));
        WriteU32BE(work.data(), kPathField + 4, flags);
        result = ExchangeFileMessage(kDownloadMessage, work.data(), kTransferHeader + piece,
                                     answer.data(), kDownloadAnswer, port);
        if (result < 0) {
            break;
        }
    }
    return result;
}

int32_t CardProcessorDriver::Upload(const BKFileTransferStructure& transfer, int32_t port) {
    const std::string card_path = PathText(transfer.szSourcePathName);
    const std::string host_path = PathText(transfer.szDestPathName);
    if (card_path.empty() || host_path.empty()) {
        return rc::kBadArgument;
    }
    // The host file first, so that a copy that cannot land asks the card nothing.
    std::ofstream file(host_path, std::ios::binary | std::ios::trunc);
    if (!file) {
        return rc::kFileIoError;
    }
    uint32_t remaining = 0;
    const int32_t sized = GetRemoteFileSize(card_path.c_str(), &remaining);
    if (sized < 0 || remaining == 0) {
        return rc::kBadArgument;
    }
    std::vector<uint8_t> header(kTransferHeader);
    std::vector<uint8_t> answer(kUploadAnswer);
    std::memcpy(header.data(), transfer.szSourcePathName, kPathField);
    uint32_t offset = 0;
    int32_t result = 0;
    while (remaining > 0) {
        const uint32_t asked = std::min<uint32_t>(remaining, kUploadPiece);
        WriteU32BE(header.data(), kPathField + 4, offset);
        WriteU32BE(header.data(), kPathField + 8, asked);
        const int32_t received = ExchangeFileMessage(kUploadMessage, header.data(), kTransferHeader,
                                                     answer.data(), kUploadAnswer, port);
        if (received < 0) {
            return received;
        }
        // The card's count must fit what was asked for and what arrived, and move on.
        const uint32_t count = received >= 4 ? ReadU32BE(answer.data(), 0) : 0;
        if (count == 0 || count > asked ||
            kUploadAnswerHeader + static_cast<int64_t>(count) > received) {
            return rc::kFileIoError;
        }
        file.write(reinterpret_cast<const char*>(answer.data() + kUploadAnswerHeader), count);
        if (!file) {
            return rc::kFileIoError;
        }
        remaining -= count;
        offset += count;
        result = static_cast<int32_t>(count);
    }
    return result;
}

} // namespace qvtbx
