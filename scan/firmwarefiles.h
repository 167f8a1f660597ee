// The frame's firmware table and the TFTP upload of video firmware.
//
// The table has 25 firmware keys (a model's main or video firmware, per
// hardware variant where the model has one), each with a downloaded slot and
// a from-file slot; a per-key flag says which one the look-ups return. The
// last source chosen wins: a file load sets the flag, a download request
// clears it. A key is downloaded at most once per run. Slots are never
// emptied, only replaced, and a failed download or file read leaves the slot
// as it was.
//
// Downloads come from the download server of the settings ([Project]
// "download_server" in ZVMS_Pro.ini) under fixed paths. A download runs on a
// worker thread; the caller waits for it through the UI-thread wait, so the
// window keeps running and shows its progress with Cancel. Images are data:
// they are kept and sent to units, never run.
//
// The class is also the firmware TFTP session's owner: it starts the upload
// (timer key 4 through the session's countdown times its start delay, then the
// session's worker thread sends the image), turns the upload's codes into
// texts in the unit's loading dialog and ends the upload. The session calls it
// on the UI thread only.
//
// Part of the scan session (scan/scansession.h), over the frame's table and
// TFTP session. UI thread only.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>
#include "device/neighbours/devicesessionroles.h"

#include "shell/loglines.h"
#include "comm/tftp.h"
#include "device/firmwarerecord.h"
#include "platform/cstring.h"
#include "platform/types.h"

class CSDevice;
struct stat;
class CScanContext;
class CScanHost;
class CWaitCountdown;
class CAvoipReplyParser;

// The download server setting: "host", "host:port" or "http(s)://host[:port]".
constexpr const char16_t* FIRMWARE_SERVER_SECTION = u"Project";
constexpr const char16_t* FIRMWARE_SERVER_KEY = u"download_server";

constexpr const char16_t* FIRMWARE_AGENT = u"WebGrab demo";
constexpr const char16_t* FIRMWARE_DOWNLOAD_TEXT = u"Downloading firmware...";
constexpr DWORD FIRMWARE_PACKAGE_CAPACITY = 16777216;   // 16 MiB
constexpr DWORD VIDEO_IMAGE_CAPACITY = 33554432;        // 32 MiB
// A longer descriptor is cut to its first 1023 bytes; one beyond this fails.
constexpr DWORD VIDEO_DESCRIPTOR_FETCH_CAPACITY = 65536;

// One firmware key: a row of the table.
struct FirmwareKey {
    int kind;      // row of FirmwareKindTable
    int typeCode;  // DeviceModelTable row
    int variant;   // 0 or 1 ("-II" hardware); -1 for models without variants
    bool video;
    const char* path;  // on the download server
    // Model names accepted in a downloaded package and in a chosen file
    // (exact, case-sensitive; null ends the list). Empty for video keys.
    const char* downloadedNames[2];
    const char* fileNames[2];
};

extern const FirmwareKey FirmwareKeys[FIRMWARE_KIND_COUNT];
// The keypad of type code 28 takes this file when asked for keypad version 2.
constexpr const char* KEYPAD_V2_PATH = "/downloads/ZV-JB8/ZVJB8-2.zvf";

// The key of a type code's main or video firmware (variant 1 picks "-II" for
// 37 to 40); null for a type code without one.
const FirmwareKey* FindFirmwareKey(int typeCode, int variant, bool video);
bool IsAcceptedFirmwareName(const char* const (&names)[2], const CString& model);

// The setting as "scheme://host[:port]": no scheme means "http://"; only http
// and https; the host is a name of letters, digits, '-' and '.', a dotted
// IPv4 (rewritten without leading zeros, which would read as octal) or a
// bracketed IPv6; a trailing "/" is dropped. False for anything else (a path,
// a query, a user name, blanks inside).
bool ParseDownloadServer(const CString& setting, std::string* base);
// base + path with every segment percent-encoded outside [A-Za-z0-9-._~], so
// no name can reach the host, the query or a parent folder. False when the
// path is not absolute or has an empty, "." or ".." segment.
bool BuildDownloadUrl(const std::string& base, std::string_view path, std::string* url);

// What ShowFirmwareLoadResult puts into the loading dialog for a code.
struct FirmwareLoadResult {
    int success = 0;    // the dialog's result flag
    CString text;       // its status text
    int progress = -1;  // its progress; -1 leaves it as it was
};
FirmwareLoadResult FirmwareLoadResultFor(int code);

// What the table and the upload ask of the main frame. Every default is
// harmless (nothing shown, nothing timed).
class CFirmwareFilesHost {
public:
    virtual ~CFirmwareFilesHost() = default;

    // Around a download, which holds the UI thread.
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;

};

// What the upload asks of the unit it loads: its serial/USB link and its
// single-device loading target (no window work here).
class CFirmwareFilesUnits {
public:
    virtual ~CFirmwareFilesUnits() = default;

    // True when the device's serial/USB watch thread is open.
    virtual bool HasOpenSerialLink(const CSDevice& device) const = 0;
    // The road of TFTP packets over the device's serial/USB link; null sends
    // them by UDP to the unit's address.
    virtual TftpRouteDevice* GetTftpRoute(CSDevice& device) = 0;

    // The device's single-device loading target (CSDevice::SingleLoadingDialog;
    // nothing when it has none).
    virtual void SetLoadingStatusText(CSDevice& device, const CString& text) = 0;
    virtual void SetLoadingProgress(CSDevice& device, int percent) = 0;
    // The target's result flag: 1 success, 0 failure.
    virtual void SetLoadingResult(CSDevice& device, int success) = 0;
    // The target's OnLoadingFinished.
    virtual void OnLoadingFinished(CSDevice& device) = 0;
};

class CFirmwareFiles final : public TftpOwner, public CFirmwareTableOwner {
public:
    CFirmwareFiles(FirmwareRecord (&slots)[FIRMWARE_SLOT_COUNT], bool (&fromFile)[FIRMWARE_KIND_COUNT],
                   TftpClient& session, const CScanContext& context, CLogLines& log, CFirmwareFilesHost& host,
                   CFirmwareFilesUnits& units,
                   CWaitCountdown& waits, CAvoipReplyParser& parser);
    // Stops and joins a running upload, which reads this object's copy of the image.
    ~CFirmwareFiles() override;
    CFirmwareFiles(const CFirmwareFiles&) = delete;
    CFirmwareFiles& operator=(const CFirmwareFiles&) = delete;

    // ---- settings --------------------------------------------------------------
    // Reads [Project] "download_server" of the settings file (empty when missing).
    void ReadSettings(const CString& settingsFile);
    void SetDownloadServer(const CString& setting) { m_strServer = setting; }
    const CString& GetDownloadServer() const { return m_strServer; }
    // The URL of a server path; false (and the reason in the log) when the
    // setting is missing or refused.
    bool MakeDownloadUrl(std::string_view path, std::string* url);

    // ---- the table ---------------------------------------------------------------
    // The main-firmware package of the key (keypad version 2 picks the second
    // keypad file for type code 28). Returns the key's downloaded slot, also
    // when it holds no image after a failed download; null for a type code
    // without a main key.
    FirmwareRecord* DownloadFirmwareDescriptor(int typeCode, int keypadVersion, int variant) override;
    // The video image and its .zvv descriptor of the key (37 to 42).
    FirmwareRecord* DownloadFirmwareImage(int typeCode, int variant) override;
    // A chosen package file into the key's from-file slot; null when the file
    // cannot be read or fails the checks.
    FirmwareRecord* LoadFirmwareFile(int typeCode, const CString& path, int variant) override;
    // A chosen video image and the .zvv text beside it (optional).
    FirmwareRecord* LoadVideoFile(int typeCode, const CString& path, int variant) override;
    // The slot in use for a main or video key (from-file slot when its flag is
    // set, out flag 1; else the downloaded one, 0). Does not check for an image.
    FirmwareRecord* FindFirmwareRecord(int typeCode, int* fromFile, int variant) override;
    FirmwareRecord* FindVideoFirmwareRecord(int typeCode, int* fromFile, int variant) override;

    // ---- TFTP upload -------------------------------------------------------------
    // Starts sending the image to the unit; the bytes are copied, so the slot
    // may change while they go. 0 when started; -1 without an image, while an
    // upload runs, or when the session cannot start.
    int SendFirmwareByTftp(const CString& hostAddress, const CString& remoteName, const BYTE* data, int size,
                           CSDevice* linkDevice) override;
    CSDevice* GetLinkDevice() const { return m_pLinkDevice; }

    // TftpOwner: what the firmware session calls.
    void StartFirmwareUploadTimer() override;
    void ShowFirmwareLoadResult(int code) override;
    void OnFirmwareUploadFinished() override;
    void RunWaitCountdown(int kind, int seconds, bool rescanUsb) override;

private:
    // The key of a chosen file, marked as taken from a file; null (with the
    // "not found" box when the file is missing) when it cannot be used.
    const FirmwareKey* ChosenFileKey(int typeCode, int variant, bool video, const CString& path, struct stat* st);
    FirmwareRecord& Slot(const FirmwareKey& key, bool fromFile);
    FirmwareRecord* InUse(const FirmwareKey* key, int* fromFile);
    // Fetches a server path (at most `capacity` bytes) on a worker thread,
    // waiting through the UI-thread wait; empty on any failure, whose reason
    // is logged.
    std::vector<BYTE> Fetch(std::string_view path, DWORD capacity);
    // The unit whose loading dialog shows the upload.
    CSDevice* LoadingUnit() const;
    void LogTimed(const CString& text);

    FirmwareRecord (&m_slots)[FIRMWARE_SLOT_COUNT];
    bool (&m_fromFile)[FIRMWARE_KIND_COUNT];
    TftpClient& m_session;
    const CScanContext& m_ctx;
    CLogLines& m_log;
    CFirmwareFilesHost& m_host;
    CFirmwareFilesUnits& m_units;
    // Key 4 times the upload's start and the restart countdown; the reply
    // table is emptied as an upload starts.
    CWaitCountdown& m_waits;
    CAvoipReplyParser& m_parser;
    CString m_strServer;
    CSDevice* m_pLinkDevice = nullptr;
    std::vector<BYTE> m_uploadImage;
};
