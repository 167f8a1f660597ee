// The simulated consoles of the two 8x8 matrices the panel tests drive over a
// pty: the audio matrix (type code 11) and the DSP matrix (type code 10).
// Header only.
#pragma once

#include <gtest/gtest.h>

#include "device/csdevice.h"
#include "device/switchertables.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/ptysimunit.h"

namespace zvtest {

// The audio matrix: eight inputs and outputs, unit address 3, one unit in the
// system; the application firmware answers.
struct Orb8x8Unit : PtySimUnit {
    void Start(CSDevice& d)
    {
        ASSERT_TRUE(PtySimUnit::Start(d, 11, "ZV-ORB8x8", [](zvsim::McConsoleSim& console) {
            console.SetIdentity(2);
            zvsim::McUnitState& s = console.State();
            s.name = "MATRIX";
            s.values["SA"] = 3;
            s.values["NI"] = 8;
            s.values["NO"] = 8;
            s.values["EX"] = 1;
        }));
        d.NumInputs = 8;
        d.NumOutputs = 8;
        CSwitcherTables(d).InitSwitcher(u"MATRIX", 8, 8, 1);
    }
};

// The DSP matrix: eight inputs and outputs, the application firmware
// answering, and the console's own defaults for the rest (which differ from
// port to port).
struct Vex8x8DUnit : PtySimUnit {
    void Start(CSDevice& d)
    {
        ASSERT_TRUE(PtySimUnit::Start(d, 10, "ZV-Vex8x8D", [](zvsim::McConsoleSim& console) {
            console.SetIdentity(2);
            zvsim::McUnitState& s = console.State();
            s.name = "DSP";
            s.Resize(8, 8);
            s.values["XS1"] = 8;        // external port 1: External I/O[08]
            s.values["OS3"] = 512 + 3;  // HDMI output port 3: HDMI Output[03]
        }));
        d.NumInputs = 8;
        d.NumOutputs = 8;
        CSwitcherTables(d).InitSwitcher(u"DSP", 8, 8, 1);
    }
};

}  // namespace zvtest
