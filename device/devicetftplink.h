// TFTP packets over a unit's serial/USB link (the video firmware upload to a
// unit attached by USB): one packet out, one short answer back, read straight
// from the port's receive queue so that the answer never reaches the device's
// own intake. The upload runs on the TFTP session's worker thread; between
// BeginTftpOverSerial and EndTftpOverSerial the UI thread leaves the port and
// its queue to it. The device holds one (CSDevice::TftpLink()), which is the
// TFTP session's view of the device's link.
#pragma once

#include "comm/tftptransport.h"
#include "platform/types.h"

class CUnit;

class CDeviceTftpLink : public TftpRouteDevice {
public:
    explicit CDeviceTftpLink(CUnit& unit) : m_unit(unit) {}

    CDeviceTftpLink(const CDeviceTftpLink&) = delete;
    CDeviceTftpLink& operator=(const CDeviceTftpLink&) = delete;

    bool SendTftpPacket(const BYTE* packet, int length) override;
    int TakeTftpReply(BYTE* reply, int capacity) override;
    void CloseSerialNow() override;

    // Around a TFTP upload over the device's serial/USB link: meanwhile the
    // upload's worker alone writes to the port and reads its queue (the
    // link's TftpOverSerialActive is set between the two).
    void BeginTftpOverSerial();
    void EndTftpOverSerial();
    // One TFTP packet over the serial/USB link and its answer (at least 4
    // bytes, at most 32 kept in `reply`): 0, -1 without a link or reply buffer
    // or when the send fails, -3 when no answer came within waitMs. Blocks
    // the calling thread up to waitMs.
    int ExchangeTftpPacket(const BYTE* packet, int length, int waitMs, BYTE* reply);
private:
    CUnit& m_unit;
};
