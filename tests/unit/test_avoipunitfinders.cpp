// The look-ups a panel runs before it writes a name, system ID, MAC or address
// that another AV-over-IP unit of the frame may already report.
#include <gtest/gtest.h>

#include "device/avoipunitfinders.h"
#include "tests/support/devicetestsupport.h"

namespace {

// Three units share one name and system ID, so which one a look-up returns shows its search order
// and filters.
class AvoipUnitFinders : public testing::Test {
protected:
    void SetUp() override
    {
        // Types 42 and 38 count as one direction and 41 as the other, matching the lists filled
        // below.
        self.DeviceType = 42;
        enc.DeviceType = 41;
        dec.DeviceType = 38;
        self.DeviceName = enc.DeviceName = dec.DeviceName = u"Same";
        self.SystemID = enc.SystemID = dec.SystemID = 5;
        enc.MainMAC = u"3A:C4:17:00:00:01";
        dec.VideoMAC = u"3a:c4:17:00:00:02";
        enc.VideoIPAddress = u"169.254.010.001";
        dec.MainIPAddress = u"192.168.001.020";
        // The lists hold pointers to the fixture's members, so later edits to a unit are seen by
        // the look-ups.
        frame.encoders = {&enc};
        frame.decoders = {&self, &dec};
    }
    RecordingFrame frame;
    CSDevice self, enc, dec;
};

TEST_F(AvoipUnitFinders, NamesSearchEncodersFirstSkipTheUnitAndMatchExactly)
{
    EXPECT_EQ(FindOtherIpUnitWithName(frame, &self, u"Same"), &enc);
    frame.encoders.clear();
    EXPECT_EQ(FindOtherIpUnitWithName(frame, &self, u"Same"), &dec);
    // The asking unit is skipped by identity: self is now the one found.
    EXPECT_EQ(FindOtherIpUnitWithName(frame, &dec, u"Same"), &self);
    EXPECT_EQ(FindOtherIpUnitWithName(frame, &self, u"same"), nullptr);
}

TEST_F(AvoipUnitFinders, SystemIdsAreLookedUpAmongUnitsOfTheSameDirection)
{
    EXPECT_EQ(FindOtherIpUnitWithGroupId(frame, &self, 5), &dec);
    dec.SystemID = 6;
    EXPECT_EQ(FindOtherIpUnitWithGroupId(frame, &self, 5), nullptr);  // only the encoder has 5
    EXPECT_EQ(FindOtherIpUnitWithGroupId(frame, &enc, 5), nullptr);   // no other encoder
    // dec does hold 6, so the null result comes from the missing unit, not from an unused ID.
    EXPECT_EQ(FindOtherIpUnitWithGroupId(frame, nullptr, 6), nullptr);
    CSDevice switcher;
    switcher.DeviceType = 11;
    EXPECT_EQ(FindOtherIpUnitWithGroupId(frame, &switcher, 6), nullptr);
}

TEST_F(AvoipUnitFinders, MacsAndAddressesCompareByTheirNumbersMainBeforeVideo)
{
    EXPECT_EQ(FindOtherIpUnitWithMac(frame, &self, u"3a:c4:17:00:00:01"), &enc);
    EXPECT_EQ(FindOtherIpUnitWithMac(frame, &self, u"3A:C4:17:0:0:2"), &dec);
    // This is dec's own video MAC, and no other unit has it.
    EXPECT_EQ(FindOtherIpUnitWithMac(frame, &dec, u"3A:C4:17:00:00:02"), nullptr);
    // Leading zeros are decimal: "001.020" equals "1.20", where an octal reading would give 16.
    EXPECT_EQ(FindOtherIpUnitWithIp(frame, &self, u"192.168.1.20"), &dec);
    EXPECT_EQ(FindOtherIpUnitWithIp(frame, &self, u"169.254.10.1"), &enc);
    // A main address match wins over an earlier unit's video address.
    dec.MainIPAddress = u"169.254.010.001";
    // enc still matches by video address, so main addresses of both lists are tried first.
    EXPECT_EQ(FindOtherIpUnitWithIp(frame, &self, u"169.254.10.1"), &dec);
}

}  // namespace
