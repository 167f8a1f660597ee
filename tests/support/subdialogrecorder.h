// For tests of the sub-dialogs: a parent window to place them in and hosting
// panels that write every call they receive into a shared log.
// SubDialogRecorder logs "[name:]Method a,b,c" for the switcher, matrix and
// mosaic sub-dialogs; RecordingOwner is the base of the model sub-dialogs'
// recorders ("<panel>:<method> <arguments>"), with the check that an action
// reaches exactly the expected panels, and nobody once no panel is set.
#pragma once

#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <initializer_list>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "ui/proptaskpanel.h"
#include "ui/taskpaneldlg.h"

namespace zvtest {

// A shown top-level window that holds the sub-dialog under test.
struct SubDialogParent {
    QWidget parent;
    SubDialogParent()
    {
        parent.resize(300, 600);
        parent.show();
    }
};
using SubDialogHost = SubDialogParent;

struct SubDialogRecorder : CFirmwareFileOwner,
                           CSwitcherInputsOwner,
                           CMatrixIoOwner,
                           CMatrixControlPortsOwner,
                           CSwitcherInputEdidOwner,
                           CMosaicFileOwner {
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


class RecordingOwner {
public:
    RecordingOwner(std::string name, std::vector<std::string>* log) : m_name(std::move(name)), m_log(log) {}

protected:
    // Logs "<panel>:<what> a,b,c".
    template <class... A>
    void Log(const char* what, const A&... args)
    {
        std::ostringstream line;
        line << m_name << ":" << what;
        [[maybe_unused]] const char* sep = " ";
        ((line << sep << Text(args), sep = ","), ...);
        m_log->push_back(line.str());
    }

private:
    static std::string Text(int v) { return std::to_string(v); }
    static std::string Text(unsigned v) { return std::to_string(v); }
    static std::string Text(const CString& s) { return s.ToUtf8(); }
    template <size_t N>
    static std::string Text(const std::array<CString, N>& names)
    {
        std::string out;
        for (const CString& n : names)
            out += (out.empty() ? "" : "|") + n.ToUtf8();
        return out;
    }

    std::string m_name;
    std::vector<std::string>* m_log;
};

using SubDialogAction = std::function<void(COwnedTaskPanelDlg&)>;

// The user chooses item `item` of list `id`, or clicks control `id`.
inline SubDialogAction Choose(int id, int item)
{
    return [=](COwnedTaskPanelDlg& dlg) { ASSERT_TRUE(dlg.ChooseItem(id, item)) << id; };
}
inline SubDialogAction Click(int id)
{
    return [=](COwnedTaskPanelDlg& dlg) { ASSERT_TRUE(dlg.ClickItem(id)) << id; };
}

// Sets `owners` (in this order; the roles of each owner's class), runs `act`
// and expects `expected` in `log`; then clears them, runs `act` again and
// expects nothing.
inline void ExpectForwarded(COwnedTaskPanelDlg& dlg,
                            const std::vector<std::pair<TaskPanelOwner, SubDialogRoles>>& owners,
                            const SubDialogAction& act, std::vector<std::string>& log,
                            const std::vector<std::string>& expected)
{
    for (const auto& [slot, roles] : owners)
        ASSERT_TRUE(dlg.SetOwnerRoles(slot, roles));
    act(dlg);
    EXPECT_EQ(log, expected);
    for (const auto& owner : owners)
        dlg.SetOwner(owner.first, nullptr);
    log.clear();
    act(dlg);
    EXPECT_TRUE(log.empty()) << "with no panel set nobody is called";
}

}  // namespace zvtest
