// The AV-over-IP systems of the switchers folder and of the switcher list:
// the folder's listing and the systems found in it, opening a listed system
// as the current one (switcher list entry 3), saving it with its advanced
// configuration file, the systems the building commands make, the IP System
// tree, the switcher globals and the sequence numbers. Window-free: what the
// user is shown and the panes it touches go through CSystemFilesHost. UI
// thread only.
//
// System names come from folder listings and from the user. A name is only
// opened when the last listing holds it, and only ever as one plain file name
// inside the switchers folder (device/switchfile.h).
#pragma once

#include <memory>
#include <vector>

#include "device/advancedconfigfile.h"
#include "platform/cstring.h"
#include "platform/types.h"
#include "scan/scansessionroles.h"
#include "scan/setupowners.h"

class CDeviceSessionRoles;
class CDeviceTreeSink;
class CScanSession;
class CSDevice;

// The three standing switchers (type codes 45, 43, 44): positions 0..2 of the
// switcher list, kept by CSystemFiles::SyncSwitcherGlobals.
extern CSDevice* g_pSwitcherGeneric;
extern CSDevice* g_pSwitcherNX470;
extern CSDevice* g_pSwitcherNX5700;

// What the system lists ask of the window side.
class CSystemFilesHost {
public:
    virtual ~CSystemFilesHost() = default;
    // The owner every system read or made is given.
    virtual CDeviceSessionRoles* SystemDeviceOwner() = 0;
    virtual void BeginWaitCursor() = 0;
    virtual void EndWaitCursor() = 0;
    // Before the user systems go: the properties pane shows nothing.
    virtual void ClearObjectProperties() = 0;
    // One of the user systems that went was the current controller: its GUI goes.
    virtual void UnloadControllerGui() = 0;
    // After the user systems went: the I/O link mode is off.
    virtual void ResetIoLinkMode() = 0;
    // A name given for a switch file that is no plain file name with an extension.
    virtual void ShowBadSwitchFileName(const CString& name) = 0;
    // An advanced configuration file refused, with a bad name or not written
    // (`folder` + `fileName` is the file).
    virtual void ShowAscWriteResult(const AscWriteResult& result, const CString& folder, const CString& fileName) = 0;
};

class CSystemFiles : public CSystemDialogOwner, public CSwitchFileLists {
public:
    // Entries 0..2 of the switcher list are the standing switchers; 3 is the
    // current system.
    static constexpr size_t STANDING_SWITCHERS = 3;

    CSystemFiles(CScanSession& session, CSystemFilesHost& host) : m_session(session), m_host(host) {}

    // ---- the switchers folder ----
    // The folder's sub-folders and files of the last listing go to
    // m_arrFolderFiles and m_arrSwitchFiles, the systems found in it to
    // m_arrSystems ("(4K) " + name for a ".zsw"/".ZSW", name for a ".swt"/".SWT").
    // Fills both lists from the folder; false (both kept) when it cannot be read.
    bool ListFolderFiles(const CString& folder);
    // Rebuilds m_arrSystems from the switchers folder; true when it names any.
    bool LoadSwitchFiles() override;
    // The file in the switchers folder of a system name (one plain file name):
    // the listed ".swt"/".SWT" (".zsw"/".ZSW" after the "(4K) " prefix) file
    // of that name, matched without regard to case; empty when none is listed.
    CString ListedSystemFile(const CString& displayName) const;
    // True for a listed system's file name: a name before ".swt" or ".SWT"
    // (the 4K line: ".zsw" or ".ZSW").
    static bool IsSystemFileName(const CString& file, bool fourK);

    // ---- the user systems (switcher list entries from 3 on) ----
    // Reads the system's listed file and, once it was read, puts the system in
    // place of the user systems as entry 3; true when it was read. A name
    // without a listed file or a file that cannot be read changes nothing; an
    // empty name only removes the user systems.
    bool LoadSwitchFile(const CString& displayName);
    // Empties the properties pane, deletes the switcher list entries from 3
    // on and turns the link mode off.
    void RemoveUserSystems();
    // Writes the current system's switch file (under `fileName` when given,
    // which also renames the system) and, when that worked, its advanced
    // configuration file; true when the switch file was written.
    bool SaveSystemAsc(const CString& fileName);
    // The advanced switcher configuration file of a 4K switcher in the
    // switchers folder; a refusal or a failed write is shown.
    void WriteAscFile(CSDevice* switcher, const CString& fileName, bool relink);
    // What every building command does once its system is made (with its
    // model name): the duplicate report when asked for, the switch file, the
    // user's systems replaced by the new one, which is listed and becomes the
    // controller. Returns its listed name.
    CString InstallSystem(std::unique_ptr<CSDevice> system, int family, bool checkDuplicates);
    // A switcher of type code 43 or 44 filled from the found units by
    // ascending system ID, with its advanced configuration file written;
    // owned by the caller, not added to the switcher list. Null when either
    // unit list is empty.
    std::unique_ptr<CSDevice> BuildSwitcherFromUnits(int typeCode, int inputs, int outputs, const CString& name);
    // The three switcher globals follow positions 0..2 of the switcher list.
    void SyncSwitcherGlobals() override;

    // ---- the IP System pane's data ----
    // The IP System tree: nothing while the switcher list has no user system
    // (fewer than four entries); otherwise the root "IP Matrix System
    // Configuration" with every switcher from entry 3 on under it. Returns the root.
    HTREEITEM BuildIpSystemTree(CDeviceTreeSink* tree, int showAddresses, HTREEITEM parent);
    // Command 32930: the 4K switcher, when it is the current controller,
    // sends the layout of each of its video walls and mosaics.
    void ApplyVideoWallLayouts();

    // ---- what the system dialogs ask (scan/setupowners.h) ----
    bool IsNameListed(const CString& name) override;
    std::vector<CString> GetSystemNames() override { return m_arrSystems; }
    bool GetSwitcherIoCounts(int source, int family, int& inputs, int& outputs, int* videoWalls) override;

    // ---- sequence numbers ----
    // The next sequence number (1..99, then 1 again); nothing takes one yet.
    int TakeSequenceNumber();
    void ClearSequenceNumber() { m_nSeqCurrent = 0; }

    std::vector<CString> m_arrFolderFiles;
    std::vector<CString> m_arrSwitchFiles;
    std::vector<CString> m_arrSystems;
    int m_nSeqCurrent = 0;
    int m_nSeqNext = 1;

private:
    CScanSession& m_session;
    CSystemFilesHost& m_host;
};
