// The configuration editor's checks of addresses and unit identities, and
// the settings it gives a unit of the configuration procedure once the unit's
// session has identified it.
#include <algorithm>

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/strutil.h"
#include "device/csdevice.h"
#include "device/switcherrecords.h"
#include "dialogs/dialogconfigeditor.h"
#include "dialogs/plannedunit.h"
#include "platform/modal.h"

namespace {

// The four numbers of a dotted address; numbers that cannot be read are 0.
void ReadIp(const CString& ip, int parts[4])
{
    parts[0] = parts[1] = parts[2] = parts[3] = 0;
    ParseIpParts(ip, parts);
}

// The fourth byte of a MAC text, "xx:xx:xx:FF:..." at positions 9 and 10.
CString FourthByte(const CString& mac) { return mac.Mid(9, 2); }

const char16_t* const ProhibitedIps[] = {u"192.168.1.50", u"192.168.1.100", u"192.168.1.150", u"192.168.1.200"};

// The first row in [first, last) of `rows` other than `skip` whose as-read
// main MAC is a real MAC equal to `mac`; -1 for none.
int FindRealMac(const std::array<std::unique_ptr<CSDevice>, EDITOR_TABLE_SIZE>& rows, int first, int last, int skip,
                const CString& mac)
{
    for (int r = first; r < last && r < EDITOR_TABLE_SIZE; ++r) {
        if (r == skip || !rows[r] || IsPlaceholderMac(rows[r]->MainMAC))
            continue;
        if (IsSameMac(rows[r]->MainMAC, mac))
            return r;
    }
    return -1;
}

}  // namespace

CString NextIpByTwo(const CString& ip)
{
    int p[4];
    ReadIp(ip, p);
    return CString::Formatted(u"%03d.%03d.%03d.%03d", p[0], p[1], p[2], (p[3] + 2) % 256);
}

namespace {

// The model a unit named, or, while it named none (an editor row keeps the
// initial "Other"), the model of its type.
CString UnitModel(const CSDevice& d)
{
    const bool named = !d.ModelName.IsEmpty() && !CompareExact(d.ModelName, CString(u"Other"));
    if (named || d.DeviceType <= 0 || d.DeviceType >= DEVICE_MODEL_COUNT)
        return d.ModelName;
    return DeviceModelName(d.DeviceType);
}

CString UnitText(const CSDevice& d)
{
    return d.DeviceName + u" (" + UnitModel(d) + u", MAC " + d.MainMAC + u")";
}

}  // namespace

EditorUnitIdentity IdentifyUnitAtRow(const std::vector<CUnit*>& scanned, const CSDevice& row)
{
    EditorUnitIdentity id;
    CSDevice* there = nullptr;
    for (CUnit* unit : scanned)
        if (unit && IsSameIp(unit->Record().MainIPAddress, row.MainIPAddress))
            there = &unit->Device();
    if (!there) {
        id.refusal = u"Device (" + row.MainIPAddress + u") not identified on the network.";
        return id;
    }
    id.found = true;
    const bool sameType = row.DeviceType <= 0 || there->DeviceType <= 0 || row.DeviceType == there->DeviceType;
    if (!IsPlaceholderMac(row.MainMAC) && IsSameMac(there->MainMAC, row.MainMAC) && sameType) {
        id.unit = there;
        return id;
    }
    id.refusal = u"The Device at " + row.MainIPAddress + u" is " + UnitText(*there) + u", not " + UnitText(row) +
                 u". Nothing was sent to it.";
    return id;
}

int CDialogConfigEditor::CheckIpAddress(const CString& ip)
{
    for (const char16_t* prohibited : ProhibitedIps) {
        if (IsSameIp(ip, CString(prohibited))) {
            AfxMessageBox(u"IP Addresses 192.168.1.50, 192.168.1.100, 192.168.1.150, 192.168.1.200 are prohibited. "
                          u"Please Enter other IP Address.",
                          MB_OK);
            return 1;
        }
    }
    struct Side {
        const std::array<std::unique_ptr<CSDevice>, EDITOR_TABLE_SIZE>& rows;
        int count;
        const char16_t* name;
    };
    for (const Side& side : {Side{m_arrInputs, m_nInputs, u"Input"}, Side{m_arrOutputs, m_nOutputs, u"Output"}}) {
        for (int r = 0; r < side.count && r < EDITOR_TABLE_SIZE; ++r) {
            const CSDevice* unit = side.rows[r].get();
            if (!unit)
                continue;
            const CString* addresses[] = {&unit->MainIPAddress, &unit->VideoIPAddress, &unit->NewMainIPAddress,
                                          &unit->NewVideoIPAddress};
            for (int a = 0; a < 4; ++a) {
                if (!IsSameIp(ip, *addresses[a]))
                    continue;
                const CString use = a < 2 ? u" Duplication. It used by " : u" Duplication. It will use by ";
                AfxMessageBox(u"IP Address " + ip + use + side.name +
                                  CString::Formatted(u" %d. Please Enter other IP Address.", r + 1),
                              MB_OK);
                return 1;
            }
        }
    }
    return 0;
}

int CDialogConfigEditor::FindUnitWithMac(const CString& mac)
{
    if (!m_strExpectedMac.IsEmpty()) {
        if (IsSameMac(m_strExpectedMac, mac))
            return 0;
        return CompareExact(FourthByte(m_strExpectedMac), CString(u"FF")) ? 0 : 1;
    }
    // The row of the unit being added or replaced is left out; an appended
    // row is not a row yet, so every row is searched for it.
    int skipInput = -1;
    int skipOutput = -1;
    if (m_nPendingSide == EDITOR_INPUTS)
        skipInput = m_nCurrentInput;
    else if (m_nPendingSide == EDITOR_OUTPUTS)
        skipOutput = m_nCurrentOutput;
    else if (m_nCurrentInput >= 0 && m_nCurrentInput < m_nInputs)
        skipInput = m_nCurrentInput;
    else if (m_nCurrentOutput >= 0 && m_nCurrentOutput < m_nOutputs)
        skipOutput = m_nCurrentOutput;
    else
        return 0;
    const int in = FindRealMac(m_arrInputs, 0, m_nInputs, skipInput, mac);
    if (in >= 0)
        return in + 1;
    const int out = FindRealMac(m_arrOutputs, 0, m_nOutputs, skipOutput, mac);
    if (out >= 0)
        return m_nInputs + out + 1;
    return 0;
}

int CDialogConfigEditor::FindDuplicateMac(const CString& mac) const
{
    // Rows of the inputs and of the outputs searched, in this order: [0, inputEnd) then [0, outputEnd).
    int inputEnd = 0;
    int outputEnd = 0;
    bool outputsFirst = false;
    if (m_nOneToOne) {
        if (m_nCurrentInput >= 0 && m_nCurrentInput < m_nInputs) {
            if (m_nLastStartedInput > 0) {
                inputEnd = m_nLastStartedInput;
                if (m_nLastStartedOutput >= 0)
                    outputEnd = m_nLastStartedOutput + 1;
            }
        } else if (m_nCurrentOutput >= 0 && m_nCurrentOutput < m_nOutputs && m_nLastStartedOutput > 0) {
            outputsFirst = true;
            outputEnd = m_nLastStartedOutput;
            if (m_nLastStartedInput >= 0)
                inputEnd = m_nLastStartedInput + 1;
        }
    } else if (m_nCurrentInput >= 0 && m_nCurrentInput < m_nInputs) {
        inputEnd = m_nCurrentInput;
    } else if (m_nCurrentOutput >= 0 && m_nCurrentOutput < m_nOutputs) {
        inputEnd = m_nInputs;
        outputEnd = m_nCurrentOutput;
    }
    inputEnd = std::min(inputEnd, m_nInputs);
    outputEnd = std::min(outputEnd, m_nOutputs);
    const auto inputs = [&] {
        const int r = FindRealMac(m_arrInputs, 0, inputEnd, -1, mac);
        return r >= 0 ? r + 1 : 0;
    };
    const auto outputs = [&] {
        const int r = FindRealMac(m_arrOutputs, 0, outputEnd, -1, mac);
        return r >= 0 ? m_nInputs + r + 1 : 0;
    };
    if (outputsFirst) {
        if (const int found = outputs())
            return found;
        return inputs();
    }
    if (const int found = inputs())
        return found;
    return outputs();
}

void CDialogConfigEditor::ApplyPlannedSettings(CSDevice* unit) const
{
    if (!unit)
        return;
    CSDevice& d = *unit;
    ApplyPlannedUnitValues(d, m_planned.SystemId, m_planned.MainIp, m_planned.VideoIp, m_planned.Name,
                           m_planned.SwitchMac);
    if (m_nCurrentInput >= 0 && m_nCurrentInput < m_nInputs)
        return;  // an encoder: no video wall
    if (m_nCurrentOutput < 0)
        return;
    const int n = m_nCurrentOutput + 1;
    const VideoWallInfo* wall = FindWallOfDecoder(m_arrVideoWalls, std::min(m_nVideoWalls, EDITOR_TABLE_SIZE), n);
    ApplyDecoderWall(d.OwnIo, wall, n);
    if (wall && wall->ID > 100) {  // a mosaic
        d.OwnIo.isVW = 2;
        d.OwnIo.MosaicType = 1;
    }
}
