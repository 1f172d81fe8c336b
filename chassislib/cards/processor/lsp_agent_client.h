// The client of the label-switching daemon that runs on a processor card: it turns the MPLS
// iTypes into the daemon's messages and keeps whether the daemon was started on the card and
// under which process handle.
#pragma once

#include <cstdint>

namespace qvtbx {

class CardDriver;
class LinkPort;

class LspAgentClient {
public:
    LspAgentClient(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code,
                   CardDriver& driver);

    // 0 with the daemon's message code; -1001 for an iType the daemon takes under no message of
    // its own (MPLS_LSP_CREATE and MPLS_LSP_DELETE_ALL are split before they are sent).
    static int32_t MapITypeToAgentMessage(int32_t iType, int32_t iType2, int32_t iType3,
                                          int32_t iType4, uint16_t* message_code);

    // The daemon's requests: sent through the driver's binary-message path.
    int32_t SetStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                         int32_t length, int32_t port);
    int32_t EncodeMessage(int32_t* length, uint8_t* destination, const void* record,
                          int32_t record_length, int32_t iType, int32_t iType2, int32_t iType3,
                          int32_t agent_word);
    int32_t DecodeMessage(int32_t reply_length, void* record, const uint8_t* reply,
                          int32_t record_length, int32_t iType, int32_t iType2, int32_t iType3,
                          int32_t agent_word);

    // Forgets the daemon: its handle, the started flag and what it knew per port.
    int32_t ResetDaemonState();

    int32_t IsDaemonStarted() const { return daemon_started_; }
    void MarkDaemonStarted() { daemon_started_ = 1; }
    uint32_t DaemonHandle() const { return daemon_handle_; }
    void SetDaemonHandle(uint32_t handle) { daemon_handle_ = handle; }

private:
    int32_t hub_;
    int32_t slot_;
    LinkPort* link_;
    int32_t model_code_;
    CardDriver& driver_;
    int32_t daemon_started_ = 0;
    uint32_t daemon_handle_ = 0;
};

} // namespace qvtbx
