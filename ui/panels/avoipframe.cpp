#include "ui/panels/avoipframe.h"

#include <QPlainTextEdit>

#include <algorithm>

#include "common/addresshelpers.h"
#include "platform/qt/qtconvert.h"

using platform::qt::CXTPTaskPanelGroup;
using platform::qt::ToQString;

bool IsAvoipFrameType(int typeCode)
{
    return typeCode >= AVOIP_NX470_TX_TYPE && typeCode <= AVOIP_NX370_RX_TYPE;
}

namespace {

// One "%02d.(address) name" line per row, while below both the count and the rows held.
void AppendSwitchRows(CString& text, const std::vector<std::unique_ptr<IODeviceInfo>>& rows, int count)
{
    const int n = std::min<int>(count, static_cast<int>(rows.size()));
    for (int i = 0; i < n; ++i) {
        const IODeviceInfo* row = rows[static_cast<size_t>(i)].get();
        text.AppendFormat(u"%02d.(", i + 1);
        if (row) {
            text += FormatIp3Digit(row->IP);
            text += u") ";
            text += row->Name;
        } else {
            text += u") ";
        }
        text += u"\r\n";
    }
}

}  // namespace

CString BuildSwitchConfigText(const CSDevice& device)
{
    if (device.NumInputs == 0 && device.NumOutputs == 0)
        return u"There is no Switch Configuration\r\n";
    if (device.NumInputs == 0)
        return u"Error: zero number of AVoIP Switch Inputs";
    if (device.NumOutputs == 0)
        return u"Error: zero number of AVoIP Switch Outputs";
    CString text = CString::Formatted(u"        AVoIP %dx%d Switch\r\n", device.NumInputs, device.NumOutputs);
    text += u"    Inputs:\r\n";
    AppendSwitchRows(text, device.Inputs, device.NumInputs);
    text += u"    Outputs:\r\n";
    AppendSwitchRows(text, device.Outputs, device.NumOutputs);
    return text;
}

CAvoipPanel::CAvoipPanel(TaskPanelOwner slot, int portCount, bool decoder)
    : CPropPanel(slot, MacCompare::Numbers), m_nPortCount(std::clamp(portCount, 1, AVOIP_CONTROL_PORTS)),
      m_bDecoder(decoder)
{
}

CAvoipPanel::CAvoipPanel(TaskPanelOwner slot) : CAvoipPanel(slot, AVOIP_CONTROL_PORTS, true) {}

bool CAvoipPanel::IsNX470Panel() const
{
    const TaskPanelOwner slot = GetOwnerSlot();
    return slot == TaskPanelOwner::NX470RX || slot == TaskPanelOwner::NX470TX;
}

QPlainTextEdit* CAvoipPanel::AddSwitchConfiguration(CXTPTaskPanelGroup* group)
{
    group->AddTextItem(u"Switch Configuration:");
    auto* edit = new QPlainTextEdit(&m_wndTaskPanel);
    edit->setReadOnly(true);
    edit->setLineWrapMode(QPlainTextEdit::NoWrap);
    edit->resize(0, AVOIP_SWITCH_TEXT_HEIGHT);
    edit->setMinimumHeight(AVOIP_SWITCH_TEXT_HEIGHT);
    group->AddControlItem(edit, 0);
    m_pSwitchConfig = edit;
    return edit;
}

void CAvoipPanel::OnBindDevice(CSDevice& device)
{
    if (m_pSwitchConfig)
        m_pSwitchConfig->setPlainText(ToQString(BuildSwitchConfigText(device)));
}
