// Scanned AV-over-IP units and queued AV-over-IP commands: the frame keeps
// fixed tables of these (1024 encoders, 1024 decoders, a ring of 512
// commands), filled by the scan-reply parser and saved in the scan file.
//
// Fields keep the order of the original records; member names match the
// frame's own declarations so either header can serve.
#pragma once

#include "platform/cstring.h"
#include "platform/types.h"

// Fields shared by the encoder and decoder records, in their order.
struct ScannedUnitCommon {
    CString Name;        // "name"
    CString IpSet;       // "ip_set": address last sent to the unit
    CString IpScan;      // "ip_scan": address the unit reported
    CString IpAddr;      // "ip_addr": the key by which commands and replies find the record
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
    HTREEITEM TreeItem = nullptr;  // found mark: the record's item in its tree
    int Spare1 = -1;
    int Spare2 = -1;
    int Index = -1;      // "index"
    int RdFlag = 0;      // "rd_flag": bit 1 MAC address owed, bit 2 group ID owed
};

// Values last read from a unit; the property panels compare against them.
struct ScannedUnitReported {
    CString RepName;
    CString RepIpAddr;
    CString RepIpMask;
    CString RepIpGateway;
    CString RepMacAddr;
    int RepDhcp = 0;
    int RepId = 0;
    int SettingsRead = 0;
};

struct ScannedTxRecord : ScannedUnitCommon {
    int FileFlag = 0;     // "file_flag": 3 MAC check pending, 1 MAC unchanged, 2 changed
    int ConnFlag = 0;     // "conn_flag": failure counter
    BYTE Reserved[16] = {};
    int FhdBitrate = 15000;  // "fhd_bitrate"
    int HdBitrate = 12000;   // "hd_bitrate"
    int SdBitrate = 4000;    // "sd_bitrate"
    int VidOutMd = 0;        // "vid_out_md"
    int ScaleFhd = 0;        // "scale_fhd"
    int ScaleHd = 1;         // "scale_hd"
    ScannedUnitReported Reported;

    void Reset() { *this = ScannedTxRecord(); }
};

struct ScannedRxRecord : ScannedUnitCommon {
    BYTE Reserved[16] = {};
    int FileFlag = 0;     // "file_flag"
    int ConnFlag = 0;     // "conn_flag"
    int ScreenMode = 1;   // "screen_mode"
    int DisplayMode = 0;  // "display_mode"
    CString TxDeviceId;   // "tx_device_id": address of the encoder shown
    ScannedUnitReported Reported;

    void Reset() { *this = ScannedRxRecord(); }
};

constexpr int MAX_SCANNED_TX = 1024;
constexpr int MAX_SCANNED_RX = 1024;

// One queued AV-over-IP command.
struct IpCommandRequest {
    CString Address;  // dotted IPv4 address of the unit
    int Opcode = 0;   // 1..271; 0 marks a cancelled entry
    CString Arg1;
    CString Arg2;
    CString Arg3;     // "TX" or "RX" where the opcode's meaning depends on the family

    // Copies all five fields; a null source copies nothing.
    void CopyFrom(const IpCommandRequest* other);
    // True when the other request is not null and every field is equal (texts
    // compared exactly).
    bool Equals(const IpCommandRequest* other) const;
};

constexpr int IP_COMMAND_RING_SIZE = 512;
