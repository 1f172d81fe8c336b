// The windows of the chassis connection list: "Setup Tarnbox Connections" with its list of
// connections, and the "Serial Connection" and "IP Connection" dialogs that add or change one.
#pragma once

#include "host/base/small_controls.h"
#include "host/chassis/connection_list.h"
#include "ui/core/dialog.h"
#include "ui/core/report_list.h"

#include <memory>
#include <string>

namespace host {

// Controls of the three dialogs.
enum ConnectionControl : tbxui::ControlId {
    IDC_CONNECTION_LIST = 1000,
    IDC_ADD_SERIAL = 1001,
    IDC_ADD_IP = 1002,
    IDC_DELETE = 1003,
    IDC_MODIFY = 1004,
    IDC_MOVE_UP = 1005,
    IDC_MOVE_DOWN = 1006,
    IDC_CONNECTION_OK = 1,
    IDC_CONNECTION_CANCEL = 2,
    IDC_COM_PORT = 1010,
    IDC_BAUD_RATE = 1011,
    IDC_CONNECTION_NAME = 1012,
    IDC_IP_ADDRESS = 1020,
    IDC_TCP_PORT = 1021,
    IDC_IPV4 = 1022,
    IDC_IPV6 = 1023,
    IDC_IPV4_ONLY_NOTE = 1024,
};

// Columns of the connection list.
enum ConnectionColumn : int32_t {
    kColumnKind = 0,
    kColumnAddress = 1,
    kColumnPort = 2,
    kColumnName = 3
};

inline constexpr int32_t kDefaultMaxConnections = 512;
inline constexpr int32_t kMinTcpPort = 2048;
inline constexpr int32_t kMaxTcpPort = 32767;

// The serial connection dialog; the list is the connection dialog's, to refuse duplicates.
class CSerialConnection : public tbxui::Dialog {
public:
    CSerialConnection(const tbxui::ReportList& list, int32_t editRow);
    std::string port = "2";
    std::string baud = "38400";
    std::string name;

protected:
    void onInit() override;
    bool onOK() override;

private:
    const tbxui::ReportList& list_;
    int32_t editRow_;
};

class CIPConnection : public tbxui::Dialog {
public:
    CIPConnection(const tbxui::ReportList& list, int32_t editRow);
    std::string address;
    std::string port = "16385";
    std::string name;
    int32_t ipv6 = -1; // -1 undecided, counted as IPv4

protected:
    void onInit() override;
    bool onOK() override;

private:
    void ChooseIpv4();
    void ChooseIpv6();
    const tbxui::ReportList& list_;
    int32_t editRow_;
    std::unique_ptr<CIPEditControl> edit_;
};

// The first row other than `skipRow` that holds the same connection: the same address (for a
// serial one "COM-" + port; letter case ignored) with the same TCP port when one is given, or
// the same name when one is given. -1 when none.
int32_t FindDuplicate(const tbxui::ReportList& list, const std::string& address,
                      const std::string& name, const std::string& tcpPort, bool serial,
                      int32_t skipRow);

class CConnection : public tbxui::Dialog {
public:
    // The list lives in the application's settings; the check limit in the settings file.
    CConnection(tbx::settings::AppProfile& profile, std::string settingsPath,
                tbxui::IDialogRunner& runner);

    void LoadConnections();
    void SaveConnections();
    int32_t DoModal() { return runner_.runModal(*this); }

    ConnectionArray& Connections() { return connections_; }
    tbxui::ReportList& List() { return list_; }
    std::vector<tbxui::SlotList> slotLists() override { return {{IDC_CONNECTION_LIST, &list_}}; }

protected:
    void onInit() override;
    bool onOK() override;

private:
    void Describe();
    void Wire();
    void FillList();
    void AppendRow(const ChassisConnectionStruct& entry);
    void FitColumns();
    int32_t FirstSelected() const;
    void OnAddSerial();
    void OnAddIP();
    void OnDelete();
    void OnModify();
    void Move(int32_t step);

    tbx::settings::AppProfile& profile_;
    std::string settingsPath_;
    tbxui::IDialogRunner& runner_;
    ConnectionArray connections_;
    tbxui::ReportList list_;
};

} // namespace host
