// Output numbering and video-wall membership: system IDs of the outputs, the
// wall and position of each output, the bound 4K decoders told when their
// membership changed; removal and copy of walls, and the wall and family
// predicates the trees ask before they act.
#include "device/switchertables.h"

#include <vector>

#include "common/addresshelpers.h"
#include "device/csdevicerecord.h"
#include "device/devicelink.h"
#include "device/csdeviceneighbours.h"
#include "device/scannedunits.h"
#include "device/svwpacket.h"

namespace {

// RenumberOutputs queues this with the new ID as decimal text, for bound decoder records whose ID
// differs from the switcher's start ID.
constexpr int OPCODE_SET_GROUP_ID = 5;
// Pause after each decoder's command before its link is closed.
constexpr int DECODER_SEND_PAUSE_MS = 50;

// One side is widened before the multiplication, so the product of two large int values cannot
// overflow. A wall 3 wide and 2 high gives 6.
long long DisplayCount(const VideoWallInfo& wall) { return static_cast<long long>(wall.MainHor) * wall.MainVer; }

// The last wall of the table that covers output number n, with n's position
// in it (from 1, in row order).
const VideoWallInfo* WallOfOutput(const std::vector<std::unique_ptr<VideoWallInfo>>& walls, int n, int& position)
{
    // The search goes on after a match, so where walls overlap the later one in the table wins.
    // Without a match the result is null and position keeps the caller's value.
    const VideoWallInfo* found = nullptr;
    for (const auto& w : walls) {
        // Outputs and MainFirst both count from 1. A 2 x 2 wall with MainFirst 5 covers outputs 5
        // to 8, and output 7 gets position 3.
        if (w && w->MainFirst <= n && n < w->MainFirst + DisplayCount(*w)) {
            found = w.get();
            position = n - w->MainFirst + 1;
        }
    }
    return found;
}

}  // namespace

void CSwitcherTables::RenumberOutputs()
{
    const bool linkMode = m_switcher.ScanLinked > 0;
    if (m_switcher.DeviceType != 43 && m_switcher.DeviceType != 44) {
        // RU-Rivaduro: routed inputs stay inside the input range; the bound
        // decoder records take the switcher's start ID.
        for (int i = static_cast<int>(m_switcher.Outputs.size()) - 1; i >= 0; --i) {
            IODeviceInfo* e = m_switcher.Outputs[static_cast<size_t>(i)].get();
            if (!e)
                continue;
            // With start 1 and 8 inputs, the values 1 to 8 stay while 0 or 9 becomes 1.
            if (e->Input < m_switcher.FirstRowNumber || e->Input >= m_switcher.FirstRowNumber + m_switcher.NumInputs)
                e->Input = m_switcher.FirstRowNumber;
            // Without an owner or outside link mode this is null, so the scanned records stay as
            // they are and the owner is not used further down.
            ScannedRxRecord* r =
                m_switcher.Owner && linkMode ? m_switcher.Owner->Records().GetScannedRxRecord(e->Index) : nullptr;
            // A record that already has the start ID is passed over, so renumbering again queues
            // no second command for it.
            if (!r || r->Id == m_switcher.FirstRowNumber)
                continue;
            r->Id = r->Reported.RepId = m_switcher.FirstRowNumber;
            m_switcher.Owner->IpCommands().QueueIpCommand(FormatIpPlain(r->IpAddr), OPCODE_SET_GROUP_ID,
                                       CString::Formatted(u"%d", r->Reported.RepId), u"", u"RX");
            if (e->Index == m_switcher.Owner->Records().GetSelectedRxRecord())
                m_switcher.Owner->Selection().SelectScanRecord(r, 1, 0);
        }
        return;
    }

    // The list is empty without an owner. No output then finds a bound unit, which is why the code
    // below may use the owner wherever unit is set.
    const std::vector<CUnit*> decoders =
        m_switcher.Owner ? m_switcher.Owner->Devices().GetDecoderUnits() : std::vector<CUnit*>();
    // The frame's link serves one decoder at a time: the device it held is
    // given the link back at the end.
    bool linkTaken = false;
    // Stays null until a decoder link is opened, which tells the end of the method whether there
    // is anything to reconnect.
    CUnit* remembered = nullptr;
    auto openDecoderLink = [&](CSDeviceRecord& unit) {
        // Only the first decoder of a run notes the selected device and closes the connection in
        // use. Later decoders just connect, as the one before them has already disconnected.
        if (!linkTaken) {
            linkTaken = true;
            remembered = m_switcher.Owner->Devices().GetSelectedDevice();
            m_unit.Link().DisconnectTcp();
        }
        m_switcher.Owner->Link().ConnectTcp(FormatIpPlain(unit.MainIPAddress), unit.MainIPPort);
    };

    for (int i = static_cast<int>(m_switcher.Outputs.size()) - 1; i >= 0; --i) {
        IODeviceInfo* e = m_switcher.Outputs[static_cast<size_t>(i)].get();
        if (!e)
            continue;
        // This is the ID by place: with start 1, slot 3 gets 4. A bound unit's own SystemID
        // replaces it just below, so it lasts only for unbound entries.
        if (e->SysID != m_switcher.FirstRowNumber + i)
            e->SysID = m_switcher.FirstRowNumber + i;
        CUnit* bound = e->Index >= 0 && static_cast<size_t>(e->Index) < decoders.size()
                           ? decoders[static_cast<size_t>(e->Index)]
                           : nullptr;
        CSDeviceRecord* unit = bound ? &bound->Record() : nullptr;
        if (unit)
            e->SysID = unit->SystemID;
        // While BuildingFlag is set the entries still take their wall values, but the units'
        // records are not changed and nothing is sent.
        const bool tellUnit = unit && !m_switcher.BuildingFlag;

        int position = 0;
        // Slots count from 0 and wall outputs from 1, hence i + 1.
        const VideoWallInfo* wall = WallOfOutput(m_switcher.VideoWalls, i + 1, position);
        if (!wall) {
            e->VW_ID = 0;
            e->isVW = 0;
            // Only a decoder whose record still shows a wall is told to leave it. The record is
            // cleared at once, so the next run sends nothing.
            if (tellUnit && (unit->OwnIo.VW_ID > 0 || unit->OwnIo.isVW != 0)) {
                unit->OwnIo.VW_ID = 0;
                unit->OwnIo.isVW = 0;
                if (linkMode) {
                    openDecoderLink(*unit);
                    m_switcher.Owner->Link().SendToDevice(CString::Formatted(u"SPO%04dVWD\r\n", unit->OwnIo.SysID));
                    DeviceUi().Wait(DECODER_SEND_PAUSE_MS);
                    m_unit.Link().DisconnectTcp();
                }
            }
            continue;
        }

        // Must run before VW_ID is overwritten. An output that enters another wall starts with
        // sub-window values of 1, while one that stays keeps its own. A wall whose ID moved, say
        // from 3 to 2 after a removal, counts as another wall here.
        if (e->VW_ID != wall->ID)
            e->VW_SubHor = e->VW_SubVer = e->VW_SubPos = 1;
        e->VW_ID = wall->ID;
        e->isVW = 1;
        e->VW_MainHor = wall->MainHor;
        e->VW_MainVer = wall->MainVer;
        e->VW_MainPos = position;
        // A decoder whose record already names this wall is not contacted again.
        if (!tellUnit || (unit->OwnIo.VW_ID == wall->ID && unit->OwnIo.isVW != 0))
            continue;

        IODeviceInfo& own = unit->OwnIo;
        own.VW_ID = wall->ID;
        own.isVW = 1;
        if (linkMode)
            openDecoderLink(*unit);
        // The output takes the geometry the decoder keeps ...
        e->VW_Resolution = own.VW_Resolution;
        e->VW_BezelWidth = own.VW_BezelWidth;
        e->VW_BezelHeight = own.VW_BezelHeight;
        e->VW_ScreenWidth = own.VW_ScreenWidth;
        e->VW_ScreenHeight = own.VW_ScreenHeight;
        e->VW_MoveLeft = own.VW_MoveLeft;
        e->VW_MoveRight = own.VW_MoveRight;
        e->VW_MoveUp = own.VW_MoveUp;
        e->VW_MoveDown = own.VW_MoveDown;
        e->VW_ScaleWidth = own.VW_ScaleWidth;
        e->VW_ScaleHeight = own.VW_ScaleHeight;
        e->VW_Rotate = own.VW_Rotate;
        // ... and the decoder its place in the wall.
        own.VW_ID = e->VW_ID;
        own.VW_MainHor = e->VW_MainHor;
        own.VW_MainVer = e->VW_MainVer;
        own.VW_MainPos = e->VW_MainPos;
        own.VW_SubHor = e->VW_SubHor;
        own.VW_SubVer = e->VW_SubVer;
        own.VW_SubPos = e->VW_SubPos;
        if (linkMode) {
            // Built after both copies, when the entry holds the decoder's kept geometry together
            // with its new place.
            const SvwPacket packet = BuildSvwPacket(*e);
            m_switcher.Owner->Link().SendTcp(packet.data(), SVW_PACKET_SIZE);
            DeviceUi().Wait(DECODER_SEND_PAUSE_MS);
            m_unit.Link().DisconnectTcp();
        }
    }

    // Set only if a decoder was contacted and a device was selected before that. Its connection
    // must be up again before the controller's session is opened.
    if (remembered && linkMode) {
        remembered->Link().ConnectTcp();
        if (remembered->Record().Controller)
            remembered->Record().Controller->OpenSession(4);
    }
}

bool CSwitcherTables::RemoveVideoWall(int index)
{
    if (index < 0 || static_cast<size_t>(index) >= m_switcher.VideoWalls.size())
        return false;
    // The commands go out before the erase, because the wall object is destroyed by it and its
    // outputs are found through its MainFirst and size.
    if (const VideoWallInfo* wall = m_switcher.VideoWalls[static_cast<size_t>(index)].get(); wall && m_switcher.ScanLinked > 0) {
        const long long displays = DisplayCount(*wall);
        const auto& outputs = m_switcher.Outputs;
        // Stops at the wall's size or at NumOutputs, whichever comes first: a 2 x 2 wall starting
        // at output 7 of 8 sends for outputs 7 and 8 only.
        for (long long k = 0; k < displays && wall->MainFirst + k <= m_switcher.NumOutputs; ++k) {
            const long long slot = wall->MainFirst + k - 1;
            if (slot < 0 || static_cast<size_t>(slot) >= outputs.size() || !outputs[static_cast<size_t>(slot)])
                continue;
            m_unit.Link().SendCommandIfOnline(CString::Formatted(u"SPO%02dVWD\r\n", outputs[static_cast<size_t>(slot)]->SysID));
        }
    }
    m_switcher.VideoWalls.erase(m_switcher.VideoWalls.begin() + index);
    // A wall's ID is its place plus 1, so after the first of three goes, the others become 1 and
    // 2. This has to precede RenumberOutputs, which copies the IDs into the outputs and compares
    // them to find changed membership.
    for (size_t i = 0; i < m_switcher.VideoWalls.size(); ++i)
        if (m_switcher.VideoWalls[i])
            m_switcher.VideoWalls[i]->ID = static_cast<int>(i) + 1;
    RenumberOutputs();
    m_switcher.Modified = 1;
    return true;
}

// Accepts every start and size; the arguments play no part in the answer.
bool CSwitcherTables::IsVideoWallSizeAllowed(int firstOutput, int displayCount) const
{
    (void)firstOutput;
    (void)displayCount;
    return true;
}

bool CSwitcherTables::HasLargeVideoWall() const
{
    // A 2 x 2 wall with 4 displays is not large yet; a 3 x 2 wall with 6 is.
    for (const auto& w : m_switcher.VideoWalls)
        if (w && DisplayCount(*w) > 4)
            return true;
    return false;
}

bool CSwitcherTables::HasOutputOfFamily1() const
{
    for (const auto& e : m_switcher.Outputs)
        if (e && e->dtype == 1)
            return true;
    return false;
}

bool CSwitcherTables::HasUnitOfFamily2() const
{
    // Both tables are searched, unlike HasOutputOfFamily1, which looks at outputs alone.
    for (const auto* table : {&m_switcher.Inputs, &m_switcher.Outputs})
        for (const auto& e : *table)
            if (e && e->dtype == 2)
                return true;
    return false;
}
