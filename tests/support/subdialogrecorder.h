// For tests of the model sub-dialogs: a parent window to place them in, a
// hosting panel that writes every call it receives into a shared log as
// "<panel>:<method> <arguments>", so that one log shows which panels were
// called and in what order, and the check that an action reaches exactly the
// expected panels, and nobody once no panel is set.
#pragma once

#include <QWidget>

#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "ui/proptaskpanel.h"
#include "ui/taskpaneldlg.h"

namespace zvtest {

struct SubDialogHost {
    QWidget parent;
    SubDialogHost()
    {
        parent.resize(300, 600);
        parent.show();
    }
};

class RecordingOwner : public CPropTaskPanelOwner {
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

// Sets `owners` (in this order), runs `act` and expects `expected` in `log`;
// then clears them, runs `act` again and expects nothing.
inline void ExpectForwarded(COwnedTaskPanelDlg& dlg,
                            const std::vector<std::pair<TaskPanelOwner, CPropTaskPanelOwner*>>& owners,
                            const SubDialogAction& act, std::vector<std::string>& log,
                            const std::vector<std::string>& expected)
{
    for (const auto& [slot, owner] : owners)
        ASSERT_TRUE(dlg.SetOwner(slot, owner));
    act(dlg);
    EXPECT_EQ(log, expected);
    for (const auto& owner : owners)
        dlg.SetOwner(owner.first, nullptr);
    log.clear();
    act(dlg);
    EXPECT_TRUE(log.empty()) << "with no panel set nobody is called";
}

}  // namespace zvtest
