// The chassis calls of the pair tests as their error reports name them to the user: the names
// of the tests' own records and ports ("htVFD", "pXmtPort"), which stay the same whatever the
// code here calls them. A call whose text is its code as written has none here.
#pragma once

#include <array>

namespace benchlib::call_text {

// A call made on either port of a pair.
struct PairTexts {
    const char* transmitting;
    const char* receiving;
    const char* of(bool onTransmittingPort) const {
        return onTransmittingPort ? transmitting : receiving;
    }
};

inline constexpr char kRunFixedTime[] = "HGRunFixedTime(TrialLength)";
// The back-to-back test runs for its window, not for the trial length.
inline constexpr char kRunFixedWindow[] = "HGRunFixedTime(iWindowSeconds)";
inline constexpr char kSetGroupNull[] = "HGSetGroup(NULL)";
// The latency test's two groupings after its trigger and tag set-ups.
inline constexpr char kSetGroupNullSpaced[] = "HGSetGroup( NULL )";
inline constexpr char kDataLength[] = "HGDataLength(iLength)";
// Variable fields 1 to 3 of the group.
inline constexpr std::array<const char*, 3> kGroupVfd = {
    "HGVFD(HVFD_1,&htVFD)", "HGVFD(HVFD_2,&htVFD)", "HGVFD(HVFD_3,&htVFD)"};
inline constexpr const char* kGroupVfd3 = kGroupVfd[2];
// The senders' variable field 3 at the start of a one-to-many trial.
inline constexpr char kGroupVfd3AtStart[] = "HGVFD(HVFD_3,&htvfd)";
// Triggers 1 and 2 of the group.
inline constexpr std::array<const char*, 2> kTriggerOff = {
    "HGTrigger(HTTRIGGER_1,HTTRIGGER_OFF,&htTrigger)",
    "HGTrigger(HTTRIGGER_2,HTTRIGGER_OFF,&htTrigger)"};

inline constexpr PairTexts kBurst = {
    "HTBurst( pXmtPort->GetBurstCount(), pXmtPort->iHub,pXmtPort->iSlot, pXmtPort->iPort )",
    "HTBurst( pRcvPort->GetBurstCount(), pRcvPort->iHub,pRcvPort->iSlot, pRcvPort->iPort )"};
inline constexpr PairTexts kLatencyBurst = {
    "HTBurst( pXmtPort->GetBurstCount(), pXmtPort->iHub, pXmtPort->iSlot, pXmtPort->iPort )",
    "HTBurst( pRcvPort->GetBurstCount(), pRcvPort->iHub, pRcvPort->iSlot, pRcvPort->iPort )"};
inline constexpr PairTexts kLatencyOff = {
    "HTLatency(HT_LATENCY_OFF,&htLat,pXmtPort->iHub,pXmtPort->iSlot,pXmtPort->iPort)",
    "HTLatency(HT_LATENCY_OFF,&htLat,pRcvPort->iHub,pRcvPort->iSlot,pRcvPort->iPort)"};
inline constexpr PairTexts kLatencyReport = {
    "HTLatency(HT_LATENCY_REPORT,&htLat,pXmtPort->iHub,pXmtPort->iSlot,pXmtPort->iPort)",
    "HTLatency(HT_LATENCY_REPORT,&htLat,pRcvPort->iHub,pRcvPort->iSlot,pRcvPort->iPort)"};
inline constexpr char kLatencyArmReceiver[] =
    "HTLatency(HT_LATENCY_RX,&htLat,pRcvPort->iHub,pRcvPort->iSlot,pRcvPort->iPort)";
inline constexpr char kLatencyArmSender[] =
    "HTLatency(HT_LATENCY_RXTX,&htLat,pXmtPort->iHub,pXmtPort->iSlot,pXmtPort->iPort)";
inline constexpr char kSenderVfd1[] =
    "HTVFD(HVFD_1,&htVFD,pXmtPort->iHub,pXmtPort->iSlot,pXmtPort->iPort)";
inline constexpr PairTexts kAtmStreamBurst = {
    "HTSetStructure(ATM_PER_STREAM_BURST, 0, uiPairsActive, 0, (void *)&AtmStreamBurstCount, "
    "sizeof(ATMPerConnBurstCount), pPort->iHub, pPort->iSlot, pPort->iPort)",
    "HTSetStructure(ATM_PER_STREAM_BURST, 0, 1, 0, (void *)&AtmStreamBurstCount, "
    "sizeof(ATMPerConnBurstCount), pPort->iHub, pPort->iSlot, pPort->iPort)"};
// The engine's groupings, port resets and card model reads of every test.
inline constexpr char kAddToGroup[] = "HGAddtoGroup(Hub,Slot,Port)";
inline constexpr char kResetPort[] = "HTResetPort( RESET_PARTIAL,P->iHub, P->iSlot, P->iPort )";
inline constexpr char kControlAux[] =
    "HTSetStructure(FST_CONTROL_AUX, 0, 0, 0, (void*)&(FstAux), sizeof(FSTControlAux), "
    "P->iHub, P->iSlot, P->iPort)";
inline constexpr char kCardModel[] = "HTGetCardModel( szModel, p->iHub, p->iSlot, p->iPort)";
inline constexpr char kFrTriggerOff[] =
    "HTSetStructure(FR_TRIGGER, 0, 0, 0, (void*)&(Trigger), sizeof(FRTriggerCfg), "
    "pXmtPort->iHub, pXmtPort->iSlot, pXmtPort->iPort)";

} // namespace benchlib::call_text
