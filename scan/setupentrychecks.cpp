/*
 * Checks addresses, limits setup numbers and filters system names, and words the warning about a
 * value already in use.
 */
#include "scan/setupentrychecks.h"

#include "common/addresshelpers.h"
#include "device/csdevice.h"

bool CheckSetupAddress(const CString& text, CString& plain)
{
    // Set before any check, so the caller gets the formatted text even when the result is false.
    plain = FormatIpPlain(text);
    // Spaces count too, as trimming comes later; 15 is four three-digit parts plus three dots.
    if (text.GetLength() < 1 || text.GetLength() > 15)
        return false;
    // Parts above 255 or trailing characters would reach the unit as its address.
    CString trimmed(text);
    trimmed.Trim();
    if (!IsIpAddressText(trimmed))
        return false;
    return !IsSameIp(plain, u"0.0.0.0");
}

CString DuplicateWarningText(const CString& opening, const CString& value, const CSDevice& other,
                             const CString& closing)
{
    return opening + u"\"" + value + u"\" already used by Device:\n (name: " + other.DeviceName +
           CString::Formatted(u", ID: %d, IP: ", other.SystemID) + other.MainIPAddress + closing;
}

int LimitSystemPortCount(int count)
{
    if (count <= 0)
        return 1;
    return count > 1024 ? 1024 : count;
}

int LimitGroupId(int id)
{
    // Out of range falls back to 1, not to the nearest limit: 1024 gives 1.
    return id < 0 || id > 1023 ? 1 : id;
}

int LimitWallCount(int count)
{
    if (count <= 0)
        return 1;
    return count > 256 ? 256 : count;
}

int LimitStartDisplay(int display)
{
    return display < 0 || display > 1023 ? 1 : display;
}

bool Is4kSystemName(const CString& name)
{
    return name.Left(5) == u"(4K) ";
}

std::vector<CString> FilterSystemNames(const std::vector<CString>& names, int show4k, int showOther)
{
    std::vector<CString> out;
    // Names with the 4K prefix depend on show4k alone, the rest on showOther; order is kept.
    for (const CString& name : names)
        if (Is4kSystemName(name) ? show4k != 0 : showOther != 0)
            out.push_back(name);
    return out;
}

bool IsVideoWallSizeAllowed(const CSDevice&, int, int)
{
    return true;
}
