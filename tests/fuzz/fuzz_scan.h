// Surroundings of the scan parsers' fuzz targets: a scan host that keeps the
// log (so the texts are built and looked at), and a command port that sends
// nothing anywhere.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/cstring.h"
#include "scan/avoiptransport.h"
#include "scan/scancontext.h"
#include "scan/scanhost.h"

namespace fuzzscan {

class Host : public CScanHost {
public:
    explicit Host(CScanContext& context) : m_ctx(context) {}
    CString MakeLogTimestamp() override { return u"12:00:00    "; }
    void AppendLog(const CString& text) override
    {
        if (log.size() < 4096)
            log.push_back(text);
    }
    int GetGuiEventLog() const override { return 1; }
    void ResetForScanFile() override { m_ctx.ResetScanState(nullptr); }
    void RefreshUnitRow(const ScannedUnitRef& unit) override
    {
        if (rows.size() < 4096)
            rows.push_back(unit);
    }

    std::vector<CString> log;
    std::vector<ScannedUnitRef> rows;

private:
    CScanContext& m_ctx;
};

class NullCmdPort : public CAvoipCmdTransport {
public:
    bool IsOpen() const override { return true; }
    bool Open() override { return true; }
    void SetLocalAddress(const CString&) override {}
    bool SendTcp(const CString&, uint16_t, const BYTE*, int) override { return true; }
    bool SendTo(const CString&, uint16_t, const BYTE*, int) override { return true; }
};

}  // namespace fuzzscan
