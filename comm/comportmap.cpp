/*
 * Translates between COM port names and Linux device paths in both directions. An override
 * recorded for a port number goes before the fixed ranges, in the lookup by name and in the lookup
 * by device alike. g_lock guards the override map; the range table is constant and needs no lock.
 */
#include "comm/comportmap.h"

#include <map>
#include <mutex>

#include "common/linkvocab.h"
#include "common/strutil.h"
#include "platform/format.h"

namespace comm {

namespace {

std::mutex g_lock;
std::map<int, std::string> g_overrides;

struct Range {
    int first;
    const char* prefix;
};
const Range kRanges[] = {{1, "/dev/ttyS"}, {11, "/dev/ttyUSB"}, {21, "/dev/ttyACM"}};

std::string FixedPath(int n)
{
    // Searches from the highest range down: 13 is below 21 but not below 11, so it becomes
    // /dev/ttyUSB2.
    for (int i = 2; i >= 0; --i)
        if (n >= kRanges[i].first)
            return platform::FormatA("%s%d", kRanges[i].prefix, n - kRanges[i].first);
    return {};
}

}  // namespace

int ComPortNumber(const CString& portPath)
{
    CString t(portPath);
    if (t.Left(4) == u"\\\\.\\")
        t = t.Mid(4);
    if (t.GetLength() < 4 || t.Left(3).CompareNoCase(u"COM") != 0)
        return 0;
    int n = 0;
    for (int i = 3; i < t.GetLength(); ++i) {
        char16_t c = t[i];
        // The limit on n stops a long row of digits before the int can overflow.
        if (c < u'0' || c > u'9' || n > 1000)
            return 0;
        n = n * 10 + (c - u'0');
    }
    return n >= 1 && n <= COM_PORT_COUNT ? n : 0;
}

std::string ComPortDevicePath(const CString& portPath)
{
    int n = ComPortNumber(portPath);
    if (n == 0) {
        std::string s = portPath.ToUtf8();
        return !s.empty() && s[0] == '/' ? s : std::string();
    }
    {
        std::lock_guard<std::mutex> g(g_lock);
        auto it = g_overrides.find(n);
        if (it != g_overrides.end())
            return it->second;
    }
    return FixedPath(n);
}

CString ComPortNameForDevice(const std::string& device)
{
    std::string path = device.find('/') == std::string::npos ? "/dev/" + device : device;
    int taken[COM_PORT_COUNT + 1] = {};
    {
        std::lock_guard<std::mutex> g(g_lock);
        for (const auto& [n, p] : g_overrides) {
            if (p == path)
                return CString(ComPortNames[n - 1]);
            // An overridden name no longer stands for its fixed device: with COM11 redirected
            // elsewhere, ttyUSB0 has no name unless another override gives it one.
            taken[n] = 1;
        }
    }
    for (int n = 1; n <= COM_PORT_COUNT; ++n)
        if (!taken[n] && FixedPath(n) == path)
            return CString(ComPortNames[n - 1]);
    return {};
}

void SetComPortOverride(int portNumber, const std::string& devicePath)
{
    // The range check also keeps the indexes into `taken` and ComPortNames within bounds.
    if (portNumber < 1 || portNumber > COM_PORT_COUNT)
        return;
    std::lock_guard<std::mutex> g(g_lock);
    g_overrides[portNumber] = devicePath;
}

void ClearComPortOverrides()
{
    std::lock_guard<std::mutex> g(g_lock);
    g_overrides.clear();
}

}  // namespace comm
