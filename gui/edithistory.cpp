#include "gui/edithistory.h"

void EditHistory::Push(std::unique_ptr<EditHistoryEntry> entry)
{
    ClearRedo();
    if (entry && entry->Apply())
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

void EditHistory::Undo()
{
    if (m_undo.empty())
        return;
    std::unique_ptr<EditHistoryEntry> entry = std::move(m_undo.back());
    m_undo.pop_back();
    if (entry->Revert())
        m_redo.push_back(std::move(entry));
}

void EditHistory::Redo()
{
    if (m_redo.empty())
        return;
    std::unique_ptr<EditHistoryEntry> entry = std::move(m_redo.back());
    m_redo.pop_back();
    if (entry->Apply())
        PushLimited(std::move(entry));
}
