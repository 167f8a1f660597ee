// Surroundings of the scan parsers' fuzz targets: a scan session whose host
// keeps the log (so the texts are built and looked at), on a command port
// that sends nothing anywhere.
#pragma once

#include <cstdint>
#include <vector>

#include "platform/cstring.h"
#include "scan/avoiptransport.h"
#include "scan/scancontext.h"
#include "scan/scanhost.h"
#include "tests/support/sessiontestsupport.h"

namespace fuzzscan {

class Host : public RecordingSessionHost {
public:
    Host() { recordCalls = false; }
    void AppendLog(const CString& text) override
    {
        if (log.size() < 4096)
            log.push_back(text);
    }
    void RefreshUnitRow(const ScannedUnitRef& unit) override
    {
        if (rows.size() < 4096)
            rows.push_back(unit);
    }

    std::vector<ScannedUnitRef> rows;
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
