/*
 * Carries out one PJLink exchange: borrow the shared link, hold the receive ring, read the
 * greeting, send the command and judge the answer line. The two parsers work on text alone and
 * need no connection. Each way out of the exchange after the connect is logged and mapped to one
 * result, and the destructors release first the ring and then the link.
 */
#include "gui/generated/pjlink.h"

#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/neighbours/devicesessionroles.h"
#include "gui/generated/sharedlinklease.h"

namespace {

constexpr int POLL_MS = 50;
// Counted in polls of 50 ms: the greeting may take about 5 seconds and the answer about 2.
constexpr int GREETING_POLLS = 100;
constexpr int ANSWER_POLLS = 40;
constexpr size_t MAX_LINE = 256;  // PJLink lines are far shorter
constexpr int DRAIN_BYTES = 256;

// While held, the session's handler of received data leaves the bytes to us.
struct RingHold {
    CDeviceSessionRoles& roles;
    explicit RingHold(CDeviceSessionRoles& f) : roles(f) { roles.Link().HoldTcpRxRing(true); }
    ~RingHold() { roles.Link().HoldTcpRxRing(false); }
    RingHold(const RingHold&) = delete;
    RingHold& operator=(const RingHold&) = delete;
};

// One line ending in "\r" from the session's receive ring, polling every 50 ms
// up to `polls` times; false when none came. An over-long line is cut.
bool ReadLine(CDeviceSessionRoles& roles, int polls, std::string& line)
{
    // On false the line may still hold the start of an unfinished line, so callers use it only
    // after true.
    line.clear();
    for (int i = 0; i < polls; ++i) {
        BYTE b = 0;
        bool any = false;
        while (roles.Link().GetTcpRxCount() > 0 && roles.Link().ReadTcpRxByte(b)) {
            any = true;
            // Bytes behind the "\r" stay in the ring for the next read or for the drain before the
            // command.
            if (b == '\r')
                return true;
            if (b != '\n' && line.size() < MAX_LINE)
                line += static_cast<char>(b);
        }
        // A poll that brought bytes is followed by the next one without a pause, yet it still uses
        // up one of the polls.
        if (!any)
            CSharedLinkLease::Wait(POLL_MS);
    }
    return false;
}

bool StartsWith(const std::string& s, const std::string& head) { return s.compare(0, head.size(), head) == 0; }

// "%1POWR 1\r" -> "%1POWR"
std::string CommandHead(const char* command)
{
    std::string head(command);
    const size_t blank = head.find(' ');
    return blank == std::string::npos ? head : head.substr(0, blank);
}

CString Printable(const std::string& s)
{
    CString out;
    for (char c : s)
        out += (static_cast<unsigned char>(c) >= 0x20 && static_cast<unsigned char>(c) < 0x7F) ? static_cast<char16_t>(c)
                                                                                                : u'.';
    return out;
}

}  // namespace

PjLinkGreeting ParsePjLinkGreeting(const std::string& line)
{
    if (line == "PJLINK 0")
        return PjLinkGreeting::Open;
    // The head is 9 characters long, so at least one character of the seed must follow it.
    if (StartsWith(line, "PJLINK 1 ") && line.size() > 9)
        return PjLinkGreeting::Password;
    if (StartsWith(line, "PJLINK ERR"))
        return PjLinkGreeting::Error;
    return PjLinkGreeting::Unknown;
}

PjLinkAnswer ParsePjLinkAnswer(const std::string& line, const char* command)
{
    const std::string head = CommandHead(command) + "=";
    if (line == head + "OK")
        return PjLinkAnswer::Ok;
    // For "%1POWR 1\r" the head is "%1POWR=", 7 characters, so "%1POWR=ERR1" fits with exactly 11.
    // The bare "PJLINK ERR" form names no command and is accepted for any.
    if ((StartsWith(line, head + "ERR") && line.size() == head.size() + 4) || StartsWith(line, "PJLINK ERR"))
        return PjLinkAnswer::Error;
    return PjLinkAnswer::Unknown;
}

PjLinkResult SendPjLinkCommand(CSDevice& switcher, const CString& address, const char* command)
{
    CDeviceSessionRoles* roles = switcher.Owner;
    if (!roles)
        return PjLinkResult::NotConnected;
    const CString plain = FormatIpPlain(address);
    // Two characters past the head keep the blank and a one-character parameter: "%1POWR 1\r" is
    // logged as "%1POWR 1".
    const CString shown = Printable(std::string(command).substr(0, CommandHead(command).size() + 2));
    auto log = [&](const CString& text) { roles->Log().LogTimed(u"PJLink " + plain + u": " + text + u"\r\n"); };

    CSharedLinkLease lease(switcher);
    if (!lease.Open(address, CString::Formatted(u"%d", 4352)))
        return PjLinkResult::NotConnected;
    // Declared after the lease and so destroyed before it: the session handles received data again
    // before the link goes back to its previous owner.
    RingHold hold(*roles);
    CSharedLinkLease::Wait(POLL_MS);

    std::string line;
    if (ReadLine(*roles, GREETING_POLLS, line)) {
        switch (ParsePjLinkGreeting(line)) {
        case PjLinkGreeting::Open:
            break;
        case PjLinkGreeting::Password:
            // Eight characters are just "PJLINK 1", which keeps the projector's seed out of the
            // log.
            log(u"the projector asks for a password (\"" + Printable(line.substr(0, 8)) + u"\"); \"" + shown +
                u"\" not sent");
            return PjLinkResult::Password;
        case PjLinkGreeting::Error:
        case PjLinkGreeting::Unknown:
            log(u"greeting \"" + Printable(line) + u"\" is no PJLink greeting; \"" + shown + u"\" not sent");
            return PjLinkResult::GreetingError;
        }
    } else {
        // A projector that does not greet may still take the command.
        log(u"no greeting");
    }
    BYTE b = 0;
    // Leftovers of the greeting would otherwise be read as the answer. The bound ends the loop
    // even if the other side keeps sending.
    for (int i = 0; i < DRAIN_BYTES && roles->Link().GetTcpRxCount() > 0; ++i)
        roles->Link().ReadTcpRxByte(b);

    if (!lease.Send(std::string(command))) {
        log(u"\"" + shown + u"\" not sent");
        return PjLinkResult::SendFailed;
    }
    CSharedLinkLease::Wait(POLL_MS);
    if (!ReadLine(*roles, ANSWER_POLLS, line)) {
        log(u"\"" + shown + u"\" sent, no answer");
        return PjLinkResult::NoAnswer;
    }
    switch (ParsePjLinkAnswer(line, command)) {
    case PjLinkAnswer::Ok:
        log(u"\"" + shown + u"\" done");
        return PjLinkResult::Done;
    case PjLinkAnswer::Error:
        log(u"\"" + shown + u"\" failed: \"" + Printable(line) + u"\"");
        return PjLinkResult::AnswerError;
    case PjLinkAnswer::Unknown:
        break;
    }
    log(u"\"" + shown + u"\" sent, answer \"" + Printable(line) + u"\" not understood");
    return PjLinkResult::NoAnswer;
}
