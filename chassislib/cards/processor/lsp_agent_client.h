// The library's side of the conversation with the label-switching daemon that runs on the
// processor of a card: each MPLS iType becomes a daemon message (0xC201 to 0xC287), arrays of
// records are split into one message per record, the delete-all requests are expanded, and per
// port tables translate the library's small indexes (routing domain index, LSP index, object
// identifiers) into the daemon's 32-bit handles. Bodies and answers are big-endian.
//
// The processor card driver owns one client per card and sends its messages through the family
// message path, which calls back the client's message map, encoder and decoder.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace qvtbx {

// The MPLS iTypes that the public constant table does not name.
enum LspAgentIType : int32_t {
    MPLS_OBJECT_POOL_CONFIG = 0x9804,
    MPLS_ROUTING_DOMAIN_DESTROY = 0x9807,
    MPLS_UNNAMED_OBJECT_CREATE = 0x980B,
    MPLS_LSP_BIND_OBJECTS = 0x980C,
    MPLS_FILTER_OBJECT_CREATE = 0x9810,
    MPLS_RANGE_OBJECT_CREATE = 0x9818,
    MPLS_LSP_TEARDOWN = 0x981B,
};

// What the client needs of the driver that owns it: the family message path, which maps the
// iType to its message, encodes the record, sends, waits and, with an answer record, decodes
// the answer into it (the client's own EncodeMessage and DecodeMessage do those steps for its
// iTypes). `reply_size` without a reply record only sizes the message buffer.
class LspAgentOwner {
public:
    virtual ~LspAgentOwner() = default;
    virtual int32_t SendAgentMessage(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                     void* record, int32_t size, void* reply, int32_t reply_size,
                                     int32_t port) = 0;
};

class LspAgentClient {
public:
    // The client keeps state for these port indexes; it refuses higher ones (-5).
    static constexpr int32_t kPorts = 6;
    static constexpr int32_t kObjectTypes = 7;
    static constexpr int32_t kTeardownBatch = 465;
    static constexpr int32_t kInitialRoom = 50;
    // Table kinds of the handle operations.
    static constexpr int32_t kRoutingDomains = 1;
    static constexpr int32_t kLsps = 2;
    // The daemon's process name, as a create command line begins with it.
    static constexpr char kDaemonName[] = "lspagent";

    explicit LspAgentClient(LspAgentOwner& owner);

    // The daemon message of an iType: 0, or -1001 for an iType without one.
    int32_t MapITypeToAgentMessage(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                                   uint16_t* code) const;
    // The record size of an iType, 0 for others.
    int32_t GetRecordSize(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4) const;

    // The set path: sends, splits or expands the call into daemon messages.
    int32_t SetStructure(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4,
                         void* record, int32_t size, int32_t port);
    // Writes the body of one daemon message (the record's identifier fields may be written back:
    // object identifiers). `get_port` is the port of the link's current get call.
    int32_t EncodeMessage(int32_t* length, uint8_t* body, void* record, int32_t size, int32_t iType,
                          int32_t iType2, int32_t iType3, int32_t get_port);
    // Reads one daemon answer of `answer_length` bytes into the caller's record of `size` bytes:
    // the bytes filled, or a negative code.
    int32_t DecodeMessage(int32_t answer_length, void* record, const uint8_t* answer, int32_t size,
                          int32_t iType, int32_t iType2, int32_t iType3, int32_t get_port);

    // Forgets every port's counters, pools and tables, and the daemon.
    int32_t Reset();

    // Daemon bookkeeping, driven by the processor driver's subprocess encoder and decoder.
    // A create whose command line begins with the daemon's name raises the started flag.
    void NoteCreate(const uint8_t* command, int32_t length);
    // The answer to that create: its handle becomes the daemon's while the flag is raised.
    void NoteCreateAnswer(uint32_t handle);
    // A destroy of the daemon's handle while it counts as started resets the client.
    void NoteDestroy(uint32_t handle);
    bool DaemonStarted() const { return daemon_started_; }
    uint32_t DaemonHandle() const { return daemon_handle_; }

    // Handle tables, per kind (kRoutingDomains, kLsps) and port. Another kind or port answers 0
    // (-1 for IndexOfHandle) and changes nothing.
    int32_t AddHandle(uint32_t handle, int32_t kind, int32_t port);
    uint32_t HandleAt(int32_t index, int32_t kind, int32_t port) const;
    int32_t IndexOfHandle(uint32_t handle, int32_t kind, int32_t port) const;
    int32_t TableCount(int32_t kind, int32_t port) const;
    // Entries the table holds room for: 50, growing a hundredfold when full.
    int32_t TableRoom(int32_t kind, int32_t port) const;
    void ClearTable(int32_t kind, int32_t port);

    // Sends the default pool sizes of the seven object types for the current port.
    int32_t SendPoolDefaults();
    // 0 to 3: one per non-zero egress address, extended tunnel id and tunnel id of a copy-delta
    // record (an MPLSLSPCopyDelta).
    static int32_t CountRangeObjects(const uint8_t* copy_delta);

    int32_t CurrentPort() const { return current_port_; }
    // The driver's own set path (an object delete) names the port of its call here first:
    // -5 for a port outside the client's tables.
    int32_t SetCurrentPort(int32_t port);
    // The next object index of a type on a port (0 for a type or port outside the tables).
    int32_t NextObjectIndex(int32_t type, int32_t port) const;

private:
    // An ordered list of daemon handles; the position is the library's index.
    struct HandleTable {
        std::vector<uint32_t> handles;
        // Of an LSP table: the routing domain index + 1 each path was made on (0 none), or
        // kGone once the daemon freed the path.
        std::vector<uint32_t> owners;
        int32_t room = kInitialRoom;
    };
    struct PortState {
        std::array<int32_t, kObjectTypes> next_index{};
        bool pools_configured = false;
        HandleTable domains;
        HandleTable lsps;
    };

    HandleTable* Table(int32_t kind, int32_t port);
    const HandleTable* Table(int32_t kind, int32_t port) const;
    PortState* Port(int32_t port);

    static constexpr uint32_t kGone = 0xFFFFFFFF;
    // Appends a path made on the routing domain of that index (or none, out of the table).
    int32_t AddLsp(uint32_t handle, int32_t domain_index);
    // The daemon frees the paths of an interface it destroys: their handles go too.
    void DropLspsOf(int32_t domain_index);
    int32_t Send(int32_t iType, int32_t iType2, int32_t iType3, int32_t iType4, void* record,
                 int32_t size, void* reply, int32_t reply_size);
    int32_t CreateRoutingDomains(uint8_t* record, int32_t size);
    int32_t DeleteAllRoutingDomains(uint8_t* record, int32_t size);
    int32_t CreateLsps(uint8_t* record, int32_t size, int32_t iType2, int32_t iType3,
                       int32_t iType4);
    int32_t DeleteAllLsps(uint8_t* record, int32_t size);

    int32_t EncodeObjects(uint8_t* body, uint8_t* record, int32_t size, int32_t iType,
                          int32_t iType2);
    int32_t EncodeRanges(uint8_t* body, const uint8_t* record, int32_t iType3);
    int32_t EncodeCopyDelta(uint8_t* body, uint8_t* record, int32_t size, int32_t iType2,
                            int32_t iType3);
    int32_t EncodeLspInfo(uint8_t* body, int32_t size, int32_t iType2, int32_t iType3,
                          int32_t port) const;
    int32_t EncodeObjectDelete(uint8_t* body, const uint8_t* record);
    int32_t EncodeTeardown(uint8_t* body, const uint8_t* record, int32_t batch) const;
    void ConfigurePools();

    int32_t DecodeLspCreate(uint8_t* record, const uint8_t* answer, int32_t answer_length);
    int32_t DecodeCopyDelta(const uint8_t* answer, int32_t answer_length, int32_t source,
                            int32_t copies);
    int32_t DecodeLabelData(uint8_t* record, const uint8_t* answer, int32_t answer_length,
                            int32_t size, int32_t port) const;
    static int32_t DecodeLspInfo(uint8_t* record, const uint8_t* answer, int32_t answer_length,
                                 int32_t size);

    LspAgentOwner& owner_;
    int32_t current_port_ = 0;
    bool daemon_started_ = false;
    uint32_t daemon_handle_ = 0;
    // The object list of the LSP being created, kept from its send to its answer.
    std::array<uint8_t, 40> pending_objects_{};
    std::array<PortState, kPorts> ports_{};
};

} // namespace qvtbx
