// Interim: defaults only, until the platform services are merged.
#include "app/frameplatform.h"

#include <map>
#include <unistd.h>

namespace frameplatform {

CString ProfileString(const CString&, const CString&, const CString& def, const CString&) { return def; }
int ProfileInt(const CString&, const CString&, int def, const CString&) { return def; }
bool ProfileWrite(const CString&, const CString&, const CString&, const CString&) { return true; }
int MessageBoxText(const CString&, const CString&, UINT) { return IDCANCEL; }
int MessageBoxId(UINT, UINT) { return IDCANCEL; }

CString ProgramFolder()
{
    char buf[4096] = {};
    ssize_t n = readlink("/proc/self/exe", buf, sizeof buf - 1);
    std::string path(buf, n > 0 ? static_cast<size_t>(n) : 0);
    return CString::FromUtf8(path.substr(0, path.rfind('/') + 1));
}
CString ResourceFolder() { return ProgramFolder() + u"res/"; }

CString LoadString(UINT id)
{
    static const std::map<UINT, const char16_t*> texts = {
        {101, u"OLE initialization failed.  Make sure that the OLE libraries are the correct version."},
        {104, u"Windows sockets initialization failed."},
        {128, u"ZVMS Pro"},
        {130, u"Devices"}, {131, u"IP System"}, {132, u"IP Receivers"}, {133, u"IP Transmitters"},
        {134, u"Status"}, {135, u"Properties"}, {136, u"Auto Configurator"}, {137, u"Tool 8"},
    };
    auto it = texts.find(id);
    return it == texts.end() ? CString() : CString(it->second);
}

void SetRegistryKey(const CString&) {}
int RunPasswordDialog(CString&) { return IDCANCEL; }

}  // namespace frameplatform
