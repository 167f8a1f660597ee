// Entry rules of the setup dialogs: addresses, warnings, number limits, the
// system-name filter, the firmware file names a prompt accepts, and the rows
// of the configuration loading list.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "device/csdevice.h"
#include "scan/firmwarefilerules.h"
#include "scan/setupentrychecks.h"
#include "scan/switcherloadrows.h"

namespace {

// ---- addresses and warnings ----------------------------------------------------------

TEST(SetupAddress, AcceptsFourNumbersOtherThanZeroAndGivesThePlainForm)
{
    struct Case {
        const char16_t* typed;
        bool ok;
        const char16_t* plain;
        const char* why;
    } cases[] = {
        {u"192.168.001.010", true, u"192.168.1.10", "leading zeros are decimal"},
        {u"10.0.0.1", true, u"10.0.0.1", "plain"},
        {u"255.255.255.255", true, u"255.255.255.255", "15 characters"},
        {u"0.0.0.0", false, u"0.0.0.0", "no address"},
        {u"000.000.000.000", false, u"0.0.0.0", "no address, padded"},
        {u"", false, u"0.0.0.0", "empty"},
        {u"1.2.3", false, u"0.0.0.0", "three parts"},
        {u"abc", false, u"0.0.0.0", "no number"},
        {u"0010.000.000.001", false, u"10.0.0.1", "16 characters are refused before parsing"},
        {u"300.1.2.3", false, u"300.1.2.3", "part above 255"},
        {u"10.1.2.3x", false, u"10.1.2.3", "trailing characters"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.why);
        // Fresh for each row, so a call that left it unset could not pass on the previous row's
        // text.
        CString plain;
        EXPECT_EQ(CheckSetupAddress(c.typed, plain), c.ok);
        EXPECT_EQ(plain, c.plain);
    }
}

// The caller supplies both ends of the sentence: the label with its trailing space, and an ending
// that starts with the parenthesis closing the unit's details. An ending without it would leave
// that parenthesis open.
TEST(SetupAddress, DuplicateWarningNamesTheOtherUnit)
{
    CSDevice other;
    other.DeviceName = u"Lobby TX";
    other.SystemID = 12;
    other.MainIPAddress = u"192.168.1.20";
    EXPECT_EQ(DuplicateWarningText(u"Name ", u"Lobby TX", other, u").\n Do you realy want to set this Name?"),
              u"Name \"Lobby TX\" already used by Device:\n (name: Lobby TX, ID: 12, IP: 192.168.1.20).\n Do you "
              u"realy want to set this Name?");
}

TEST(SetupLimits, CountsAndIdsStayInTheirRanges)
{
    // The four limits treat bad values in two ways. Port and wall counts are pulled to the nearest
    // bound, so 5000 ports become 1024 and 300 walls become 256. Group ids and start displays fall
    // back to 1 instead, so 1024 gives 1 and not 1023; 0 is a valid value for both.
    struct Case {
        int (*limit)(int);
        int in, out;
    } cases[] = {
        {LimitSystemPortCount, 0, 1},     {LimitSystemPortCount, -3, 1},  {LimitSystemPortCount, 1, 1},
        {LimitSystemPortCount, 1024, 1024}, {LimitSystemPortCount, 5000, 1024},
        {LimitGroupId, 0, 0},             {LimitGroupId, 1023, 1023},     {LimitGroupId, 1024, 1},
        {LimitGroupId, -1, 1},            {LimitWallCount, 0, 1},         {LimitWallCount, 256, 256},
        {LimitWallCount, 300, 256},       {LimitStartDisplay, 0, 0},      {LimitStartDisplay, 1024, 1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(c.limit(c.in), c.out) << "value " << c.in;
}

TEST(SetupLimits, SystemNamesAreFilteredByTheirExactPrefix)
{
    // The prefix is "(4K) " with a capital K and the trailing space. "(4k) Lab" fails on case and
    // "(4K)Foyer" on the missing space, while the last name is the bare prefix and still counts as
    // a match.
    const std::vector<CString> names = {u"Hall", u"(4K) Studio", u"(4k) Lab", u"(4K)Foyer", u"(4K) "};
    // The first flag lets prefixed names through and the second lets the others through. With both
    // set the list comes back unchanged and in order; with neither it is empty.
    EXPECT_EQ(FilterSystemNames(names, 1, 1), names);
    EXPECT_EQ(FilterSystemNames(names, 1, 0), (std::vector<CString>{u"(4K) Studio", u"(4K) "}));
    EXPECT_EQ(FilterSystemNames(names, 0, 1), (std::vector<CString>{u"Hall", u"(4k) Lab", u"(4K)Foyer"}));
    EXPECT_TRUE(FilterSystemNames(names, 0, 0).empty());
}

// ---- firmware file names ---------------------------------------------------------------

TEST(FirmwareFileRule, TitleAndModelFollowTheUnit)
{
    // The third argument decides whether the variant counts at all: 38 with variant 1 is a plain
    // ZV-NX470DEC when it is false and a ZV-NX470DEC-II when it is true. Type 0 falls back to the
    // same rule as 37.
    struct Case {
        int type, variant;
        bool aware;
        const char16_t* title;
        const char16_t* model;
    } cases[] = {
        {37, 0, false, u"Select ZV-NX470ENC Main Firmware", u"ZV-NX470ENC"},
        {38, 1, false, u"Select ZV-NX470DEC Main Firmware", u"ZV-NX470DEC"},  // the first prompt knows no variant
        {0, 0, false, u"Select ZV-NX470ENC Main Firmware", u"ZV-NX470ENC"},   // no unit
        {39, 0, false, u"Select ZV-NX5700ENC Main Firmware", u"ZV-NX5700ENC"},
        {40, 0, true, u"Select ZV-NX5700DEC Main Firmware", u"ZV-NX5700DEC"},
        {41, 1, true, u"Select ZV-NX370ENC Main Firmware", u"ZV-NX370ENC"},   // no "-II" ZV-NX370
        {42, 0, false, u"Select ZV-NX370DEC Main Firmware", u"ZV-NX370DEC"},
        {37, 1, true, u"Select ZV-NX470ENC-II Main Firmware", u"ZV-NX470ENC-II"},
        {38, 1, true, u"Select ZV-NX470DEC-II Main Firmware", u"ZV-NX470DEC-II"},
        {39, 1, true, u"Select ZV-NX5700ENC-II Main Firmware", u"ZV-NX5700ENC-II"},
        {40, 1, true, u"Select ZV-NX5700DEC=II Main Firmware", u"ZV-NX5700DEC-II"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.type << "/" << c.variant << "/" << c.aware);
        FirmwareFileRule rule = GetFirmwareFileRule(c.type, c.variant, c.aware);
        EXPECT_EQ(rule.title, c.title);
        EXPECT_EQ(rule.model, c.model);
    }
    // The refusal is built from the same rule as the prompt, so it must name the model for that
    // type and variant.
    EXPECT_EQ(WrongFirmwareFileText(GetFirmwareFileRule(37, 0, false)),
              u"Wrong file selected! Please select ZV-NX470ENC Main Firmware file.");
}

TEST(FirmwareFileRule, AcceptsOnlyTheModelsBeginningsAndEndings)
{
    // A name must pass both a beginning test and an ending test, each case-sensitive: .zvf and
    // .ZVF pass, .Zvf does not. Beginnings are plain prefixes, which is why a rule for ZV-NX470ENC
    // also takes ZV-NX470ENC-II_v2.1.zvf, but not the other way round.
    struct Case {
        int type, variant;
        bool aware;
        const char16_t* name;
        bool ok;
    } cases[] = {
        {37, 0, false, u"ZV-NX470ENC-II_v2.1.zvf", true},
        {37, 0, false, u"ZVNX470ENCII_v2.zvf", true},
        {37, 0, false, u"ZV-NX470ENC_v2.ZVF", true},
        {37, 0, false, u"zv-nx470enc_v2.zvf", false},  // case counts
        {37, 0, false, u"ZV-NX470ENC_v2.Zvf", false},
        {37, 0, false, u"ZV-NX470ENC_v2.bin", false},
        {37, 0, false, u"ZV-NX470DEC_v2.zvf", false},  // decoder file for an encoder
        {37, 0, false, u"ZV-NX47.zvf", false},          // shorter than every beginning
        {37, 1, true, u"ZV-NX470ENC_v2.zvf", false},   // "-II" unit, plain file
        {37, 0, true, u"ZV-NX470ENC_v2.zvf", true},
        {37, 1, true, u"ZV-NX470ENC-II_v2.zvf", true},
        {37, 1, true, u"ZVNX470ENCII_v2.zvf", false},
        {40, 1, true, u"ZVNX5700DEC_v3.zvf", true},    // "-II" ZV-NX5700 also takes the plain names
        {40, 1, true, u"ZV-NX5700DEC_v3.zvf", false},
        {40, 0, true, u"ZVNX5700ENC_v3.zvf", false},   // encoder file for a decoder
        {42, 0, false, u"ZV-NX370DEC-II.zvf", true},   // begins with "ZV-NX370DEC"
        {42, 0, false, u"ZV-NX370ENC.zvf", false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(CString(c.name).ToUtf8());
        // The unit matters as much as the name here: ZV-NX470ENC_v2.zvf passes for 37 with variant
        // 0 and fails for 37 with variant 1 once the variant is taken into account.
        EXPECT_EQ(IsAcceptedFirmwareFileName(c.name, GetFirmwareFileRule(c.type, c.variant, c.aware)), c.ok);
    }
}

// ---- loading list rows -----------------------------------------------------------------

class RecordingList : public CSwitcherLoadingList {
public:
    // Texts and units are pushed together, so the same index in both describes one accepted row.
    // The units are borrowed pointers; the test keeps the devices alive.
    std::vector<CString> texts;
    std::vector<CSDevice*> units;
    // Counted from 0, so the default of -1 matches no call and every row is accepted.
    int refuseAt = -1;  // the call that fails
    bool AddUnitRow(const CString& text, CSDevice* unit) override
    {
        // The counter moves on for refused calls as well, so exactly one call fails. With refuseAt
        // 0 the first call compares 0 with 0 and is refused, and the second compares 1 with 0 and
        // is stored.
        if (calls++ == refuseAt)
            return false;
        texts.push_back(text);
        units.push_back(unit);
        return true;
    }

private:
    int calls = 0;
};

std::unique_ptr<CSDevice> MasterUnit(int type, const char16_t* model, const char16_t* newName)
{
    auto d = std::make_unique<CSDevice>();
    d->DeviceType = type;
    d->ModelName = model;
    d->NewDeviceName = newName;
    d->NewMainMAC = u"3A:C4:17:00:00:0B";
    d->NewMainIPAddress = u"10.0.0.7";
    d->MainIPAddress = u"192.168.1.5";
    return d;
}

TEST(SwitcherLoadRows, ConnectedUnitAloneWithItsAddressToWrite)
{
    auto same = MasterUnit(34, u"ZV-RQ3000", u"ZV-RQ3000");
    auto named = MasterUnit(34, u"ZV-RQ3000", u"Boardroom");
    auto other = MasterUnit(32, u"ZV-LT650", u"Box");
    RecordingList list;
    // A connected unit shuts out the other devices, so the LT650 gets no row although its type
    // would qualify. As the name equals the model, the model is shown just once.
    EXPECT_EQ(FillSwitcherLoadingList(list, same.get(), {other.get()}), 1);
    EXPECT_EQ(list.texts, (std::vector<CString>{u"ZV-RQ3000 (010.000.000.007, 3A:C4:17:00:00:0B)"}));
    EXPECT_EQ(list.units, (std::vector<CSDevice*>{same.get()}));

    RecordingList quoted;
    EXPECT_EQ(FillSwitcherLoadingList(quoted, named.get(), {}), 1);
    EXPECT_EQ(quoted.texts[0], u"ZV-RQ3000 \"Boardroom (010.000.000.007, 3A:C4:17:00:00:0B\")");

    // Type 37 gets no row, and the filler does not fall back to the other devices when the
    // connected unit is unsuitable.
    auto notMaster = MasterUnit(37, u"ZV-NX470ENC", u"Enc");
    RecordingList none;
    EXPECT_EQ(FillSwitcherLoadingList(none, notMaster.get(), {other.get()}), 0);
    EXPECT_TRUE(none.texts.empty());
}

TEST(SwitcherLoadRows, OtherDevicesListTheirMasterUnitsWithReportedAddresses)
{
    auto box = MasterUnit(32, u"ZV-LT650", u"ZV-LT650");
    auto enc = MasterUnit(37, u"ZV-NX470ENC", u"Enc");
    auto rq = MasterUnit(34, u"ZV-RQ3000", u"ZV-RQ3000");
    RecordingList list;
    // Null entries and the type 37 encoder are skipped without ending the walk, so the unit after
    // them is still listed and the result is 2.
    EXPECT_EQ(FillSwitcherLoadingList(list, nullptr, {box.get(), nullptr, enc.get(), rq.get()}), 2);
    EXPECT_EQ(list.texts, (std::vector<CString>{u"ZV-LT650 (192.168.001.005, 3A:C4:17:00:00:0B)",
                                                u"ZV-RQ3000 (192.168.001.005, 3A:C4:17:00:00:0B)"}));
    EXPECT_EQ(list.units, (std::vector<CSDevice*>{box.get(), rq.get()}));

    RecordingList refusing;
    // Refuses the first row, to show that the walk goes on to the second unit.
    refusing.refuseAt = 0;
    EXPECT_EQ(FillSwitcherLoadingList(refusing, nullptr, {box.get(), rq.get()}), 1);  // the refused row is not counted
    EXPECT_EQ(refusing.units, (std::vector<CSDevice*>{rq.get()}));
}

TEST(SwitcherLoadRows, UnitPortAndSystemRows)
{
    CSDevice unit;
    // Text that gives no positive number falls back to port 23, while a leading space is
    // tolerated. The literals decay to pointers inside std::pair, which gives all the pairs one
    // type, as the braced list requires.
    for (const auto& [text, port] : {std::pair{u"4001", 4001}, std::pair{u"23", 23}, std::pair{u"0", 23},
                                     std::pair{u"", 23}, std::pair{u"abc", 23}, std::pair{u"-5", 23},
                                     std::pair{u" 8080", 8080}}) {
        unit.NewMainIPPort = text;
        EXPECT_EQ(UnitLoadPort(unit), port) << CString(text).ToUtf8();
    }
    unit.DeviceType = 40;
    unit.NewDeviceName = u"Wall 1";
    unit.MainIPAddress = u"10.1.2.3";
    unit.NewMainMAC = u"00:11:22:33:44:55";
    EXPECT_TRUE(IsSystemLoadUnit(unit));
    EXPECT_EQ(SystemUnitRowText(unit), u"Wall 1 (010.001.002.003, 00:11:22:33:44:55)");
    // The comma expression changes the type of the shared unit before passing it on, so type is
    // all that differs from the accepted unit of type 40.
    for (int type : {36, 43, 34})
        EXPECT_FALSE(IsSystemLoadUnit((unit.DeviceType = type, unit))) << type;
}

}  // namespace
