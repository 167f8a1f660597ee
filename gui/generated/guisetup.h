// The pieces of the template set-up (controllergui_setup.cpp): titles
// (guisetup_titles.cpp), the input and output rows (guisetup_rows.cpp), and
// the list and slider ranges (guisetup_ranges.cpp).
#pragma once

#include <memory>

#include "platform/cstring.h"

class CSDevice;
class CDeviceProject;

// Type 32 from this application firmware number on (2.0.0) runs as the
// presentation-system box with the Jack & Deliver template.
constexpr unsigned kJackAndDeliverFirmwareNumber = 20000;

// True for type 32 in its presentation-system mode.
bool IsJackAndDeliverBox(const CSDevice& device);

// The title of a device type that is neither a 4K switcher system (43, 44)
// nor without a title; empty for the types that have none.
CString ComposeSetupTitle(const CSDevice& device);

// How a list's rows copy the unfilled row before them: from a document
// written once the rows are written alike, read once and copied as a tree
// (CRowCopier: what the set-up does), or written and read again for every
// row (the copy of each row as it stands, which the first must equal).
enum class RowCopies { FromSettledDocument, WrittenPerRow };

// The input rows, then the output rows, of the switcher template (types 34,
// 32 below the Jack & Deliver firmware, 45).
void SetupInputOutputRows(CSDevice& device, CDeviceProject& project,
                          RowCopies copies = RowCopies::FromSettledDocument);

// The rows of SetupInputOutputRows grown a number of rows at a time (two
// cells a row), the inputs' list first: once Grow has returned true the
// project is as SetupInputOutputRows leaves it. Each list is laid out once,
// when its last row is in. The device and the project outlive the growth.
class CInputOutputRowGrowth {
public:
    CInputOutputRowGrowth(CSDevice& device, CDeviceProject& project,
                          RowCopies copies = RowCopies::FromSettledDocument);
    ~CInputOutputRowGrowth();
    CInputOutputRowGrowth(const CInputOutputRowGrowth&) = delete;
    CInputOutputRowGrowth& operator=(const CInputOutputRowGrowth&) = delete;

    // Grows at most `rows` more rows of one list; true once both lists are complete.
    bool Grow(int rows);

private:
    struct Sides;
    std::unique_ptr<Sides> m_sides;
};

// True for the types whose set-up grows input and output rows.
bool GrowsInputOutputRows(const CSDevice& device);

// The list values and the slider ranges of the scrolled input and output
// lists (second pass of types 34, 32 below the Jack & Deliver firmware, 45,
// 10, 2, 33, 11).
void SetupListRanges(const CSDevice& device, CDeviceProject& project);

// The slider range of a list of so many entries, two a row, eight rows shown.
int ListSliderRange(int count);
