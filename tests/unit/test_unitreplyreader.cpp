// The unit's value replies as its console session hands them to the device
// (by operation), and the reader that stores them in the record it was given.
#include <gtest/gtest.h>

#include <functional>

#include "device/unitreplyreader.h"
#include "tests/support/devicetestsupport.h"

namespace {

// The reported and the working copy of one record field, as text.
struct StoredCopies {
    CString reported;
    CString working;
};

// Numbers become text here so that one row type can serve text, integer and real fields with a
// single expected string.
CString StoredNumber(int value)
{
    return CString::Formatted(u"%d", value);
}

CString StoredReal(float value)
{
    // %g drops trailing zeros, so a stored 9.0f reads as "9" and can be compared with a plain
    // literal.
    return CString::Formatted(u"%g", static_cast<double>(value));
}

// A row pairs one session call with the two copies it has to change. The lambdas capture nothing
// and get the device as an argument, so the test can hand every row a device of its own.
struct ValueReplyRow {
    const char* what;
    std::function<void(CSDevice&)> reply;  // the session's call
    std::function<StoredCopies(const CSDevice&)> field;
    // The one text expected in both copies, in its stored form: trimmed, padded or converted, not
    // as the unit sent it.
    const char16_t* stored;
};

}  // namespace

TEST(UnitReplyReader, ValueRepliesLandInBothCopiesOfTheirField)
{
    const ValueReplyRow rows[] = {
        {"ReadUN", [](CSDevice& d) { d.StoreTextReply(2, u"Lobby  "); },
         [](const CSDevice& d) { return StoredCopies{d.DeviceName, d.NewDeviceName}; }, u"Lobby"},
        {"ReadRTC", [](CSDevice& d) { d.StoreTextReply(7, u"12:30:00"); },
         [](const CSDevice& d) { return StoredCopies{d.ClockText, d.NewClockText}; }, u"12:30:00"},
        {"ReadMC", [](CSDevice& d) { d.StoreTextReply(13, u"0a1b2c3d4e5f"); },
         [](const CSDevice& d) { return StoredCopies{d.MainMAC, d.NewMainMAC}; }, u"0A:1B:2C:3D:4E:5F"},
        {"ReadIP", [](CSDevice& d) { d.StoreTextReply(14, u"C0A80133"); },
         [](const CSDevice& d) { return StoredCopies{d.MainIPAddress, d.NewMainIPAddress}; }, u"192.168.001.051"},
        {"ReadSM", [](CSDevice& d) { d.StoreTextReply(15, u"ffffff00"); },
         [](const CSDevice& d) { return StoredCopies{d.MainIPMask, d.NewMainIPMask}; }, u"255.255.255.000"},
        {"ReadDG", [](CSDevice& d) { d.StoreTextReply(16, u"C0A80101"); },
         [](const CSDevice& d) { return StoredCopies{d.MainIPGateway, d.NewMainIPGateway}; }, u"192.168.001.001"},
        {"ReadPT", [](CSDevice& d) { d.StoreTextReply(17, u"1700"); },
         [](const CSDevice& d) { return StoredCopies{d.MainIPPort, d.NewMainIPPort}; }, u"23"},
        {"second MAC", [](CSDevice& d) { d.StoreTextReply(133, u"001122334455"); },
         [](const CSDevice& d) { return StoredCopies{d.VideoMAC, d.NewVideoMAC}; }, u"00:11:22:33:44:55"},
        {"ReadRC", [](CSDevice& d) { d.StoreNumberReply(35, 2); },
         [](const CSDevice& d) { return StoredCopies{StoredNumber(d.RcValue), StoredNumber(d.NewRcValue)}; }, u"2"},
        {"ReadND", [](CSDevice& d) { d.StoreNumberReply(70, 1); },
         [](const CSDevice& d) { return StoredCopies{StoredNumber(d.NdValue), StoredNumber(d.NewNdValue)}; }, u"1"},
        {"ReadDC", [](CSDevice& d) { d.StoreNumberReply(74, 4); },
         [](const CSDevice& d) { return StoredCopies{StoredNumber(d.Control_Mode), StoredNumber(d.NewControl_Mode)}; }, u"4"},
        {"ReadSA", [](CSDevice& d) { d.StoreNumberReply(87, 9); },
         [](const CSDevice& d) { return StoredCopies{StoredNumber(d.SystemID), StoredNumber(d.NewSystemID)}; }, u"9"},
        {"ReadNI", [](CSDevice& d) { d.StoreNumberReply(89, 3); },
         [](const CSDevice& d) { return StoredCopies{StoredNumber(d.ExpInputsNum), StoredNumber(d.NewExpInputsNum)}; }, u"3"},
        {"ReadNO", [](CSDevice& d) { d.StoreNumberReply(91, 5); },
         [](const CSDevice& d) { return StoredCopies{StoredNumber(d.ExpOutputsNum), StoredNumber(d.NewExpOutputsNum)}; }, u"5"},
        {"ReadEX", [](CSDevice& d) { d.StoreNumberReply(93, 6); },
         [](const CSDevice& d) { return StoredCopies{StoredNumber(d.ExpDevicesNum), StoredNumber(d.NewExpDevicesNum)}; }, u"6"},
        {"ReadIRO", [](CSDevice& d) { d.StorePortReply(50, 2, 9); },
         [](const CSDevice& d) { return StoredCopies{StoredReal(d.IroValue[2]), StoredReal(d.NewIroValue[2])}; }, u"9"},
        {"ReadTRO", [](CSDevice& d) { d.StorePortReply(52, 2, 8); },
         [](const CSDevice& d) { return StoredCopies{StoredReal(d.TroValue[2]), StoredReal(d.NewTroValue[2])}; }, u"8"},
        {"ReadRSO", [](CSDevice& d) { d.StorePortReply(54, 2, 12); },
         [](const CSDevice& d) { return StoredCopies{StoredReal(d.Level[2]), StoredReal(d.NewLevel[2])}; }, u"12"},
        {"ReadSSM", [](CSDevice& d) { d.StorePortReply(62, 1, 3); },
         [](const CSDevice& d) { return StoredCopies{StoredNumber(d.PortMode[1]), StoredNumber(d.NewPortMode[1])}; }, u"3"},
        {"ReadPM", [](CSDevice& d) { d.StorePortReply(76, 4, 1); },
         [](const CSDevice& d) { return StoredCopies{StoredNumber(d.PortMode[4]), StoredNumber(d.NewPortMode[4])}; }, u"1"},
        {"ReadPC", [](CSDevice& d) { d.StorePortReply(78, 3, 0); },
         [](const CSDevice& d) { return StoredCopies{StoredNumber(d.PcValue), StoredNumber(d.NewPcValue)}; }, u"0"},
        {"ReadAP main", [](CSDevice& d) { d.StorePortReply(80, 0, 4590); },
         [](const CSDevice& d) { return StoredCopies{StoredNumber(d.Main_APIPort), StoredNumber(d.NewMain_APIPort)}; }, u"4590"},
        {"ReadAP port", [](CSDevice& d) { d.StorePortReply(80, 2, 5000); },
         [](const CSDevice& d) { return StoredCopies{StoredNumber(d.APIPort[2]), StoredNumber(d.NewAPIPort[2])}; }, u"5000"},
        {"ReadGN", [](CSDevice& d) { d.StorePortReply(82, 1, 11); },
         [](const CSDevice& d) { return StoredCopies{StoredNumber(d.TxGID[1]), StoredNumber(d.NewTxGID[1])}; }, u"11"},
        {"ReadGN receive", [](CSDevice& d) { d.StorePortReply(84, 1, 12); },
         [](const CSDevice& d) { return StoredCopies{StoredNumber(d.RxGID[1]), StoredNumber(d.NewRxGID[1])}; }, u"12"},
    };
    for (const ValueReplyRow& r : rows) {
        SCOPED_TRACE(r.what);
        // A new device per row keeps a value stored by an earlier row from passing for this row's
        // result.
        CSDevice d;
        r.reply(d);
        // Read after the reply has run. A reply that reached just one of the copies would leave
        // the other at its default and fail one of the two checks below.
        const StoredCopies c = r.field(d);
        EXPECT_EQ(c.reported, r.stored);
        EXPECT_EQ(c.working, r.stored);
    }
}

TEST(UnitReplyReader, RepliesOfOtherOperationsStoreNothing)
{
    // One device takes all four misdirected replies, and the checks follow together at the end.
    CSDevice d;
    d.StoreTextReply(999, u"Lobby");
    d.StoreNumberReply(2, 7);   // a text operation given a number
    d.StorePortReply(35, 1, 9);  // a number operation given a port
    // DEVICE_PORT_ROWS is one past the last port index, so it is the smallest index that has to be
    // refused.
    d.StorePortReply(50, DEVICE_PORT_ROWS, 9);  // past the port rows
    // Comparing with an untouched device avoids writing the default values into the test.
    const CSDevice fresh;
    EXPECT_EQ(d.DeviceName, fresh.DeviceName);
    EXPECT_EQ(d.RcValue, fresh.RcValue);
    // Every port is compared, so a refused port that was wrapped or clamped onto a valid row would
    // show as well.
    for (int port = 0; port < DEVICE_PORT_ROWS; ++port)
        EXPECT_EQ(d.IroValue[port], fresh.IroValue[port]) << port;
}

TEST(UnitReplyReader, StoresInTheDeviceItWasGivenOnly)
{
    CSDevice a;
    CSDevice b;
    // A name of its own lets the check tell an untouched b from one that was overwritten or
    // emptied.
    b.DeviceName = u"B";
    // Calls the reader's handlers directly, without operation numbers. A new reader for each call
    // shows that the values live in the device and not in the reader.
    CUnitReplyReader(a).OnReadUNReply(u"A");
    CUnitReplyReader(a).OnReadSAReply(5);
    CUnitReplyReader(a).OnReadGNReply(3, 44);
    EXPECT_EQ(a.DeviceName, u"A");
    EXPECT_EQ(a.SystemID, 5);
    EXPECT_EQ(a.TxGID[3], 44);
    EXPECT_EQ(b.DeviceName, u"B");
    EXPECT_EQ(b.SystemID, 0);
    // The expected group number is taken from a default device, so the test does not depend on
    // what that default is.
    EXPECT_EQ(b.TxGID[3], CSDevice().TxGID[3]);
}
