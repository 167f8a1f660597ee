// The A/V status reply: the main network block, the identity and mode line of
// an AV-over-IP unit with its versions and video network, and a few words of
// the other families. It ends by handing the reply to the status dump.
#include "device/unitreplyreader.h"

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "common/strutil.h"
#include "device/csdevicerecord.h"
#include "device/unit.h"
#include "device/readpairs.h"
#include "device/replyparser_internal.h"

namespace {

// Type 32 belongs here only below main version 20000: 19999 is in, 20000 is out. The cast makes a
// negative version number very large, so it counts as out too.
bool InGroup1(const CSDeviceRecord& d)
{
    switch (d.DeviceType) {
    case 3: case 4: case 5: case 6: case 7: case 8: case 11: case 12: case 13: case 15: case 16:
    case 28: case 29: case 30: case 31: case 34:
    case 37: case 38: case 39: case 40: case 41: case 42:
        return true;
    case 32:
        return static_cast<unsigned>(d.MainVersionNumber) < 20000u;
    default:
        return false;
    }
}

// Skips past the label and takes the value up to "--\r"; the text then
// stands at the terminator.
bool LabelledValue(ReplyText& w, std::u16string_view label, CString& value)
{
    // The labels are looked for from where the text stands, so calls must follow the order of the
    // report. False means the label or its "--\r" was not found, and value is then left as it was.
    if (!w.SkipPastLabel(label))
        return false;
    int end = w.Find(u"--\r");
    if (end < 0)
        return false;
    // TakeFixed does not move the text. The skip after it does, and the next label search relies
    // on that.
    value = w.TakeFixed(end);
    w.SkipChars(end);
    return true;
}

// Raw values as cut from the report, held back until the caller knows that the block is complete.
// Blanks are removed only when they are stored.
struct MainBlock {
    CString mac, ip, mask, gateway;
};

// The && chain stops at the first line that is missing, so on false the block may be partly filled
// and must not be stored.
bool ReadMainBlock(ReplyText& w, MainBlock& b)
{
    return LabelledValue(w, u"MAC Address =", b.mac) && LabelledValue(w, u"Host IP Address =", b.ip) &&
           LabelledValue(w, u"Net Mask = ", b.mask) && LabelledValue(w, u"Router IP Address =", b.gateway);
}

// The families whose read is this report alone: it is their only source of
// the main MAC and IP, so the edited copies take the reported values too
// (otherwise a unit whose address changed shows the old one as an edit, and
// Update writes it back).
bool ReadByStatusReportAlone(int type)
{
    return type == 12 || type == 13 || type == 29 || type == 30;
}

// Stores the MAC and the IP without their blanks. For types 12, 13, 29 and 30 it writes the edited
// copies here as well; for other types that is left to the pairs that ParseAvStatusReply follows
// at its end.
void StoreMainAddress(ReplyFields& f, const MainBlock& b)
{
    CSDeviceRecord& d = f.dev;
    d.MainMAC = RemoveSpaces(b.mac);
    // An existing SwitchMAC is kept, so a later reply with another MAC does not replace it.
    if (d.SwitchMAC.IsEmpty())
        d.SwitchMAC = d.MainMAC;
    d.MainIPAddress = RemoveSpaces(b.ip);
    if (ReadByStatusReportAlone(d.DeviceType)) {
        f.ReportedMAC = d.MainMAC;
        f.ReportedIPAddress = d.MainIPAddress;
    }
}

// Unlike the MAC and IP, the mask and gateway go to both copies for every family that calls this.
void StoreMaskAndGateway(ReplyFields& f, const MainBlock& b)
{
    f.ReportedIPMask = f.dev.MainIPMask = RemoveSpaces(b.mask);
    f.ReportedIPGateway = f.dev.MainIPGateway = RemoveSpaces(b.gateway);
}

// All steps share one text that moves forward label by label, so they must stay in the order in
// which the report prints its lines. What was stored before an early return stays stored.
void ReadGroup1(ReplyFields& f, ReplyText& w)
{
    CSDeviceRecord& d = f.dev;
    const int type = d.DeviceType;

    if (type == 12 || type == 13) {
        // With SpecControl 1 the label has no blank before "=", and the words and their numbers
        // differ too, so the two forms need separate tables.
        if (d.SpecControl == 1) {
            // "HDMI + Ext. Audio" has to be tested before "HDMI", which is its beginning;
            // otherwise mode 0 would be taken as mode 1. Other words give 2.
            if (w.SkipPastLabel(u"A/V Switching Mode= "))
                f.AVSwitchingMode = w.MatchPrefix(u"HDMI + Ext. Audio") ? 0 : w.MatchPrefix(u"HDMI") ? 1 : 2;
        } else if (w.SkipPastLabel(u"A/V Switching Mode = ")) {
            // "Video" gives 1, "Audio" gives 2 and everything else 0.
            f.AVSwitchingMode = w.MatchPrefix(u"Video") ? 1 : w.MatchPrefix(u"Audio") ? 2 : 0;
        }
    }

    CString nameText;
    if (IsAvoipType(type)) {
        // Versions are read only while VideoVersion is empty. A reply without ",AV" leaves it
        // empty, so the next reply tries again.
        if (d.VideoVersion.IsEmpty()) {
            // The search runs on a copy without blanks and does not move w. For
            // "BV1.02.03,MV1.06.00,AV2.015", mv is 7, so the boot version is "1.02.03"; tail
            // starts after ",MV", av is 7 as well, the main version is "1.06.00" and the video
            // version is the five characters "2.015".
            CString all = RemoveSpaces(w.Text());
            int bv = all.Find(u"BV");
            if (bv >= 0) {
                CString after = all.Mid(bv + 2);
                int mv = after.Find(u",MV");
                if (mv >= 0) {
                    d.BootVersion = after.Left(mv);
                    // Both numbers are cleared first, so that none from an earlier reply stays
                    // beside the new boot text when the rest is cut short.
                    d.BootVersionNumber = 0;
                    f.FirmwareVersionNumber = 0;
                    // A boot text under five characters, such as "1.02", keeps the number 0.
                    if (d.BootVersion.GetLength() >= 5)
                        d.BootVersionNumber = VersionNumber3(d.BootVersion);
                    CString tail = after.Mid(mv + 3);
                    int av = tail.Find(u",AV");
                    if (av >= 0) {
                        d.MainVersion = tail.Left(av);
                        d.VideoVersion = tail.Mid(av + 3, 5);
                        f.FirmwareVersionNumber = VersionNumber3(d.MainVersion);
                    }
                }
            }
        }
        if (w.SkipPastLabel(u"Device Name = ")) {
            // Sixteen characters may reach into the next item, so the name ends at the first
            // comma: "Hall 1, System G" gives "Hall 1". It is stored further down, once the TCP
            // port line has been found.
            nameText = w.TakeFixed(16);
            int comma = nameText.Find(u',');
            if (comma >= 0)
                nameText = nameText.Left(comma);
            // Two wordings of the label are accepted. The ID is at most four characters, blanks
            // included.
            if (w.SkipPastLabel(u"System Group ID = ") || w.SkipPastLabel(u"System ID = "))
                d.SystemID = f.ReportedSystemID = static_cast<int>(TextToUInt(RemoveSpaces(w.TakeFixed(4))));
        }
        // Set for every AV-over-IP reply that gets here, whichever of the lines were found.
        d.AvStatusSeen = 1;
        if (w.SkipPastLabel(u"MMS mode = ")) {
            d.MMS_Mode = w.TakeNumber(1);
            d.MMS_Mode2 = static_cast<int>(TextToUInt(w.TakeFixed(3).Mid(2, 1)));
        }
        if (w.SkipPastLabel(u" DC="))
            f.In_CtrlSrc = w.TakeNumber(3);
        if (w.SkipPastLabel(u" ASW="))
            f.Out_AutoVSwitch = w.TakeNumber(1);
    }

    // Only the first count has its label tested. The other two are reached by fixed distances, so
    // the skips of 13 and 18 are tied to the exact wording of this line.
    if (type == 11 && w.SkipPastLabel(u"Expansion Matrix Switcher : Input = ")) {
        d.ExpInputsNum = f.ReportedExpInputsNum = w.TakeNumber(2);
        w.SkipChars(13);
        d.ExpOutputsNum = f.ReportedExpOutputsNum = w.TakeNumber(2);
        w.SkipChars(18);
        d.ExpDevicesNum = f.ReportedExpDevicesNum = w.TakeNumber(2);
    }

    MainBlock block;
    // An incomplete block ends the read: address, port, DHCP state and video network all keep
    // their earlier values.
    if (!ReadMainBlock(w, block))
        return;
    // For type 11 the port is not taken from the text. It is set to 23, and the TCP port, DHCP and
    // video network lines are not looked at.
    if (type == 11) {
        StoreMainAddress(f, block);
        StoreMaskAndGateway(f, block);
        f.ReportedIPPort = d.MainIPPort = u"23";
        return;
    }

    // The block read above is stored only when the port line follows it. Without that line the
    // DHCP state is still tried.
    if (w.SkipPastLabel(u"TCP Port =")) {
        CString port = w.TakeFixed(5);
        StoreMainAddress(f, block);
        if (IsAvoipType(type)) {
            f.ReportedDeviceName = d.DeviceName = TrimTrailingSpaces(nameText);
        } else if (type == 32) {
            // Type 32 takes the model as its name only while it has none, so a name it already
            // holds survives.
            if (d.DeviceName.IsEmpty())
                f.ReportedDeviceName = d.DeviceName = d.ModelName;
        } else if (type != 11 && type != 12 && type != 13 && type != 29 && type != 30 && !d.NameReadFromUnit) {
            // The model word stands in for a name only until the unit gave its own.
            f.ReportedDeviceName = d.DeviceName = d.ModelName;
        }
        StoreMaskAndGateway(f, block);
        f.ReportedIPPort = d.MainIPPort = RemoveSpaces(port);
    }

    if (w.SkipPastLabel(u"DHCP = ")) {
        CString t = RemoveSpaces(w.TakeFixed(7));
        // Seven characters are enough for "Disable". Cutting to six lets "Enable" match with one
        // more character behind it; any other word means 0.
        f.MainDHCP = f.ReportedDHCP = t.Left(6) == u"Enable" ? 1 : 0;
    }

    // The heading must be passed first, because the labels below are the same as those of the main
    // block.
    if (!IsAvoipType(type) || !w.SkipPastLabel(u"Video over IP Network Setting Status"))
        return;
    if (w.SkipPastLabel(u"MAC Address ="))
        d.VideoMAC = f.ReportedVideoMAC = RemoveSpaces(w.TakeFixed(20));
    if (!w.SkipPastLabel(u"IP Mode = "))
        return;
    f.VideoIPMode = f.ReportedVideoIPMode = w.MatchPrefix(u"Static") ? 1 : 0;
    CString ip, mask, gateway;
    // The three values are stored together or not at all. The video MAC and the IP mode above are
    // kept even when this part is missing.
    if (LabelledValue(w, u"Host IP Address =", ip) && LabelledValue(w, u"Net Mask = ", mask) &&
        LabelledValue(w, u"Router IP Address =", gateway)) {
        f.ReportedVideoIPAddress = d.VideoIPAddress = RemoveSpaces(ip);
        f.ReportedVideoIPMask = d.VideoIPMask = RemoveSpaces(mask);
        f.ReportedVideoIPGateway = d.VideoIPGateway = RemoveSpaces(gateway);
    }
}

// Called for every type. The types handled here are not in InGroup1, so for them the text still
// stands at the start of the reply.
void ReadGroup2(ReplyFields& f, ReplyText& w)
{
    CSDeviceRecord& d = f.dev;
    const int type = d.DeviceType;

    if (type == 46 && w.SkipPastLabel(u"Auto Sensing Mode : "))
        d.AutoSense = w.MatchPrefix(u"OFF") ? 0 : w.MatchPrefix(u"AUTO") ? 1 : 2;

    if (type == 47) {
        CString ignored;
        LabelledValue(w, u"Host IP Address =", ignored);
    }

    if (!((type >= 17 && type <= 23) || type == 26 || type == 27))
        return;

    if (w.SkipPastLabel(u"Device Name: ")) {
        // The name may be followed by dashes within the 48 characters taken. It is cut to 24
        // characters and then at the first "--", so "Room A--" gives "Room A".
        CString name = TrimTrailingSpaces(w.TakeFixed(48)).Left(24);
        int dash = name.Find(u"--");
        if (dash >= 0)
            name = name.Left(dash);
        f.ReportedDeviceName = d.DeviceName = name;
    }

    if (type != 17) {
        // The camera line is searched in a copy, so that w does not move past the lines still to
        // be read below. The last argument tells ApplyCameraControlText which of the two wordings
        // was found.
        ReplyText copy = w;
        if (copy.SkipPastLabel(u"ZIREDE Control Mode : "))
            ApplyCameraControlText(d, copy.Text(), false);
        else if (copy.SkipPastLabel(u"ZIREDE Mode = "))
            ApplyCameraControlText(d, copy.Text(), true);
    }

    // This label has two blanks before its colon, unlike the one for type 46, so the two cannot
    // share one string.
    if ((type == 22 || type == 23) && w.SkipPastLabel(u"Auto Sensing Mode  : ")) {
        if (w.MatchPrefix(u"OFF"))
            d.AutoSense = 0;
        else if (d.SpecControl == 1)
            d.AutoSense = 1;
        else
            d.AutoSense = w.MatchPrefix(u"AUTO") ? 1 : 2;
    }

    // This report is also these families' only read of their address: the
    // edited MAC and IP take the reported values too, as the mask, gateway
    // and port do (otherwise a unit whose address changed shows the old one
    // as an edit, and Update writes it back).
    CString mac;
    if (LabelledValue(w, u"MAC Address =", mac)) {
        f.ReportedMAC = d.MainMAC = RemoveSpaces(mac);
        if (d.SwitchMAC.IsEmpty())
            d.SwitchMAC = d.MainMAC;
    }
    MainBlock b;
    // All four lines must be present before address, mask, gateway and port are stored. The MAC
    // above was stored on its own and does not depend on them.
    if (LabelledValue(w, u"Host IP Address =", b.ip) && LabelledValue(w, u"Net Mask = ", b.mask) &&
        LabelledValue(w, u"Router IP Address =", b.gateway) && w.SkipPastLabel(u"TCP Port =")) {
        CString port = w.TakeFixed(5);
        f.ReportedIPAddress = d.MainIPAddress = RemoveSpaces(b.ip);
        StoreMaskAndGateway(f, b);
        f.ReportedIPPort = d.MainIPPort = RemoveSpaces(port);
    }
}

// Works on the whole reply with plain searches instead of the moving text. Without the version
// label nothing is stored, not even a name that was found.
void ReadGroup3(ReplyFields& f, const CString& reply)
{
    CSDeviceRecord& d = f.dev;
    // Type 10 prints a blank after the colon, which becomes part of both labels.
    const bool vex8x8d = d.DeviceType == 10;
    const CString unitLabel = vex8x8d ? u"Unit Name : " : u"Unit Name :";
    const CString versionLabel = vex8x8d ? u"F/W Version : " : u"F/W Version :";

    int unit = reply.Find(unitLabel);
    int version = reply.Find(versionLabel);
    if (version < 0)
        return;
    // The name is what lies between the two labels, and the test keeps its length from being
    // negative. With the 11 characters of "Unit Name :" at 10 and the version label at 40, the
    // name is taken from 21 and is 19 characters long before trimming.
    if (unit >= 0 && unit + unitLabel.GetLength() <= version) {
        int from = unit + unitLabel.GetLength();
        f.ReportedDeviceName = TrimTrailingSpaces(reply.Mid(from, version - from));
    }
    ReplyText copy(reply.Mid(version + versionLabel.GetLength()));
    int end = copy.Find(u"--\r");
    if (end < 0)
        return;
    d.MainVersion = RemoveSpaces(copy.TakeFixed(end));
    f.FirmwareVersionNumber = VersionNumber3(d.MainVersion);
    // The 3 passes the "--\r" itself, so the MAC search starts on the next line.
    copy.SkipChars(end + 3);
    if (!copy.SkipPastLabel(u"MAC Address ="))
        return;
    end = copy.Find(u"--\r");
    if (end >= 0)
        f.ReportedMAC = RemoveSpaces(copy.TakeFixed(end));
}

}  // namespace

// Runs the family readers, then the dump, on the same reply. The pairs are made before the first
// value is stored and followed after the dump, so what the dump stores is carried to the edited
// copies as well.
void CUnitReplyReader::ParseAvStatusReply(CString reply, int videoWallFlag, int)
{
    CSDeviceRecord& d = m_unit.Record();
    ReplyFields f(d);
    // What the reply stores of a setting the device keeps twice is the
    // unit's: the edited copy takes it too unless the user changed it.
    CReadPairs pairs(d);
    ReplyText w(reply);
    if (InGroup1(d))
        ReadGroup1(f, w);
    ReadGroup2(f, w);
    switch (d.DeviceType) {
    case 1: case 2: case 9: case 10: case 33:
        ReadGroup3(f, reply);
        break;
    default:
        break;
    }
    // A unit whose type is still 0 has no sections to choose from, so the dump is not tried.
    if (d.DeviceType != 0)
        ParseStatusDump(reply, videoWallFlag);
    pairs.Follow();
}
