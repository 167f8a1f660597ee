// Surroundings of the scan file's fuzz targets: a session whose read opens the
// GUI device the file selects, as a device GUI would, with its scans folder in
// a temporary folder of the target's name.
#pragma once

#include "scan/scanfile.h"
#include "tests/fuzz/fuzz_scan.h"
#include "tests/fuzz/fuzz_support.h"

namespace fuzzscan {

class FileHost : public Host {
public:
    void OpenDeviceGui(CSDevice* device, int) override { ctx->m_pGuiDevice = device; }
    CScanContext* ctx = nullptr;
};

struct FileWorld {
    explicit FileWorld(const char* name)
        : folder(name), rig(host, port), ctx(rig.session.m_scan), file(rig.session.m_scanFile)
    {
        host.ctx = &ctx;
        file.SetScansFolder(CString::FromUtf8(folder.Path().string() + "/"));
        ctx.m_strScannedNetwork = u"192.168.1.10";
    }
    fuzzsupport::TempFolder folder;
    FileHost host;
    NullCmdPort port;
    SessionRig rig;
    CScanContext& ctx;
    CScanFile& file;
};

}  // namespace fuzzscan
