// The classic stream kinds of the definitions: the source record of each kind, its frame-header
// list and how each header is filled from the record.
#pragma once

#include <cstdint>

namespace qvtbx::stream_definition {

// The stream head values that the definition head and block carry.
struct StreamHeadValues {
    bool active;
    bool tag_field;
    bool random_length;
    bool random_data;
    uint8_t protocol_type;
    uint16_t frame_length;
};

struct KindLayout {
    int32_t kind;
    int32_t record_size;
    uint16_t codes[3];
    int32_t code_count;
    bool ppp_on_pos; // the first header is PPP on POS cards
    // Fills the header of the code (zeroed, its wire size) from the record; false for a code
    // that the record has no values for.
    bool (*fill_header)(uint16_t code, const uint8_t* record, uint8_t* header);
    StreamHeadValues (*read_head)(const uint8_t* record);
};

// The layout of a classic stream kind (0 to 3, 7, 10 to 23, 29 to 32), or null.
const KindLayout* FindKindLayout(int32_t kind);

} // namespace qvtbx::stream_definition
