/*
 * Checks the fixed lookup tables and the record copy that other code builds on. The model and
 * connection lookups take a fallback that comes back when no name matches, so the tests pass
 * values such as -1 or 5 that tell a miss from a hit. The last test runs one record copy twice,
 * without and with the optional fields.
 */
#include <gtest/gtest.h>

#include "common/devicemodels.h"
#include "common/linkvocab.h"
#include "device/switcherrecords.h"

TEST(DeviceModelTable, NameLookupIsExact)
{
    EXPECT_EQ(FindDeviceModelCode(u"ZV-LT650", -1), 32);
    EXPECT_EQ(FindDeviceModelCode(u"zv-lt650", -1), -1);
    EXPECT_EQ(FindDeviceModelCode(u"ZV-LT650 ", -1), -1);
    // The fallback is the caller's own value, handed back unchanged; "unknown" below is a real row
    // with code 0, not a miss.
    EXPECT_EQ(FindDeviceModelCode(u"LT650", 5), 5);
    EXPECT_EQ(FindDeviceModelCode(u"unknown", -1), 0);
    EXPECT_EQ(FindDeviceModelCode(u"No Device selected", -1), 48);
    EXPECT_EQ(FindDeviceModelCode(u"NX5700-Switcher", -1), 44);
}

TEST(DeviceModelTable, RowsAreConsistent)
{
    for (int code = 0; code < DEVICE_MODEL_COUNT; ++code) {
        const DeviceModelRow& row = DeviceModelTable[code];
        EXPECT_EQ(row.typeCode, code);
        // Codes 0, 1 and 2 have icons of their own; every later model shares icon 3.
        EXPECT_EQ(row.icon, code < 3 ? code : 3);
        EXPECT_EQ(row.selectedIcon, row.icon);
        // Were two rows to share a name, the lookup could return only one code for both and this
        // round trip would fail for the other.
        EXPECT_EQ(FindDeviceModelCode(row.modelName, -1), code);  // names are unique
    }
    EXPECT_EQ(CString(DeviceModelName(37)), u"ZV-NX470ENC");
    EXPECT_EQ(CString(DeviceModelName(49)), u"unknown");
    EXPECT_EQ(CString(DeviceModelName(-1)), u"unknown");
}

TEST(LinkVocabularies, PortsAndKinds)
{
    EXPECT_EQ(CString(ComPortPaths[0]), u"\\\\.\\COM1");
    EXPECT_EQ(CString(ComPortPaths[29]), u"\\\\.\\COM30");
    EXPECT_EQ(CString(ComPortNames[9]), u"COM10");
    EXPECT_EQ(FindConnectionType(u"RS232", -1), 1);
    EXPECT_EQ(FindConnectionType(u"rs232", -1), -1);
    EXPECT_EQ(FindConnectionType(u"Other", -1), 6);
    EXPECT_EQ(CString(DeviceCategoryNames[0]), u"Control");
}

TEST(SwitcherRecords, CopyFromKeepsTreeItemsAndOptionalTail)
{
    IODeviceInfo src;
    src.Name = u"Enc 1";
    src.IP = u"192.168.001.010";
    src.Input = 4;
    src.Texts[3] = u"t3";
    src.Local_In = 2;
    src.AutoVSwitch = 1;
    src.CtrlDisp = 2;
    src.DispIP = u"10.0.0.9";
    src.TreeItem = &src;

    IODeviceInfo dst;
    // A value set beforehand shows that the short copy leaves the field alone rather than clearing
    // it.
    dst.DispIP = u"keep";
    dst.CopyFrom(src, false);
    EXPECT_EQ(dst.Name, u"Enc 1");
    EXPECT_EQ(dst.Input, 4);
    EXPECT_EQ(dst.Texts[3], u"t3");
    EXPECT_EQ(dst.Local_In, 2);
    EXPECT_EQ(dst.AutoVSwitch, 0);
    EXPECT_EQ(dst.DispIP, u"keep");
    EXPECT_EQ(dst.TreeItem, nullptr);

    dst.CopyFrom(src, true);
    EXPECT_EQ(dst.AutoVSwitch, 1);
    EXPECT_EQ(dst.CtrlDisp, 2);
    EXPECT_EQ(dst.DispIP, u"10.0.0.9");
}
