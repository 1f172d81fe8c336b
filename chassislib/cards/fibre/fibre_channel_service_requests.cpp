#include "cards/fibre/fibre_channel_service_requests.h"

#include "base/result_codes.h"
#include "catalogue/qvtbx_constants.h"

#include <algorithm>
#include <cstring>
#include <iterator>

namespace qvtbx {
namespace {

// Writes the payload's 32-bit words, least significant byte first.
class Payload {
public:
    explicit Payload(FCCustomFrame& frame) : bytes_(frame.ucPayLoad) {}

    void Word(int32_t at, uint32_t value) {
        for (int32_t i = 0; i < 4; ++i) {
            bytes_[at + i] = static_cast<uint8_t>(value >> (8 * i));
        }
    }
    // 8-bit a in bits 31-24, the low 24 bits of b below it.
    void Header(int32_t at, uint8_t a, uint32_t b) { Word(at, uint32_t{a} << 24 | (b & 0xFFFFFF)); }
    void Halves(int32_t at, uint16_t a, uint16_t b) { Word(at, uint32_t{a} << 16 | b); }
    void Sequence(int32_t at, uint8_t a, uint8_t b, uint16_t c) {
        Word(at, uint32_t{a} << 24 | uint32_t{b} << 16 | c);
    }
    void Bytes(int32_t at, uint8_t a, uint8_t b, uint8_t c, uint8_t d) {
        Word(at, uint32_t{a} << 24 | uint32_t{b} << 16 | uint32_t{c} << 8 | d);
    }
    void Copy(int32_t at, const uint8_t* run, int32_t length) {
        std::memcpy(bytes_ + at, run, static_cast<size_t>(length));
    }

private:
    uint8_t* bytes_;
};

template <typename Request> Request Load(const void* record) {
    Request request;
    std::memcpy(&request, record, sizeof request);
    return request;
}

// Payload bytes 0-27, common to every request.
template <typename Request> void FrameHeader(Payload& p, const Request& r) {
    p.Word(0, r.StartOfFrame);
    p.Header(4, r.R_CTL, r.D_ID);
    p.Header(8, r.CS_CTL, r.S_ID);
    p.Header(12, r.Type, r.F_CTL);
    p.Sequence(16, r.SEQ_ID, r.DF_CTL, r.SEQ_CNT);
    p.Halves(20, r.OX_ID, r.RX_ID);
    p.Word(24, r.Parameter);
}

// Payload bytes 28-43 of the generic-services requests.
template <typename Request> void ServicesPreamble(Payload& p, const Request& r) {
    p.Header(28, r.Revision, r.IN_ID);
    p.Bytes(32, r.GS_Type, r.GS_Subtype, r.Options, r.Reserved1);
    p.Halves(36, r.Command_Code, r.MaximumSize);
    p.Bytes(40, r.Reserved2, r.ReasonCode, r.Explanation, r.VendorUnique);
}

// A port name is a plain 64-bit number stored low word first; it goes out high word first.
void PortName(Payload& p, int32_t at, const U64& name) {
    uint32_t words[2];
    std::memcpy(words, &name, sizeof words);
    p.Word(at, words[1]);
    p.Word(at + 4, words[0]);
}

void Finish(FCCustomFrame& frame, uint32_t length, uint32_t wait) {
    frame.ulLength = length;
    frame.ulTimeToWait = wait;
}

// The port's name also serves as its node name.
template <typename Login> void LoginNames(Payload& p, const Login& r) {
    p.Sequence(32, r.HighVersion, r.LowVersion, r.BBCredit);
    p.Sequence(36, r.Name, r.BBM, r.MaxRxSize);
    p.Word(48, r.WWNhigh);
    p.Word(52, r.WWNlow);
    p.Word(56, r.WWNhigh);
    p.Word(60, r.WWNlow);
    p.Copy(64, r.Reserved5, 32);
    p.Word(96, r.C_3Val);
}

void FabricLogin(const void* record, FCCustomFrame& frame) {
    const auto r = Load<FCFlogi>(record);
    Payload p(frame);
    FrameHeader(p, r);
    p.Word(28, r.CommandCode);
    LoginNames(p, r);
    p.Word(40, r.Reserved1);
    p.Word(44, r.Reserved2);
    p.Copy(100, r.Reserved6, 44);
    p.Word(144, r.EndOfFrame);
    Finish(frame, 148, 50);
}

void PortLogin(const void* record, FCCustomFrame& frame) {
    const auto r = Load<FCPlogi>(record);
    Payload p(frame);
    FrameHeader(p, r);
    p.Word(28, r.CommandCode);
    LoginNames(p, r);
    p.Halves(40, r.NPTCS, r.ROIC);
    p.Word(44, r.EDTOV);
    p.Halves(100, r.Reserved6, r.C_3RxSize);
    p.Halves(104, r.C_3ConSeq, r.Reserved7);
    p.Halves(108, r.C_3OSPE, r.Reserved8);
    p.Copy(112, r.Reserved9, 32);
    p.Word(144, r.EndOfFrame);
    Finish(frame, 148, 50);
}

void PortNameRequest(const void* record, FCCustomFrame& frame) {
    const auto r = Load<FCGetRPN_ID>(record);
    Payload p(frame);
    FrameHeader(p, r);
    ServicesPreamble(p, r);
    p.Header(44, r.Reserved3, r.PortID);
    PortName(p, 48, r.PortName);
    p.Word(56, r.EndOfFrame);
    Finish(frame, 60, 50);
}

void Logout(const void* record, FCCustomFrame& frame) {
    const auto r = Load<FCLOG_Out>(record);
    Payload p(frame);
    FrameHeader(p, r);
    p.Word(28, r.Command_Code);
    p.Header(32, r.Reserved1, r.PortID);
    PortName(p, 36, r.PortName);
    p.Word(44, r.EndOfFrame);
    Finish(frame, 48, 50);
}

// The frame is always the whole payload, whatever PayLoadLenght says.
void NameServerQuery(const void* record, FCCustomFrame& frame) {
    const auto r = Load<FCNameServer>(record);
    Payload p(frame);
    FrameHeader(p, r);
    ServicesPreamble(p, r);
    p.Copy(44, r.PayLoad, 208);
    p.Word(252, r.EndOfFrame);
    Finish(frame, 256, r.TimeToWait);
}

void PortIdQuery(const void* record, FCCustomFrame& frame) {
    const auto r = Load<FCGetGID_PN>(record);
    Payload p(frame);
    FrameHeader(p, r);
    ServicesPreamble(p, r);
    p.Word(44, r.WWNhigh);
    p.Word(48, r.WWNlow);
    p.Word(52, r.EndOfFrame);
    Finish(frame, 56, 100);
}

void ClassOfServiceQuery(const void* record, FCCustomFrame& frame) {
    const auto r = Load<FCGetCOS_ID>(record);
    Payload p(frame);
    FrameHeader(p, r);
    ServicesPreamble(p, r);
    p.Header(44, r.Reserved3, r.PortID);
    p.Word(48, r.EndOfFrame);
    Finish(frame, 52, 5);
}

void StateChangeRegistration(const void* record, FCCustomFrame& frame) {
    const auto r = Load<FCSCReg>(record);
    Payload p(frame);
    FrameHeader(p, r);
    p.Bytes(28, r.Command, r.Reserved1, r.Reserved2, r.Reserved3);
    p.Bytes(32, r.Reserved4, r.Reserved5, r.Reserved6, r.RegFunc);
    p.Word(36, r.EndOfFrame);
    Finish(frame, 40, 100);
}

struct FrameBuilder {
    int32_t iType;
    int32_t record_size;
    void (*build)(const void* record, FCCustomFrame& frame);
};
constexpr FrameBuilder kBuilders[] = {
    {FC_FLOGI, sizeof(FCFlogi), FabricLogin},
    {FC_PLOGI, sizeof(FCPlogi), PortLogin},
    {FC_PORT_NAME_REQUEST, sizeof(FCGetRPN_ID), PortNameRequest},
    {FC_LOGO, sizeof(FCLOG_Out), Logout},
    {FC_NAME_SERVER_QUERY, sizeof(FCNameServer), NameServerQuery},
    {FC_PORT_ID_QUERY, sizeof(FCGetGID_PN), PortIdQuery},
    {FC_COS_QUERY, sizeof(FCGetCOS_ID), ClassOfServiceQuery},
    {FC_STATE_CHNG_REQUEST, sizeof(FCSCReg), StateChangeRegistration},
};

const FrameBuilder* FindBuilder(int32_t iType) {
    const FrameBuilder* found =
        std::find_if(std::begin(kBuilders), std::end(kBuilders),
                     [iType](const FrameBuilder& row) { return row.iType == iType; });
    return found != std::end(kBuilders) ? found : nullptr;
}

} // namespace

bool IsFcServiceRequest(int32_t iType) { return FindBuilder(iType) != nullptr; }

int32_t BuildFcServiceFrame(int32_t iType, const void* record, int32_t size, FCCustomFrame& frame) {
    const FrameBuilder* builder = FindBuilder(iType);
    if (builder == nullptr) {
        return rc::kUnsupported;
    }
    if (record == nullptr) {
        return rc::kBadArgument;
    }
    if (size < builder->record_size) {
        return rc::kLengthMismatch;
    }
    frame = FCCustomFrame{};
    builder->build(record, frame);
    return 0;
}

} // namespace qvtbx
