// The label stack of an MPLS flow: the labels its record gives, outermost first, and the two
// list records that carry them to the card (the typed label list and the label header list of a
// stream object), each marking the last label as the bottom of the stack.
#pragma once

#include "api/stream_config_exports.h"
#include "catalogue/structs/mpls_structs.h"
#include "flowengine/flow_records.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <string>
#include <vector>

namespace RillwayApi {

// One label as the flow keeps it; a negative label names a label-switched path whose learned
// label replaces it.
struct MplsLabelEntry {
    int32_t label;
    uint8_t experimental;
    uint8_t timeToLive;
    uint8_t bottomOfStack; // written whenever a list is built
    uint8_t unused;
};
static_assert(sizeof(MplsLabelEntry) == 8 && offsetof(MplsLabelEntry, experimental) == 4 &&
              offsetof(MplsLabelEntry, timeToLive) == 5 &&
              offsetof(MplsLabelEntry, bottomOfStack) == 6);

// The typed label list: a count, then 32 entries of label, EXP, bottom of stack, TTL.
static_assert(sizeof(BKMPLSList) == 260 && offsetof(BKMPLSList, Labels) == 4);
static_assert(sizeof(MPLSItem) == 8 && offsetof(MPLSItem, ucExperimentalUse) == 4 &&
              offsetof(MPLSItem, ucBottomStack) == 5 && offsetof(MPLSItem, ucTimeToLive) == 6);
// The header list of a stream object: a count, then 32 entries of 16 bytes in the same order.
static_assert(sizeof(BKMPLSHeaderList) == 532 && offsetof(BKMPLSHeaderList, Labels) == 4 &&
              sizeof(BKMPLSHeaderLabel) == 16 && offsetof(BKMPLSHeaderLabel, ucExperimental) == 4 &&
              offsetof(BKMPLSHeaderLabel, ucBottomOfStack) == 5 &&
              offsetof(BKMPLSHeaderLabel, ucTimeToLive) == 6);

// Bytes one label adds in front of the IPv4 header.
inline constexpr uint32_t kMplsLabelBytes = 4;

class MplsLabelStack {
public:
    // Appends the record's labels in record order (at most the 32 a record holds) and keeps the
    // record's count for the list check.
    void Take(const FlowMplsLabelStack& record);

    int32_t Count() const { return static_cast<int32_t>(mEntries.size()); }
    uint32_t HeaderBytes() const {
        return kMplsLabelBytes * static_cast<uint32_t>(mEntries.size());
    }
    const std::vector<MplsLabelEntry>& Entries() const { return mEntries; }
    // Changes the label value of an entry below Count(); any other index changes nothing.
    void SetLabel(int32_t index, int32_t label);
    int32_t Label(int32_t index) const;

    // The lists; false, after "Internal Error: only supports 32 labels" (-501), when the record
    // gave more labels than a list holds: then nothing is to be sent.
    bool FillList(BKMPLSList& list);
    bool FillHeaderList(BKMPLSHeaderList& list);

    // The stack's words in a sample frame from `at` on (label x 4096 + EXP x 512 + bottom of
    // stack x 256 + TTL, big-endian); gives the byte behind the last word.
    uint8_t* WriteSampleWords(uint8_t* at) const;

    // "  <name padded to 15> <count>(<label> ...)\n" when the stack holds a label.
    void Log(std::FILE* file, const std::string& flowName) const;

private:
    // Marks the bottom of the stack; false after the error when the record gave too many labels.
    bool MarkBottom();

    std::vector<MplsLabelEntry> mEntries;
    uint32_t mRecordCount = 0;
};

} // namespace RillwayApi
