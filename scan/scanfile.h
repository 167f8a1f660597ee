// The scan file Scans/Scan_<address>.js: the result of the last scan of one
// network (the scanned-unit tables, the devices, the switchers' video-wall
// marks and the selection), so that the next start shows the same units
// without scanning. Narrow JSON; texts from 128 up are written as \u escapes.
//
// A file that cannot be read, is not JSON or is not an object changes nothing;
// one that is read replaces the whole scan state, and what it holds is bounded
// by the tables (1024 records each) and a device limit. Records that are no
// record, or whose address is no address, are left out (never kept blank). A
// file the read did not take whole (members of the wrong kind or that nothing
// reads, records left out or not written back, more records than a table
// takes, more devices than the limit, too large, not JSON) says what in the
// log, and the first save over it keeps the original beside it as
// "<name>.<UTC yyyymmdd-hhmmss>[-n].bak" (never over an older copy); when that
// copy cannot be made the file is not rewritten.
// Nothing writes the scan file while it is being read: the selection the read
// restores asks for a save, which would replace the original before it is
// known to be held only in part.
#pragma once

#include <cstddef>
#include <ctime>
#include <future>
#include <memory>
#include <string>
#include <vector>
#include "device/neighbours/devicesessionroles.h"

#include "shell/loglines.h"
#include "platform/cstring.h"
#include "platform/timers.h"
#include "scan/scansessionroles.h"
#include "scan/scanpartcalls.h"

namespace Json {
class Value;
}
class CScanContext;
class CScanHost;
class CScanUnits;
class CSDevice;
class CDeviceSelection;
class CSingleConnection;

// The moment in UTC as a long date and a 24-hour time
// ("Friday, March 1, 2024, 14:05:09"), as scan files and reports date themselves.
std::string FormatScanDate(std::time_t when);

// "Scan_" + the address as "%03d.%03d.%03d.%03d" + ".js".
CString ScanFileNameFor(const CString& networkAddress);

class CScanFile final : public CScanFileCalls, public CScanFileOwner {
public:
    // A read resets through the single connections, then rebuilds the
    // selectable list and restores the selection through the other parts.
    CScanFile(CScanContext& context, CScanHost& host, const CScanSessionRoles& roles, CLogLines& log, CScanUnits& units, platform::TimerHost& timers,
              CDeviceSelection& selection,
              CSingleConnection& singleConn, CNetworkScanCalls& netScan);
    ~CScanFile() override;
    CScanFile(const CScanFile&) = delete;
    CScanFile& operator=(const CScanFile&) = delete;

    // The Scans folder, ending in "/". The writer creates it when it is missing.
    void SetScansFolder(const CString& folder) { m_strFolder = folder; }
    const CString& GetScansFolder() const { return m_strFolder; }

    // Writes the file of that name in the Scans folder; nothing when no unit
    // and no device is known (an older file stays). A failed write is logged.
    // A file that was read only in part is first kept beside it (see above).
    void SaveScanFile(const CString& name);
    void SaveScanFileForDevice() override;
    // Reads the file once at start-up (falling back to the files of the second
    // and third local adapters); reports through the status log. True when
    // the device lists and tables were replaced (read, or emptied after a
    // damaged file); false when no file could be read and nothing changed.
    // After a read that replaced them the caller rebuilds the Devices tree:
    // the read itself leaves it empty.
    bool LoadScanFile(const CString& name);
    // Starts reading and parsing the file of that name in the Scans folder on
    // a worker thread, while the caller goes on with its own start; the next
    // LoadScanFile of the same file takes what it found (and says what the
    // read says), any other waits for it and drops it.
    void PrefetchScanFile(const CString& name);

    int IndexOfEncoder(const CSDevice* device) const;
    int IndexOfDecoder(const CSDevice* device) const;

    // The document SaveScanFile writes (the date left out when `withDate` is false).
    std::string BuildScanDocument(bool withDate = true);

    static constexpr std::size_t MAX_FILE_BYTES = 64u << 20;
    static constexpr unsigned MAX_DEVICES = 4096;

private:
    void CopyVideoWallMarks();
    struct ReadCheck;
    template <class Record, size_t N>
    struct TakenRecords;
    struct TablesRead;
    // The scanned-unit tables of a parsed document, read apart from the rest
    // (on the thread that parsed it, when read ahead); none when the document
    // holds no "Devices", which is no scan state.
    static std::unique_ptr<TablesRead> ReadTables(const Json::Value& root, const CString& name);
    // The document and its tables read at once where the file is written
    // as the program writes it: the tables straight from their text, the
    // rest parsed, so that their thousands of records are never a parsed
    // document (`root` gets the rest, with the tables' places empty). Null,
    // root untouched, for any other file, which the JSON read takes whole.
    static std::unique_ptr<TablesRead> ReadPlainTables(const std::string& text, const CString& name,
                                                       Json::Value& root);
    // The file's text parsed into `root` (false: it is no JSON object), with
    // `tables` read at once where ReadPlainTables takes them (else null: the
    // caller reads them from root with ReadTables).
    static bool ParseDocument(const std::string& text, const CString& name, Json::Value& root,
                              Json::Value& emptied, std::unique_ptr<TablesRead>& tables);
    // `tables` (read from this root) gives the tables and what their read
    // found; `check` gets what the read did not take.
    bool ReadScanState(const Json::Value& root, TablesRead* tables, ReadCheck& check);
    // Copies the file that was read only in part before it is replaced; false when that fails.
    bool KeepPartlyReadFile(const CString& path, const CString& name);
    void RestoreSelection(const CString& savedIp);
    // The unit selected inside the selected controller (a scanned encoder or
    // decoder record, or an AV-over-IP unit of the lists): its address, empty
    // when none is.
    CString SelectedUnitAddress() const;
    // After the controller was restored: the unit of that address is
    // selected as a click on its row selects it; nothing for no such unit.
    void RestoreSelectedUnit(const CString& unitIp);
    // The saved selection is at a scanned encoder or decoder: RestoreSelection
    // selects the scanned switcher (switcher 0) first of all.
    bool SelectionIsScannedUnit(const CString& savedIp) const;
    void Select(CSDevice* switcher);
    void OpenGui(CSDevice* device);

    CScanContext& m_ctx;
    CScanHost& m_host;
    CScanSessionRoles m_roles;
    CLogLines& m_log;
    CScanUnits& m_units;
    platform::TimerHost& m_timers;
    CDeviceSelection& m_selection;
    CSingleConnection& m_singleConn;
    CNetworkScanCalls& m_netScan;
    CString m_strFolder;
    struct Prefetch;
    std::unique_ptr<Prefetch> m_pPrefetch;  // PrefetchScanFile's read, until LoadScanFile takes it
    // Frees a parsed document, with what its parse left to be freed with it:
    // that of a file of `textBytes` from DISPOSED_ASIDE_BYTES up on a worker
    // thread, a smaller one at once.
    static constexpr size_t DISPOSED_ASIDE_BYTES = 64u << 10;
    void DisposeDocument(Json::Value&& root, Json::Value&& emptied, size_t textBytes);
    std::future<void> m_disposal;
    CString m_strPartlyRead;  // path of the file last read not whole, until it is kept
    bool m_bReading = false;  // LoadScanFile is running: saves are left out
};
