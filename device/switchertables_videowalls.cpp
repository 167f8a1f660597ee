// Video walls of the 4K and NX5700 switchers: placing a new wall in the wall
// table with room for it in the output table, telling its decoders their
// place, and sending an existing wall's layout again.
#include "device/switchertables.h"

#include <string>

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "comm/mc_texthelpers.h"
#include "device/csdevicerecord.h"
#include "device/devicelink.h"
#include "device/csdeviceneighbours.h"

namespace {

// Waits of the mosaic steps and of the layout resend (UI-thread waits).
constexpr int MOSAIC_LINK_PAUSE_MS = 30;
constexpr int MOSAIC_SEND_PAUSE_MS = 50;
constexpr int LAYOUT_DECODER_PAUSE_MS = 300;
constexpr int UNIT_NAME_LENGTH = 16;

// Edge flags of window p of a wall W wide and H high (filled across, then
// down): 1 top row, 2 right column, 4 bottom row, 8 left column.
int WindowEdgeFlags(long long p, long long w, long long h)
{
    int flags = 0;
    if (p < w)
        flags |= 1;
    if ((p + 1) % w == 0)
        flags |= 2;
    if (p / w == h - 1)
        flags |= 4;
    if (p % w == 0)
        flags |= 8;
    return flags;
}

void SetWindowRow(VideoWallInfo& wall, long long p)
{
    if (p < 0 || p >= VideoWallInfo::WINDOW_COUNT)
        return;
    VideoWallWindow& win = wall.Windows[p];
    win.Width = wall.MainHor;
    win.Height = wall.MainVer;
    win.Enable = 1;  // the window's source
    win.Alpha = WindowEdgeFlags(p, wall.MainHor, wall.MainVer);
}

// The unit's name as its "(SaveUN<...>)" record takes it: 16 characters, cut
// or filled with blanks. What the console does not take (control characters,
// brackets, characters above U+00FF) becomes blanks, so a name (typed, or read
// from a switch or configuration file) cannot end the record or the console
// line, start a command of its own or cut the record short.
CString SaveNameField(const CString& name)
{
    CString field = name.Left(UNIT_NAME_LENGTH);
    for (int i = 0; i < field.GetLength(); ++i)
        if (IsConsoleUnsafeChar(field[i]))
            field.SetAt(i, u' ');
    while (field.GetLength() < UNIT_NAME_LENGTH)
        field += u' ';
    return field;
}

}  // namespace

bool CSwitcherTables::TakesVideoWalls() const { return m_switcher.DeviceType == 43 || m_switcher.DeviceType == 44; }

bool CSwitcherTables::InsertVideoWall(VideoWallInfo* wall)
{
    if (!wall || !m_switcher.Owner || !TakesVideoWalls())
        return false;
    const long long first = wall->MainFirst;
    const long long displays = static_cast<long long>(wall->MainHor) * wall->MainVer;

    // The new wall goes before the first wall that does not start before it;
    // the outputs it needs are inserted in front of that wall, which moves on.
    bool appended = true;
    for (size_t k = 0; k < m_switcher.VideoWalls.size(); ++k) {
        VideoWallInfo* other = m_switcher.VideoWalls[k].get();
        if (!other || first > other->MainFirst)
            continue;
        const long long extra = first + displays - other->MainFirst;
        if (extra > 0) {
            const int slot = other->MainFirst - 1;
            for (long long j = 0; j < extra; ++j)
                InsertOutput(slot);
            for (size_t m = k; m < m_switcher.VideoWalls.size(); ++m)
                if (m_switcher.VideoWalls[m])
                    m_switcher.VideoWalls[m]->MainFirst += static_cast<int>(extra);
        }
        m_switcher.VideoWalls.insert(m_switcher.VideoWalls.begin() + static_cast<long>(k), std::unique_ptr<VideoWallInfo>(wall));
        appended = false;
        break;
    }
    if (appended) {
        m_switcher.VideoWalls.push_back(std::unique_ptr<VideoWallInfo>(wall));
        while (static_cast<long long>(m_switcher.Outputs.size()) < first + displays - 1)
            InsertOutput(-1);
    }
    for (size_t k = 0; k < m_switcher.VideoWalls.size(); ++k)
        if (m_switcher.VideoWalls[k])
            m_switcher.VideoWalls[k]->ID = static_cast<int>(k) + 1;
    RenumberOutputs();

    const int kind = wall->MainHor == 1 && wall->MosaicType > 0 ? 2 : 1;
    // An ordinary wall after every other wall takes outputs no wall held: its
    // decoders hear of it from the output numbering.
    if (m_switcher.ScanLinked > 0 && (!appended || kind == 2)) {
        const bool haveInput = !m_switcher.Inputs.empty() && m_switcher.Inputs[0];
        const int inputSysId = haveInput ? m_switcher.Inputs[0]->SysID : 0;
        for (long long p = 0; p < displays && first + p <= static_cast<long long>(m_switcher.Outputs.size()); ++p) {
            const long long slot = first + p - 1;
            IODeviceInfo* d = slot >= 0 ? m_switcher.Outputs[static_cast<size_t>(slot)].get() : nullptr;
            if (!d)
                continue;
            const int s = d->SysID;
            d->isVW = kind;
            m_unit.Link().SendCommandIfOnline(CString::Formatted(u"SPO%02dSWH%02d\r\n", s, wall->MainHor));
            m_unit.Link().SendCommandIfOnline(CString::Formatted(u"SPO%02dSWV%02d\r\n", s, wall->MainVer));
            m_unit.Link().SendCommandIfOnline(CString::Formatted(u"SPO%02dSWP%02d\r\n", s, static_cast<int>(p + 1)));
            if (haveInput)
                m_unit.Link().SendCommandIfOnline(CString::Formatted(u"SPO%02dSI%02d\r\n", s, inputSysId));
            m_unit.Link().SendCommandIfOnline(CString::Formatted(u"SPO%02dVWE\r\n", s));
            SetWindowRow(*wall, p);
            if (d->isVW != 2)
                continue;

            // A mosaic decoder: its output values, then the NX5700 unit at
            // its address gets its mosaic settings directly.
            if (p == 0)
                d->Name = wall->Name;
            d->VW_MoveLeft = 0;
            d->VW_MoveRight = 9999;
            d->VW_MoveUp = 0;
            d->VW_MoveDown = 9999;
            d->VW_MainHor = 1;
            d->VW_MainVer = wall->MainVer;
            d->VW_MainPos = static_cast<int>(p + 1);
            d->MosaicType = 1;
            d->VW_ScreenWidth = 10000;
            d->VW_ScreenHeight = 10000;
            if (d->VW_ID == 0)
                d->VW_ID = 1;
            d->VW_Rotate = 0;

            CSDeviceRecord* unit = nullptr;
            for (CUnit* u : m_switcher.Owner->Devices().GetDecoderUnits()) {
                if (u && u->Record().DeviceType == 40 && IsSameIp(u->Record().MainIPAddress, d->IP)) {
                    unit = &u->Record();
                    break;
                }
            }
            if (!unit)
                continue;
            IODeviceInfo& own = unit->OwnIo;
            if (p == 0)
                own.Name = unit->DeviceName = unit->NewDeviceName = wall->Name;
            own.isVW = kind;
            own.VW_MoveLeft = 0;
            own.VW_MoveRight = 9999;
            own.VW_MoveUp = 0;
            own.VW_MoveDown = 9999;
            own.VW_MainHor = 1;
            own.VW_MainVer = wall->MainVer;
            own.VW_MainPos = static_cast<int>(p + 1);
            own.MosaicType = 1;
            own.VW_ScreenWidth = 10000;
            own.VW_ScreenHeight = 10000;
            if (own.VW_ID == 0)
                own.VW_ID = 1;
            own.VW_Rotate = 0;

            m_unit.Link().DisconnectTcp();
            DeviceUi().Wait(MOSAIC_LINK_PAUSE_MS);
            m_switcher.Owner->Link().ConnectTcp(FormatIpPlain(unit->MainIPAddress), u"23");
            auto sendText = [this](const CString& text) {
                std::string bytes;
                if (ToCommandBytes(text, bytes))
                    m_switcher.Owner->Link().SendTcp(reinterpret_cast<const BYTE*>(bytes.data()),
                                                   static_cast<int>(bytes.size()));
            };
            const int wallNumber = own.VW_ID > 100 ? own.VW_ID : own.VW_ID + 100;
            sendText(CString::Formatted(u"SPO%04dMVW%d,%d,%d,%d,%d,%d\r\n", own.SysID, wallNumber, own.VW_MoveLeft,
                                        own.VW_MoveUp, own.VW_MoveRight, own.VW_MoveDown, own.VW_Rotate));
            sendText(CString::Formatted(u"SPO%04dMVT%d,%d,%d,%d,%d\r\n", own.SysID, own.MosaicType, own.VW_MainVer,
                                        own.VW_MainPos, own.VW_ScreenWidth, own.VW_ScreenHeight));
            if (p == 0)
                sendText(u"(SaveUN<" + SaveNameField(own.Name) + u">)");
            DeviceUi().Wait(MOSAIC_SEND_PAUSE_MS);
            m_switcher.Owner->Link().DisconnectTcp();
            DeviceUi().Wait(MOSAIC_LINK_PAUSE_MS);
            m_unit.Link().ConnectTcp();
        }
    }
    m_switcher.Modified = 1;
    return true;
}

bool CSwitcherTables::ApplyVideoWallLayout(VideoWallInfo* wall)
{
    if (!wall || IndexOfVideoWall(wall) < 0)
        return false;
    const long long first = wall->MainFirst;
    const long long displays = static_cast<long long>(wall->MainHor) * wall->MainVer;
    const bool haveInput = !m_switcher.Inputs.empty() && m_switcher.Inputs[0];
    const int inputSysId = haveInput ? m_switcher.Inputs[0]->SysID : 0;
    for (long long p = 0; first + p <= static_cast<long long>(m_switcher.Outputs.size()) && p < displays; ++p) {
        const long long slot = first + p - 1;
        const IODeviceInfo* d = slot >= 0 ? m_switcher.Outputs[static_cast<size_t>(slot)].get() : nullptr;
        if (!d)
            continue;
        const int s = d->SysID;
        const int position = static_cast<int>(p + 1);
        m_unit.Link().SendCommandIfOnline(CString::Formatted(u"SPO%04dMWH%02d\r\n", s, wall->MainHor));
        m_unit.Link().SendCommandIfOnline(CString::Formatted(u"SPO%04dMWV%02d\r\n", s, wall->MainVer));
        m_unit.Link().SendCommandIfOnline(CString::Formatted(u"SPO%04dMWP%03d\r\n", s, position));
        m_unit.Link().SendCommandIfOnline(CString::Formatted(u"SPO%02dSWH%02d\r\n", s, wall->MainHor));
        m_unit.Link().SendCommandIfOnline(CString::Formatted(u"SPO%02dSWV%02d\r\n", s, wall->MainVer));
        m_unit.Link().SendCommandIfOnline(CString::Formatted(u"SPO%02dSWP%02d\r\n", s, position));
        if (haveInput)
            m_unit.Link().SendCommandIfOnline(CString::Formatted(u"SPO%02dSI%02d\r\n", s, inputSysId));
        m_unit.Link().SendCommandIfOnline(CString::Formatted(u"SPO%02dVWE\r\n", s));
        SetWindowRow(*wall, p);
        DeviceUi().Wait(LAYOUT_DECODER_PAUSE_MS);
    }
    return true;
}
