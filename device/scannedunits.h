// Scanned AV-over-IP units and queued AV-over-IP commands: the frame keeps
// fixed tables of these (1024 encoders, 1024 decoders, 512 commands), filled by
// the scan-reply parser and saved in the scan file.
#pragma once

#include <cstddef>
#include <memory>

#include "common/strutil.h"
#include "platform/cstring.h"
#include "platform/types.h"

// Fields shared by the encoder and decoder records, in their order.
struct ScannedUnitCommon {
    CString Name;        // "name"
    CString IpSet;       // "ip_set": address last sent to the unit
    CString IpScan;      // "ip_scan"
    CString IpAddr;      // "ip_addr": reported address, compared with IsSameIp
    CString IpMask;      // "ip_mask"
    CString IpGateway;   // "ip_gateway"
    CString MacAddr;     // "mac_addr"
    CString VersionFw;   // "version_fw"
    CString VersionEc;   // "version_ec"
    int IpPort = 9001;   // "ip_port"
    int Hdcp = 0;        // "hdcp"
    int Dhcp = 0;        // "dhcp"
    int Id = 0;          // "id": group ID
    int UartBr = 0;      // "uart_br"
    int LanSt = 0;       // "lan_st"
    int VLock = 0;       // "v_lock"
    int Error = 0;       // "error"
    HTREEITEM TreeItem = nullptr;  // item in the transmitter or receiver tree
    int Spare1 = -1;
    int Spare2 = -1;
    int Index = -1;      // "index"
    int RdFlag = 0;      // "rd_flag": 1 MAC pending, 2 group ID pending, 3 found
};

// Values last reported by or written to a unit; the panels compare against them.
struct ScannedUnitReported {
    CString RepName;
    CString RepIpAddr;
    CString RepIpMask;
    CString RepIpGateway;
    CString RepMacAddr;
    int RepDhcp = 0;
    int RepId = 0;
    int SettingsRead = 0;  // 1 once the settings were asked for after selection
};

struct ScannedTxRecord : ScannedUnitCommon {
    int FileFlag = 0;     // "file_flag"
    int ConnFlag = 0;     // "conn_flag"; -12 when selected
    BYTE Reserved[16] = {};
    int FhdBitrate = 15000;  // "fhd_bitrate"
    int HdBitrate = 12000;   // "hd_bitrate"
    int SdBitrate = 4000;    // "sd_bitrate"
    int VidOutMd = 0;        // "vid_out_md"
    int ScaleFhd = 0;        // "scale_fhd"
    int ScaleHd = 1;         // "scale_hd"
    ScannedUnitReported Reported;

    // Puts a slot back to a fresh unit (the scan code resets single slots).
    void Reset() { *this = ScannedTxRecord(); }
};

struct ScannedRxRecord : ScannedUnitCommon {
    BYTE Reserved[16] = {};
    int FileFlag = 0;     // "file_flag"
    int ConnFlag = 0;     // "conn_flag"; -12 when selected
    int ScreenMode = 1;   // "screen_mode"
    int DisplayMode = 0;  // "display_mode"
    CString TxDeviceId;   // "tx_device_id": address of the encoder shown
    ScannedUnitReported Reported;

    void Reset() { *this = ScannedRxRecord(); }
};

constexpr int MAX_SCANNED_TX = 1024;
constexpr int MAX_SCANNED_RX = 1024;

// A fixed table of N records (indexed like an array of N) whose slots are made
// at the first access: a run that never scans nor reads a scan file does not
// build and touch the 2 x 1024 records at start-up. UI thread only.
template <class Record, size_t N>
class ScannedRecordTable {
public:
    ScannedRecordTable() = default;
    ScannedRecordTable(const ScannedRecordTable&) = delete;
    ScannedRecordTable& operator=(const ScannedRecordTable&) = delete;

    static constexpr size_t size() { return N; }
    Record& operator[](size_t i) { return Slots()[i]; }
    const Record& operator[](size_t i) const { return Slots()[i]; }
    Record* begin() { return Slots(); }
    Record* end() { return Slots() + N; }
    const Record* begin() const { return Slots(); }
    const Record* end() const { return Slots() + N; }
    // Whether the slots were made (for tests of the start-up path).
    bool IsMade() const { return m_slots != nullptr; }
    // The two tables' records change places (no record is copied).
    void Swap(ScannedRecordTable& other) { m_slots.swap(other.m_slots); }
    // Takes over N slots made elsewhere (a read on another thread fills
    // them), when its own were not made yet; false, `made` kept, otherwise.
    bool TakeSlots(std::unique_ptr<Record[]>& made)
    {
        if (m_slots || !made)
            return false;
        m_slots = std::move(made);
        return true;
    }

private:
    Record* Slots() const
    {
        if (!m_slots)
            m_slots = std::make_unique<Record[]>(N);
        return m_slots.get();
    }
    mutable std::unique_ptr<Record[]> m_slots;
};

using ScannedTxTable = ScannedRecordTable<ScannedTxRecord, MAX_SCANNED_TX>;
using ScannedRxTable = ScannedRecordTable<ScannedRxRecord, MAX_SCANNED_RX>;

class CSDevice;

// A unit whose rows in the panes may need a refresh: a record of the encoder
// or decoder table, by its index, or a listed device.
struct ScannedUnitRef {
    enum Kind { TxRecord, RxRecord, Device };
    Kind kind = Device;
    int index = -1;
    CSDevice* device = nullptr;

    static ScannedUnitRef Tx(int index) { return {TxRecord, index, nullptr}; }
    static ScannedUnitRef Rx(int index) { return {RxRecord, index, nullptr}; }
    static ScannedUnitRef Of(CSDevice* device) { return {Device, -1, device}; }
    bool operator==(const ScannedUnitRef& other) const
    {
        return kind == other.kind && index == other.index && device == other.device;
    }
};

// One queued AV-over-IP command.
struct IpCommandRequest {
    CString Address;
    int Opcode = 0;
    CString Arg1;
    CString Arg2;
    CString Arg3;

    // Copies all five fields; a null source copies nothing.
    void CopyFrom(const IpCommandRequest* other)
    {
        if (!other || other == this)
            return;
        Address = other->Address;
        Opcode = other->Opcode;
        Arg1 = other->Arg1;
        Arg2 = other->Arg2;
        Arg3 = other->Arg3;
    }
    // True when the other request is not null and every field is equal, texts
    // compared exactly.
    bool Equals(const IpCommandRequest* other) const
    {
        return other && Opcode == other->Opcode && CompareExact(Address, other->Address) &&
               CompareExact(Arg1, other->Arg1) && CompareExact(Arg2, other->Arg2) && CompareExact(Arg3, other->Arg3);
    }
};

constexpr int IP_COMMAND_RING_SIZE = 512;
