// Which reply parser reads a status reply the controller link collected.
#pragma once

#include "platform/cstring.h"

class CUnit;
class CUnitReplyReader;

enum class StatusCommand {
    Status,     // "STA"
    StatusAll,  // "STAA"
};

// Hands a reply of more than 200 characters to its parser: the reply to "STA"
// to the identification reply while the link's model code is 0 (not known
// yet) or 32 (the control box), else to the A/V status reply; the reply to
// "STAA" to the A/V status reply with the video-wall flag set. Returns false
// when the reply is still too short to be read.
bool ReadStatusReply(CUnit& unit, int linkModelCode, StatusCommand command, const CString& reply);

// A reply of one value to an operation of the console session, handed to the
// reader's setter for that operation; an operation no setter is named for
// stores nothing.
void DispatchTextReply(CUnitReplyReader& reader, int operation, CString text);
void DispatchNumberReply(CUnitReplyReader& reader, int operation, int value);
void DispatchPortReply(CUnitReplyReader& reader, int operation, int port, int value);
