// The panels of an IP system's placeholders: an input (selection kind 16)
// or output (kind 17) entry of the project's IP-system switcher that no found
// unit is linked to. They edit the entry in the project only, name, MAC and
// IP (the group ID is shown), and send nothing to any unit. An accepted
// change marks the switcher's configuration as changed and rebuilds the IP
// System tree; a new MAC has the switcher take the entry's address data from
// the found unit with that MAC. The values are taken when their edit loses
// the focus; the pane's read and write commands do nothing here.
//
// The switcher owns the entries and may replace them (a switch file read, a
// rebuilt or emptied system) without telling the panel: before each use the
// panel finds its entry in the switcher's table again and forgets it when it
// is gone. What the frame does after a change (the tree rebuilt, the entry
// linked and another panel shown) runs once the edit's focus-out has
// returned, never inside it.
#pragma once

#include "ui/proppanel.h"
#include "ui/taskpanelroles.h"

class CDeviceSessionRoles;
struct IODeviceInfo;

class CTaskVirtualProperties : public CPropPanel, public CGroupIdOwner {
public:
    static constexpr int IDC_GROUP_ID = 1547;

    // The entry (owned by the switcher, null: none) and the frame that holds
    // the project; null frame: nothing is shown.
    void SetEntry(IODeviceInfo* entry, CDeviceSessionRoles* frame);
    // The entry shown, null once it left the switcher's table.
    IODeviceInfo* GetEntry();
    bool IsInput() const { return m_bInput; }

    CColorEdit* GetNameEdit() const { return m_pName; }
    CColorEdit* GetGroupIdEdit() const { return m_pGroupId; }
    CColorEdit* GetMacEdit() const { return m_pMac; }
    CColorEdit* GetIpEdit() const { return m_pIp; }

    // ---- the edits' notifications ----
    // Typing is only read: the values are taken on leaving the edit.
    void OnNameChanged() override {}
    void OnMacChanged() override {}
    void OnIpChanged() override {}
    void OnNameKillFocus() override;
    void OnMacKillFocus() override;
    void OnIpKillFocus() override;
    void OnGroupIdChanged() override;

    // The pane's commands: nothing for a placeholder.
    void OnReadSettings() override {}
    void OnUpdateChanged() override {}
    void OnRewriteAll() override {}

protected:
    CTaskVirtualProperties(TaskPanelOwner slot, bool input, const char16_t* caption);
    void BuildGroups() override;

private:
    enum class After { Rebuild, MarkAndRebuild, Assign };
    // Runs `what` for the entry once the current notification has returned.
    void AfterEdit(After what);
    void ShowEntry(const IODeviceInfo& entry);
    CSDevice* Switcher() const;

    bool m_bInput;
    const char16_t* m_caption;
    IODeviceInfo* m_pEntry = nullptr;  // not owned
    CDeviceSessionRoles* m_pFrame = nullptr;
    CColorEdit* m_pName = nullptr;
    CColorEdit* m_pGroupId = nullptr;
    CColorEdit* m_pMac = nullptr;
    CColorEdit* m_pIp = nullptr;
};

// An output (RX) entry, selection kind 17.
class CTaskVirtualRXProperties : public CTaskVirtualProperties {
public:
    CTaskVirtualRXProperties();
};

// An input (TX) entry, selection kind 16.
class CTaskVirtualTXProperties : public CTaskVirtualProperties {
public:
    CTaskVirtualTXProperties();
};
