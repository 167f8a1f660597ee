// "Add or Replace Enc/Dec in Switch File" (dialog 1746): the configuration
// editor's Add and Replace commands ask which unit takes a row of its input
// (encoder) or output (decoder) table: a unit found on the network, a new unit
// read over USB, or a virtual unit connected later with the typed settings.
//
//   CDialogReplaceIPDevice dlg(this);
//   dlg.m_nDeviceID = id; dlg.m_nEditRequest = 0; dlg.m_nFamily = family; ...
//   if (dlg.DoModal() == IDOK) { ... dlg.m_nEditRequest ... dlg.m_pChosenUnit ... }
//
// On entry the edit request says what the caller asks (REQUEST_*); after IDOK
// it holds the user's answer (ANSWER_*). Cancel leaves it as it was.
#pragma once

#include <vector>

#include "platform/qt/cdialog.h"

class CSDevice;

constexpr UINT IDD_REPLACE_IP_DEVICE = 1746;
constexpr int IDC_REPLIP_CONNECTED_UNIT = 3031;  // combo of the connected units
constexpr int IDC_REPLIP_VIRTUAL_TYPE = 3033;    // combo of the virtual unit's type
constexpr int IDC_REPLIP_TYPE_LABEL = 3038;
constexpr int IDC_REPLIP_SAME_PROPERTIES = 3035;
constexpr int IDC_REPLIP_CONNECTED_DEVICE = 3030;
constexpr int IDC_REPLIP_VIRTUAL_DEVICE = 3032;
constexpr int IDC_REPLIP_NAME = 3037;
constexpr int IDC_REPLIP_MAC = 2973;
constexpr int IDC_REPLIP_IP = 2970;
constexpr int IDC_REPLIP_MASK = 2971;
constexpr int IDC_REPLIP_GATEWAY = 2972;
constexpr int IDC_REPLIP_VIDEO_IP = 2974;
constexpr int IDC_REPLIP_VIDEO_MASK = 2975;
constexpr int IDC_REPLIP_VIDEO_GATEWAY = 2976;
constexpr int IDC_REPLIP_DEVICE_ID = 3034;

class CDialogReplaceIPDevice : public platform::qt::CDialog {
public:
    enum EditRequest { REQUEST_ADD_ENCODER = 0, REQUEST_REPLACE_ENCODER = 1, REQUEST_ADD_DECODER = 2,
                       REQUEST_REPLACE_DECODER = 3 };
    enum Answer { ANSWER_SAME_PROPERTIES = 1, ANSWER_CONNECTED = 2, ANSWER_VIRTUAL = 3 };

    explicit CDialogReplaceIPDevice(QWidget* parent = nullptr);

    CString m_strName;                                 // 3037
    CString m_strMAC = u"3A:C4:17:FF:FF:FF";           // 2973, replaced at start-up
    CString m_strIPAddress = u"192.168.1.51";          // 2970
    CString m_strIPMask = u"255.255.0.0";              // 2971
    CString m_strIPGateway = u"192.168.1.1";           // 2972
    CString m_strVideoIPAddress = u"192.168.1.52";     // 2974
    CString m_strVideoIPMask = u"255.255.0.0";         // 2975
    CString m_strVideoIPGateway = u"192.168.1.1";      // 2976
    int m_nDeviceID = 1;                               // 3034
    int m_nEditRequest = REQUEST_ADD_ENCODER;
    int m_nVirtualType = 0;                            // index in 3033
    int m_nFamily = 1;                                 // 1 ZV-NX470/NX370, 2 ZV-NX5700
    CSDevice* m_pChosenUnit = nullptr;                 // none: a new unit over USB
    std::vector<CSDevice*> m_arrCandidates;            // offered by the caller, not owned

    BOOL OnInitDialog() override;
    // Reads the boxes into the fields, then closes with IDOK.
    void OnOK() override;
    // Fields to boxes (`save` false) or boxes to fields; false when the
    // device ID box holds no number. Notifications are not handled meanwhile.
    bool DoDataExchange(bool save);

    void OnSameProperties();
    void OnConnectedDevice();
    void OnVirtualDevice();
    void OnSelectConnectedUnit();
    void OnSelectVirtualType();
    void OnFieldChanged();

    // The candidates listed in 3031, in entry order from entry 1.
    const std::vector<CSDevice*>& ListedCandidates() const { return m_listed; }

private:
    void Answer(int answer);
    std::vector<CSDevice*> m_listed;
    bool m_bExchanging = false;
};
