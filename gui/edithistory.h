// Undo and redo lists of the canvas designer. The lists own their entries.
#pragma once

#include <list>
#include <memory>

// One undo or redo record. The designer's element copies live in subclasses;
// the base only knows whether the record holds a change.
class EditHistoryEntry {
public:
    EditHistoryEntry() = default;
    explicit EditHistoryEntry(bool holdsChange) : m_bHoldsChange(holdsChange) {}
    virtual ~EditHistoryEntry() = default;
    EditHistoryEntry(const EditHistoryEntry&) = delete;
    EditHistoryEntry& operator=(const EditHistoryEntry&) = delete;

    virtual bool HoldsChange() const { return m_bHoldsChange; }

private:
    bool m_bHoldsChange = true;
};

class EditHistory {
public:
    explicit EditHistory(int limit = 100) : m_nLimit(limit) {}
    ~EditHistory() { Clear(); }
    EditHistory(const EditHistory&) = delete;
    EditHistory& operator=(const EditHistory&) = delete;

    void SetLimit(int limit) { m_nLimit = limit; }
    int GetLimit() const { return m_nLimit; }

    void ClearUndo() { m_undo.clear(); }
    void ClearRedo() { m_redo.clear(); }
    void Clear()
    {
        ClearUndo();
        ClearRedo();
    }

    // Clears the redo list, then keeps the entry when it holds a change.
    void Push(std::unique_ptr<EditHistoryEntry> entry);
    // Appends to the undo list, dropping the oldest entry at the limit.
    void PushLimited(std::unique_ptr<EditHistoryEntry> entry);

    size_t UndoCount() const { return m_undo.size(); }
    size_t RedoCount() const { return m_redo.size(); }
    int GetPosition() const { return m_nPosition; }

private:
    std::list<std::unique_ptr<EditHistoryEntry>> m_undo;
    std::list<std::unique_ptr<EditHistoryEntry>> m_redo;
    int m_nLimit;
    int m_nPosition = 0;
};
