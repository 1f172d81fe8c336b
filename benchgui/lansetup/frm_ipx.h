// "IPX Header" or "UDP Header": the header fields of one port's IPX frames (hop count, packet
// type, the two sockets) or UDP frames (the two ports) in a one-column grid; closing after an
// edit asks whether to store them into the port's record.
#pragma once

#include "benchgui/core/module_data.h"

#include "ui/core/form.h"
#include "ui/core/workbook.h"

namespace benchgui {

// The one grid on show (the IPX or the UDP grid).
inline constexpr tbxui::ControlId IDC_IPX_GRID = 1;

inline constexpr char kUpdateIpxHeader[] = "Update IPX header?";
inline constexpr char kUpdateUdpHeader[] = "Update UDP header?";

enum IpxRow : int32_t { kIpxHop = 1, kIpxType, kIpxDstSocket, kIpxSrcSocket };
enum UdpRow : int32_t { kUdpSrcPort = 1, kUdpDstPort };

class FrmIPX : public tbxui::Form {
public:
    FrmIPX(PortSetup& portSetup, ConfigFile& config, const MessagePrompt& prompt);

    tbxui::Workbook& ipxGrid() { return ipx_; }
    tbxui::Workbook& udpGrid() { return udp_; }
    bool showsIpx() const { return showsIpx_; }
    tbxui::Workbook& shownGrid() { return showsIpx_ ? ipx_ : udp_; }
    bool headerEdited() const { return HeaderEdited; }

protected:
    void onLoad() override;
    void queryUnload(bool& cancel, tbxui::UnloadMode mode) override;

private:
    void endIpxEdit(std::string& text);
    void endUdpEdit(std::string& text);
    void store(PortStructure& rec);

    PortSetup& portSetup_;
    ConfigFile& config_;
    const MessagePrompt& prompt_;
    tbxui::Workbook ipx_;
    tbxui::Workbook udp_;
    bool showsIpx_ = true;
    bool HeaderEdited = false;
};

// A number 0 to 65535 as the 16-bit value of the same bits; 0 for any other.
uint16_t WordFromLong(double value);

} // namespace benchgui
