#include "core/lsp_store.h"

#include <algorithm>
#include <cctype>

namespace wickmere {

namespace {

bool EqualNoCase(std::string_view a, std::string_view b) {
    return std::ranges::equal(a, b, [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x)) ==
               std::tolower(static_cast<unsigned char>(y));
    });
}

template <class T> void Field(ArchiveCodec& codec, T& value) {
    if (codec.IsStoring()) {
        codec.Write(value);
    } else {
        value = codec.Read<T>();
    }
}

void TextField(ArchiveCodec& codec, std::string& text) {
    if (codec.IsStoring()) {
        codec.WriteText(text);
    } else {
        text = codec.ReadText();
    }
}

} // namespace

void CHop::Serialize(ArchiveCodec& codec) {
    TextField(codec, hopIp);
    Field(codec, networkPrefix);
    Field(codec, strict);
    Field(codec, reserved);
}

CLSPStore::CLSPStore(const CLSPStore& other)
    : labelName(other.labelName), ingressPort(other.ingressPort), egressIp(other.egressIp),
      archiveWord1(other.archiveWord1), archiveWord2(other.archiveWord2),
      archiveWord3(other.archiveWord3), archiveWord4(other.archiveWord4),
      tokenBucketRate(other.tokenBucketRate), tokenBucketSize(other.tokenBucketSize),
      peakDataRate(other.peakDataRate), minPolicedUnit(other.minPolicedUnit),
      maxPacketSize(other.maxPacketSize), setupPriority(other.setupPriority),
      holdingPriority(other.holdingPriority), sessionName(other.sessionName),
      sessionFlags(other.sessionFlags), tspecEnabled(other.tspecEnabled),
      sessionAttributeEnabled(other.sessionAttributeEnabled),
      explicitRouteEnabled(other.explicitRouteEnabled), addedToEngine(other.addedToEngine),
      engineLspReference(other.engineLspReference) {
    hops.reserve(other.hops.size());
    for (const auto& hop : other.hops) {
        hops.push_back(std::make_unique<CHop>(*hop));
    }
}

CLSPStore& CLSPStore::operator=(const CLSPStore& other) {
    if (this != &other) {
        CLSPStore copy(other);
        *this = std::move(copy);
    }
    return *this;
}

bool CLSPStore::IsDefault() const { return EqualNoCase(labelName, kDefaultLspName); }

void CLSPStore::Serialize(ArchiveCodec& codec) {
    // A load fills a fresh record and takes it whole at the end.
    CLSPStore loaded;
    CLSPStore& r = codec.IsStoring() ? *this : loaded;
    TextField(codec, r.labelName);
    TextField(codec, r.ingressPort);
    Field(codec, r.archiveWord1);
    Field(codec, r.archiveWord2);
    Field(codec, r.archiveWord4);
    Field(codec, r.archiveWord3);
    Field(codec, r.tokenBucketRate);
    Field(codec, r.tokenBucketSize);
    Field(codec, r.peakDataRate);
    Field(codec, r.minPolicedUnit);
    Field(codec, r.maxPacketSize);
    Field(codec, r.setupPriority);
    Field(codec, r.holdingPriority);
    if (codec.IsStoring()) {
        std::vector<CHop*> list;
        list.reserve(hops.size());
        for (const auto& hop : hops) {
            list.push_back(hop.get());
        }
        codec.WriteObjectList(list);
    } else {
        r.hops = codec.ReadObjectList<CHop>(CHop::kMinArchivedBytes);
    }
    TextField(codec, r.sessionName);
    Field(codec, r.setupPriority);
    Field(codec, r.holdingPriority);
    Field(codec, r.sessionFlags);
    for (uint8_t& octet : r.egressIp) {
        Field(codec, octet);
    }
    Field(codec, r.archiveWord1);
    Field(codec, r.tspecEnabled);
    Field(codec, r.sessionAttributeEnabled);
    Field(codec, r.explicitRouteEnabled);
    if (!codec.IsStoring()) {
        // The run-time fields stay as they are.
        loaded.addedToEngine = addedToEngine;
        loaded.engineLspReference = engineLspReference;
        *this = std::move(loaded);
    }
}

std::unique_ptr<CLSPStore> MakeDefaultLsp() {
    auto lsp = std::make_unique<CLSPStore>();
    lsp->labelName = kDefaultLspName;
    lsp->sessionName = kDefaultLspName;
    lsp->ingressPort = kTxPortPlaceholder;
    return lsp;
}

} // namespace wickmere
