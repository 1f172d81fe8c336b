#include "msglink/error_texts.h"

#include <cstdio>
#include <iterator>

namespace qvtbx {
namespace {

struct CodeText {
    int32_t code;
    const char* text;
};

constexpr CodeText kControllerTexts[] = {
    {0x8000, "Error Close Connection"},
    {0, "No Error"},
    {1, "Generally indicates an error with a commands parameters"},
    {2, "The supplied password does not match the current password"},
    {3, "Most commands require the executing user to have logged in"},
    {4, "Returned if a user tries to log in more than once"},
    {5, "Returned on a log-in request if the maximum number of users has been reached"},
    {6, "Returned if a user tries to reserve a card that was pre-reserved by a super-user for "
        "another user"},
    {7, "Indicates a command requires the user to become a super-user first"},
    {8, "Reported for Set Single User Mode and Restart Controller commands"},
    {9, "A user tried to close his own connection with a Close User command"},
    {10, "A card number greater than 31 was specified in a command"},
    {11, "A command was sent to a card which is not present in the chassis"},
    {12, "Data out of range"},
    {13, "The computed CRC of a data structure did not match the transmitted CRC of that data "
         "structure"},
    {14, "A Verify Image and Burn Flash command was sent, but no image was downloaded"},
    {15, "A user tried to send a command to a card which was not reserved"},
    {16, "A Set Group Members command was sent, but no ports were listed"},
    {17, "The routing information field of the BIN message header had an invalid entry"},
    {18, "An invalid firmware image will generate this response"},
    {19, "A user tried to login when logins were disabled"},
    {20, "Queue Full"},
    {21, "Should not be returned for binary commands"},
    {22, "At least one card was not ready when a user tried to log in"},
    {23, "Hub inoperable"},
    {24, "Returned when a user tried to download a new Flash image and downloads were disabled"},
    {25, "A user tried to execute a synchronous operation that conflicted with another user's"},
    {26, "A generic error returned in response to GPS commands if the failure is not a "
         "sync-operation conflict"},
    {27, "A command code was sent that was not recognized by the firmware"},
    {28, "The card's command buffer is filling because the card is not acknowledging receipt of "
         "those commands"},
    {29, "Controller Buffer Low"},
    {30, "The user tried to reserve the same card more than once"},
    {31, "Another user owns it"},
    {38, "A user tried to assign an IP address that was already in use."},
    {0x1000, "ERROR_SEND_MQUEUE_MSG"},
    {0x1001, "ERROR_DP_RECV_MSG"},
    {0x1002, "ERROR_DPR_RELEASE_MSG"},
    {0x1003, "ERROR_CARD_NOT_PRESENT"},
};

constexpr CodeText kCardErrorNames[] = {
    {0, "NO_ERROR"},
    {1, "MSG_CHECK_NULL_TABLE"},
    {2, "MSG_CHECK_INVALID_MSG_TYPE"},
    {3, "MSG_CHECK_INVALID_MSG_VERSION"},
    {4, "MSG_CHECK_INVALID_ML_FIXED"},
    {5, "MSG_CHECK_INVALID_ML_MINMAX"},
    {6, "MSG_CHECK_INVALID_ML_FIXEDPLUS"},
    {10, "RX_MODE_IN_CAPTURE"},
    {11, "RX_DRIVER_ENTRY_FAILED"},
    {16, "IMG_DL_FAILED_MALLOC"},
    {17, "ERROR_OUT_OF_RANGE_DATA"},
    {18, "ERROR_NO_CODE"},
    {19, "ERROR_BAD_CRC"},
    {20, "ERROR_BAD_CS"},
    {21, "FLASH_PROGRAM_ERROR"},
    {22, "ERROR_BAD_MOD_COUNT"},
    {23, "ERROR_BAD_MOD_MAGIC"},
    {24, "ERROR_BAD_IMAGE_MAGIC"},
    {25, "STRDELETE_FAILED"},
    {26, "INVALID_MSG_LEN"},
    {27, "SET_STREAM_TX_CONFIG_FAILED"},
    {28, "UNABLE_TO_LOCATE_UNUSED_TX_STREAM"},
    {29, "CONFIG_DRIVER_ENTER_FAILURE"},
    {30, "MESSAGE_GENERAL_FAILURE"},
    {31, "GET_STREAM_TX_CONFIG_FAILED"},
    {32, "RESET_STREAM_TX_CONFIG_FAILED"},
    {33, "MESSAGE_INVALID_STREAM_INDEX"},
    {34, "INVALID_ZERO_MSG_LEN"},
    {35, "INVALID_TOTAL_MSG_LEN"},
    {36, "QV_INVALID_ZERO_TOTAL_MSG_LEN"},
    {37, "ERROR_CARD_NOT_POS"},
    {38, "ERROR_CARD_IS_POS"},
    {39, "MESSAGE_FAILED_ARP_REQ_SEND"},
    {40, "MESSAGE_NO_STREAMS_CONFIGURED"},
    {41, "MESSAGE_FAILED_TO_GET_LEARNED_STREAM"},
    {42, "ERROR_MALLOC_FAIL"},
    {43, "ERROR_INVALID_COUNT"},
    {44, "ERROR_INVALID_FIELD_SPECIFIER"},
    {45, "ERROR_SUBSCRIPTION_OVER_THE_LIMIT"},
    {46, "ERROR_CLOCKING_WONT_SUPPORT_FPS"},
    {47, "ERROR_NO_SYNC_WITH_PEER_TRANSCIEVER"},
    {48, "ERROR_SPECIFIED_STREAMS_MUST_EXIST"},
    {49, "PARSE_STREAM_CONFIG_FAILED"},
    {50, "ERROR_SOME_STREAMS_NOT_ACTIVE"},
    {51, "ERROR_ARP_TX_THREAD_BUSY"},
    {64, "L2_CODE_INVALID"},
    {65, "L2_FAIL_CONFIG"},
    {66, "L2_FAIL_LOAD"},
    {67, "L2_PARAMS_OUT_OF_RANGE"},
    {68, "L2_FAIL_CAPTURE"},
    {69, "L2_GEN_FAILURE"},
    {70, "L2_GOTO_QVENCODE"},
    {80, "QV_ERROR_INVALID_ACTION"},
    {96, "ERROR_CAPTURE_WRONG_INDEX"},
    {97, "ERROR_NO_DATA_AVAILABLE"},
    {98, "ERROR_TEST_RUNNING"},
    {99, "ERROR_TX_RUNNING"},
    {100, "ERROR_DELETE_DEFAULT_GROUP"},
    {101, "ERROR_STREAM_GROUP_INDEX"},
    {102, "ERROR_CAPTURE_PARAM"},
    {103, "ERROR_STREAM_CONFIG_INTEGRITY"},
    {104, "ERROR_MAX_NUM_STREAMS"},
    {105, "ERROR_TXMODE_INAPPROPRIATE"},
    {106, "ERROR_MAX_NUM_STREAMS_PER_GROUP"},
    {107, "ERROR_TX_BUSY"},
    {108, "ERROR_MEMTEST_FAILED"},
    {109, "ERROR_FPGA_LOAD_FAILED"},
    {110, "ERROR_MOD_DECOMPRESS_FAILED"},
    {128, "QV_ERROR_ATM_PORT_CONFIG_FAILED"},
    {129, "QV_ERROR_ATM_PORT_QUERY_FAILED"},
    {130, "QV_ERROR_ATM_VC_INDEX_OUT_OF_RANGE"},
    {131, "QV_ERROR_ATM_VC_QUERY_FAILED"},
    {132, "QV_ERROR_ATM_VPIVCI_INVALID"},
    {133, "QV_ERROR_ATM_VC_CONFIG_FAILED"},
    {134, "QV_ERROR_ATM_VCB_NOT_ALLOCATED"},
    {135, "QV_ERROR_ATM_LINE_STATS_QUERY_FAILED"},
    {136, "QV_ERROR_ATM_VC_STATS_QUERY_FAILED"},
    {137, "QV_ERROR_ATM_NO_PORT_CONTEXT"},
    {138, "QV_ERROR_ATM_INVALID_FRAME_SIZE"},
    {139, "QV_ERROR_ATM_EXCESS_PAYLOAD"},
    {140, "QV_ERROR_ATM_MISMATCHED_FRAMERATE"},
    {141, "QV_ERROR_ATM_INTERLEAVE_EXCEEDED"},
    {142, "QV_ERROR_ATM_SEQ_TABLE_CONFIG_FAILED"},
};

const char* Lookup(const CodeText* table, size_t count, int32_t code) {
    for (size_t i = 0; i < count; ++i) {
        if (table[i].code == code) {
            return table[i].text;
        }
    }
    return "UNKNOWN ERROR CODE";
}

} // namespace

int32_t GetErrorText(int32_t code, char* text, int32_t source_kind) {
    if (text == nullptr) {
        return 0;
    }
    const char* found = source_kind == 2
                            ? Lookup(kControllerTexts, std::size(kControllerTexts), code & 0xFFFF)
                            : Lookup(kCardErrorNames, std::size(kCardErrorNames), code);
    std::snprintf(text, kErrorTextSize, "%s", found);
    return 0;
}

} // namespace qvtbx
