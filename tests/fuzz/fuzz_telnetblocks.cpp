// Fuzz target: the telnet probe's filter and block reader. Byte 0: bit 0 reads
// a decoder's answer, the rest seeds how the answer is cut into receives.
// Cut anywhere, the answer must give the same text as in one piece (the
// filter: while no 0 byte ends a chunk early).
#include <cstring>

#include "comm/telnetblocks.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

struct Read {
    CString filtered;
    CString info;
    bool done = false;
    int stage = 0;
};

Read ReadAnswer(const uint8_t* data, const std::vector<size_t>& pieces, bool decoder)
{
    Read r;
    comm::CTelnetFilter filter;
    comm::CTelnetBlockReader reader(decoder);
    size_t at = 0;
    for (size_t n : pieces) {
        r.filtered += filter.Filter(data + at, static_cast<int>(n));
        r.done = reader.Feed(data + at, static_cast<int>(n), r.info);
        at += n;
    }
    r.stage = reader.Stage();
    FUZZ_CHECK(r.done == reader.Done());
    return r;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 1 || size > comm::CTelnetBlockReader::BUFFER_SIZE)
        return 0;
    const bool decoder = data[0] & 1;
    const uint8_t seed = data[0] >> 1;
    ++data;
    --size;
    const Read whole = ReadAnswer(data, {size}, decoder);
    const Read split = ReadAnswer(data, fuzzsupport::Pieces(size, seed), decoder);
    FUZZ_CHECK(whole.info == split.info);
    FUZZ_CHECK(whole.done == split.done && whole.stage == split.stage);
    if (std::memchr(data, 0, size) == nullptr)
        FUZZ_CHECK(whole.filtered == split.filtered);
    FUZZ_CHECK(whole.filtered.Find(u'\xFF') < 0);
    VerifySum16Trailer(data, static_cast<int>(size));
    return 0;
}
