#include "api/export_ordinals.h"

#include "api/port_exports.h"
#include "api/stream_config_exports.h"
#include "api/structure_exports.h"

#include <algorithm>

namespace qvtbx {
namespace {

template <typename Function> void (*Erased(Function* function))() {
    return reinterpret_cast<void (*)()>(function);
}

const ExportOrdinal kOrdinals[] = {
    {102, "HTBurstCount", Erased(HTBurstCount)},
    {150, "HTRun", Erased(HTRun)},
    {155, "HTSetStructure", Erased(HTSetStructure)},
    {171, "HTTransmitMode", Erased(HTTransmitMode)},
    {390, "BKCreateStreamConfigObject", Erased(BKCreateStreamConfigObject)},
    {391, "BKDestroyStreamConfigObject", Erased(BKDestroyStreamConfigObject)},
    {392, "BKCreateStream", Erased(BKCreateStream)},
    {394, "BKCreateProtocolHeader", Erased(BKCreateProtocolHeader)},
    {397, "BKCopyProtocolHeader", Erased(BKCopyProtocolHeader)},
    {399, "BKUpdateTxConfig", Erased(BKUpdateTxConfig)},
    {400, "BKCopyTxConfig", Erased(BKCopyTxConfig)},
    {402, "BKUpdateVFD", Erased(BKUpdateVFD)},
    {404, "BKCommitStreamConfigObject", Erased(BKCommitStreamConfigObject)},
    {406, "BKCopyStream", Erased(BKCopyStream)},
    {411, "BKModStreamArrayConfig", Erased(BKModStreamArrayConfig)},
};

} // namespace

std::span<const ExportOrdinal> ExportOrdinals() { return kOrdinals; }

const ExportOrdinal* FindExportOrdinal(uint16_t ordinal) {
    const auto* found =
        std::find_if(std::begin(kOrdinals), std::end(kOrdinals),
                     [ordinal](const ExportOrdinal& row) { return row.ordinal == ordinal; });
    return found != std::end(kOrdinals) ? found : nullptr;
}

} // namespace qvtbx
