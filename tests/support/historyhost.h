// A designer host that keeps the history entries the designer records, for
// a frame the entries name as their owner; every other call is noted.
#pragma once

#include <memory>
#include <string>
#include <vector>

#include "gui/arrange.h"
#include "gui/edithistory.h"

class KeepingHistoryHost final : public CDesignerHost {
public:
    explicit KeepingHistoryHost(CDeviceSessionRoles& owner) : m_owner(owner) {}

    bool IsEmulationMode() const override { return Note("emulation mode"), false; }
    CElement* GetSelectedElement() const override { return Note("selected element"), nullptr; }
    void SelectElement(CElement*) override { Note("select"); }
    int GetEditState() const override { return Note("edit state"), 0; }
    void SetEditState(int, bool) override { Note("set edit state"); }
    void ShowElementMenu(CGuiPoint) override { Note("element menu"); }
    // The entries own the copies they hold.
    void PushHistory(std::unique_ptr<EditHistoryEntry> entry) override { entries.push_back(std::move(entry)); }
    CDeviceSessionRoles* GetOwner() override { return &m_owner; }

    std::vector<std::unique_ptr<EditHistoryEntry>> entries;
    mutable std::vector<std::string> otherCalls;

private:
    void Note(const char* call) const { otherCalls.emplace_back(call); }
    CDeviceSessionRoles& m_owner;
};
