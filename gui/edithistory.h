// Undo and redo lists of the canvas designer, and the designer's records.
// The lists own their entries.
#pragma once

#include <cstdint>
#include <list>
#include <memory>
#include <vector>

class CDeviceSessionRoles;

// One undo or redo record: which edit it was, the elements as they were and
// their replacements index for index. Applying and reverting change nothing
// on the page in this configuration (the canvas runs only as an emulator);
// an entry that holds no change refuses to be applied.
class EditHistoryEntry {
public:
    enum ActionKind { ACTION_NONE = 0, ACTION_MOVE_BY_COPIES = 4, ACTION_GRAPHIC_BY_DUPLICATE = 5 };
    enum { TARGET_CANVAS_ELEMENTS = 15 };

    EditHistoryEntry() = default;
    explicit EditHistoryEntry(bool holdsChange) : m_bHoldsChange(holdsChange) {}
    // Releases nothing: the recorded elements belong to the page.
    virtual ~EditHistoryEntry() = default;
    EditHistoryEntry(const EditHistoryEntry&) = delete;
    EditHistoryEntry& operator=(const EditHistoryEntry&) = delete;

    virtual bool Apply() { return m_bHoldsChange; }
    virtual bool Revert() { return true; }
    bool HoldsChange() const { return m_bHoldsChange; }
    CDeviceSessionRoles* GetOwner() const { return nullptr; }

    int m_nActionKind = ACTION_NONE;
    int m_nTargetKind = 0;
    std::vector<void*> m_oldElements;
    std::vector<void*> m_newElements;  // null where no copy was made
    int m_nFirstIndex = -1;
    int m_nSecondIndex = -1;
    int m_nWidth = 2048;
    int m_nHeight = 2048;
    CDeviceSessionRoles* m_pOwner = nullptr;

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

    // Empties the redo list, then keeps the entry when applying it succeeds.
    void Push(std::unique_ptr<EditHistoryEntry> entry);
    // Appends to the undo list, dropping the oldest entry at the limit.
    void PushLimited(std::unique_ptr<EditHistoryEntry> entry);
    // The newest entry goes to the redo list when it reverts, else it is deleted.
    void Undo();
    // The last undone entry goes back to the undo list when it applies, else it is deleted.
    void Redo();
    bool HasUndo() const { return !m_undo.empty(); }
    bool HasRedo() const { return !m_redo.empty(); }

    size_t UndoCount() const { return m_undo.size(); }
    size_t RedoCount() const { return m_redo.size(); }
    const EditHistoryEntry* NewestUndo() const { return m_undo.empty() ? nullptr : m_undo.back().get(); }
    int GetPosition() const { return m_nPosition; }

private:
    std::list<std::unique_ptr<EditHistoryEntry>> m_undo;
    std::list<std::unique_ptr<EditHistoryEntry>> m_redo;
    int m_nLimit;
    int m_nPosition = 0;
};

// The designer's clipboard: one entry and its target kind (0 without one).
class EditClipboard {
public:
    void SetEntry(std::unique_ptr<EditHistoryEntry> entry)
    {
        m_nKind = entry ? entry->m_nTargetKind : 0;
        m_pEntry = std::move(entry);
    }
    // The entry when `kind` (0: the current edit state `currentKind`) is the clipboard's kind.
    EditHistoryEntry* GetValue(int kind, int currentKind) const
    {
        const int wanted = kind == 0 ? currentKind : kind;
        return m_pEntry && wanted == m_nKind ? m_pEntry.get() : nullptr;
    }
    int GetKind() const { return m_nKind; }
    void Reset() { SetEntry(nullptr); }

private:
    std::unique_ptr<EditHistoryEntry> m_pEntry;
    int m_nKind = 0;
};
