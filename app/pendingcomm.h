// Placeholder of the TFTP transfer object the frame holds, until the real one
// lands in comm/. Kept in its own namespace so it can never clash with the
// real class.
#pragma once

#include "platform/messages.h"

namespace pending {

class TftpClient {
public:
    void SetNotifyWindow(platform::MessageTarget* target) { m_pNotify = target; }
    platform::MessageTarget* m_pNotify = nullptr;
    int m_nIndex = 0;
    int m_nUnitIndex = -1;
    int m_bStopped = 0;
    int m_nState = 0;
};

}  // namespace pending
