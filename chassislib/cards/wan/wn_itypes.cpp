#include "cards/wan/wn_itypes.h"

#include "catalogue/qvtbx_constants.h"

namespace qvtbx {
namespace {

using O = WnOp;
using B = WnBody;
using R = WnReply;

// Recipes.
constexpr WnStep kCardCfg[] = {{O::kWords, 0, 0, 2}};
constexpr WnStep kLmiCfg[] = {{O::kAddress, 0, 0, 0}, {O::kOne, 0, 4, 0}, {O::kBytes, 12, 8, 9}};
constexpr WnStep kAddressOne[] = {{O::kAddress, 0, 0, 0}, {O::kOne, 0, 4, 0}};
constexpr WnStep kDs3Ctrl[] = {{O::kPort, 0, 0, 0}, {O::kOne, 0, 4, 0}, {O::kBytes, 4, 8, 1}};
constexpr WnStep kDs3Cfg[] = {{O::kPort, 0, 0, 0}, {O::kOne, 0, 4, 0}, {O::kBytes, 4, 9, 7}};
constexpr WnStep kAddressEnable[] = {
    {O::kAddress, 0, 0, 0}, {O::kOne, 0, 4, 0}, {O::kBytes, 12, 8, 1}};
constexpr WnStep kChannelPhys[] = {
    {O::kAddress, 0, 0, 0}, {O::kOne, 0, 4, 0}, {O::kBytes, 12, 8, 32}, {O::kBytes, 44, 41, 4}};
constexpr WnStep kChannelAttrib[] = {
    {O::kAddress, 0, 0, 0}, {O::kOne, 0, 4, 0}, {O::kBytes, 12, 8, 5}, {O::kWords, 20, 20, 1}};
constexpr WnStep kLineCtrl[] = {{O::kWords, 0, 0, 1}, {O::kOne, 0, 4, 0}, {O::kBytes, 8, 8, 1}};
constexpr WnStep kLineCfg[] = {{O::kWords, 0, 0, 1}, {O::kOne, 0, 4, 0}, {O::kBytes, 8, 8, 6}};
constexpr WnStep kWordOne[] = {{O::kWords, 0, 0, 1}, {O::kOne, 0, 4, 0}};
constexpr WnStep kStreamCtrl[] = {{O::kIType2, 0, 0, 0}, {O::kOne, 0, 4, 0}, {O::kBytes, 4, 8, 1}};
constexpr WnStep kStreamDel[] = {{O::kIType2, 0, 0, 0}, {O::kOne, 0, 4, 0}, {O::kAddress, 4, 8, 0}};
constexpr WnStep kPvcCtrl[] = {{O::kWords, 0, 0, 1},
                               {O::kCountField, 4, 4, 0},
                               {O::kAddress, 8, 8, 0},
                               {O::kBytes, 16, 12, 1}};
constexpr WnStep kPvcCfg[] = {{O::kWords, 0, 0, 1},   {O::kCountField, 4, 4, 0},
                              {O::kAddress, 8, 8, 0}, {O::kBytes, 16, 12, 2},
                              {O::kWords, 20, 16, 3}, {O::kBytes, 32, 28, 12}};
constexpr WnStep kPvcDel[] = {{O::kWords, 0, 0, 1}, {O::kOne, 0, 4, 0}, {O::kAddress, 8, 8, 0}};
constexpr WnStep kStreamExt[] = {
    {O::kIType2, 0, 0, 0},   {O::kCountField, 0, 4, 0}, {O::kExtTarget, 4, 8, 16},
    {O::kAddress, 8, 12, 0}, {O::kBytes, 16, 16, 1},    {O::kBytes, 17, 20, 4},
    {O::kWords, 24, 24, 1},  {O::kBytes, 28, 28, 2},    {O::kHalves, 30, 30, 1}};
constexpr WnStep kTriggerCfg[] = {{O::kAddress, 0, 0, 0},  {O::kOne, 0, 4, 0},
                                  {O::kBytes, 12, 8, 3},   {O::kHalves, 16, 12, 2},
                                  {O::kBytes, 20, 16, 12}, {O::kHalves, 32, 28, 2},
                                  {O::kBytes, 36, 32, 12}};
constexpr WnStep kSubnetCfg[] = {
    {O::kWords, 0, 0, 1}, {O::kCountField, 4, 4, 0}, {O::kBytes, 8, 8, 12}};
constexpr WnStep kSubnetDel[] = {{O::kWords, 0, 0, 1}, {O::kCountField, 4, 4, 0}};
constexpr WnStep kFourBytes[] = {{O::kBytes, 0, 0, 4}};
constexpr WnStep kChannelTx[] = {{O::kAddress, 0, 0, 0},
                                 {O::kOne, 0, 4, 0},
                                 {O::kBytes, 12, 8, 1},
                                 {O::kWords, 16, 12, 1},
                                 {O::kBytes, 24, 20, 20}};
constexpr WnStep kPortOne[] = {{O::kPort, 0, 0, 0}, {O::kOne, 0, 4, 0}};
constexpr WnStep kPvcInfo[] = {{O::kWords, 0, 0, 1}, {O::kOne, 0, 4, 0}, {O::kAddress, 8, 8, 0}};
constexpr WnStep kPvcStatus[] = {{O::kOne, 0, 4, 0}, {O::kBytes, 0, 11, 1}};
constexpr WnStep kOneWord[] = {{O::kWords, 0, 0, 1}};
constexpr WnStep kIType2[] = {{O::kIType2, 0, 0, 0}};
constexpr WnStep kIgmpConfig[] = {{O::kBytes, 0, 0, 2}, {O::kFamilyMax, 0, 2, 0}};
constexpr WnStep kIgmpJoin[] = {
    {O::kBytes, 0, 0, 4}, {O::kAddress, 4, 4, 0}, {O::kWords, 12, 8, 1}};
constexpr WnStep kTwoWords[] = {{O::kWords, 0, 0, 2}};

#define WN_STEPS(recipe) std::span<const WnStep>(recipe)
constexpr std::span<const WnStep> kEmpty{};

constexpr WnITypeRow kWnITypes[] = {
    {FR_CARD_VERSION_INFO, FR_CARD_VERSION_INFO, "FR_CARD_VERSION_INFO", 1, 15, 6, 6, B::kSteps,
     R::kVersion, kEmpty},
    {WN_FILL_PATTERN, WN_FILL_PATTERN, "WN_FILL_PATTERN", 0, 3, 1600, 1612, B::kFill,
     R::kFrameRelay, kEmpty},
    {WN_CARD_CFG, WN_CARD_CFG, "WN_CARD_CFG", 0, 6, 96, 96, B::kSteps, R::kFrameRelay,
     WN_STEPS(kCardCfg)},
    {WN_LMI_CFG, WN_LMI_CFG, "WN_LMI_CFG", 0, 176, 24, 20, B::kSteps, R::kFrameRelay,
     WN_STEPS(kLmiCfg)},
    {WN_LMI_DEL, WN_LMI_DEL, "WN_LMI_DEL", 0, 180, 12, 8, B::kSteps, R::kFrameRelay,
     WN_STEPS(kAddressOne)},
    {WN_LMI_DEL_ALL, WN_LMI_DEL_ALL, "WN_LMI_DEL_ALL", 0, 181, 0, 0, B::kSteps, R::kFrameRelay,
     kEmpty},
    {WN_DS3_LINE_CTRL, WN_DS3_LINE_CTRL, "WN_DS3_LINE_CTRL", 0, 20, 12, 12, B::kSteps,
     R::kFrameRelay, WN_STEPS(kDs3Ctrl)},
    {WN_DS3_LINE_CFG, WN_DS3_LINE_CFG, "WN_DS3_LINE_CFG", 0, 16, 20, 20, B::kSteps, R::kFrameRelay,
     WN_STEPS(kDs3Cfg)},
    {WN_CHANNEL_CTRL, WN_CHANNEL_CTRL, "WN_CHANNEL_CTRL", 0, 55, 20, 16, B::kSteps, R::kFrameRelay,
     WN_STEPS(kAddressEnable)},
    {WN_CHANNEL_DEL, WN_CHANNEL_DEL, "WN_CHANNEL_DEL", 0, 53, 12, 8, B::kSteps, R::kFrameRelay,
     WN_STEPS(kAddressOne)},
    {WN_CHANNEL_DEL_ALL, WN_CHANNEL_DEL_ALL, "WN_CHANNEL_DEL_ALL", 0, 54, 0, 0, B::kSteps,
     R::kFrameRelay, kEmpty},
    {WN_CHANNEL_PHYS_CFG, WN_CHANNEL_PHYS_CFG, "WN_CHANNEL_PHYS_CFG", 0, 48, 56, 52, B::kSteps,
     R::kFrameRelay, WN_STEPS(kChannelPhys)},
    {WN_CHANNEL_ATTRIB_CFG, WN_CHANNEL_ATTRIB_CFG, "WN_CHANNEL_ATTRIB_CFG", 0, 64, 52, 44,
     B::kSteps, R::kFrameRelay, WN_STEPS(kChannelAttrib)},
    {WN_T1E1_LINE_CTRL, WN_T1E1_LINE_CTRL, "WN_T1E1_LINE_CTRL", 0, 41, 16, 16, B::kSteps,
     R::kFrameRelay, WN_STEPS(kLineCtrl)},
    {WN_T1E1_LINE_CFG, WN_T1E1_LINE_CFG, "WN_T1E1_LINE_CFG", 0, 32, 20, 20, B::kSteps,
     R::kFrameRelay, WN_STEPS(kLineCfg)},
    {WN_T1E1_LINE_DEL, WN_T1E1_LINE_DEL, "WN_T1E1_LINE_DEL", 0, 36, 8, 8, B::kSteps, R::kFrameRelay,
     WN_STEPS(kWordOne)},
    {WN_T1E1_LINE_DEL_ALL, WN_T1E1_LINE_DEL_ALL, "WN_T1E1_LINE_DEL_ALL", 0, 37, 0, 0, B::kSteps,
     R::kFrameRelay, kEmpty},
    {WN_STREAM_CTRL, WN_STREAM_CTRL, "WN_STREAM_CTRL", 0, 120, 12, 12, B::kSteps, R::kFrameRelay,
     WN_STEPS(kStreamCtrl)},
    {WN_STREAM_DEL, WN_STREAM_DEL, "WN_STREAM_DEL", 0, 116, 16, 12, B::kSteps, R::kFrameRelay,
     WN_STEPS(kStreamDel)},
    {WN_STREAM_DEL_ALL, WN_STREAM_DEL_ALL, "WN_STREAM_DEL_ALL", 0, 117, 0, 0, B::kSteps,
     R::kFrameRelay, kEmpty},
    {WN_PVC_CTRL, WN_PVC_CTRL, "WN_PVC_CTRL", 0, 137, 20, 16, B::kSteps, R::kFrameRelay,
     WN_STEPS(kPvcCtrl)},
    {WN_PVC_CFG, WN_PVC_CFG, "WN_PVC_CFG", 0, 128, 48, 40, B::kSteps, R::kFrameRelay,
     WN_STEPS(kPvcCfg)},
    {WN_PVC_DEL, WN_PVC_DEL, "WN_PVC_DEL", 0, 132, 16, 12, B::kSteps, R::kFrameRelay,
     WN_STEPS(kPvcDel)},
    {WN_PVC_DEL_ALL, WN_PVC_DEL_ALL, "WN_PVC_DEL_ALL", 0, 133, 0, 0, B::kSteps, R::kFrameRelay,
     kEmpty},
    {WN_STREAM_EXT_CFG, WN_STREAM_EXT_CFG, "WN_STREAM_EXT_CFG", 0, 96, 56, 48, B::kSteps,
     R::kFrameRelay, WN_STEPS(kStreamExt)},
    {WN_TRIGGER_CTRL, WN_TRIGGER_CTRL, "WN_TRIGGER_CTRL", 0, 87, 16, 12, B::kSteps, R::kFrameRelay,
     WN_STEPS(kAddressEnable)},
    {WN_TRIGGER_CFG, WN_TRIGGER_CFG, "WN_TRIGGER_CFG", 0, 80, 52, 44, B::kSteps, R::kFrameRelay,
     WN_STEPS(kTriggerCfg)},
    {WN_TRIGGER_DEL, WN_TRIGGER_DEL, "WN_TRIGGER_DEL", 0, 85, 12, 8, B::kSteps, R::kFrameRelay,
     WN_STEPS(kAddressOne)},
    {WN_TRIGGER_DEL_ALL, WN_TRIGGER_DEL_ALL, "WN_TRIGGER_DEL_ALL", 0, 86, 0, 0, B::kSteps,
     R::kFrameRelay, kEmpty},
    {WN_IP_SUBNET_CFG, WN_IP_SUBNET_CFG, "WN_IP_SUBNET_CFG", 0, 144, 20, 20, B::kSteps,
     R::kFrameRelay, WN_STEPS(kSubnetCfg)},
    {WN_IP_SUBNET_DEL, WN_IP_SUBNET_DEL, "WN_IP_SUBNET_DEL", 0, 148, 8, 8, B::kSteps,
     R::kFrameRelay, WN_STEPS(kSubnetDel)},
    {WN_HIST_CTRL_ALL, WN_HIST_CTRL_ALL, "WN_HIST_CTRL_ALL", 0, 235, 4, 4, B::kSteps,
     R::kFrameRelay, WN_STEPS(kFourBytes)},
    {WN_CAPTURE_CTRL_ALL, WN_CAPTURE_CTRL_ALL, "WN_CAPTURE_CTRL_ALL", 0, 217, 4, 4, B::kSteps,
     R::kFrameRelay, WN_STEPS(kFourBytes)},
    {WN_CHANNEL_TX_CFG, WN_CHANNEL_TX_CFG, "WN_CHANNEL_TX_CFG", 0, 71, 44, 40, B::kSteps,
     R::kFrameRelay, WN_STEPS(kChannelTx)},
    {WN_CARD_CAPABILITY_INFO, WN_CARD_CAPABILITY_INFO, "WN_CARD_CAPABILITY_INFO", 1, 0, 28, 36,
     B::kSteps, R::kCapability, kEmpty},
    {WN_LMI_INFO, WN_LMI_INFO, "WN_LMI_INFO", 1, 183, 108, 92, B::kSteps, R::kLmi,
     WN_STEPS(kAddressOne)},
    {WN_DS3_ALARM_COUNTER_INFO, WN_DS3_ALARM_COUNTER_INFO, "WN_DS3_ALARM_COUNTER_INFO", 1, 18, 64,
     64, B::kSteps, R::kDs3Alarm, WN_STEPS(kPortOne)},
    {WN_DS3_LINE_STATUS, WN_DS3_LINE_STATUS, "WN_DS3_LINE_STATUS", 1, 19, 8, 12, B::kSteps,
     R::kDs3Status, WN_STEPS(kPortOne)},
    {WN_PORT_INFO, WN_PORT_INFO, "WN_PORT_INFO", 1, 21, 188, 188, B::kSteps, R::kPortInfo,
     WN_STEPS(kPortOne)},
    {WN_CHANNEL_INFO, WN_CHANNEL_INFO, "WN_CHANNEL_INFO", 1, 69, 192, 188, B::kSteps,
     R::kChannelInfo, WN_STEPS(kAddressOne)},
    {WN_CHANNEL_STATUS, WN_CHANNEL_STATUS, "WN_CHANNEL_STATUS", 1, 70, 12, 8, B::kSteps,
     R::kChannelStatus, WN_STEPS(kAddressOne)},
    {WN_T1E1_ALARM_COUNTER_INFO, WN_T1E1_ALARM_COUNTER_INFO, "WN_T1E1_ALARM_COUNTER_INFO", 1, 39,
     52, 52, B::kSteps, R::kT1E1Alarm, WN_STEPS(kWordOne)},
    {WN_T1E1_LINE_STATUS, WN_T1E1_LINE_STATUS, "WN_T1E1_LINE_STATUS", 1, 40, 16, 16, B::kSteps,
     R::kT1E1Status, WN_STEPS(kWordOne)},
    {WN_PVC_INFO, WN_PVC_INFO, "WN_PVC_INFO", 1, 136, 76, 80, B::kSteps, R::kPvcInfo,
     WN_STEPS(kPvcInfo)},
    {WN_PVC_STATUS, WN_PVC_STATUS, "WN_PVC_STATUS", 1, 135, 396, 0, B::kSteps, R::kPvcStatus,
     WN_STEPS(kPvcStatus)},
    {WN_CAPTURE_ADD_LINE, WN_CAPTURE_ADD_LINE, "WN_CAPTURE_ADD_LINE", 0, 215, 4, 4, B::kSteps,
     R::kFrameRelay, WN_STEPS(kOneWord)},
    {WN_CAPTURE_DEL_LINE, WN_CAPTURE_DEL_LINE, "WN_CAPTURE_DEL_LINE", 0, 216, 4, 4, B::kSteps,
     R::kFrameRelay, WN_STEPS(kOneWord)},
    {WN_HIST_ADD_LINE, WN_HIST_ADD_LINE, "WN_HIST_ADD_LINE", 0, 233, 4, 4, B::kSteps,
     R::kFrameRelay, WN_STEPS(kOneWord)},
    {WN_HIST_DEL_LINE, WN_HIST_DEL_LINE, "WN_HIST_DEL_LINE", 0, 234, 4, 4, B::kSteps,
     R::kFrameRelay, WN_STEPS(kOneWord)},
    {WN_START_CFG, WN_START_CFG, "WN_START_CFG", 0, 1, 0, 0, B::kSteps, R::kFrameRelay, kEmpty},
    {WN_COMMIT_CFG, WN_COMMIT_CFG, "WN_COMMIT_CFG", 0, 2, 0, 0, B::kSteps, R::kFrameRelay, kEmpty},
    {BK_DEFINE_TARNBOX_STREAM, BK_DEFINE_TARNBOX_STREAM, "BK_DEFINE_TARNBOX_STREAM", 0, 112, 108,
     104, B::kStreamDefine, R::kFrameRelay, kEmpty},
    {BK_DEFINE_IP_STREAM, BK_DEFINE_IP_STREAM, "BK_DEFINE_IP_STREAM", 0, 112, 108, 104,
     B::kStreamDefine, R::kFrameRelay, kEmpty},
    {BK_DEFINE_UDP_STREAM, BK_DEFINE_UDP_STREAM, "BK_DEFINE_UDP_STREAM", 0, 112, 108, 104,
     B::kStreamDefine, R::kFrameRelay, kEmpty},
    {BK_MOD_TARNBOX_STREAM, BK_MOD_TARNBOX_STREAM, "BK_MOD_TARNBOX_STREAM", 0, 112, 108, 104,
     B::kStreamModify, R::kFrameRelay, kEmpty},
    {BK_MOD_IP_STREAM, BK_MOD_IP_STREAM, "BK_MOD_IP_STREAM", 0, 112, 108, 104, B::kStreamModify,
     R::kFrameRelay, kEmpty},
    {BK_MOD_UDP_STREAM, BK_MOD_UDP_STREAM, "BK_MOD_UDP_STREAM", 0, 112, 108, 104, B::kStreamModify,
     R::kFrameRelay, kEmpty},
    {L3_MOD_STREAMS_ARRAY, L3_MOD_STREAMS_ARRAY, "L3_MOD_STREAMS_ARRAY", 0, 115, 32788, 0,
     B::kModifyArray, R::kFrameRelay, kEmpty},
    {L3_CAPTURE_SETUP, L3_CAPTURE_SETUP, "L3_CAPTURE_SETUP", 0, 208, 24, 24, B::kCaptureSetup,
     R::kFrameRelay, kEmpty},
    {BK_CAPTURE_SETUP, BK_CAPTURE_SETUP, "BK_CAPTURE_SETUP", 0, 208, 68, 24, B::kCaptureSetup,
     R::kFrameRelay, kEmpty},
    {WN_CAPTURE_DATA_INFO, WN_CAPTURE_DATA_INFO, "WN_CAPTURE_DATA_INFO", 1, 211, 2050, 2056,
     B::kSteps, R::kCaptureData, WN_STEPS(kIType2)},
    {WN_CAPTURE_DETAIL_INFO, WN_CAPTURE_DETAIL_INFO, "WN_CAPTURE_DETAIL_INFO", 1, 212, 120, 128,
     B::kSteps, R::kCaptureDetail, WN_STEPS(kIType2)},
    {BK_CAPTURE_DATA_INFO, BK_CAPTURE_DATA_INFO, "BK_CAPTURE_DATA_INFO", 1, 211, 2080, 2056,
     B::kSteps, R::kBkCaptureData, WN_STEPS(kIType2)},
    {L3_CAPTURE_OFF_TYPE, L3_CAPTURE_OFF_TYPE, "L3_CAPTURE_OFF_TYPE", 0, 209, 0, 0, B::kSteps,
     R::kFrameRelay, kEmpty},
    {WN_CAPTURE_STOP, WN_CAPTURE_STOP, "WN_CAPTURE_STOP", 0, 214, 0, 0, B::kSteps, R::kFrameRelay,
     kEmpty},
    {BK_CAPTURE_STOP, BK_CAPTURE_STOP, "BK_CAPTURE_STOP", 0, 214, 0, 0, B::kSteps, R::kFrameRelay,
     kEmpty},
    {WN_CAPTURE_START, WN_CAPTURE_START, "WN_CAPTURE_START", 0, 213, 0, 0, B::kSteps,
     R::kFrameRelay, kEmpty},
    {BK_CAPTURE_START, BK_CAPTURE_START, "BK_CAPTURE_START", 0, 213, 0, 0, B::kSteps,
     R::kFrameRelay, kEmpty},
    {WN_CAPTURE_COUNT_INFO, WN_CAPTURE_COUNT_INFO, "WN_CAPTURE_COUNT_INFO", 1, 210, 4, 4, B::kSteps,
     R::kCaptureCount, kEmpty},
    {BK_CAPTURE_COUNT_INFO, BK_CAPTURE_COUNT_INFO, "BK_CAPTURE_COUNT_INFO", 1, 210, 20, 4,
     B::kSteps, R::kCaptureCount, kEmpty},
    {BK_TRIGGER_CONFIG, BK_TRIGGER_CONFIG, "BK_TRIGGER_CONFIG", 0, 80, 188, 44, B::kTrigger,
     R::kFrameRelay, kEmpty},
    {BK_IGMP_RESET, BK_IGMP_RESET, "BK_IGMP_RESET", 0, 192, 0, 0, B::kSteps, R::kFrameRelay,
     kEmpty},
    {BK_IGMP_CONFIG, BK_IGMP_CONFIG, "BK_IGMP_CONFIG", 0, 193, 4, 4, B::kSteps, R::kFrameRelay,
     WN_STEPS(kIgmpConfig)},
    {BK_IGMP_JOIN, BK_IGMP_JOIN, "BK_IGMP_JOIN", 0, 194, 32, 12, B::kSteps, R::kFrameRelay,
     WN_STEPS(kIgmpJoin)},
    {BK_IGMP_LEAVE, BK_IGMP_LEAVE, "BK_IGMP_LEAVE", 0, 195, 32, 12, B::kSteps, R::kFrameRelay,
     WN_STEPS(kIgmpJoin)},
    {BK_IGMP_TIMESTAMP_INFO, BK_IGMP_TIMESTAMP_INFO, "BK_IGMP_TIMESTAMP_INFO", 1, 196, 40, 20,
     B::kSteps, R::kIgmpTimestamp, kEmpty},
    {BK_IGMP_COUNTER_INFO, BK_IGMP_COUNTER_INFO, "BK_IGMP_COUNTER_INFO", 1, 197, 132, 132,
     B::kSteps, R::kIgmpCounter, kEmpty},
    {BK_HIST_ACTIVE_TEST_INFO, BK_HIST_ACTIVE_TEST_INFO, "FR_HIST_ACTIVE_TEST_INFO", 1, 228, 8, 8,
     B::kSteps, R::kFrameRelay, WN_STEPS(kTwoWords)},
    {BK_HIST_SEQUENCE_INFO, BK_HIST_SEQUENCE_INFO, "BK_HIST_SEQUENCE_INFO", 1, 229, 20, 20,
     B::kHistogramRequest, R::kFrameRelay, kEmpty},
    {BK_HIST_LATENCY_DISTRIBUTION_INFO, BK_HIST_LATENCY_DISTRIBUTION_INFO,
     "BK_HIST_LATENCY_DISTRIBUTION_INFO", 1, 229, 68, 68, B::kHistogramRequest, R::kFrameRelay,
     kEmpty},
    {BK_HIST_RAW_TAGS_INFO, BK_HIST_RAW_TAGS_INFO, "BK_HIST_RAW_TAGS_INFO", 1, 229, 16, 16,
     B::kHistogramRequest, R::kFrameRelay, kEmpty},
    {BK_HIST_V2_LATENCY_INFO, BK_HIST_V2_LATENCY_INFO, "BK_HIST_V2_LATENCY_INFO", 1, 229, 20, 20,
     B::kHistogramRequest, R::kFrameRelay, kEmpty},
    {BK_HIST_V2_LATENCY_PER_STREAM_INFO, BK_HIST_V2_LATENCY_PER_STREAM_INFO,
     "BK_HIST_V2_LATENCY_PER_STREAM_INFO", 1, 229, 100, 100, B::kHistogramRequest, R::kFrameRelay,
     kEmpty},
    {BK_HIST_MULTICAST_LATENCY_PER_STREAM_INFO, BK_HIST_MULTICAST_LATENCY_PER_STREAM_INFO,
     "BK_HIST_MULTICAST_LATENCY_PER_STREAM_INFO", 1, 229, 356, 100, B::kHistogramRequest,
     R::kMulticastHistogram, kEmpty},
    {BK_HIST_START, BK_HIST_START, "BK_HIST_START", 0, 231, 0, 0, B::kSteps, R::kFrameRelay,
     kEmpty},
    {BK_HIST_SEQUENCE, BK_HIST_SEQUENCE, "BK_HIST_SEQUENCE", 0, 224, 0, 0, B::kHistogramSelect,
     R::kFrameRelay, kEmpty},
    {BK_HIST_RAW_TAGS, BK_HIST_RAW_TAGS, "BK_HIST_RAW_TAGS", 0, 224, 0, 0, B::kHistogramSelect,
     R::kFrameRelay, kEmpty},
    {BK_HIST_V2_LATENCY, BK_HIST_V2_LATENCY, "BK_HIST_V2_LATENCY", 0, 224, 4, 0,
     B::kHistogramSelect, R::kFrameRelay, kEmpty},
    {BK_HIST_V2_LATENCY_PER_STREAM, BK_HIST_V2_LATENCY_PER_STREAM, "BK_HIST_V2_LATENCY_PER_STREAM",
     0, 224, 64, 0, B::kHistogramSelect, R::kFrameRelay, kEmpty},
    {BK_HIST_V2_LATENCY_DISTRIBUTION, BK_HIST_V2_LATENCY_DISTRIBUTION,
     "BK_HIST_V2_LATENCY_DISTRIBUTION", 0, 224, 64, 0, B::kHistogramSelect, R::kFrameRelay, kEmpty},
    {BK_HIST_MULTICAST_LATENCY_PER_STREAM, BK_HIST_MULTICAST_LATENCY_PER_STREAM,
     "BK_HIST_MULTICAST_LATENCY_PER_STREAM", 0, 224, 80, 0, B::kHistogramSelect, R::kFrameRelay,
     kEmpty},
    {PPP_CONFIG, PPP_CONFIG, "PPP_CONFIG", 2, 160, 252, 252, B::kPpp, R::kFrameRelay, kEmpty},
    {PPP_SET_CTRL, PPP_SET_CTRL, "PPP_SET_CTRL", 2, 168, 36, 36, B::kPpp, R::kFrameRelay, kEmpty},
    {PPP_STATS_INFO, PPP_STATS_INFO, "PPP_STATS_INFO", 2, 167, 268, 268, B::kPpp, R::kPpp, kEmpty},
    {PPP_STATUS_INFO, PPP_STATUS_INFO, "PPP_STATUS_INFO", 2, 166, 100, 100, B::kPpp, R::kPpp,
     kEmpty},
    {PPP_PARAMS_COPY, PPP_PARAMS_COPY, "PPP_PARAMS_COPY", -1, 161, 12, 12, B::kPpp, R::kFrameRelay,
     kEmpty},
    {PPP_PARAMS_FILL, PPP_PARAMS_FILL, "PPP_PARAMS_FILL", -1, 162, 40, 40, B::kPpp, R::kFrameRelay,
     kEmpty},
    {PPP_PARAMS_MODIFY, PPP_PARAMS_MODIFY, "PPP_PARAMS_MODIFY", -1, 163, 2056, 2056, B::kPpp,
     R::kFrameRelay, kEmpty},
    {PPP_DEL_SESSION, PPP_DEL_SESSION, "PPP_DEL_SESSION", 2, 164, 8, 8, B::kPpp, R::kFrameRelay,
     kEmpty},
    {PPP_DEL_ALL, PPP_DEL_ALL, "PPP_DEL_ALL", 2, 165, 0, 0, B::kPpp, R::kFrameRelay, kEmpty},
    {PPP_DELETE, PPP_DELETE, "PPP_DELETE", 2, 164, 12, 8, B::kPpp, R::kFrameRelay, kEmpty},
    {PPP_DELETE_ALL, PPP_DELETE_ALL, "PPP_DELETE_ALL", 2, 165, 0, 0, B::kPpp, R::kFrameRelay,
     kEmpty},
};

} // namespace

std::span<const WnITypeRow> WnITypeTable() { return kWnITypes; }

const WnITypeRow* FindWnIType(int32_t iType) {
    for (const WnITypeRow& row : kWnITypes) {
        if (iType >= row.first && iType <= row.last) {
            return &row;
        }
    }
    return nullptr;
}

} // namespace qvtbx
