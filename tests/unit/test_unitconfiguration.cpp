// The configuration procedures a device holds: a device always has them,
// and a call to replace them with none leaves the ones it has, with their
// session state.
#include <gtest/gtest.h>

#include "device/csdevice.h"
#include "device/unitconfiguration.h"

TEST(UnitConfiguration, DeviceGivenNoProceduresKeepsItsOwn)
{
    CSDevice d;
    CUnitConfiguration& own = d.Configuration();
    own.ConfigTimeoutTicks = 7;
    own.EditorConnectionChoice = 1;

    d.SetConfiguration(nullptr);

    EXPECT_EQ(&d.Configuration(), &own);
    EXPECT_EQ(d.Configuration().ConfigTimeoutTicks, 7);
    EXPECT_EQ(d.Configuration().EditorConnectionChoice, 1);
}
