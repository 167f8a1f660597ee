/*
 * Keeps undo and redo as two lists with the newest entry at the back, and moves an entry across as
 * it is reverted or applied again. An entry whose Apply or Revert fails is dropped from both.
 */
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
    // With a limit of 3 and 3 entries held, the oldest goes before the new one is added. A limit
    // of 0 or less means no bound.
    if (m_nLimit > 0) {
        while (static_cast<int>(m_undo.size()) >= m_nLimit)
            m_undo.pop_front();
    }
    m_undo.push_back(std::move(entry));
}

namespace {

// Takes the newest entry off a list; null when the list is empty.
std::unique_ptr<EditHistoryEntry> TakeNewest(std::list<std::unique_ptr<EditHistoryEntry>>& list)
{
    if (list.empty())
        return nullptr;
    std::unique_ptr<EditHistoryEntry> entry = std::move(list.back());
    list.pop_back();
    return entry;
}

}  // namespace

void EditHistory::Undo()
{
    if (std::unique_ptr<EditHistoryEntry> entry = TakeNewest(m_undo); entry && entry->Revert())
        m_redo.push_back(std::move(entry));
}

void EditHistory::Redo()
{
    // Uses PushLimited because Push would clear the remaining redo entries and apply this one
    // twice.
    if (std::unique_ptr<EditHistoryEntry> entry = TakeNewest(m_redo); entry && entry->Apply())
        PushLimited(std::move(entry));
}
