// The iType catalogue look-ups with arbitrary codes, copying names into callers' buffers of
// every small size (a null buffer included).
#include <cstddef>
#include <cstdint>
#include <cstring>

#include "catalogue/catalogue_itypes.h"
#include "fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, std::size_t size) {
    // Four bytes of code, then two that each give a buffer size and, in bit 7, a switch.
    if (size < 6) {
        return 0;
    }
    int32_t iType = 0;
    std::memcpy(&iType, data, sizeof iType);
    // The switch bit also counts in the size below: 0x85 masks the code to 0 to 65535 and gives
    // 133 % 48 = 37 bytes.
    if (data[4] & 0x80) {
        iType &= 0xFFFF; // mostly codes near the catalogue's
    }
    const std::size_t commandSize = data[4] % 48;
    const std::size_t structureSize = data[5] % 40;

    const qvtbx::ITypeCatalogueRow* row = qvtbx::FindIType(iType);
    fuzz::Check(row == nullptr || row->iType == iType, "FindIType finds the code asked for");
    fuzz::ExactBuffer command(commandSize);
    fuzz::ExactBuffer structure(structureSize);
    // The null pointer is still passed with commandSize, so null is tried with non-zero sizes too.
    char* commandOut = data[5] & 0x80 ? nullptr : command.chars();
    const int32_t result =
        qvtbx::GetITypeStrings(iType, commandOut, commandSize, structure.chars(), structureSize);
    // The answer depends on the code alone: a null command buffer or a zero size must not change
    // it.
    fuzz::Check(result == (row != nullptr ? 0 : -5), "GetITypeStrings' answer");
    if (row != nullptr) {
        fuzz::Check(commandOut == nullptr ||
                        fuzz::IsBoundedCopy(command.chars(), row->command, commandSize),
                    "the command name cut to its buffer");
        fuzz::Check(fuzz::IsBoundedCopy(structure.chars(), row->structure, structureSize),
                    "the structure name cut to its buffer");
    }
    return 0;
}
