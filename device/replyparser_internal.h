// Pieces shared by the reply parsers; not for other callers.
#pragma once

#include "common/addresshelpers.h"
#include "device/csdevicerecord.h"
#include "device/replyfields.h"
#include "device/replytext.h"

// Camera control over USB as printed after "ZIREDE Control Mode : " (allowOn
// false) or "ZIREDE Mode = " (allowOn true, where "ON" means camera 1).
void ApplyCameraControlText(CSDeviceRecord& d, const CString& value, bool allowOn);

// Largest row number of the AV-over-IP unit tables a dump lists, and of the
// input/output information text's rows that are read.
constexpr int kMaxUnitRows = 256;

// The eight-entry port tables bound every per-port loop.
constexpr int kPortTableSize = DEVICE_SWITCH_PORTS;
inline int PortLoopCount(int count)
{
    return count < 0 ? 0 : (count > kPortTableSize ? kPortTableSize : count);
}

// The on/off words of the status dumps: "ON" gives 1, any other word 0.
inline int OnFlag(const ReplyText& w)
{
    return w.MatchPrefix(u"ON") ? 1 : 0;
}
// "OFF" gives 0, any other word 1.
inline int OnUnlessOff(const ReplyText& w)
{
    return w.MatchPrefix(u"OFF") ? 0 : 1;
}

// ReadLabelledInt (common/addresshelpers.h) on the working text: after the label, the number
// in the next `width` characters, which are then skipped. Absent label:
// nothing changes.
inline void ReadInt(ReplyText& w, std::u16string_view label, int width, int& value)
{
    if (!w.SkipPastLabel(label))
        return;
    value = w.TakeNumber(width);
    w.SkipChars(width);
}

// The amplifier and microphone lines of the presentation switchers: "ON" sets
// bit 1 of CamAmpControl, another word ANDs it with 0xFD, so the bits above 7
// go too (the control box's own section clears bit 1 alone).
inline void ReadAmpAndMicModes(CSDeviceRecord& d, ReplyText& w)
{
    if (w.SkipPastLabel(u"AMP350 Mode = ")) {
        if (w.MatchPrefix(u"ON"))
            d.CamAmpControl |= 2;
        else
            d.CamAmpControl &= 0xFD;
    }
    if (w.SkipPastLabel(u"MIC Mode = "))
        d.MicControl = OnFlag(w);
}

// Family sections of the status dump, each on the working text after the
// first "------\r" line.
void ReadControlBoxSection(ReplyFields& f, ReplyText w);       // type 32, firmware 2.0.0 and later
void ReadUnitListSection(ReplyFields& f, ReplyText w);         // type 34, type 32 before 2.0.0
void ReadMultiviewSection(ReplyFields& f, const ReplyText& w); // types 29, 30
void ReadGmSection(ReplyFields& f, const ReplyText& w);        // 17..21, 26, 27
void ReadJ2x1Section(ReplyFields& f, const ReplyText& w);      // 24, 25
void ReadVexXSection(ReplyFields& f, const ReplyText& w);      // 22, 23
void ReadQmbSection(ReplyFields& f, const ReplyText& w);       // 46
void ReadCameraSection(ReplyFields& f, const ReplyText& w);    // 47
void ReadAudioMatrixSection(ReplyFields& f, const ReplyText& w);   // 11
void ReadKeypadSection(ReplyFields& f, const ReplyText& w);        // 31
// The control ports consume the working text that the unit tables then read.
void ReadControlPortsSection(ReplyFields& f, ReplyText& w, int flag);  // 37..42
void ReadUnitTablesSection(ReplyFields& f, const ReplyText& w);    // 37..42
void ReadDspMatrixSection(ReplyFields& f, const ReplyText& w);     // 9, 10
void ReadDistributionSection(ReplyFields& f, const ReplyText& w);  // 15, 16
void ReadRwbSection(ReplyFields& f, const ReplyText& w);           // 7, 8
void ReadFzSection(ReplyFields& f, const ReplyText& w);            // 12, 13
void ReadVexCcSection(ReplyFields& f, const ReplyText& w);         // 1, 2, 33
void ReadQuadMultiviewSection(ReplyFields& f, const ReplyText& w); // 3
void ReadHv4x4Section(ReplyFields& f, const ReplyText& w);         // 4
void ReadVexSwitcherSection(ReplyFields& f, const ReplyText& w);   // 5, 6
