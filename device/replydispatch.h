// Which reply parser reads a status reply the controller link collected.
#pragma once

#include "platform/cstring.h"

class CSDevice;

enum class StatusCommand {
    Status,     // "STA"
    StatusAll,  // "STAA"
};

// Hands a reply of more than 200 characters to its parser: the reply to "STA"
// to the identification reply while the link's model code is 0 (not known
// yet) or 32 (the control box), else to the A/V status reply; the reply to
// "STAA" to the A/V status reply with the video-wall flag set. Returns false
// when the reply is still too short to be read.
bool ReadStatusReply(CSDevice& device, int linkModelCode, StatusCommand command, const CString& reply);
