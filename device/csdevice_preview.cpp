// Preview pictures of a switcher's sources. A medical or courtroom switcher
// (SpecControl 1 or 2) asks one encoder itself, over the session's TCP link,
// to make a still picture and hands the address the encoder announces to the
// frame's preview capture, which fetches it by TFTP; any other switcher has
// the controller link of the unit it hangs under ask.
#include <algorithm>
#include <string>

#include "common/addresshelpers.h"
#include "common/strutil.h"
#include "comm/mc_controller.h"
#include "device/csdevice.h"
#include "device/csdeviceneighbours.h"

namespace {

constexpr int MODE_MEDICAL = 1;
constexpr int MODE_COURTROOM = 2;
constexpr int COURTROOM_PREVIEW_INPUTS = 4;
constexpr int REPLY_POLLS = 20;
constexpr int REPLY_POLL_MS = 50;
constexpr int REPLY_TAIL = 80;
constexpr int KIND_NX370_PREVIEW = 41;
constexpr int KIND_PREVIEW = 37;

constexpr const char16_t* REPLY_OPEN = u"<user>";
constexpr const char16_t* REPLY_CLOSE = u"</user>";
constexpr const char16_t* ANNOUNCEMENT = u"ASPEED preview image is being generated at:";

// A direct request runs the event loop while it waits; the preview timer
// must not start a second one on the borrowed link meanwhile.
bool g_directRequestBusy = false;

bool IsNx370Unit(int type)
{
    return type == 41 || type == 42;
}

// The encoder's answer from the session's receive ring: the payload between
// "<user>" and "</user>", empty when the frame has no "<user>"; what came
// when the answer never closed within the polls.
CString CollectPreviewReply(CDeviceSessionRoles& roles)
{
    CString reply;
    const int closeLength = CString(REPLY_CLOSE).GetLength();
    for (int i = 0; i < REPLY_POLLS; ++i) {
        DeviceUi().Wait(REPLY_POLL_MS);
        BYTE b = 0;
        for (int n = roles.Link().GetTcpRxCount(); n > 0 && roles.Link().ReadTcpRxByte(b); --n)
            reply += static_cast<char16_t>(b);
        if (!ContainsText(reply.Right(closeLength), REPLY_CLOSE))
            continue;
        const CString tail = reply.Right(REPLY_TAIL);
        const int open = tail.Find(REPLY_OPEN);
        if (open < 0)
            return CString();
        const int from = open + CString(REPLY_OPEN).GetLength();
        return tail.Mid(from, tail.GetLength() - closeLength - from);
    }
    return reply;
}

// The preview cursor one further over `count` inputs, back to 0 past the end.
int AdvanceCursor(int cursor, int count)
{
    const int next = cursor + 1;
    return next < 0 || next >= count ? 0 : next;
}

}  // namespace

const IODeviceInfo* CSDevice::PreviewEntry() const
{
    const int at = PreviewSource;
    return at >= 0 && at < static_cast<int>(Inputs.size()) ? Inputs[static_cast<size_t>(at)].get() : nullptr;
}

int CSDevice::NextPreviewSource()
{
    // With fewer than four inputs a courtroom switcher wraps at its last one.
    int count = std::max(NumInputs, 0);
    if (SpecControl == MODE_COURTROOM)
        count = std::min(count, COURTROOM_PREVIEW_INPUTS);
    PreviewSource = AdvanceCursor(PreviewSource, count);
    const IODeviceInfo* entry = PreviewEntry();
    return entry ? entry->SysID : 0;
}

int CSDevice::GetPreviewSource() const
{
    return Inputs.empty() ? -1 : PreviewSource;
}

int CSDevice::RequestPreviewImage()
{
    if (Inputs.empty() || !Owner)
        return 0;
    CDeviceSessionRoles& roles = *Owner;

    if (SpecControl != MODE_MEDICAL && SpecControl != MODE_COURTROOM) {
        if (!HostDevice)
            return 0;
        PreviewSource = AdvanceCursor(PreviewSource, std::max(NumInputs, 0));
        const IODeviceInfo* entry = PreviewEntry();
        const int kind = IsNx370Unit(HostDevice->Record().DeviceType) ? KIND_NX370_PREVIEW : KIND_PREVIEW;
        return HostDevice->Device().QueuePreview(kind, entry ? entry->SysID : 0);
    }

    if (g_directRequestBusy)
        return 0;
    const IODeviceInfo* entry = PreviewEntry();
    if (!entry)
        return 0;
    const CSDeviceRecord* unit = nullptr;
    for (const auto& list : {roles.Devices().GetEncoderUnits(), roles.Devices().GetDecoderUnits()}) {
        auto found = std::find_if(list.begin(), list.end(),
                                  [&](const CUnit* d) { return d && IsSameIp(d->Record().MainIPAddress, entry->IP); });
        if (found != list.end()) {
            unit = &(*found)->Record();
            break;
        }
    }
    if (!unit)
        return 0;
    g_directRequestBusy = true;
    const int unitId = entry->SysID;
    const int unitType = unit->DeviceType;
    const CString unitIp = unit->MainIPAddress;

    Link().DisconnectTcp();
    roles.Link().ConnectTcp(FormatIpPlain(entry->IP), u"23");
    const std::string request = ToStdString(CString::Formatted(u"SPCE%04dPRV\r", unitId));
    roles.Link().SendTcp(reinterpret_cast<const BYTE*>(request.data()), static_cast<int>(request.size()));
    roles.Link().HoldTcpRxRing(true);
    const CString reply = CollectPreviewReply(roles);
    roles.Link().HoldTcpRxRing(false);

    int result = 0;
    if (reply.IsEmpty()) {
        roles.Previews().ReleasePreviewSessions(unitId);
    } else {
        result = unitId;
        const int announced = reply.Find(ANNOUNCEMENT);
        const CString address =
            announced < 0 ? CString() : FormatIpPlain(reply.Mid(announced + CString(ANNOUNCEMENT).GetLength()));
        // The picture is fetched only from the unit that was asked: an
        // address in its answer that is not the unit's own is not followed.
        if (announced < 0 || address == u"0.0.0.0" || !IsSameIp(address, unitIp))
            roles.Previews().ReleasePreviewSessions(unitId);
        else
            roles.Previews().FindPreviewSession(address, unitId, unitType);
    }

    // The selection of now: the wait ran the event loop, which may have
    // changed it.
    Link().DisconnectTcp();
    if (CUnit* selected = roles.Devices().GetSelectedDevice())
        selected->Link().ConnectTcp();
    g_directRequestBusy = false;
    return result;
}

int CSDevice::QueuePreview(int kind, int unitId)
{
    if (SerialThread)
        return 0;
    if (Controller)
        Controller->QueuePreviewCommand(kind, unitId);
    return unitId;
}
