// Fuzz target: a projector's PJLink lines (ParsePjLinkGreeting,
// ParsePjLinkAnswer) and the whole exchange of a display key
// (SendPjLinkCommand) against a projector that greets and answers with the
// input. Byte 0 picks the command; the rest is what the projector sends.
#include <cstddef>
#include <cstdint>
#include <string>

#include "device/csdevice.h"
#include "gui/generated/pjlink.h"
#include "tests/fuzz/fuzz_nopause.h"
#include "tests/fuzz/fuzz_reply_frame.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

const char* const kCommands[] = {"%1POWR 1\r", "%1POWR 0\r", "%1INPT 31\r", "%1AVMT 31\r"};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    fuzznopause::Install();
    if (size == 0)
        return 0;
    const char* command = kCommands[data[0] % (sizeof kCommands / sizeof kCommands[0])];
    const std::string reply(reinterpret_cast<const char*>(data + 1), size - 1);

    // Every line of the input, read as a greeting and as an answer.
    size_t start = 0;
    while (start <= reply.size()) {
        size_t end = reply.find('\r', start);
        if (end == std::string::npos)
            end = reply.size();
        const std::string line = reply.substr(start, end - start);
        const PjLinkGreeting g = ParsePjLinkGreeting(line);
        FUZZ_CHECK(g != PjLinkGreeting::Open || line == "PJLINK 0");
        const PjLinkAnswer a = ParsePjLinkAnswer(line, command);
        FUZZ_CHECK(a != PjLinkAnswer::Ok || line.size() == std::string(command).find(' ') + 3);
        start = end + 1;
    }

    fuzzdevice::ReplyRingFrame frame;
    CSDevice switcher;
    switcher.SetOwner(&frame);
    frame.reply = reply;
    // The ring is filled at connect time, as the greeting comes first.
    frame.answered = true;
    frame.rx.assign(reply.begin(), reply.end());
    const PjLinkResult r = SendPjLinkCommand(switcher, u"192.168.001.077", command);
    // The command goes only after an open greeting (or none).
    if (!frame.sent.empty())
        FUZZ_CHECK(frame.sent == command);
    if (r == PjLinkResult::Done)
        FUZZ_CHECK(frame.sent == command);
    FUZZ_CHECK(!frame.log.empty());
    switcher.SetOwner(nullptr);
    return 0;
}
