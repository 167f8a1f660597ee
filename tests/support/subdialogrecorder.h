// For tests of the model sub-dialogs: a parent window to place them in, and a
// hosting panel that writes every call it receives into a shared log as
// "<panel>:<method> <arguments>", so that one log shows which panels were
// called and in what order.
#pragma once

#include <QWidget>

#include <array>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "platform/cstring.h"
#include "ui/proptaskpanel.h"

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

}  // namespace zvtest
