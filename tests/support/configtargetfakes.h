// A configuration tool or editor and a unit record that write what the
// unit's configuration steps ask of them into one ordered event list.
#pragma once

#include <string>
#include <vector>

#include "comm/configchecktargets.h"
#include "configtargethost.h"
#include "device/csdevice.h"
#include "tests/support/scriptedconfiguration.h"

// Serves as the tool (set as ConfigWizard) and as the editor (ConfigEditor).
class FakeConfigTarget : public ConfigTargetHost {
public:
    // Keeps a pointer to the caller's vector, which must outlive this object. Give the same vector
    // to a ConfigUnit and the events of both land in one list in the order they happened.
    explicit FakeConfigTarget(std::vector<std::string>& sink) : events(&sink) {}

    void SetRunningFlag(int) override {}
    void SetStatusText(const CString& text) override { Add("status " + text.ToUtf8()); }
    void UpdateProgress(int step) override { Add("progress " + std::to_string(step)); }
    // The reason is dropped here, while the base class records it after the word.
    void OnProcedureTerminated(const CString&) override { Add("terminated"); }
    void ClearPendingUnits() override { Add("clear"); }
    void RunProcedureStep() override { Add("step"); }
    void SetUnitResult(int result) override { Add("result " + std::to_string(result)); }
    int GetFamily() const override { return family; }
    int GetInputCount() const override { return inputCount; }
    int GetOutputCount() const override { return outputCount; }
    // The procedure row and the current row share one field, so a test sets `inputRow` once for
    // both questions; `outputRow` works the same way.
    int GetProcedureInputRow() const override { return inputRow; }
    int GetProcedureOutputRow() const override { return outputRow; }
    int GetCurrentInputRow() const override { return inputRow; }
    int GetCurrentOutputRow() const override { return outputRow; }
    // Answers without adding an event, so the lookup leaves no trace in the list.
    int FindUnitWithMac(const CString&) override { return unitWithMac; }
    int FindEarlierUnitWithMac(const CString&) const override { return earlierMac; }
    void ApplyPlannedSettings(CSDevice*) const override { Add("apply"); }
    int GetUpdateAllFirmware(bool decoders) const override { return updateAll[decoders ? 1 : 0]; }
    void SetUpdateAllFirmware(bool decoders, int answer) override
    {
        // The answer is stored as well as recorded, so a later GetUpdateAllFirmware returns it:
        // (true, 2) sets updateAll[1] to 2 and adds "update-all dec 2".
        updateAll[decoders ? 1 : 0] = answer;
        Add(std::string("update-all ") + (decoders ? "dec " : "enc ") + std::to_string(answer));
    }
    void ForgetCurrentUnit() override { Add("forget"); }
    void OnUnitConnectedForAdd(int type, int result) override
    {
        Add("added " + std::to_string(type) + " " + std::to_string(result));
    }
    void OnUnitRemoved(int type, int result) override
    {
        Add("removed " + std::to_string(type) + " " + std::to_string(result));
    }

    // This and other fields below hide base fields of the same name. The getters overridden here
    // read these, so a value set through a ConfigTargetHost reference does not reach them.
    int family = 1;
    int inputCount = 4;
    int outputCount = 4;
    int inputRow = 0;
    int outputRow = -1;
    int unitWithMac = 0;  // FindUnitWithMac: the tool's earlier unit, the editor's other row
    int earlierMac = 0;
    int updateAll[2] = {0, 0};

private:
    // Const because ApplyPlannedSettings is const and records too; only the pointer is const here,
    // not the vector.
    void Add(const std::string& e) const { events->push_back(e); }
    std::vector<std::string>* events;
};

// A unit whose link closes and reconnections are recorded instead of run.
// A reconnection of the tool arms `armOnReconnect` ticks, as the connect
// step does.
class ConfigUnit : public CSDevice {
public:
    explicit ConfigUnit(std::vector<std::string>& sink) : events(&sink)
    {
        SetConfiguration(std::make_unique<ScriptedConfiguration<ConfigUnit>>(*this));
        SetLink(std::make_unique<ClosingLink>(*this, sink));
    }
    struct ClosingLink : CDeviceLink {
        ClosingLink(ConfigUnit& d, std::vector<std::string>& sink) : CDeviceLink(d), events(&sink) {}
        // Only records the call; the base link's own closing is not run.
        void CloseConnection() override { events->push_back("close"); }
        std::vector<std::string>* events;
    };
    void ConnectUsbForConfig(CConfigToolTarget*, int flag)
    {
        events->push_back("reconnect tool " + std::to_string(flag));
        // Set after the event is recorded. With the default of 0 a reconnection leaves no ticks
        // armed, and a test that needs a running timeout sets `armOnReconnect` beforehand.
        Configuration().ConfigTimeoutTicks = armOnReconnect;
    }
    void ConnectForConfigEdit(CConfigEditorTarget*, int connection, int flag)
    {
        // Unlike the tool's reconnection, this leaves ConfigTimeoutTicks as it was.
        events->push_back("reconnect editor " + std::to_string(connection) + " " + std::to_string(flag));
    }
    void ConnectUsbForAutoConfig(CConfigEditorTarget*) { events->push_back("restart autoconfig"); }
    void ConnectUsbToAddUnit(CConfigEditorTarget*) { events->push_back("restart add"); }
    void ConnectUsbToRemoveUnit(CConfigEditorTarget*) { events->push_back("restart remove"); }
    void OnFirmwareLoadFailed() override { events->push_back("load failed"); }

    int armOnReconnect = 0;

private:
    std::vector<std::string>* events;
};
