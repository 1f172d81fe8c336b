// The family base of the gigabit Ethernet cards. Its ports take no per-port text commands: the
// HT commands change the port's shadow and mark parts of it pending, and the commit sends every
// pending part as one typed structure, in a fixed order. Typed structures travel as text
// structure records (EDL/EUL) here; the stream drivers send them as controller messages.
#pragma once

#include "cards/card_driver.h"
#include "cards/gigabit/gigabit_port_shadow.h"
#include "cards/gigabit/gigabit_structures.h"

#include <array>
#include <cstdint>
#include <vector>

namespace qvtbx {

// The version queries that reach a gigabit card as HT command codes.
inline constexpr int32_t kHtVersionInfo = 228, kHtVersionRecord = 229;

class GigabitCardDriver : public CardDriver {
public:
    static constexpr int32_t kImageVersionBytes = 44;
    static constexpr int32_t kHWVersionWords = 9;

    GigabitCardDriver(int32_t hub, int32_t slot, LinkPort* link, int32_t model_code);
    ~GigabitCardDriver() override = default;

    // --- Operations of the base --------------------------------------------------------------
    int32_t Initialize() override;
    int32_t GetPortSpeed(int32_t port) const override;
    int32_t SetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                         int32_t size, int32_t port) override;
    int32_t GetStructure(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4,
                         void* record, int32_t size, int32_t port) override;
    int32_t SetCommand(int32_t iType1, int32_t iType2, int32_t iType3, int32_t iType4, void* data,
                       int32_t port) override;
    int32_t GetStructureSize(int32_t iType1, int32_t iType2, int32_t iType3,
                             int32_t iType4) override;
    int32_t DecodeStructure(int32_t reply_length, void* record, const uint8_t* reply,
                            int32_t record_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t EncodeStructure(int32_t* body_length, uint8_t* body, const void* data,
                            int32_t data_size, int32_t iType1, int32_t iType2, int32_t iType3,
                            int32_t iType4) override;
    int32_t GetMinAcceptableLength(int32_t) override { return 60; }
    int32_t GetMaxAcceptableLength(int32_t) override { return 1518; }
    int32_t GetMinAllowableLength(int32_t) override { return 1; }
    int32_t GetMaxAllowableLength(int32_t) override { return 8191; }
    int32_t GetMinAcceptableGap(int32_t) override { return 96; }
    int32_t GetMaxAcceptableGap(int32_t) override { return 1600000000; }
    int32_t GetMinAllowableGap(int32_t) override { return 64; }
    int32_t GetMaxAllowableGap(int32_t) override { return 1600000000; }
    int32_t GetMinGapIncrement(int32_t) override { return 32; }
    uint32_t GapToCardUnits(uint32_t gap) override;
    uint32_t GapFromCardUnits(uint32_t value) override { return value * GetGapUnit(); }
    uint32_t GetIndexLimit() override { return 16384; }
    int32_t CommitPortSettings(int32_t port) override;
    int32_t UsesStructurePath(int32_t port) override { return IsPort(port) ? 1 : 0; }
    int32_t HandleHTCommand(int32_t port, int32_t code, void* first, void* second,
                            void* third) override;
    int32_t SetSpeed(int32_t port, int32_t speed) override;
    int32_t GetHWVersion(uint8_t* record) override;
    int32_t MapITypeToTextCode(int32_t iType, int32_t, int32_t, int32_t) override;

    // --- Operations the family adds ------------------------------------------------------------
    // The first nine 16-bit words of the image versions, as 32-bit values; 9, or -25.
    virtual int32_t GetImageVersionWords(int32_t* words) const;
    virtual int32_t FindMiiAddress(int32_t* /*address*/, uint16_t* /*value*/, int32_t /*port*/) {
        return 0;
    }
    virtual int32_t WriteMii(int32_t /*address*/, int32_t /*reg*/, int32_t /*value*/,
                             int32_t /*port*/) {
        return 0;
    }
    virtual int32_t ReadMii(int32_t /*address*/, int32_t /*reg*/, uint16_t* /*value*/,
                            int32_t /*port*/) {
        return 0;
    }
    // One encoded structure to the card over the text link.
    virtual int32_t SendStructureText(int32_t iType1, int32_t iType2, int32_t iType3,
                                      int32_t iType4, const void* data, int32_t length,
                                      int32_t port);
    // The reply of a text upload request, decoded into the record.
    virtual int32_t ReadStructureText(int32_t iType1, int32_t iType2, int32_t iType3,
                                      int32_t iType4, void* record, int32_t length, int32_t port);
    // The length the decoder requires in its length argument.
    virtual int32_t GetRecordSize(int32_t iType);
    virtual int32_t ReadImageVersions();
    virtual uint32_t TxLatencyFromCount(uint32_t count) const;
    virtual uint32_t RxLatencyFromCount(uint32_t count) const;
    virtual bool SupportsSpeedSetting() const { return false; }
    virtual bool IsSpeedSupported(int32_t speed) const { return speed == 64; }
    virtual bool SupportsLongFrames() const { return false; }
    virtual void ConvertCaptureSetup(const void* record, uint8_t* setup) const;
    virtual uint32_t MapCaptureStatus(uint32_t raw) const { return gig::MapCaptureStatus(raw); }
    virtual int32_t GetDefaultSpeed(int32_t port);
    virtual int32_t GetPortSpeedAttribute(int32_t port) const;
    virtual int32_t ResendsAltTransmitOnReset() const { return 1; }
    virtual int32_t GetPreambleBits(int32_t port) const;
    virtual void SelectPort(int32_t port) { current_port_ = port; }
    // 0 when the card can be sent the iType; else the refusal (-13: no text transfer for it).
    virtual int32_t CheckCarried(int32_t iType);
    virtual uint32_t GetGapUnit() const { return 32; }

    // --- State -------------------------------------------------------------------------------
    // The port's shadow; null for a port outside the card or when there are no shadows.
    GigabitPortShadow* Shadow(int32_t port);
    // The port's nine capture set-up bytes in card form; null for a port outside the card.
    const uint8_t* CaptureSetup(int32_t port) const;
    int32_t CurrentPort() const { return current_port_; }
    const std::array<uint8_t, kImageVersionBytes>& ImageVersions() const { return image_versions_; }

protected:
    bool HasShadows() const { return !shadows_.empty(); }
    // Creates one default shadow per port; false when memory ran out.
    bool CreateShadows();
    bool Discovered() const;
    // Waits the pause between the structures of a commit or a split transfer.
    static void PauseBetweenStructures();
    // The encoder's view of the current port: its capture set-up, trigger offsets, gap rule.
    gig::EncodeContext EncodeContextOf(int32_t port);
    // Sends a structure under the long reply time-out of VFD3 and fill data.
    int32_t SetStructureUnderLongTimeout(int32_t iType, void* data, int32_t size, int32_t port);
    // The record decoded from a reply; capacity is what the caller's record can take.
    int32_t DecodeInto(int32_t reply_length, void* record, const uint8_t* reply,
                       int32_t length_argument, int32_t check, int32_t capacity, int32_t iType);

    // The caller's length of the current structure read (the link's expected length).
    int32_t transfer_length_ = 0;
    // Set while a structure read sends its request.
    bool reading_ = false;

private:
    int32_t SendVfd3Pieces(void* data, int32_t size, int32_t port);
    int32_t CommitStep(int32_t iType, void* data, int32_t size, int32_t port, bool long_timeout);
    int32_t CommitVfd3(GigabitPortShadow& shadow, int32_t port);

    // --- HT commands (gigabit_ht_commands.cpp) ---------------------------------------------
    using HtHandler = int32_t (GigabitCardDriver::*)(int32_t port, GigabitPortShadow& shadow,
                                                     void* first, void* second, void* third);
    struct HtEntry {
        int32_t code;
        HtHandler handler;
    };
    static const HtEntry kHtCommands[];
    int32_t HtBurstCount(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtBurst(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtMultiBurstCount(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtBurstGap(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtGap(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtGapAndScale(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtBurstGapAndScale(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtCrc(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtDataLength(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtTransmitMode(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtEcho(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtFillPattern(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtVfd(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtTrigger(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtLatency(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtGetCounters(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtClearPort(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtDuplexMode(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtSetSpeed(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtFindMiiAddress(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtReadMii(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtWriteMii(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtResetPort(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtVersionInfo(int32_t, GigabitPortShadow&, void*, void*, void*);
    int32_t HtVersionRecord(int32_t, GigabitPortShadow&, void*, void*, void*);
    // Gap and scale to the gap in bit times for the port's speed class.
    int32_t ScaleGap(int32_t port, void* gap, void* scale, uint32_t* result);
    int32_t Vfd12(GigabitPortShadow& shadow, int32_t number, const void* args);
    int32_t Vfd3(GigabitPortShadow& shadow, const void* args);
    int32_t ReadCounters(int32_t port, GigabitPortShadow& shadow);

    std::vector<GigabitPortShadow> shadows_;
    std::vector<std::array<uint8_t, gig::kCaptureSetupBytes>> capture_setup_;
    std::array<uint8_t, kImageVersionBytes> image_versions_{};
    int32_t current_port_ = 0;
    int32_t image_status_ = 0;
};

} // namespace qvtbx
