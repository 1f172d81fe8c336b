// File transfer to and from the card's file system (BK_DOWNLOAD_FILE, BK_UPLOAD_FILE).
#include "api/result_codes.h"
#include "cards/processor/card_processor_driver.h"
#include "catalogue/structs/typed_structures.h"

namespace qvtbx {

// The record is checked here; moving the file's pieces over messages 0x0808 and 0x0809 is not
// carried by this card layer yet and answers -1001.
int32_t CardProcessorDriver::TransferFile(int32_t, int32_t, int32_t, int32_t, void* record,
                                          int32_t length, int32_t) {
    if (length != static_cast<int32_t>(sizeof(BKFileTransferStructure)) || record == nullptr) {
        return 0;
    }
    const auto* transfer = static_cast<const BKFileTransferStructure*>(record);
    if (transfer->szDestPathName[0] == '\0') {
        return rc::kBadArgument;
    }
    return rc::kUnsupported;
}

} // namespace qvtbx
