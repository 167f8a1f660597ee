// The PJLink power command of the display keys: one exchange with a
// projector on TCP 4352 over the frame's borrowed link. The greeting is read
// up to its first line; a projector that asks for a password or answers with
// an error is reported in the log, never as done.
#pragma once

#include <string>

#include "platform/cstring.h"

class CSDevice;
class CDeviceSessionRoles;

enum class PjLinkGreeting {
    Open,          // "PJLINK 0": no authentication
    Password,      // "PJLINK 1 <seed>": the projector wants a password
    Error,         // "PJLINK ERRA" and other error forms
    Unknown,       // a line of another form
};
PjLinkGreeting ParsePjLinkGreeting(const std::string& line);

enum class PjLinkAnswer {
    Ok,       // "%1POWR=OK"
    Error,    // "%1POWR=ERR1" .. "ERR4", "PJLINK ERRA"
    Unknown,  // anything else
};
PjLinkAnswer ParsePjLinkAnswer(const std::string& line, const char* command);

enum class PjLinkResult {
    Done,
    NotConnected,   // refused address or failed connect (logged by the lease)
    Password,       // not sent: no password to answer the projector's seed
    GreetingError,
    AnswerError,
    NoAnswer,       // sent, nothing (or nothing readable) came back
    SendFailed,
};

// Sends `command` ("%1POWR 1\r") to the projector; logs the outcome.
PjLinkResult SendPjLinkCommand(CSDevice& switcher, const CString& address, const char* command);
