// The settings a device keeps twice, as the unit reported them and as the
// user edits them ("New..."), seen across one read of the unit: what the read
// changed on one side of a pair that the user had not edited is carried to
// the other, so that nothing the unit reported shows as the user's change
// (and Update Changed never writes it back). A pair the user edited keeps
// the edit.
#pragma once

#include <vector>

#include "platform/cstring.h"

struct CSDeviceRecord;

class CReadPairs {
public:
    // Notes both sides of every pair as they stand before the read.
    explicit CReadPairs(CSDeviceRecord& device);
    // After the read: a pair that was not edited before it ends with both
    // sides the value the read stored (on either side).
    void Follow();

private:
    CSDeviceRecord& m_device;
    std::vector<CString> m_texts;  // reported, edited, for each text pair
    std::vector<double> m_numbers;  // reported, edited, for each number
};
