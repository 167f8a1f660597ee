// The session's tick and its reply parser are the next steps of the
// controller link; until they land the tick does nothing and received
// characters are only collected.
#include "comm/mc_controller.h"

namespace {

// Collected characters beyond this are dropped from the front.
constexpr int MaxCollected = 65536;

}  // namespace

void DeviceController::OnReceivedChar(BYTE c)
{
    if (PromptText.GetLength() >= MaxCollected)
        PromptText = PromptText.Mid(MaxCollected / 2);
    PromptText += static_cast<char16_t>(c);
}
