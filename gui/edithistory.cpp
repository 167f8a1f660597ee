#include "gui/edithistory.h"

void EditHistory::Push(std::unique_ptr<EditHistoryEntry> entry)
{
    ClearRedo();
    if (entry && entry->HoldsChange())
        PushLimited(std::move(entry));
}

void EditHistory::PushLimited(std::unique_ptr<EditHistoryEntry> entry)
{
    if (!entry)
        return;
    if (m_nLimit > 0) {
        while (static_cast<int>(m_undo.size()) >= m_nLimit)
            m_undo.pop_front();
    }
    m_undo.push_back(std::move(entry));
}
