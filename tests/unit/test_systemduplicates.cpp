/*
 * Checks the duplicate report over unit lists and scanned records, then the lookups and text
 * helpers that go with it. A table of cases drives the report: Fill turns each case's rows into a
 * CScanContext, CheckSystemDuplicates runs on it, and the exact text and line count are compared.
 * The lookup tests build their context one unit at a time and compare the pointers returned, so
 * they show which unit wins when several match. The last tests need no context and cover listed
 * names and the ordering of IP texts.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "common/devicemodels.h"
#include "device/csdevice.h"
#include "scan/scancontext.h"
#include "scan/systemduplicates.h"

namespace {

// One unit of the encoder or decoder list, or one scanned record.
struct Unit {
    int type;  // a type code, or 0 for a scanned encoder record and 1 for a decoder record
    const char* ip;
    const char* mac;
    int id;    // system ID of a unit, group ID of a record
};
// Both values share the type field with the device type codes, so Fill has to test for them before
// it treats a row as a unit.
constexpr int TX_RECORD = 0;
constexpr int RX_RECORD = 1;

// Spreads the rows over four places: encoder units, decoder units, encoder records and decoder
// records. Order is kept within each place but not between them, so a record listed first in a
// case can still be reported after a unit.
void Fill(CScanContext& ctx, const std::vector<Unit>& units)
{
    for (const Unit& u : units) {
        if (u.type == TX_RECORD || u.type == RX_RECORD) {
            // The cast on the first arm gives both arms a common base type, which lets one
            // reference serve either record array. The post-increment writes at the old count and
            // leaves the count equal to the number of filled records.
            ScannedUnitCommon& r = u.type == TX_RECORD
                                       ? static_cast<ScannedUnitCommon&>(ctx.m_txRecords[static_cast<size_t>(ctx.m_nTxCount++)])
                                       : ctx.m_rxRecords[static_cast<size_t>(ctx.m_nRxCount++)];
            r.IpAddr = u.ip;
            r.MacAddr = u.mac;
            r.Id = u.id;
            continue;
        }
        // The device type alone decides which list the new unit joins, and the context receives
        // the raw pointer.
        auto* d = new CSDevice();
        d->DeviceType = u.type;
        d->MainIPAddress = u.ip;
        d->MainMAC = u.mac;
        d->SystemID = u.id;
        (IsEncoderType(u.type) ? ctx.m_arrEncoders : ctx.m_arrDecoders).push_back(d);
    }
}

struct ReportCase {
    // Becomes the suffix of the generated test name, so it must be unique among the cases and hold
    // only characters GoogleTest accepts in a name.
    const char* name;
    std::vector<Unit> units;
    // Compared character for character, line ends included. A pair of two scanned records ends in
    // a bare line feed, while a pair with at least one unit ends in CR LF.
    const char* report;
    // Number of clashing pairs, not of units involved: three encoders on one address give 1-2, 1-3
    // and 2-3, so 3.
    int count;
};

class SystemDuplicates : public ::testing::TestWithParam<ReportCase> {};

// Three different addresses, so that a case can clash on IP or ID without also clashing on MAC.
const char kMacA[] = "3A:C4:17:00:00:0A";
const char kMacB[] = "3A:C4:17:00:00:0B";
const char kMacC[] = "3A:C4:17:00:00:0C";

}  // namespace

TEST_P(SystemDuplicates, Report)
{
    const ReportCase& c = GetParam();
    CScanContext ctx;
    Fill(ctx, c.units);
    // Both outputs start with values no case expects, so the call has to overwrite them even when
    // there is nothing to report, as in the empty case.
    CString report = u"stale";
    int count = -1;
    CheckSystemDuplicates(ctx, report, count);
    EXPECT_EQ(report.ToUtf8(), c.report);
    EXPECT_EQ(count, c.count);
}

// IP and MAC clashes count across encoders, decoders and records, but IDs are compared more
// narrowly. NX470 and NX370 encoders sharing ID 5 clash, an NX5700 and an NX370 encoder sharing it
// do not, and an encoder never clashes with a decoder by ID. Scanned encoder records are compared
// by ID, even when it is 0; decoder records are not. Addresses are printed padded to three digits
// an octet, and NX370 and NX5700 encoders appear under the NX470ENC label.
INSTANTIATE_TEST_SUITE_P(
    Cases, SystemDuplicates,
    ::testing::Values(
        ReportCase{"Nothing", {}, "", 0},
        ReportCase{"TwoNx470EncodersClashThreeWays",
                   {{DEVTYPE_NX470ENC, "192.168.1.20", kMacA, 5}, {DEVTYPE_NX470ENC, "192.168.001.020", kMacA, 5}},
                   "1. IP Address 192.168.001.020 Duplication: NX470ENC ID=5 and NX470ENC ID=5\r\n"
                   "2. MAC Address 3A:C4:17:00:00:0A Duplication: NX470ENC ID=5 and NX470ENC ID=5\r\n"
                   "3. System ID 5 Duplication: NX470ENC IP=192.168.001.020 and NX470ENC IP=192.168.001.020\r\n",
                   3},
        ReportCase{"Nx5700AndNx370EncoderSameIdNoLine",
                   {{DEVTYPE_NX5700ENC, "192.168.1.20", kMacA, 5}, {DEVTYPE_NX370ENC, "192.168.1.21", kMacB, 5}},
                   "", 0},
        ReportCase{"Nx470AndNx370EncoderAreOneFamily",
                   {{DEVTYPE_NX470ENC, "192.168.1.20", kMacA, 5}, {DEVTYPE_NX370ENC, "192.168.1.21", kMacB, 5}},
                   "1. System ID 5 Duplication: NX470ENC IP=192.168.001.020 and NX470ENC IP=192.168.001.021\r\n", 1},
        ReportCase{"TwoNx5700EncodersSameId",
                   {{DEVTYPE_NX5700ENC, "192.168.1.20", kMacA, 7}, {DEVTYPE_NX5700ENC, "192.168.1.21", kMacB, 7}},
                   "1. System ID 7 Duplication: NX470ENC IP=192.168.001.020 and NX470ENC IP=192.168.001.021\r\n", 1},
        ReportCase{"TwoNx5700DecodersSameIdNx470DecoderNot",
                   {{DEVTYPE_NX5700DEC, "192.168.1.30", kMacA, 7},
                    {DEVTYPE_NX470DEC, "192.168.1.31", kMacB, 7},
                    {DEVTYPE_NX5700DEC, "192.168.1.32", kMacC, 7}},
                   "1. System ID 7 Duplication: NX470DEC IP=192.168.001.030 and NX470DEC IP=192.168.001.032\r\n", 1},
        ReportCase{"EncoderAndDecoderSameIdNoLine",
                   {{DEVTYPE_NX470ENC, "192.168.1.20", kMacA, 5}, {DEVTYPE_NX470DEC, "192.168.1.30", kMacB, 5}},
                   "", 0},
        ReportCase{"EncoderUnitAndDecoderRecordSameAddress",
                   {{DEVTYPE_NX470ENC, "192.168.1.20", kMacA, 5}, {RX_RECORD, "192.168.1.20", kMacB, 3}},
                   "1. IP Address 192.168.001.020 Duplication: NX470ENC ID=5 and NX2800DEC ID=3\r\n", 1},
        ReportCase{"DecoderUnitAndEncoderRecordSameMac",
                   {{DEVTYPE_NX470DEC, "192.168.1.30", kMacA, 5}, {TX_RECORD, "192.168.1.70", "3a:c4:17:0:0:a", 3}},
                   "1. MAC Address 3A:C4:17:00:00:0A Duplication: NX470DEC ID=5 and NX2800ENC ID=3\r\n", 1},
        ReportCase{"TwoDecoderRecordsSameAddressEndInLineFeed",
                   {{RX_RECORD, "192.168.1.80", kMacA, 1}, {RX_RECORD, "192.168.1.80", kMacB, 2}},
                   "1. IP Address 192.168.001.080 Duplication: NX2800DEC ID=1 and NX2800DEC ID=2\n", 1},
        ReportCase{"DecoderRecordsAreNotComparedById",
                   {{RX_RECORD, "192.168.1.80", kMacA, 4}, {RX_RECORD, "192.168.1.81", kMacB, 4}}, "", 0},
        ReportCase{"EncoderRecordsWithoutGroupIdClash",
                   {{TX_RECORD, "192.168.1.70", kMacA, 0}, {TX_RECORD, "192.168.1.71", kMacB, 0}},
                   "1. System ID 0 Duplication: NX2800ENC IP=192.168.001.070 and NX2800ENC IP=192.168.001.071\n", 1},
        ReportCase{"EncoderAndDecoderRecordsNotComparedById",
                   {{TX_RECORD, "192.168.1.70", kMacA, 4}, {RX_RECORD, "192.168.1.80", kMacB, 4}}, "", 0},
        // Unread MACs count as zero and match each other.
        ReportCase{"EmptyMacsMatch",
                   {{DEVTYPE_NX470ENC, "192.168.1.20", "", 1}, {DEVTYPE_NX470DEC, "192.168.1.30", "", 2}},
                   "1. MAC Address  Duplication: NX470ENC ID=1 and NX470DEC ID=2\r\n", 1},
        // Numbering runs over all sections; a cross pair is reported once, from the side met first.
        ReportCase{"NumberingAcrossSections",
                   {{RX_RECORD, "192.168.1.80", kMacC, 1},
                    {RX_RECORD, "192.168.1.80", kMacB, 2},
                    {DEVTYPE_NX470ENC, "192.168.1.20", kMacA, 5},
                    {TX_RECORD, "192.168.1.20", kMacB, 9}},
                   "1. IP Address 192.168.001.020 Duplication: NX470ENC ID=5 and NX2800ENC ID=9\r\n"
                   "2. MAC Address 3A:C4:17:00:00:0B Duplication: NX2800ENC ID=9 and NX2800DEC ID=2\n"
                   "3. IP Address 192.168.001.080 Duplication: NX2800DEC ID=1 and NX2800DEC ID=2\n",
                   3},
        ReportCase{"ThreeEncodersOneAddressThreePairs",
                   {{DEVTYPE_NX470ENC, "10.0.0.1", kMacA, 1},
                    {DEVTYPE_NX470ENC, "10.0.0.1", kMacB, 2},
                    {DEVTYPE_NX470ENC, "10.0.0.1", kMacC, 3}},
                   "1. IP Address 010.000.000.001 Duplication: NX470ENC ID=1 and NX470ENC ID=2\r\n"
                   "2. IP Address 010.000.000.001 Duplication: NX470ENC ID=1 and NX470ENC ID=3\r\n"
                   "3. IP Address 010.000.000.001 Duplication: NX470ENC ID=2 and NX470ENC ID=3\r\n",
                   3}),
    [](const ::testing::TestParamInfo<ReportCase>& paramInfo) { return std::string(paramInfo.param.name); });

namespace {

class UnitLookups : public ::testing::Test {
protected:
    CSDevice* Add(int type, const char* name, const char* ip, const char* mac, int id, const char* videoIp = "0.0.0.2",
                  const char* videoMac = "")
    {
        auto* d = new CSDevice();
        d->DeviceType = type;
        d->DeviceName = name;
        d->MainIPAddress = ip;
        d->MainMAC = mac;
        d->SystemID = id;
        d->VideoIPAddress = videoIp;
        d->VideoMAC = videoMac;
        (IsEncoderType(type) ? ctx.m_arrEncoders : ctx.m_arrDecoders).push_back(d);
        return d;
    }
    CScanContext ctx;
};

}  // namespace

TEST_F(UnitLookups, ByNameIsExactAndSkipsTheUnit)
{
    CSDevice* enc = Add(DEVTYPE_NX470ENC, "Lobby", "192.168.1.20", kMacA, 1);
    CSDevice* dec = Add(DEVTYPE_NX470DEC, "Lobby", "192.168.1.30", kMacB, 1);
    // A null unit means that none is skipped. Both units bear the name, and the encoder is the one
    // expected.
    EXPECT_EQ(FindOtherIpUnitWithName(ctx, nullptr, u"Lobby"), enc);
    EXPECT_EQ(FindOtherIpUnitWithName(ctx, enc, u"Lobby"), dec);
    EXPECT_EQ(FindOtherIpUnitWithName(ctx, dec, u"Lobby"), enc);
    EXPECT_EQ(FindOtherIpUnitWithName(ctx, nullptr, u"lobby"), nullptr);
}

// The unit passed in is skipped and also sets the direction to search. Without a unit, or with one
// of another type such as the LT650, the result is null although three listed units have group ID
// 4.
TEST_F(UnitLookups, ByGroupIdStaysWithinOneDirection)
{
    CSDevice* enc470 = Add(DEVTYPE_NX470ENC, "A", "192.168.1.20", kMacA, 4);
    CSDevice* enc5700 = Add(DEVTYPE_NX5700ENC, "B", "192.168.1.21", kMacB, 4);
    CSDevice* dec = Add(DEVTYPE_NX470DEC, "C", "192.168.1.30", kMacC, 4);
    CSDevice other;
    other.DeviceType = DEVTYPE_LT650;
    // Unlike the system ID check in the report, this lookup does match an NX470 encoder with an
    // NX5700 one.
    EXPECT_EQ(FindOtherIpUnitWithGroupId(ctx, enc470, 4), enc5700);  // families of one direction alike
    EXPECT_EQ(FindOtherIpUnitWithGroupId(ctx, dec, 4), nullptr);
    EXPECT_EQ(FindOtherIpUnitWithGroupId(ctx, &other, 4), nullptr);
    EXPECT_EQ(FindOtherIpUnitWithGroupId(ctx, nullptr, 4), nullptr);
    EXPECT_EQ(FindOtherIpUnitWithGroupId(ctx, enc470, 5), nullptr);
}

// The encoder's video MAC and IP equal the decoder's main ones, so each query for them has two
// candidates. Letter case in a MAC and zero padding in an IP make no difference to the match.
TEST_F(UnitLookups, MacAndIpLookMainFirstThenVideo)
{
    CSDevice* enc = Add(DEVTYPE_NX470ENC, "A", "192.168.1.20", kMacA, 1, "10.0.0.5", kMacB);
    CSDevice* dec = Add(DEVTYPE_NX470DEC, "B", "10.0.0.5", kMacB, 2);
    // A main MAC in either list wins over a video MAC.
    EXPECT_EQ(FindOtherIpUnitWithMac(ctx, nullptr, u"3a:c4:17:00:00:0b"), dec);
    // With the decoder skipped no main MAC matches any more, and the encoder is found through its
    // video MAC.
    EXPECT_EQ(FindOtherIpUnitWithMac(ctx, dec, kMacB), enc);
    EXPECT_EQ(FindOtherIpUnitWithMac(ctx, enc, kMacA), nullptr);
    EXPECT_EQ(FindOtherIpUnitWithIp(ctx, nullptr, u"010.000.000.005"), dec);
    EXPECT_EQ(FindOtherIpUnitWithIp(ctx, dec, u"10.0.0.5"), enc);
    EXPECT_EQ(FindOtherIpUnitWithIp(ctx, nullptr, u"192.168.001.020"), enc);
    EXPECT_EQ(FindOtherIpUnitWithIp(ctx, enc, u"192.168.1.20"), nullptr);
}

// The whole text has to match: a trailing blank counts, and an empty name is not found in an empty
// list.
TEST(SystemNames, IsNameListedIsCaseSensitive)
{
    const std::vector<CString> names{u"Hall", u"(4K) Studio"};
    EXPECT_TRUE(IsNameListed(names, u"Hall"));
    EXPECT_TRUE(IsNameListed(names, u"(4K) Studio"));
    EXPECT_FALSE(IsNameListed(names, u"hall"));
    EXPECT_FALSE(IsNameListed(names, u"Hall "));
    EXPECT_FALSE(IsNameListed({}, u""));
}

TEST(CompareIpTexts, OrdersByOctetsFromTheLeft)
{
    struct Case {
        const char16_t* first;
        const char16_t* second;
        bool before;
    } cases[] = {
        {u"192.168.2.1", u"192.168.1.5", false},
        {u"192.168.1.5", u"192.168.2.1", true},
        {u"192.168.1.5", u"192.168.1.5", false},
        {u"192.168.001.005", u"192.168.1.5", false},
        {u"10.0.0.5", u"192.168.1.1", true},
        {u"192.168.1.1", u"10.0.0.5", false},
        {u"192.168.1.9", u"192.168.1.10", true},  // numbers, not texts
        {u"abc", u"0.0.0.1", true},               // unreadable counts as 0
        {u"", u"0.0.0.0", false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(CompareIpTexts(c.first, c.second), c.before) << CString(c.first).ToUtf8() << " vs "
                                                                << CString(c.second).ToUtf8();
}
