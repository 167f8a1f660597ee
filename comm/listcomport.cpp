/*
 * Finds the machine's USB serial ports by walking the tty class folder. A tty is kept when it has
 * a device link, its real path runs through a USB bus and a COM name exists for it; it then gets a
 * display name and goes into a list sorted by COM number. The getters read what the last ListPorts
 * call left, so new roots show only after another listing.
 */
#include "comm/listcomport.h"

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <system_error>

#include "comm/comportmap.h"

namespace fs = std::filesystem;

namespace {

std::string ReadLine(const fs::path& file)
{
    // A file that cannot be opened gives an empty string.
    std::ifstream in(file);
    std::string line;
    std::getline(in, line);
    while (!line.empty() && (line.back() == '\n' || line.back() == '\r' || line.back() == ' '))
        line.pop_back();
    return line;
}

bool IsUsbBusName(const std::string& part)
{
    // At least one digit must follow: "usb1" passes, "usb" and "usbmisc" do not.
    if (part.size() < 4 || part.compare(0, 3, "usb") != 0)
        return false;
    return std::all_of(part.begin() + 3, part.end(), [](char c) { return c >= '0' && c <= '9'; });
}

// The device of a tty sits on a USB bus when its path runs through "usbN".
bool OnUsbBus(const fs::path& device)
{
    for (const auto& part : device)
        if (IsUsbBusName(part.string()))
            return true;
    return false;
}

// The USB device's product text: the nearest folder above the tty's device
// that has a "product" file.
std::string UsbProduct(fs::path device)
{
    // Tries the device folder and three parents: for .../usb1/1-2/1-2:1.0/ttyUSB0 the third try,
    // 1-2, is the USB device. The count also ends the climb at the root, which is its own parent.
    for (int up = 0; up < 4 && !device.empty(); ++up) {
        std::error_code ec;
        if (fs::exists(device / "product", ec))
            return ReadLine(device / "product");
        device = device.parent_path();
    }
    return {};
}

}  // namespace

CListComPort::CListComPort() : m_SysClassTty("/sys/class/tty"), m_SerialById("/dev/serial/by-id"), m_DevDir("/dev") {}

void CListComPort::SetRoots(const std::string& sysClassTty, const std::string& serialById, const std::string& devDir)
{
    m_SysClassTty = sysClassTty;
    m_SerialById = serialById;
    m_DevDir = devDir;
}

void CListComPort::Insert(const ComPortEntry& entry)
{
    auto it = m_PortList.begin();
    for (; it != m_PortList.end(); ++it) {
        // ListPorts inserts in name order, so of two ttys with one number the earlier name stays.
        if (it->PortNumber == entry.PortNumber)
            return;
        if (it->PortNumber > entry.PortNumber)
            break;
    }
    m_PortList.insert(it, entry);
}

bool CListComPort::ListPorts()
{
    // Emptied before the folder is opened, so a failed listing leaves no old ports.
    m_PortList.clear();
    std::error_code ec;
    fs::directory_iterator ttys(m_SysClassTty, ec);
    if (ec)
        return false;
    std::vector<std::string> names;
    for (const auto& e : ttys)
        names.push_back(e.path().filename().string());
    std::sort(names.begin(), names.end());

    // by-id names by the tty they lead to.
    std::vector<std::pair<std::string, std::string>> byId;
    // A missing by-id folder is no failure: the loop runs zero times and names come from the
    // product text.
    for (const auto& e : fs::directory_iterator(m_SerialById, ec)) {
        std::error_code lec;
        fs::path target = fs::read_symlink(e.path(), lec);
        if (!lec)
            byId.emplace_back(target.filename().string(), e.path().filename().string());
    }
    // Sorted, so a tty with several ids gets the first in text order.
    std::sort(byId.begin(), byId.end());

    for (const auto& name : names) {
        fs::path link = fs::path(m_SysClassTty) / name / "device";
        std::error_code lec;
        if (!fs::is_symlink(link, lec))
            continue;
        fs::path device = fs::canonical(link, lec);
        if (lec || !OnUsbBus(device))
            continue;
        std::string devPath = (fs::path(m_DevDir) / name).string();
        CString com = comm::ComPortNameForDevice(devPath);
        // With the default folder both paths are equal and this second lookup is skipped.
        if (com.IsEmpty() && devPath != "/dev/" + name)
            com = comm::ComPortNameForDevice(name);  // a stand-in folder for /dev
        if (com.IsEmpty())
            continue;
        ComPortEntry entry;
        entry.PortNumber = comm::ComPortNumber(com);
        entry.PortName = com;
        entry.ThirdText = u"USB";
        entry.DevicePath = devPath;
        for (const auto& [tty, id] : byId)
            if (tty == name) {
                entry.FriendlyName = CString::FromUtf8(id);
                break;
            }
        if (entry.FriendlyName.IsEmpty())
            entry.FriendlyName = CString::FromUtf8(UsbProduct(device));
        Insert(entry);
    }
    return true;
}

CString CListComPort::GetPortName(unsigned index) const
{
    return index < m_PortList.size() ? m_PortList[index].PortName : CString();
}

CString CListComPort::GetFriendlyName(unsigned index) const
{
    return index < m_PortList.size() ? m_PortList[index].FriendlyName : CString();
}

CString CListComPort::GetThirdText(unsigned index) const
{
    return index < m_PortList.size() ? m_PortList[index].ThirdText : CString();
}
