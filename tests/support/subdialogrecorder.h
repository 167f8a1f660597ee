// A hosting panel for sub-dialog tests: it records every call a sub-dialog
// makes on it as "Method a,b,c" (the arguments in order), prefixed with the
// recorder's name when it has one, into a shared log.
#pragma once

#include <QWidget>

#include <initializer_list>
#include <string>
#include <vector>

#include "ui/taskpaneldlg.h"

namespace zvtest {

struct SubDialogRecorder : CPropTaskPanelOwner {
    std::vector<std::string>* calls;
    std::string name;

    explicit SubDialogRecorder(std::vector<std::string>* log, std::string n = {}) : calls(log), name(std::move(n)) {}

    void Add(const char* method, std::initializer_list<int> args)
    {
        std::string line = name.empty() ? std::string() : name + ":";
        line += method;
        const char* sep = " ";
        for (int a : args) {
            line += sep + std::to_string(a);
            sep = ",";
        }
        calls->push_back(line);
    }

    void OnUpdateFirmware(int i) override { Add("OnUpdateFirmware", {i}); }
    void OnBrowseFirmware(int i) override { Add("OnBrowseFirmware", {i}); }
    void OnWebFirmware(int i) override { Add("OnWebFirmware", {i}); }
    void SetInputAudioType(int i, int n, int t) override { Add("SetInputAudioType", {i, n, t}); }
    void SetInputAudioAssociation(int i, int n, int v) override { Add("SetInputAudioAssociation", {i, n, v}); }
    void SetInputStereoMono(int i, int n, int v) override { Add("SetInputStereoMono", {i, n, v}); }
    void SetInputMode(int i, int n, int item) override { Add("SetInputMode", {i, n, item}); }
    void SetOutputVideoFormat(int i, int n, int item) override { Add("SetOutputVideoFormat", {i, n, item}); }
    void SetOutputArc(int i, int n, int item) override { Add("SetOutputArc", {i, n, item}); }
    void SetOutputLongRange(int i, int n, int item) override { Add("SetOutputLongRange", {i, n, item}); }
    void OnControlOutputSelected(int i, int k, int n) override { Add("OnControlOutputSelected", {i, k, n}); }
    void OnControlTypeSelected(int i, int k, int n, int t) override { Add("OnControlTypeSelected", {i, k, n, t}); }
    void OnControlSourceSelected(int i, int k, int n, int v) override
    {
        Add("OnControlSourceSelected", {i, k, n, v});
    }
    void OnControlCurrent(int i, int k, int n) override { Add("OnControlCurrent", {i, k, n}); }
    void OnControlSetNew(int i, int k, int n, int t, int v) override { Add("OnControlSetNew", {i, k, n, t, v}); }
    void OnControlAddNew(int i, int k, int n, int t, int v) override { Add("OnControlAddNew", {i, k, n, t, v}); }
    void OnRelayClicked(int i, int r, int s) override { Add("OnRelayClicked", {i, r, s}); }
    void SetInputEdid(int m, int n, int item) override { Add("SetInputEdid", {m, n, item}); }
    void OnImportMosaicFile() override { Add("OnImportMosaicFile", {}); }
    void OnEditMosaicSettings() override { Add("OnEditMosaicSettings", {}); }
};

// A shown top-level window that holds the sub-dialog under test.
struct SubDialogParent {
    QWidget parent;
    SubDialogParent()
    {
        parent.resize(300, 400);
        parent.show();
    }
};

// What a test does to a sub-dialog's control: choose item `item` of a list,
// click it, have a list report its current selection (as its message would)
// without choosing, or have it report with nothing selected.
enum class SubDialogAct { Choose, Click, Notify, NoSelection };

// True when the control took the action (Notify and NoSelection always do).
inline bool ActOn(COwnedTaskPanelDlg& dlg, SubDialogAct act, int id, int item)
{
    switch (act) {
    case SubDialogAct::Choose: return dlg.ChooseItem(id, item);
    case SubDialogAct::Click: return dlg.ClickItem(id);
    case SubDialogAct::NoSelection: dlg.ItemSetCurSel(id, -1); [[fallthrough]];
    case SubDialogAct::Notify: dlg.SendNotify(id, CBN_SELENDOK); return true;
    }
    return false;
}

}  // namespace zvtest
