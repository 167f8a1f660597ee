// The steps of the template set-up (guisetup.cpp): titles, the input and
// output rows, and the list and slider ranges.
#pragma once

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

// The list values and the slider ranges of the scrolled input and output
// lists (second pass of types 34, 32 below the Jack & Deliver firmware, 45,
// 10, 2, 33, 11).
void SetupListRanges(const CSDevice& device, CDeviceProject& project);

// The slider range of a list of so many entries, two a row, eight rows shown.
int ListSliderRange(int count);
