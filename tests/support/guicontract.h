// The contract between the default GUI templates in res/ and the code that
// addresses their elements by name. Each section (the template set-up, the
// state refresh, the event dispatcher) registers a table of device states and
// what it runs on the adapted template; the contract test loads the device's
// template for every row, runs the set-up and then the section with the
// project's miss hook on, and fails with (template, section, state, element)
// for every write, find or page change that meets no element.
//
// A section registers itself from its own test file:
//     static GuiContractRegistration refreshSection{{"refresh", RefreshRows, RunRefresh}};
#pragma once

#include <functional>
#include <string>
#include <utility>
#include <vector>

class CSDevice;
class CDeviceProject;

struct GuiContractRow {
    std::string label;                       // the device state, as the failure names it
    std::function<void(CSDevice&)> state;    // type code, variant, counts, tables, walls ...
};

struct GuiContractSection {
    std::string name;
    std::function<std::vector<GuiContractRow>()> rows;
    // Runs on the adapted project (after the set-up, its pages active and
    // "Main_Page" shown); may be empty for the set-up's own section.
    std::function<void(CSDevice&, CDeviceProject&)> run;
};

std::vector<GuiContractSection>& GuiContractSections();

struct GuiContractRegistration {
    explicit GuiContractRegistration(GuiContractSection section)
    {
        GuiContractSections().push_back(std::move(section));
    }
};

// Fills a switcher's tables with `inputs` and `outputs` rows (names "Cam n" /
// "Screen n", addresses 10.0.x.n, input IDs 100 + n, output n receiving input
// (n mod inputs) + 1) and sets the counts to match.
void FillSwitcherTables(CSDevice& device, int inputs, int outputs);
