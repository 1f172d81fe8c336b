// The stream configuration object exports: the object calls work on the object table alone; the
// commit, a VFD update of a committed object and the stream-array change go to a port in the
// library's call frame.
#include "api/stream_config_exports.h"

#include "api/port_call.h"
#include "api/stream_config_commit.h"
#include "api/stream_config_object.h"
#include "base/result_codes.h"
#include "cards/card_driver.h"
#include "cards/card_table.h"
#include "catalogue/qvtbx_constants.h"
#include "catalogue/structs/typed_structures.h"

#include <algorithm>
#include <memory>
#include <new>

using namespace qvtbx;
using namespace qvtbx::stream_config;

namespace {

// Field codes whose values are IPv6 addresses, 8 words each.
bool IsWideField(uint32_t field) {
    return field == L3MS_FIELD_DIPV6 || field == L3MS_FIELD_SIPV6 ||
           field == L3MS_FIELD_ROUTER_ADDR;
}

constexpr uint32_t kArrayWords = 8192; // values of one Layer3ModifyStreamArray
constexpr uint32_t kMaxArrayStreams = 0xFFFF;

struct ArrayHead {
    uint32_t index, count, field, field_count, repeat;
};

// Sends the change in pieces of at most 8192 words, one value per stream.
int32_t SendStreamArray(const ArrayHead& head, const uint32_t* values, const NativePort& native) {
    std::unique_ptr<Layer3ModifyStreamArray> array(new (std::nothrow) Layer3ModifyStreamArray);
    if (array == nullptr) {
        return rc::kNoMemory;
    }
    const uint32_t words_each = IsWideField(head.field) ? 8 : 1;
    const uint32_t per_piece = kArrayWords / words_each;
    for (uint32_t done = 0; done < head.count;) {
        const uint32_t streams = std::min(per_piece, head.count - done);
        *array = Layer3ModifyStreamArray{};
        array->ulIndex = head.index + done;
        array->ulCount = streams;
        array->ulField = head.field;
        array->ulFieldCount = streams;
        array->ulFieldRepeat = 1;
        for (uint32_t s = 0; s < streams; ++s) {
            const uint32_t value = std::min((done + s) / head.repeat, head.field_count - 1);
            std::copy_n(values + value * words_each, words_each, array->ulData + s * words_each);
        }
        const int32_t sent = native.link->SetStructure(L3_MOD_STREAMS_ARRAY, 0, 0, 0, array.get(),
                                                       sizeof(Layer3ModifyStreamArray), native.hub,
                                                       native.slot, native.port);
        if (sent < 0) {
            return sent;
        }
        done += streams;
    }
    return rc::kOk;
}

// The card processor of a port's card when it takes stream objects; the reason when not.
int32_t FindStreamProcessor(const NativePort& native, CardDriver** card,
                            CardProcessorDriver** card_processor) {
    *card = native.link->Cards().FindCard(native.hub, native.slot);
    if (*card == nullptr) {
        return rc::kNoSuchPort;
    }
    *card_processor = StreamObjectProcessor(**card);
    return *card_processor == nullptr ? rc::kNotSupported : rc::kOk;
}

} // namespace

extern "C" {

int32_t BKCreateStreamConfigObject(void) {
    const uint32_t handle = StreamConfigTable::Instance().Create();
    return handle != 0 ? static_cast<int32_t>(handle) : rc::kFull;
}

int32_t BKDestroyStreamConfigObject(uint32_t handle) {
    return StreamConfigTable::Instance().Destroy(handle);
}

int32_t BKCreateStream(BKStreamRequest* request) {
    if (request == nullptr) {
        return rc::kBadArgument;
    }
    return StreamConfigTable::Instance().With(request->ulHandle, [&](StreamConfigObject& object) {
        return object.CreateStreams(*request);
    });
}

int32_t BKCreateProtocolHeader(BKProtocolHeaderRequest* request, void* headers, int32_t length) {
    if (request == nullptr) {
        return rc::kBadArgument;
    }
    return StreamConfigTable::Instance().With(request->ulHandle, [&](StreamConfigObject& object) {
        return object.AddHeaders(*request, static_cast<const uint8_t*>(headers), length);
    });
}

int32_t BKCopyProtocolHeader(BKProtocolHeaderCopy* request, void* step) {
    if (request == nullptr) {
        return rc::kBadArgument;
    }
    return StreamConfigTable::Instance().With(request->ulHandle, [&](StreamConfigObject& object) {
        return object.CopyHeader(*request, static_cast<const uint8_t*>(step));
    });
}

int32_t BKUpdateTxConfig(BKTxConfigRequest* request, BKTxConfig* config, int32_t length) {
    if (request == nullptr || config == nullptr) {
        return rc::kBadArgument;
    }
    return StreamConfigTable::Instance().With(request->ulHandle, [&](StreamConfigObject& object) {
        return object.UpdateTxConfig(*request, *config, length);
    });
}

int32_t BKCopyTxConfig(BKTxConfigRequest* request, BKTxConfig* step) {
    if (request == nullptr || step == nullptr) {
        return rc::kBadArgument;
    }
    return StreamConfigTable::Instance().With(request->ulHandle, [&](StreamConfigObject& object) {
        return object.CopyTxConfig(*request, *step);
    });
}

int32_t BKCopyStream(BKStreamRequest* request) {
    if (request == nullptr) {
        return rc::kBadArgument;
    }
    return StreamConfigTable::Instance().With(
        request->ulHandle, [&](StreamConfigObject& object) { return object.CopyStream(*request); });
}

int32_t BKUpdateVFD(BKVFDUpdate* request, BKVFDConfig* config, int32_t length) {
    if (request == nullptr || config == nullptr) {
        return rc::kBadArgument;
    }
    return StreamConfigTable::Instance().With(request->ulHandle, [&](StreamConfigObject& object) {
        const int32_t updated = object.UpdateVfd(*request, *config, length);
        if (updated < 0 || !object.Committed()) {
            return updated;
        }
        const CommittedPort& at = *object.Committed();
        return OnPort(at.hub, at.slot, at.port, [&](const NativePort& native) {
            CardDriver* card = nullptr;
            CardProcessorDriver* card_processor = nullptr;
            const int32_t found = FindStreamProcessor(native, &card, &card_processor);
            if (found < 0) {
                return found;
            }
            return SendVfd(*card_processor, native.port, request->uiStreamIndex,
                           request->ucVFDNumber, request->ucEnable == 1 ? config : nullptr);
        });
    });
}

int32_t BKCommitStreamConfigObject(BKStreamConfigCommit* commit) {
    if (commit == nullptr) {
        return rc::kBadArgument;
    }
    return StreamConfigTable::Instance().With(commit->ulHandle, [&](StreamConfigObject& object) {
        return OnPort(commit->iHub, commit->iSlot, commit->iPort, [&](const NativePort& native) {
            CardDriver* card = nullptr;
            CardProcessorDriver* card_processor = nullptr;
            const int32_t found = FindStreamProcessor(native, &card, &card_processor);
            if (found < 0) {
                return found;
            }
            const int32_t committed = CommitObject(object, *card, *card_processor, native.port);
            if (committed >= 0) {
                object.SetCommitted({commit->iHub, commit->iSlot, commit->iPort});
            }
            return committed;
        });
    });
}

int32_t BKModStreamArrayConfig(uint32_t* record, int32_t size, int32_t hub, int32_t slot,
                               int32_t port) {
    constexpr int32_t kHeadBytes = BK_MOD_STREAM_ARRAY_HEAD_WORDS * 4;
    if (record == nullptr || size < kHeadBytes || size > BK_MOD_STREAM_ARRAY_WORDS * 4 ||
        size % 4 != 0) {
        return rc::kBadArgument;
    }
    const ArrayHead head{record[0], record[1], record[2], record[3], record[4]};
    const uint32_t available = static_cast<uint32_t>(size) / 4 - BK_MOD_STREAM_ARRAY_HEAD_WORDS;
    const uint32_t words_each = IsWideField(head.field) ? 8 : 1;
    if (head.index == 0 || head.count == 0 || head.count > kMaxArrayStreams ||
        head.field_count == 0 || head.repeat == 0 ||
        uint64_t{head.field_count} * words_each > available) {
        return rc::kBadArgument;
    }
    return OnPort(hub, slot, port, [&](const NativePort& native) {
        return SendStreamArray(head, record + BK_MOD_STREAM_ARRAY_HEAD_WORDS, native);
    });
}

} // extern "C"
