// Fuzz target: the reply lines of the system configuration download
// (SwitchStatusPart, IsSwitchStatusZero, ParseSwitchRecordReply). The input
// is cut into lines after each "\r"; byte 0 is the record number asked for.
#include <cstddef>
#include <cstdint>
#include <string>

#include "scan/systemdownload.h"
#include "tests/fuzz/fuzz_support.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size == 0)
        return 0;
    const int number = data[0];
    std::u16string line;
    for (size_t i = 1; i <= size; ++i) {
        if (i < size)
            line += static_cast<char16_t>(data[i]);
        if (i < size && data[i] != '\r')
            continue;
        const CString whole(line);
        for (const CString& status : {SwitchStatusPart(whole), whole}) {
            FUZZ_CHECK(status.GetLength() <= whole.GetLength());
            (void)IsSwitchStatusZero(status);
            int code = -1;
            const SwitchReplyKind kind = ParseSwitchRecordReply(status, number, code);
            if (kind == SwitchReplyKind::Refused)
                FUZZ_CHECK(code >= 0);
            if (kind == SwitchReplyKind::Acknowledged)
                FUZZ_CHECK(status.Left(6) == CString(u"STATUS"));
        }
        line.clear();
    }
    return 0;
}
