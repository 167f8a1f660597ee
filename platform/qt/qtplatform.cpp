/*
 * Puts its own modal hook and UI waiter in place, and restores the previous ones on destruction.
 */
#include "platform/qt/qtplatform.h"

namespace platform::qt {

QtPlatform::QtPlatform() : m_previousHook(SetModalHook(&m_hook)), m_previousWaiter(SetUiWaiter(&m_waiter)) {}

QtPlatform::~QtPlatform()
{
    SetUiWaiter(m_previousWaiter);
    SetModalHook(m_previousHook);
}

}  // namespace platform::qt
