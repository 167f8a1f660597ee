// The full status dump (the answer to "STAA"): its entry tests, the dispatch
// to the family sections and the sections of the control box and the master
// controller.
#include "device/unitreplyreader.h"

#include <string_view>

#include "common/addresshelpers.h"
#include "device/csdevicerecord.h"
#include "device/unit.h"
#include "device/replyparser_internal.h"

namespace {

constexpr int kMinDumpLength = 100;

// The prefixes are tried in order, so "ZV-Vex4x1X-2" is already caught by "ZV-Vex4x1X"; both give
// 23. A name shorter than a prefix cannot match it, and an unknown one gives 0.
int ControlledDeviceType(const CString& name)
{
    static constexpr struct {
        std::u16string_view prefix;
        int type;
    } kTypes[] = {
        {u"ZV-J4x1HNTx", 27}, {u"ZV-J3x1HNTx", 26}, {u"ZV-Vex4x1X", 23},
        {u"ZV-Vex4x1X-2", 23}, {u"ZV-Vex2x1X", 22}, {u"ZV-UGM52U", 20},
        {u"ZV-GM42", 18},      {u"ZV-UKM42", 19},   {u"ZV-GM22UTx", 17},
    };
    for (const auto& t : kTypes)
        if (name.view().substr(0, t.prefix.size()) == t.prefix)
            return t.type;
    return 0;
}

// Takes the text by reference, so the caller goes on behind the last line found here. Lines are
// optional, but must be tried in the order of the report; a field whose line is missing keeps its
// value.
void ReadControlledDevice(ReplyFields& f, ReplyText& w)
{
    CSDeviceRecord& d = f.dev;
    CString value;
    if (w.SkipPastLabel(u"Device IP Address = ") && w.TakeToTerminator(u"--\r", value))
        f.CX_Dev_IPAddress = value;
    if (w.SkipPastLabel(u"PJLink IP Address = ") && w.TakeToTerminator(u"--\r", value))
        f.CX_PJLink_IPAddress = value;
    if (w.SkipPastLabel(u"Master IP Address = ") && w.TakeToTerminator(u"--\r", value))
        f.CX_Master_IPAddress = value;
    if (w.SkipPastLabel(u"Device Status Reading Period = "))
        StoreInRange(f.CX_Dev_Delay, w.TakeNumber(3), 0, 999);
    if (w.SkipPastLabel(u"Device Last Status Type : ") && w.TakeToTerminator(u"--\r", value)) {
        f.CX_Dev_TypeName = value;
        f.CX_Dev_Type = ControlledDeviceType(value);
    }
    if (w.SkipPastLabel(u"Auto-Switch Video Input = "))
        f.CX_AutoSwitch = OnUnlessOff(w);
    if (w.SkipPastLabel(u"Auto-OnOff Display = "))
        f.CX_AutoOnOff = OnUnlessOff(w);
    // The sensor line is read when the screen line is missing or says off. With the screen
    // switched on, both sensor fields keep their values.
    bool readSensor = true;
    if (w.SkipPastLabel(u"Auto-UpDown Screen = ")) {
        f.CX_AutoUpDow = OnUnlessOff(w);
        readSensor = f.CX_AutoUpDow == 0;
    }
    if (readSensor && w.SkipPastLabel(u"Sensor = ")) {
        if (w.MatchPrefix(u"OFF")) {
            f.CX_SensorTarget = 0;
            f.CX_SensorValue = 0;
        } else {
            // Steps by fixed distances. From "ON, 1, IP Control" the skip of 4 leads to "1", and
            // the skip of 2 to " IP Control", so the value is 1 and the target 2. Other target
            // words give 1.
            w.SkipChars(4);
            f.CX_SensorValue = w.MatchPrefix(u"1") ? 1 : 0;
            w.SkipChars(2);
            f.CX_SensorTarget = w.MatchPrefix(u" IP Control") ? 2 : w.MatchPrefix(u" Both Control") ? 3 : 1;
        }
    }
    if (w.SkipPastLabel(u"Hard Buttons Execute = ")) {
        f.CX_HB_Execute = OnUnlessOff(w);
        if (w.SkipPastLabel(u"TYPE = "))
            StoreInRange(f.CX_HB_Type, w.TakeNumber(2), 0, 8);
        if (w.SkipPastLabel(u"PORT = "))
            StoreInRange(f.CX_HB_Port, w.TakeNumber(2), 0, 3);
    }
    if (w.SkipPastLabel(u"ZIREDE Control Mode : ")) {
        if (w.MatchPrefix(u"OFF") || w.MatchPrefix(u"00 ")) {
            f.CX_Cam_Control = 0;
            d.CamNumber = 0;
        } else {
            unsigned n = TextToUInt(RemoveSpaces(w.TakeFixed(3)));
            // A number above 7 is ignored, together with the CTRL word behind it. With 5, "Direct"
            // sets CX_Cam_Control to 5 and "Device" sets it to 0.
            if (n <= 7) {
                d.CamNumber = static_cast<int>(n);
                if (w.SkipPastLabel(u", CTRL = Direct"))
                    f.CX_Cam_Control = d.CamNumber;
                else if (w.SkipPastLabel(u", CTRL = Device"))
                    f.CX_Cam_Control = 0;
            }
            // Catches a zero that was not written as "00 ", so that camera 0 cannot leave control
            // switched on.
            if (d.CamNumber == 0)
                f.CX_Cam_Control = 0;
        }
        if (w.SkipPastLabel(u", AMP = "))
            f.CX_Amp_Control = w.MatchPrefix(u"ON ") ? 1 : 0;
        if (w.SkipPastLabel(u", CT = "))
            StoreInRange(f.CX_Control_Type, w.TakeNumber(3), 0, 3);
    }
    if (w.SkipPastLabel(u"Video Inputs monitor : ")) {
        d.JB8_OnOff = w.MatchPrefix(u"Enable") ? 1 : 0;
        if (w.SkipPastLabel(u"Events : Active = ")) {
            // The five numbers have no labels of their own and are told apart by position. They
            // fill places 1 to 5; place 0 is kept for the "Inactive" number read below.
            for (int k = 1; k <= 5; ++k) {
                StoreInRange(f.JB8Button_Input[k], w.TakeNumber(2), 1, 8);
                w.SkipChars(k < 5 ? 4 : 3);
            }
        }
        if (w.SkipPastLabel(u"Inactive = ")) {
            StoreInRange(f.JB8Button_Input[0], w.TakeNumber(2), 1, 8);
            w.SkipChars(2);
        }
    }
}

}  // namespace

// Works on its own copy of the text. Headings are passed one after the other, because row labels
// such as "Display 1 : " occur under more than one of them.
void ReadControlBoxSection(ReplyFields& f, ReplyText w)
{
    CSDeviceRecord& d = f.dev;
    if (w.SkipPastLabel(u"Controled Device Status"))
        ReadControlledDevice(f, w);

    if (w.SkipPastLabel(u"Video Input Status")) {
        for (int i = 1; i <= 8; ++i) {
            // Rows count from 1 and the arrays from 0. A row that is not found is skipped and
            // keeps its old state, and the next one is still tried.
            if (!w.SkipPastLabel(CString::Formatted(u"Input %02d : LINK = ", i).view()))
                continue;
            // Three states: 0 for "OFF", 1 for "ON" and 2 for any other word.
            f.CX_InputLink[i - 1] = w.MatchPrefix(u"OFF") ? 0 : w.MatchPrefix(u"ON") ? 1 : 2;
        }
    }
    if (w.SkipPastLabel(u"Video Output Status")) {
        for (int o = 1; o <= 2; ++o) {
            if (!w.SkipPastLabel(CString::Formatted(u"Output %02d : IN = ", o).view()))
                continue;
            int n = w.TakeNumber(2);
            // Out_Input follows only when the number was accepted, so the two fields do not part
            // over a value outside 0 to 8.
            if (StoreInRange(f.CX_OutputSource[o - 1], n, 0, 8))
                f.Out_Input[o - 1] = n;
        }
    }
    if (w.SkipPastLabel(u"Display Status")) {
        for (int k = 1; k <= 2; ++k) {
            if (!w.SkipPastLabel(CString::Formatted(u"Display %d : OFF DELAY = ", k).view()))
                continue;
            StoreInRange(f.CX_Display_Delay[k - 1], w.TakeNumber(3), 0, 999);
            if (w.SkipPastLabel(u"TYPE = "))
                StoreInRange(f.CX_Display_Type[k - 1], w.TakeNumber(2), 0, 8);
            if (w.SkipPastLabel(u"POWER = "))
                f.CX_Display_Power[k - 1] = OnUnlessOff(w);
        }
    }
    if (w.SkipPastLabel(u"CEC Control")) {
        for (int k = 1; k <= 2; ++k) {
            if (!w.SkipPastLabel(CString::Formatted(u"Display %d : TV = ", k).view()))
                continue;
            d.Out_CEC_On[k - 1] = OnUnlessOff(w);
            // Here only "Disable" means 0; any other word counts as 1.
            if (w.SkipPastLabel(u"A/V MUTE = "))
                d.Out_CEC_AVMute[k - 1] = w.MatchPrefix(u"Disable") ? 0 : 1;
            if (w.SkipPastLabel(u"A/MUTE = "))
                d.Out_CEC_Mute[k - 1] = w.MatchPrefix(u"Disable") ? 0 : 1;
        }
    }
    if (w.SkipPastLabel(u"Audio Output Status")) {
        if (w.SkipPastLabel(u"Audio Output : IN = Video "))
            StoreInRange(f.Out_A_Input[0], w.TakeNumber(2), 0, 8);
        if (w.SkipPastLabel(u"AMP350 Mode = ")) {
            // Only the bit with value 2 belongs to this line: 5 becomes 7 when on, and 7 becomes 5
            // when off. The other bits are kept.
            if (w.MatchPrefix(u"ON"))
                d.CamAmpControl |= 2;
            else
                d.CamAmpControl &= ~2;
        }
        if (w.SkipPastLabel(u"MIC Mode = "))
            d.MicControl = OnFlag(w);
    }
    if (w.SkipPastLabel(u"IR to RS232 = "))
        f.CX_IRtoRS = w.MatchPrefix(u"Enable") ? 1 : 0;
}

namespace {

// One table of AV-over-IP units as the controller lists them; `inputLabel`
// is the label before the number the row's id comes from.
void ReadUnitList(CSDeviceRecord& d, ReplyText text, std::u16string_view inputLabel, bool encoders)
{
    auto& table = encoders ? d.Inputs : d.Outputs;
    // The table is rebuilt from the list, which destroys the old rows. Pointers to them must not
    // be held across this call.
    table.clear();
    for (int r = 1; r <= kMaxUnitRows; ++r) {
        // Every number up to the bound is tried, so gaps in the list are allowed. The number is
        // printed with four digits, as in "0003: Device ID = ".
        if (!text.SkipPastLabel(CString::Formatted(u"%04d: Device ID = ", r).view()))
            continue;
        CString idText, ipText, groupText;
        if (!text.TakeToLabel(u", MAC = ", idText))
            continue;
        CString mac = text.TakeFixed(17);
        text.SkipChars(17);
        // A row that breaks off here is dropped whole, since nothing is stored until all of its
        // parts were found.
        if (!text.SkipPastLabel(u"--       IP = ") || !text.TakeToLabel(inputLabel, ipText) ||
            !text.TakeToLabel(u",  LINK = ", groupText))
            continue;
        int link = text.MatchPrefix(u"NC") ? 0 : 1;
        text.SkipChars(2);

        auto row = std::make_unique<IODeviceInfo>();
        row->Name = TrimTrailingSpaces(idText);
        row->IP = ipText;
        row->MAC = mac;
        // Index and the count below both take the number from the list, not the place in the
        // table. With 1, 2 and 4 listed, the table has three rows, the last has Index 4 and the
        // count is 4.
        row->Index = r;
        // For encoders this is the number after "IGMP Group", for decoders the one after "Video
        // Input".
        row->Input = static_cast<int>(TextToUInt(groupText));
        row->Link = link;
        (encoders ? d.NumInputs : d.NumOutputs) = r;
        table.push_back(std::move(row));
    }
}

}  // namespace

// Both lists number their rows with the same labels, so the text is cut in two at the second
// heading. Otherwise a number missing from the first list would be found in the second.
void ReadUnitListSection(ReplyFields& f, ReplyText w)
{
    ReplyText tx, rx;
    if (w.SkipPastLabel(u"Video Input TX Status")) {
        // When the second heading is missing, both parts stay empty and neither list is read.
        int p = w.Find(u"Video Output RX Status");
        if (p >= 0) {
            tx = w.Before(p);
            w.SkipChars(p + static_cast<int>(std::u16string_view(u"Video Output RX Status").size()));
            rx = w;
        }
    }
    // An empty part must not reach ReadUnitList, which would clear the table.
    if (!tx.IsEmpty())
        ReadUnitList(f.dev, tx, u", IGMP Group = ", true);
    if (!rx.IsEmpty())
        ReadUnitList(f.dev, rx, u", Video Input = ", false);
}

void CUnitReplyReader::ParseStatusDump(CString reply, int videoWallFlag)
{
    CSDeviceRecord& d = m_unit.Record();
    if (reply.GetLength() < kMinDumpLength)
        return;
    int start = reply.Find(u"------\r");
    // The line of dashes must have text before it; a match at 0 is refused like no match.
    if (start <= 0)
        return;
    ReplyFields f(d);
    // 7 is the length of the mark. A longer line of dashes works too, since the match is then its
    // last six. The text is const, so every section starts from this same point.
    const ReplyText w(reply.Mid(start + 7));
    // Read as unsigned, so a negative version number counts as very high and selects the control
    // box below.
    const unsigned version = static_cast<unsigned>(f.FirmwareVersionNumber);

    // Type 32 covers two kinds of report: from version 20000 on it is read as a control box, and
    // below that as a unit list, like type 34. Neither type has a case in the switch.
    if (d.DeviceType == 32 && version >= 20000u)
        ReadControlBoxSection(f, w);
    if (d.DeviceType == 34 || (d.DeviceType == 32 && version < 20000u))
        ReadUnitListSection(f, w);

    switch (d.DeviceType) {
    case 3: ReadQuadMultiviewSection(f, w); break;
    case 29: case 30: ReadMultiviewSection(f, w); break;
    case 4: ReadHv4x4Section(f, w); break;
    case 5: case 6: ReadVexSwitcherSection(f, w); break;
    case 17: case 18: case 19: case 20: case 21: case 26: case 27: ReadGmSection(f, w); break;
    case 24: case 25: ReadJ2x1Section(f, w); break;
    case 22: case 23: ReadVexXSection(f, w); break;
    case 46: ReadQmbSection(f, w); break;
    case 47: ReadCameraSection(f, w); break;
    case 15: case 16: ReadDistributionSection(f, w); break;
    case 7: case 8: ReadRwbSection(f, w); break;
    case 12: case 13: ReadFzSection(f, w); break;
    case 11: ReadAudioMatrixSection(f, w); break;
    case 31: ReadKeypadSection(f, w); break;
    case 37: case 38: case 39: case 40: case 41: case 42: {
        // These two readers get a copy that may move, and are called in this order on it.
        ReplyText units = w;
        ReadControlPortsSection(f, units, videoWallFlag);
        ReadUnitTablesSection(f, units);
        break;
    }
    case 1: case 2: case 33: ReadVexCcSection(f, w); break;
    case 9: case 10: ReadDspMatrixSection(f, w); break;
    default: break;
    }
}
