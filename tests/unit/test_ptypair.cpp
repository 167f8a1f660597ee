// The pty pair of the serial tests: its quiet check is what end-to-end runs
// wait on before their clock moves on, so it must see every byte on its way,
// also the bytes the kernel still holds between the two ends right after a
// write (which FIONREAD alone does not count).
#include <gtest/gtest.h>

#include <string>

#include "tests/support/ptypair.h"

namespace {

TEST(PtyPair, QuietSeesEveryByteOnItsWay)
{
    struct Case {
        const char* name;
        bool toUnit;        // written at the program's end, else at the unit's end
        bool programReads;  // the program's port is open
        bool quietWhileOnItsWay;
    };
    const Case cases[] = {
        {"program to unit", true, true, false},
        {"program to unit, port closed", true, false, false},
        {"unit to program", false, true, false},
        // Answers to a closed port wait for the purge of its next open.
        {"unit to program, port closed", false, false, true},
    };
    zvtest::PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int from = c.toUnit ? pty.Slave() : pty.Master();
        const int to = c.toUnit ? pty.Master() : pty.Slave();
        // Many rounds: the kernel's move between the ends races the check.
        for (int round = 0; round < 300; ++round) {
            ASSERT_TRUE(zvtest::PtyPair::WriteAll(from, "(DONE)"));
            ASSERT_EQ(pty.Quiet(c.programReads), c.quietWhileOnItsWay) << "round " << round;
            const std::string got =
                zvtest::PtyPair::ReadUntil(to, [](const std::string& s) { return s.size() >= 6; });
            ASSERT_EQ(got, "(DONE)");
            ASSERT_TRUE(pty.Quiet(c.programReads)) << "round " << round;
        }
    }
}

}  // namespace
