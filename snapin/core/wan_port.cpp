#include "core/wan_port.h"

#include "core/credentials.h"
#include "core/port_data.h"
#include "core/setup.h"
#include "sheet/page_host.h"

#include <algorithm>
#include <cstdio>
#include <cstring>

namespace wickmere {

namespace {

constexpr int32_t kClearChannelLine = -1;
constexpr int32_t kEncodingB8zs = 1;
constexpr int32_t kEncodingHdb3 = 2;
constexpr uint32_t kMaxDs0s = kWanLineDs0Words;
constexpr uint64_t kDs0Bytes = 4;
constexpr int32_t kOkCancelExclamation = 1 | 48;
constexpr int32_t kAnswerOk = 1;
constexpr size_t kIpv4Size = 4;

void CopyCredential(const std::string& text, char (&field)[kCredentialSize]) {
    std::memset(field, 0, kCredentialSize);
    std::memcpy(field, text.data(), std::min(text.size(), kCredentialSize - 1));
}

bool AskHost(const std::string& text) {
    const PageHost* host = CurrentPageHost();
    if (host == nullptr || host->Loomhall() == nullptr) {
        return false;
    }
    int32_t answer = 0;
    host->Loomhall()->ShowMessageBox(text.c_str(), &answer, kOkCancelExclamation);
    return answer == kAnswerOk;
}

// The section's arrays of one fill, owned by the port.
class WanSectionArrays : public SectionArrays {
public:
    std::vector<WanLineRecord> lines;
    std::vector<WanChannelRecord> channels;
    std::vector<WanPvcRecord> pvcs;
    std::vector<WanPppRecord> ppps;
    std::vector<WanHdlcRecord> hdlcs;
};

template <class T> const void* Data(const std::vector<T>& v) {
    return v.empty() ? nullptr : v.data();
}

} // namespace

// ----- CPPPDefn -----

CPPPDefn::CPPPDefn() {
    const std::string credential = DefaultPppCredential(true);
    CopyCredential(credential, block.userOut);
    CopyCredential(credential, block.passwordOut);
    CopyCredential(credential, block.userIn);
    CopyCredential(credential, block.passwordIn);
}

void CPPPDefn::Serialize(ArchiveCodec& codec) {
    PppParameterBlock& b = block;
    if (codec.IsStoring()) {
        codec.WriteText(name);
        codec.Write(b.authIn);
        codec.Write(b.authOut);
        codec.Write(b.chapAlgorithm);
        codec.Write(b.fixedOne);
        codec.Write(b.ipNegotiate);
        SerializeTextField(codec, b.userOut);
        codec.WriteBytes(b.localAddress, kIpv4Size);
        WriteSealedField(codec, b.passwordOut);
        SerializeTextField(codec, b.userIn);
        codec.WriteBytes(b.peerAddress, kIpv4Size);
        WriteSealedField(codec, b.passwordIn);
        for (const uint16_t w : {b.reserved, b.maxConfigureRequests, b.maxFailures,
                                 b.maxTerminateRequests, b.mru, b.restartTimer, b.retryCount}) {
            codec.Write(w);
        }
        codec.Write(b.magicNumber);
        codec.Write(b.magicEnabled);
        return;
    }
    name = codec.ReadText();
    b.authIn = codec.Read<uint16_t>();
    b.authOut = codec.Read<uint16_t>();
    b.chapAlgorithm = codec.Read<uint8_t>();
    b.fixedOne = codec.Read<uint8_t>();
    b.ipNegotiate = codec.Read<uint8_t>();
    SerializeTextField(codec, b.userOut);
    codec.ReadBytes(b.localAddress, kIpv4Size);
    ReadSealedField(codec, b.passwordOut);
    SerializeTextField(codec, b.userIn);
    codec.ReadBytes(b.peerAddress, kIpv4Size);
    ReadSealedField(codec, b.passwordIn);
    for (uint16_t* w : {&b.reserved, &b.maxConfigureRequests, &b.maxFailures,
                        &b.maxTerminateRequests, &b.mru, &b.restartTimer, &b.retryCount}) {
        *w = codec.Read<uint16_t>();
    }
    b.magicNumber = codec.Read<int32_t>();
    b.magicEnabled = codec.Read<int32_t>();
}

// ----- CFRDefn -----

CFRDefn::CFRDefn(std::string pvcName, int32_t pvcDlci) : name(std::move(pvcName)), dlci(pvcDlci) {
    if (name.empty()) {
        name = "PVC" + std::to_string(dlci);
    }
}

void CFRDefn::SetDlci(int32_t value, bool rename) {
    dlci = value;
    if (rename) {
        name = "PVC" + std::to_string(dlci);
    }
}

void CFRDefn::FillEnginePvc(WanPvcRecord& record, int32_t channelPosition,
                            int32_t lineIndex) const {
    record.lineIndex = int16_t(lineIndex);
    record.channelPosition = int16_t(channelPosition);
    record.dlci = int16_t(dlci);
    std::memcpy(record.address, address.data(), kIpv4Size);
    std::memcpy(record.netmask, netmask.data(), kIpv4Size);
}

void CFRDefn::Serialize(ArchiveCodec& codec) {
    if (codec.IsStoring()) {
        codec.WriteText(name);
        codec.Write(dlci);
        codec.WriteBytes(address.data(), kIpv4Size);
        codec.WriteBytes(netmask.data(), kIpv4Size);
        return;
    }
    name = codec.ReadText();
    dlci = codec.Read<int32_t>();
    codec.ReadBytes(address.data(), kIpv4Size);
    codec.ReadBytes(netmask.data(), kIpv4Size);
}

// ----- CChannel -----

CChannel::CChannel() { pvcs.push_back(std::make_unique<CFRDefn>()); }

CChannel::CChannel(CT1E1Defn* onLine) : line(onLine) {
    CWANPort* owner = line != nullptr ? line->port : nullptr;
    if (owner == nullptr) {
        pvcs.push_back(std::make_unique<CFRDefn>());
        return;
    }
    std::string pvcName;
    const int32_t dlciValue = owner->NextFreeDlci(kFirstDlci, &pvcName);
    if (dlciValue < 0) {
        dataLink = kDataLinkPpp;
    } else {
        pvcs.push_back(std::make_unique<CFRDefn>(pvcName, dlciValue));
        owner->AddUsedDlci(dlciValue);
    }
    owner->NextChannelName(&name, &channelNumber);
}

CChannel::CChannel(const CChannel& source, CWANPort& owner)
    : line(source.line), lineIndex(source.lineIndex), ds0s(source.ds0s), dataLink(source.dataLink),
      interFrameGap(source.interFrameGap), crc(source.crc), lmi(source.lmi),
      direction(source.direction), nN3(source.nN3), nN1(source.nN1), nT1(source.nT1),
      nT2(source.nT2) {
    ppp.CopyFrom(source.ppp);
    for (const auto& pvc : source.pvcs) {
        std::string pvcName;
        const int32_t dlciValue = owner.NextFreeDlci(pvc->dlci, &pvcName);
        auto copy = std::make_unique<CFRDefn>(*pvc);
        copy->SetDlci(dlciValue, true);
        owner.AddUsedDlci(dlciValue);
        pvcs.push_back(std::move(copy));
    }
    owner.NextChannelName(&name, &channelNumber);
}

void CChannel::AddPvc(std::unique_ptr<CFRDefn> pvc) {
    if (pvc != nullptr) {
        pvcs.push_back(std::move(pvc));
    }
    dataLink = kDataLinkFrameRelay;
}

CFRDefn* CChannel::GetPvc(int32_t position) const {
    return position >= 0 && size_t(position) < pvcs.size() ? pvcs[size_t(position)].get() : nullptr;
}

int32_t CChannel::GetPvcDlci(int32_t position) const {
    const CFRDefn* pvc = GetPvc(position);
    return pvc != nullptr ? pvc->dlci : -1;
}

CFRDefn* CChannel::FindPvc(int32_t dlciValue) const {
    for (const auto& pvc : pvcs) {
        if (pvc->dlci == dlciValue) {
            return pvc.get();
        }
    }
    return nullptr;
}

CFRDefn* CChannel::GetPvcIpAddress(int32_t position, uint8_t address[4]) const {
    if (dataLink == kDataLinkPpp) {
        std::memcpy(address, ppp.block.localAddress, kIpv4Size);
        return nullptr;
    }
    CFRDefn* pvc = GetPvc(position);
    if (pvc != nullptr) {
        std::memcpy(address, pvc->address.data(), kIpv4Size);
    }
    return pvc;
}

int32_t CChannel::GetPvcAddressBytes(uint8_t address[4], int32_t dlciValue) const {
    const CFRDefn* pvc = dataLink == kDataLinkFrameRelay ? FindPvc(dlciValue) : nullptr;
    if (pvc == nullptr) {
        return 0;
    }
    std::memcpy(address, pvc->address.data(), kIpv4Size);
    return 1;
}

int32_t CChannel::GetChannelIndex() const {
    return line != nullptr ? line->GetChannelIndex(this) : -1;
}

void CChannel::FillFlowWanHeader(FlowWanCircuit* header, int32_t transmit,
                                 int32_t dlciValue) const {
    if (header == nullptr) {
        return;
    }
    uint16_t& lineWord = transmit != 0 ? header->line : header->rxLine;
    uint16_t& channelWord = transmit != 0 ? header->channel : header->rxChannel;
    uint16_t& dlciWord = transmit != 0 ? header->dlci : header->rxDlci;
    if (line != nullptr) {
        lineWord = uint16_t(line->lineIndex);
        channelWord = uint16_t(GetChannelIndex());
    }
    if (dlciValue >= 0) {
        dlciWord = uint16_t(dlciValue);
    }
}

void CChannel::FillEngineChannel(WanChannelRecord& record) const {
    record = {};
    record.lineIndex = int16_t(lineIndex);
    record.channelPosition = int16_t(GetChannelIndex());
    record.dataLink = dataLink;
    record.interFrameGap = interFrameGap;
    record.crcSize = crc;
    record.lmi = lmi;
    record.direction = direction;
    record.nN3 = nN3;
    record.nN1 = nN1;
    record.nT1 = nT1;
    record.nT2 = nT2;
}

void CChannel::FillEnginePpp(WanPppRecord& record) const {
    record = {};
    record.lineIndex = int16_t(lineIndex);
    record.channelPosition = int16_t(GetChannelIndex());
    const PppParameterBlock& b = ppp.block;
    FlowPppSettings& e = record.ppp;
    e.chapAlgorithm = b.chapAlgorithm;
    e.mru = b.mru;
    e.maxFailures = b.maxFailures;
    e.maxConfigureRequests = b.maxConfigureRequests;
    e.maxTerminateRequests = b.maxTerminateRequests;
    e.magicNumber = uint32_t(b.magicEnabled);
    e.ownAuthentication = b.authIn;
    e.peerAuthentication = b.authOut;
    std::memcpy(e.ownUserName, b.userOut, kCredentialSize);
    std::memcpy(e.ownPassword, b.passwordOut, kCredentialSize);
    std::memcpy(e.peerUserName, b.userIn, kCredentialSize);
    std::memcpy(e.peerPassword, b.passwordIn, kCredentialSize);
    e.reserved3 = b.fixedOne;
    e.negotiateIpAddress = b.ipNegotiate;
    std::memcpy(e.ownIpAddress, b.localAddress, kIpv4Size);
    std::memcpy(e.peerIpAddress, b.peerAddress, kIpv4Size);
    e.restartTimer = b.restartTimer;
    e.retryCount = b.retryCount;
}

void CChannel::FillEngineHdlc(WanHdlcRecord& record) const {
    record.lineIndex = int16_t(lineIndex);
    record.channelPosition = int16_t(GetChannelIndex());
}

void CChannel::Serialize(ArchiveCodec& codec) {
    if (codec.IsStoring()) {
        codec.Write(channelNumber);
        codec.WriteText(name);
        codec.Write(dataLink);
        codec.Write(interFrameGap);
        codec.Write(crc);
        for (const uint8_t b : {lmi, direction, nN1, nN3, nT1, nT2}) {
            codec.Write(b);
        }
        codec.Write(int32_t(ds0s.size()));
        for (const uint32_t ds0 : ds0s) {
            codec.Write(int32_t(ds0));
        }
        ppp.Serialize(codec);
        std::vector<CFRDefn*> list;
        for (const auto& pvc : pvcs) {
            list.push_back(pvc.get());
        }
        codec.WriteObjectList(list);
        return;
    }
    channelNumber = codec.Read<int32_t>();
    name = codec.ReadText();
    dataLink = codec.Read<uint8_t>();
    interFrameGap = codec.Read<uint16_t>();
    crc = codec.Read<int32_t>();
    for (uint8_t* b : {&lmi, &direction, &nN1, &nN3, &nT1, &nT2}) {
        *b = codec.Read<uint8_t>();
    }
    const int32_t stored = codec.Read<int32_t>();
    const uint32_t count = stored < 0 ? 0 : codec.CheckCount(uint64_t(stored), kMaxDs0s, kDs0Bytes);
    ds0s.assign(count, 0);
    for (uint32_t& ds0 : ds0s) {
        ds0 = uint32_t(codec.Read<int32_t>());
    }
    ppp.Serialize(codec);
    pvcs = codec.ReadObjectList<CFRDefn>();
}

// ----- CT1E1Defn -----

CT1E1Defn::CT1E1Defn() { ds0Map.assign(size_t(ds0Count), -1); }

CT1E1Defn::CT1E1Defn(int32_t index, int32_t model, CWANPort* owner)
    : lineIndex(index), ds0Count(model == kLambda630A ? kT1Ds0Count : 1), cardType(model),
      port(owner) {
    if (model == kLambda610A) {
        encoding = kEncodingB8zs;
    } else if (model == kLambda620A) {
        encoding = kEncodingHdb3;
    }
    ds0Map.assign(size_t(ds0Count), -1);
}

void CT1E1Defn::AddChannel(std::unique_ptr<CChannel> channel) {
    CChannel* raw = channel.get();
    raw->line = this;
    raw->lineIndex = lineIndex;
    channels.push_back(std::move(channel));
    for (const uint32_t ds0 : raw->ds0s) {
        if (ds0 < ds0Map.size()) {
            ds0Map[ds0] = 1;
        }
    }
    if (port != nullptr) {
        port->RebuildDs0Maps();
        port->AddChannelToList(raw);
    }
}

std::unique_ptr<CChannel> CT1E1Defn::RemoveChannel(const CChannel* channel) {
    const auto it = std::find_if(channels.begin(), channels.end(),
                                 [channel](const auto& c) { return c.get() == channel; });
    if (it == channels.end()) {
        return nullptr;
    }
    std::unique_ptr<CChannel> taken = std::move(*it);
    channels.erase(it);
    for (const uint32_t ds0 : taken->ds0s) {
        if (ds0 < ds0Map.size()) {
            ds0Map[ds0] = -1;
        }
    }
    return taken;
}

int32_t CT1E1Defn::FindFreeDs0Run(int32_t count, std::vector<int32_t>& run) const {
    run.clear();
    if (count == 0) {
        return 0;
    }
    for (int32_t s = 0; s + count <= ds0Count && s + count <= int32_t(ds0Map.size()); ++s) {
        const bool free = std::all_of(ds0Map.begin() + s, ds0Map.begin() + s + count,
                                      [](int32_t v) { return v == -1; });
        if (free) {
            for (int32_t d = s; d < s + count; ++d) {
                run.push_back(d);
            }
            return s;
        }
    }
    return -1;
}

void CT1E1Defn::RebuildDs0Map() {
    ds0Map.assign(size_t(ds0Count), -1);
    for (const auto& c : channels) {
        for (const uint32_t ds0 : c->ds0s) {
            if (ds0 < ds0Map.size()) {
                ds0Map[ds0] = 1;
            }
        }
    }
}

int32_t CT1E1Defn::GetChannelIndex(const CChannel* channel) const {
    for (size_t i = 0; i < channels.size(); ++i) {
        if (channels[i].get() == channel) {
            return int32_t(i);
        }
    }
    return -1;
}

void CT1E1Defn::FillEngineLine(WanLineRecord* record) const {
    if (record == nullptr) {
        return;
    }
    *record = {};
    record->lineIndex = int16_t(lineIndex);
    record->clock = uint8_t(clock);
    record->loopback = uint8_t(loopback);
    record->framing = uint8_t(framing);
    record->buildOut = uint8_t(buildOut);
    record->encoding = uint8_t(encoding);
    const auto used = std::min<size_t>(size_t(std::max(ds0Count, 0)), kWanLineDs0Words);
    for (size_t d = 0; d < used; ++d) {
        record->ds0Channels[d] = kWanFreeDs0;
    }
    for (size_t i = channels.size(); i-- > 0;) { // the first channel holding a DS0 wins
        for (const uint32_t ds0 : channels[i]->ds0s) {
            if (ds0 < used) {
                record->ds0Channels[ds0] = int16_t(i);
            }
        }
    }
}

void CT1E1Defn::Serialize(ArchiveCodec& codec) {
    if (codec.IsStoring()) {
        for (const int32_t v : {lineIndex, loopback, framing, buildOut, encoding, clock}) {
            codec.Write(v);
        }
        codec.Write(int32_t(ds0Map.size()));
        for (const int32_t v : ds0Map) {
            codec.Write(v);
        }
        codec.Write(cardType);
        std::vector<CChannel*> list;
        for (const auto& c : channels) {
            list.push_back(c.get());
        }
        codec.WriteObjectList(list);
        return;
    }
    for (int32_t* v : {&lineIndex, &loopback, &framing, &buildOut, &encoding, &clock}) {
        *v = codec.Read<int32_t>();
    }
    const int32_t stored = codec.Read<int32_t>();
    ds0Count = stored < 0 ? 0 : int32_t(codec.CheckCount(uint64_t(stored), kMaxDs0s, kDs0Bytes));
    ds0Map.assign(size_t(ds0Count), -1);
    for (int32_t& v : ds0Map) {
        v = codec.Read<int32_t>();
    }
    cardType = codec.Read<int32_t>();
    channels = codec.ReadObjectList<CChannel>();
    for (auto& c : channels) {
        c->line = this;
        c->lineIndex = lineIndex;
    }
}

// ----- CWANPort -----

CWANPort::CWANPort() = default;

CWANPort::CWANPort(std::string portName, int32_t hubNumber, int32_t slotNumber, int32_t portNumber,
                   int32_t model)
    : displayName(std::move(portName)), hub(hubNumber), slot(slotNumber), port(portNumber),
      cardType(model) {
    AddLines(0, lineCount);
    CT1E1Defn* first = lines.front().get();
    first->AddChannel(std::make_unique<CChannel>(first));
}

void CWANPort::AddLines(int32_t first, int32_t count) {
    for (int32_t i = first; i < first + count; ++i) {
        lines.push_back(std::make_unique<CT1E1Defn>(i, cardType, this));
    }
}

int32_t CWANPort::RebuildChannelList() {
    channelList.clear();
    for (auto& line : lines) {
        line->port = this;
        for (auto& c : line->channels) {
            channelList.push_back(c.get());
        }
    }
    return int32_t(lines.size());
}

CT1E1Defn* CWANPort::FindLineWithFreeDs0s(int32_t position, int32_t count,
                                          std::vector<int32_t>& run) {
    for (size_t i = size_t(std::max(position, 0)); i < lines.size(); ++i) {
        if (lines[i]->FindFreeDs0Run(count, run) >= 0) {
            return lines[i].get();
        }
    }
    return nullptr;
}

int32_t CWANPort::NextFreeDlci(int32_t start, std::string* pvcName) {
    pvcName->clear();
    if (cardType != kLambda630A) {
        return start;
    }
    if (usedDlcis.empty() && !rebuilding) {
        RebuildDlciList();
    }
    int32_t v = start < 0 ? kFirstDlci : start;
    while (v < kDlciLimit &&
           std::find(usedDlcis.begin(), usedDlcis.end(), uint32_t(v)) != usedDlcis.end()) {
        ++v;
    }
    if (v >= kDlciLimit) {
        return -1;
    }
    *pvcName = "PVC" + std::to_string(v);
    return v;
}

void CWANPort::AddUsedDlci(int32_t value) {
    if (value >= 0 &&
        std::find(usedDlcis.begin(), usedDlcis.end(), uint32_t(value)) == usedDlcis.end()) {
        usedDlcis.push_back(uint32_t(value));
    }
}

bool CWANPort::RebuildDlciList() {
    usedDlcis.clear();
    bool repeated = false;
    for (const auto& line : lines) {
        for (const auto& c : line->channels) {
            if (c->dataLink != kDataLinkFrameRelay) {
                continue;
            }
            for (const auto& pvc : c->pvcs) {
                const auto value = uint32_t(pvc->dlci);
                if (std::find(usedDlcis.begin(), usedDlcis.end(), value) != usedDlcis.end()) {
                    repeated = true;
                } else {
                    usedDlcis.push_back(value);
                }
            }
        }
    }
    return repeated;
}

bool CWANPort::ResetDlciList() {
    usedDlcis.clear();
    return RebuildDlciList();
}

CT1E1Defn* CWANPort::FindLine(int32_t index) const {
    if (lines.size() == 1) {
        return lines.front().get();
    }
    for (const auto& line : lines) {
        if (line->lineIndex == index) {
            return line.get();
        }
    }
    return nullptr;
}

int32_t CWANPort::GetChannelCount() const {
    return clearChannel != 0 ? 1 : int32_t(channelList.size());
}

CChannel* CWANPort::GetChannel(int32_t position) const {
    return position >= 0 && size_t(position) < channelList.size() ? channelList[size_t(position)]
                                                                  : nullptr;
}

int32_t CWANPort::SetClearChannel(int32_t mode, const Confirm& confirm) {
    if ((mode != 0) == (clearChannel != 0)) {
        return 1;
    }
    if (mode != 0) {
        if (channelList.size() > 1) {
            char text[512] = {};
            std::snprintf(text, sizeof text,
                          "%d  Channels have been defined on port %s.\nChannel %s will be "
                          "kept.\nAll other channels will be removed.",
                          int32_t(channelList.size()), displayName.c_str(),
                          channelList.front()->name.c_str());
            const bool ok = confirm ? confirm(text) : AskHost(text);
            if (!ok) {
                return 0;
            }
        }
        std::unique_ptr<CChannel> kept;
        for (const auto& line : lines) {
            if (!line->channels.empty()) {
                usedDlcis.clear();
                rebuilding = true;
                kept = std::make_unique<CChannel>(*line->channels.front(), *this);
                kept->name = line->channels.front()->name;
                rebuilding = false;
                break;
            }
        }
        channelList.clear();
        lines.clear();
        lines.push_back(std::make_unique<CT1E1Defn>(kClearChannelLine, cardType, this));
        if (kept != nullptr) {
            lines.front()->AddChannel(std::move(kept));
        }
    } else {
        if (lines.size() == 1) {
            lines.front()->lineIndex = 0;
            for (auto& c : lines.front()->channels) {
                c->lineIndex = 0;
            }
        }
        AddLines(1, lineCount - 1);
    }
    RebuildDs0Maps();
    ResetDlciList();
    clearChannel = mode;
    return 1;
}

void CWANPort::RebuildDs0Maps() {
    for (auto& line : lines) {
        line->RebuildDs0Map();
    }
}

std::unique_ptr<CChannel> CWANPort::RemoveChannel(CChannel* channel) {
    for (auto& line : lines) {
        if (auto taken = line->RemoveChannel(channel)) {
            std::erase(channelList, channel);
            return taken;
        }
    }
    return nullptr;
}

void CWANPort::AddChannelToList(CChannel* channel) {
    if (FindChannelInList(channel) < 0) {
        channelList.push_back(channel);
    }
}

int32_t CWANPort::FindChannelInList(const CChannel* channel) const {
    const auto it = std::find(channelList.begin(), channelList.end(), channel);
    return it == channelList.end() ? -1 : int32_t(it - channelList.begin());
}

void CWANPort::NextChannelName(std::string* channelName, int32_t* number) const {
    // "Ch" and the channel count plus one, or the next number whose name no channel holds (after
    // a removal the count's name may be taken).
    const auto taken = [this](const std::string& name) {
        return std::any_of(channelList.begin(), channelList.end(),
                           [&name](const CChannel* c) { return c->name == name; });
    };
    size_t next = channelList.size() + 1;
    while (taken("Ch" + std::to_string(next))) {
        ++next;
    }
    *channelName = "Ch" + std::to_string(next);
    int32_t highest = 0;
    for (const CChannel* c : channelList) {
        highest = std::max(highest, c->channelNumber);
    }
    *number = highest + 1;
}

CChannel* CWANPort::FindChannelByNumber(int32_t n) const {
    for (CChannel* c : channelList) {
        if (c->channelNumber == n + 1) {
            return c;
        }
    }
    return nullptr;
}

int32_t CWANPort::FindFlowChannelIndex(const FlowWanCircuit* header, bool transmit) const {
    if (header == nullptr) {
        return 0;
    }
    const int32_t lineWord = int16_t(transmit ? header->line : header->rxLine);
    const int32_t channelWord = transmit ? header->channel : header->rxChannel;
    for (size_t i = 0; i < channelList.size(); ++i) {
        if (channelList[i]->lineIndex == lineWord &&
            channelList[i]->GetChannelIndex() == channelWord) {
            return int32_t(i);
        }
    }
    return 0;
}

void CWANPort::FillEngineWanPort(CPortData* target) const {
    if (target == nullptr) {
        return;
    }
    auto arrays = std::make_unique<WanSectionArrays>();
    if (clearChannel == 0) {
        for (const auto& line : lines) {
            if (!line->channels.empty()) {
                line->FillEngineLine(&arrays->lines.emplace_back());
            }
        }
    }
    for (const CChannel* c : channelList) {
        c->FillEngineChannel(arrays->channels.emplace_back());
        if (c->dataLink == kDataLinkPpp) {
            c->FillEnginePpp(arrays->ppps.emplace_back());
        } else if (c->dataLink == kDataLinkHdlc) {
            c->FillEngineHdlc(arrays->hdlcs.emplace_back());
        }
    }
    for (const CChannel* c : channelList) {
        if (c->dataLink != kDataLinkFrameRelay) {
            continue;
        }
        for (const auto& pvc : c->pvcs) {
            pvc->FillEnginePvc(arrays->pvcs.emplace_back(), c->GetChannelIndex(), c->lineIndex);
        }
    }
    FlowWanPortPart& w = target->engine.medium.wan;
    w.lineModeFlag = clearChannel;
    w.keptValue = int32_t(uint32_t(ds3Clock) | uint32_t(ds3Loopback) << 8 |
                          uint32_t(ds3Framing) << 16 | uint32_t(ds3BuildOut) << 24);
    w.lines = Data(arrays->lines);
    w.lineCount = uint32_t(arrays->lines.size());
    w.channels = Data(arrays->channels);
    w.channelCount = uint32_t(arrays->channels.size());
    w.pvcs = Data(arrays->pvcs);
    w.pvcCount = uint32_t(arrays->pvcs.size());
    w.pppEntries = Data(arrays->ppps);
    w.pppCount = uint32_t(arrays->ppps.size());
    w.fifthList = Data(arrays->hdlcs);
    w.fifthCount = uint32_t(arrays->hdlcs.size());
    // A refill releases the arrays of the previous fill.
    target->AdoptSectionArrays(std::move(arrays));
}

void CWANPort::Serialize(ArchiveCodec& codec) {
    if (codec.IsStoring()) {
        codec.Write(clearChannel);
        codec.WriteText(displayName);
        for (const int32_t v : {hub, slot, port, cardType, lineCount}) {
            codec.Write(v);
        }
        for (const uint8_t b : {ds3Loopback, ds3Framing, ds3BuildOut, ds3Clock}) {
            codec.Write(b);
        }
        std::vector<CT1E1Defn*> list;
        for (const auto& line : lines) {
            list.push_back(line.get());
        }
        codec.WriteObjectList(list);
        return;
    }
    lines.clear();
    channelList.clear();
    clearChannel = codec.Read<int32_t>();
    displayName = codec.ReadText();
    for (int32_t* v : {&hub, &slot, &port, &cardType, &lineCount}) {
        *v = codec.Read<int32_t>();
    }
    for (uint8_t* b : {&ds3Loopback, &ds3Framing, &ds3BuildOut, &ds3Clock}) {
        *b = codec.Read<uint8_t>();
    }
    usedDlcis.clear();
    lines = codec.ReadObjectList<CT1E1Defn>();
    RebuildChannelList();
}

CWANPort* FindWanPort(const CPortData* p) {
    Setup* setup = CurrentSetup();
    if (p == nullptr || setup == nullptr) {
        return nullptr;
    }
    for (const auto& wan : setup->Ports().wan) {
        if (wan->hub == int32_t(p->engine.hub) && wan->slot == int32_t(p->engine.slot) &&
            wan->port == int32_t(p->engine.port)) {
            return wan.get();
        }
    }
    return nullptr;
}

} // namespace wickmere
