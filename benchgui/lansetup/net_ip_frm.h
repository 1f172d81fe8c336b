// "Nets' IPs": the next-hop networks of one port, one per grid row as four octets (the last one
// always 0), on the working copy NetsIPsWork; OK writes entries 1 to 15 and accepts.
#pragma once

#include "benchgui/core/module_data.h"
#include "benchgui/core/port_names.h"

#include "ui/core/form.h"
#include "ui/core/workbook.h"

#include <functional>

namespace benchgui {

enum NetIPFrmIds : tbxui::ControlId {
    IDC_NETIP_F1BOOK1 = 1,
    IDC_NETIP_COMMAND4,
    IDC_NETIP_COMMAND5,
};

inline constexpr char kNetIPCaption[] = "Nets' IPs";
inline constexpr int32_t kNetIPRows = 15;
inline constexpr int32_t kNetIPColumns = 4;

class NetIPFrm : public tbxui::Form {
public:
    NetIPFrm(PortSetup& portSetup, std::function<PortInfoList()> ports);

    tbxui::Workbook& book() { return book_; }
    void Command4(); // OK
    void Command5(); // Cancel

protected:
    void onLoad() override;

private:
    void endEdit(std::string& text);

    PortSetup& portSetup_;
    std::function<PortInfoList()> ports_;
    tbxui::Workbook book_;
};

} // namespace benchgui
