#include "flows/mpls_labels.h"

#include "core/flow_utils.h"
#include "model/flow_record_readers.h"

namespace RillwayApi {

namespace {

constexpr uint32_t kLabelShift = 12, kExperimentalShift = 9, kBottomShift = 8;
constexpr uint32_t kExperimentalMask = 7, kLabelMask = 0xFFFFF;

} // namespace

void MplsLabelStack::Take(const FlowMplsLabelStack& record) {
    const MplsLabelStackCopy copy = ReadMplsLabels(record);
    mRecordCount = copy.labelCount;
    for (const FlowMplsLabelEntry& label : copy.labels) {
        mEntries.push_back(
            {static_cast<int32_t>(label.label), label.experimental, label.timeToLive, 0, 0});
    }
}

void MplsLabelStack::SetLabel(int32_t index, int32_t label) {
    if (index >= 0 && index < Count()) {
        mEntries[static_cast<size_t>(index)].label = label;
    }
}

int32_t MplsLabelStack::Label(int32_t index) const {
    return index >= 0 && index < Count() ? mEntries[static_cast<size_t>(index)].label : 0;
}

bool MplsLabelStack::MarkBottom() {
    if (!CheckMplsLabelLimit(mRecordCount)) {
        return false;
    }
    for (size_t i = 0; i < mEntries.size(); ++i) {
        mEntries[i].bottomOfStack = i + 1 == mEntries.size() ? 1 : 0;
    }
    return true;
}

bool MplsLabelStack::FillList(BKMPLSList& list) {
    list = BKMPLSList{};
    if (!MarkBottom()) {
        return false;
    }
    list.uiNumLabels = static_cast<uint16_t>(mEntries.size());
    for (size_t i = 0; i < mEntries.size(); ++i) {
        MPLSItem& item = list.Labels[i];
        item.ulLabel = static_cast<uint32_t>(mEntries[i].label);
        item.ucExperimentalUse = mEntries[i].experimental;
        item.ucBottomStack = mEntries[i].bottomOfStack;
        item.ucTimeToLive = mEntries[i].timeToLive;
    }
    return true;
}

bool MplsLabelStack::FillHeaderList(BKMPLSHeaderList& list) {
    list = BKMPLSHeaderList{};
    if (!MarkBottom()) {
        return false;
    }
    list.uiNumLabels = static_cast<uint16_t>(mEntries.size());
    for (size_t i = 0; i < mEntries.size(); ++i) {
        BKMPLSHeaderLabel& item = list.Labels[i];
        item.ulLabel = static_cast<uint32_t>(mEntries[i].label);
        item.ucExperimental = mEntries[i].experimental;
        item.ucBottomOfStack = mEntries[i].bottomOfStack;
        item.ucTimeToLive = mEntries[i].timeToLive;
    }
    return true;
}

uint8_t* MplsLabelStack::WriteSampleWords(uint8_t* at) const {
    for (size_t i = 0; i < mEntries.size(); ++i, at += kMplsLabelBytes) {
        const MplsLabelEntry& entry = mEntries[i];
        const uint32_t bottom = i + 1 == mEntries.size() ? 1 : 0;
        WriteBigEndian32(at, (static_cast<uint32_t>(entry.label) & kLabelMask) << kLabelShift |
                                 (entry.experimental & kExperimentalMask) << kExperimentalShift |
                                 bottom << kBottomShift | entry.timeToLive);
    }
    return at;
}

void MplsLabelStack::Log(std::FILE* file, const std::string& flowName) const {
    if (file == nullptr || mEntries.empty()) {
        return;
    }
    std::fprintf(file, "  %-15s %d(", flowName.c_str(), Count());
    for (const MplsLabelEntry& entry : mEntries) {
        std::fprintf(file, "%d ", entry.label);
    }
    std::fprintf(file, ")\n");
    std::fflush(file);
}

} // namespace RillwayApi
