// A configuration tool or editor for the tests that implements every
// operation of both roles: each action is recorded in `targetCalls`, each
// question answers the field of its name (the neutral answers until a test
// sets them). Hosts that record differently override what they need.
#pragma once

#include <string>
#include <vector>

#include "comm/configchecktargets.h"
#include "device/configplansource.h"

// Stands in for the configuration tool or editor: code under test calls it through the role
// interfaces, and the test reads back what was asked. Actions go through Record into `targetCalls`
// as a word followed by their arguments, in call order. Plain getters return a public field and
// leave no trace, while the MAC lookups and the reconnect prompt do both. No action changes an
// answer field, so a test sets the fields itself, before the step that asks.
class ConfigTargetHost : public CConfigEditorTarget, public CConfigPlanSource {
public:
    void SetRunningFlag(int running) override { Record("running " + std::to_string(running)); }
    void SetStatusText(const CString& text) override { Record("status " + text.ToUtf8()); }
    void UpdateProgress(int step) override { Record("progress " + std::to_string(step)); }
    void OnProcedureTerminated(const CString& reason) override { Record("terminated " + reason.ToUtf8()); }
    void ClearPendingUnits() override { Record("clear"); }
    void RunProcedureStep() override { Record("step"); }
    int GetFamily() const override { return family; }
    int GetInputCount() const override { return inputCount; }
    int GetOutputCount() const override { return outputCount; }
    int GetProcedureInputRow() const override { return procedureInputRow; }
    int GetProcedureOutputRow() const override { return procedureOutputRow; }
    void SetUnitResult(int result) override { Record("result " + std::to_string(result)); }
    int FindUnitWithMac(const CString& mac) override
    {
        // The MAC is recorded but does not affect the answer: `unitWithMac` is returned for
        // whatever address is asked.
        Record("find " + mac.ToUtf8());
        return unitWithMac;
    }
    void ApplyPlannedSettings(CSDevice*) const override { Record("apply"); }
    int GetUpdateAllFirmware(bool decoders) const override { return updateAll[decoders ? 1 : 0]; }
    void SetUpdateAllFirmware(bool decoders, int answer) override
    {
        // Only recorded. `updateAll` keeps the test's value, so GetUpdateAllFirmware does not
        // return this answer afterwards; a host that needs that must store it in its override.
        Record(std::string("update-all ") + (decoders ? "dec " : "enc ") + std::to_string(answer));
    }
    void ForgetCurrentUnit() override { Record("forget"); }
    int GetAlwaysAskFirmware() const override { return alwaysAskFirmware; }
    int GetProcedureMode() const override { return procedureMode; }
    int GetLastInputRow() const override { return lastInputRow; }
    int GetLastOutputRow() const override { return lastOutputRow; }
    int GetCurrentEncoder() const override { return currentEncoder; }
    int GetCurrentDecoder() const override { return currentDecoder; }
    // The row is ignored, so one address answers for all rows.
    CString GetDecoderRowAddress(int) const override { return decoderRowAddress; }
    int GetCurrentInputRow() const override { return currentInputRow; }
    int GetCurrentOutputRow() const override { return currentOutputRow; }
    void OnUnitConnectedForAdd(int type, int result) override
    {
        Record("added " + std::to_string(type) + " " + std::to_string(result));
    }
    void OnUnitRemoved(int type, int result) override
    {
        Record("removed " + std::to_string(type) + " " + std::to_string(result));
    }
    int PromptReconnectUnit(int type) override
    {
        Record("reconnect " + std::to_string(type));
        return reconnectResult;
    }
    int FindEarlierUnitWithMac(const CString& mac) const override
    {
        // The longer prefix keeps this lookup apart from FindUnitWithMac, which records "find "
        // and the MAC.
        Record("find earlier " + mac.ToUtf8());
        return earlierUnitWithMac;
    }

    int family = 0;
    int inputCount = 0;
    int outputCount = 0;
    // Rows and current units start at -1, counts and flags at 0, so a test that needs a row must
    // set it.
    int procedureInputRow = -1;
    int procedureOutputRow = -1;
    int unitWithMac = 0;
    // Index 0 answers for encoders, index 1 for decoders.
    int updateAll[2] = {0, 0};
    int alwaysAskFirmware = 0;
    int procedureMode = 0;
    int lastInputRow = -1;
    int lastOutputRow = -1;
    int currentEncoder = -1;
    int currentDecoder = -1;
    CString decoderRowAddress;
    int currentInputRow = -1;
    int currentOutputRow = -1;
    int reconnectResult = 0;
    int earlierUnitWithMac = 0;
    // Mutable because const operations such as ApplyPlannedSettings and FindEarlierUnitWithMac
    // record as well. The list is not cleared here; a test that checks one step clears it first.
    mutable std::vector<std::string> targetCalls;

private:
    void Record(const std::string& call) const { targetCalls.push_back(call); }
};
