// The "MDL" text commands of the layer-3 cards: how a record address (and the data a command
// carries) becomes one line of the controller's text protocol, or, for a few queries, a short
// download of words or bytes. Building the command is apart from sending it, so that the forms
// can be checked without a link.
#pragma once

#include "cards/layer3/layer3_routes.h"

#include <cstdint>
#include <string>
#include <vector>

namespace qvtbx {

struct Layer3Command {
    enum class Kind { kNone, kText, kWords, kBytes, kTooLong };
    Kind kind = Kind::kNone;
    // The generic form: during a group call it goes to every member cell.
    bool generic = false;
    // The text of each line after "MDL <address>", in the order they are sent.
    std::vector<std::string> tails;
    // A download: structure code, transfer mode and the words (big-endian on the wire) or bytes.
    int32_t code = 0;
    int32_t mode = 0;
    std::vector<uint32_t> words;
    std::vector<uint8_t> bytes;
};

// What a command needs to know beyond the iType and its address.
struct Layer3CommandFacts {
    int32_t card_type = 1;       // 1 layer-3 card, 3 multi-layer card
    bool extended = false;       // the extended-firmware condition
    int32_t expected_length = 0; // the length the link expects for the upload that follows
    int32_t ppp_kind = 0;        // the PPP structure kind of the iType
    int32_t ppp_code = 0;        // the card's PPP command code of the iType
};

// The command of SetCommand (and of the query before an upload). data is null for a command
// without data.
Layer3Command BuildLayer3Command(int32_t iType, int32_t iType2, int32_t iType3,
                                 const RecordAddress& address, const void* data,
                                 const Layer3CommandFacts& facts);

// The structures that SendStructure sends as text: the IGMP set structures and the capture
// set-up (record copied unchanged into the body).
Layer3Command BuildLayer3StructureCommand(int32_t iType, const uint8_t* body, int32_t length);

// The word-list command: " %X" for each word after the class, kind and item; kTooLong when the
// text would pass 506 characters.
Layer3Command BuildLayer3WordList(const RecordAddress& address, const uint32_t* words,
                                  int32_t count);

} // namespace qvtbx
