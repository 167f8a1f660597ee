// Test doubles for the device layer: scripted prompts and waits, a recording
// owner, owned objects that log their end, and a recording tree.
#pragma once

#include <deque>
#include <map>
#include <string>
#include <vector>

#include "device/csdevice.h"
#include "comm/mc_operations.h"
#include "device/csdeviceneighbours.h"
#include "device/devicetreesink.h"
#include "device/modeltitle.h"
#include "device/scannedunits.h"
#include "gui/deviceproject.h"
#include "tests/support/deviceownerstubs.h"

// The entries waiting in a controller's ring, from QueueTail to QueueHead.
inline std::vector<int> PendingEntries(const DeviceController& c)
{
    // Equal indexes mean an empty ring and an empty result. The walk only reads, so a test can
    // call it repeatedly.
    std::vector<int> out;
    // The step wraps at MC_QUEUE_SIZE: with QueueTail on the last slot and QueueHead at 1, it
    // reads the last slot, then slot 0, and stops at 1.
    for (int i = c.QueueTail; i != c.QueueHead; i = (i + 1) % MC_QUEUE_SIZE)
        out.push_back(c.Queue[i]);
    return out;
}

// Gives the device a controller link for its current type code.
inline DeviceController* AttachController(CSDevice& d)
{
    // The type code is read here, so set DeviceType before the call. The pointer is simply
    // overwritten, so call this on a device that has no link yet.
    d.Controller = new DeviceController(&d, d.DeviceType);
    return d.Controller;
}

// Takes every waiting entry out of the ring, as sending them would.
inline void DrainQueue(DeviceController& c)
{
    // Only the index moves. The slots keep their old values, but PendingEntries returns nothing
    // until QueueHead moves on.
    c.QueueTail = c.QueueHead;
}

// A controller GUI that notes each refresh asked of it as "refresh" in the
// test's log; a device takes it with SetLinkGui.
class NotedGuiRefreshes final : public CLinkUnitGui {
public:
    // The log is held by reference and must outlive this object.
    explicit NotedGuiRefreshes(std::vector<std::string>& log) : m_log(log) {}
    void RefreshGui() override { m_log.push_back("refresh"); }

private:
    std::vector<std::string>& m_log;
};

// Installs itself as the device UI for the test's lifetime.
// A device's title that only counts the calls (put in with SetModelTitleRole).
class CountedTitle : public CModelTitle {
public:
    // The counter belongs to the test and must outlive the title.
    CountedTitle(CSDevice& device, int& count) : CModelTitle(device), m_count(count) {}
    void SetModelTitle() override { ++m_count; }

private:
    int& m_count;
};

// Answers the device layer's prompts and waits at once, without a window or a real delay, and
// records each one. Because each instance restores the UI it replaced, nested instances have to
// end in reverse order of creation.
class ScriptedDeviceUi : public CDeviceUi {
public:
    // SetDeviceUi hands back the UI installed before, which the destructor needs to put it back.
    ScriptedDeviceUi() { m_previous = SetDeviceUi(this); }
    ~ScriptedDeviceUi() override { SetDeviceUi(m_previous); }

    int MessageBox(const CString& text, UINT) override
    {
        messages.push_back(text);
        return IDOK;
    }
    int ConfirmFactoryDefault(const CString& unit) override
    {
        // Both confirmations share the counter, the unit list and the answer. A test that must
        // tell a factory default from a reboot has to do so by what it triggered.
        ++confirmations;
        units.push_back(unit);
        return confirmAnswer;
    }
    int ConfirmReboot(const CString& unit) override
    {
        ++confirmations;
        units.push_back(unit);
        return confirmAnswer;
    }
    void Wait(int ms) override
    {
        // Nothing sleeps here; the requested time is only noted, so code with long pauses runs
        // through immediately.
        waits.push_back(ms);
        if (log)
            log->push_back("wait " + std::to_string(ms));
    }

    std::vector<CString> messages;
    std::vector<int> waits;
    int confirmAnswer = 1;
    int confirmations = 0;
    std::vector<CString> units;  // the unit each confirmation named
    // Optional and not owned. Point it at the log shared with other doubles to see where a wait of
    // 500 falls among their entries, as "wait 500".
    std::vector<std::string>* log = nullptr;

private:
    CDeviceUi* m_previous = nullptr;
};

// Records what devices ask of their session. `events` keeps the order of the
// link and command calls as short texts ("connect 10.0.0.5:23", "send ...",
// "tcp 36 bytes", "disconnect", "queue ...").
class RecordingFrame : public StubDeviceOwner {
public:
    void RefreshDevicePanelIfCurrent(CSDevice* device) override { refreshed.push_back(device); }
    bool ConnectTcp(const CString& address, const CString& port) override
    {
        connects.push_back(address + u":" + port);
        events.push_back("connect " + (address + u":" + port).ToUtf8());
        // The scripted result also becomes the link state, so after a refused connect SendToDevice
        // and SendTcp return 0.
        tcpConnected = connectResult;
        return connectResult;
    }
    bool ConnectTcpWithin(const CString& address, const CString& port, int timeoutMs) override
    {
        connects.push_back(address + u":" + port + CString::Formatted(u" within %d ms", timeoutMs));
        events.push_back("connect " + (address + u":" + port).ToUtf8());
        tcpConnected = connectResult;
        return connectResult;
    }
    void DisconnectTcp() override
    {
        ++disconnects;
        tcpConnected = false;
        events.push_back("disconnect");
    }
    // A fixed stamp keeps log texts comparable from run to run.
    CString MakeLogTimestamp() override { return u"[ts] "; }
    void AppendLog(const CString& text) override
    {
        logLines.push_back(text);
        events.push_back("log " + text.ToUtf8());
    }
    bool IsServiceMode() const override { return serviceMode; }
    void RepaintWindow() override
    {
        ++repaints;
        events.push_back("repaint");
    }
    CUnit* GetSelectedDevice() const override { return selected; }
    std::vector<CUnit*> GetEncoderUnits() const override { return AsUnits(encoders); }
    std::vector<CUnit*> GetDecoderUnits() const override { return AsUnits(decoders); }
    // The frame's TCP receive ring: the bytes a test puts into tcpRx.
    int GetTcpRxCount() const override { return static_cast<int>(tcpRx.size()); }
    int ReadTcpRxByte(BYTE& out) override
    {
        // With nothing waiting, `out` is left untouched and 0 is returned. The link state is not
        // consulted, so bytes can be read while tcpConnected is false.
        if (tcpRx.empty())
            return 0;
        // Each byte is taken out once, oldest first. The cast turns a negative char into its
        // unsigned byte, so -1 arrives as 255.
        out = static_cast<BYTE>(tcpRx.front());
        tcpRx.pop_front();
        return 1;
    }

    int GetScannedTxCount() const override { return static_cast<int>(txRecords.size()); }
    int GetScannedRxCount() const override { return static_cast<int>(rxRecords.size()); }
    ScannedTxRecord* GetScannedTxRecord(int index) override { return RecordAt(txRecords, index); }
    ScannedRxRecord* GetScannedRxRecord(int index) override { return RecordAt(rxRecords, index); }
    int GetSelectedTxRecord() const override { return selectedTx; }
    int GetSelectedRxRecord() const override { return selectedRx; }
    void SelectScanRecord(ScannedRxRecord* record, int forcePanel, int) override
    {
        // The record is logged by its row: the second one with forcePanel set gives "rx 1 forced".
        // A null record, or one outside the list, gives "rx -1".
        selections.push_back("rx " + std::to_string(RowOf(rxRecords, record)) + (forcePanel ? " forced" : ""));
    }
    void SelectScanRecordAlt(ScannedTxRecord* record, int forcePanel, int) override
    {
        selections.push_back("tx " + std::to_string(RowOf(txRecords, record)) + (forcePanel ? " forced" : ""));
    }
    void ShowObjectPanel16(IODeviceInfo* entry, int) override { panels.push_back({16, entry}); }
    void ShowObjectPanel17(IODeviceInfo* entry, int) override { panels.push_back({17, entry}); }
    bool QueueIpCommand(const CString& ip, int opcode, const CString& text1, const CString& text2,
                        const CString& text3) override
    {
        queued.push_back(CString::Formatted(u"%d ", opcode) + ip + u" [" + text1 + u"|" + text2 + u"|" + text3 + u"]");
        events.push_back("queue " + queued.back().ToUtf8());
        return true;
    }
    void RefreshProjectTree(int) override { ++treeRefreshes; }
    void ColorIoLists(CSDevice* switcher) override { colored.push_back(switcher); }
    bool IsTcpConnected() const override { return tcpConnected; }
    int SendToDevice(const CString& text) override
    {
        // The text is recorded even when the link is down; only the return value tells the caller.
        sentTexts.push_back(text);
        events.push_back("send " + text.ToUtf8());
        return tcpConnected ? 1 : 0;
    }
    int SendTcp(const BYTE* data, int count) override
    {
        // The bytes are copied, so the caller may reuse its buffer afterwards.
        packets.emplace_back(data, data + count);
        events.push_back("tcp " + std::to_string(count) + " bytes");
        return tcpConnected ? 1 : 0;
    }

    std::vector<CSDevice*> refreshed;
    std::vector<CString> logLines;
    bool serviceMode = false;
    int repaints = 0;
    std::vector<CString> connects;
    bool connectResult = true;
    int disconnects = 0;

    CSDevice* selected = nullptr;
    std::vector<CSDevice*> encoders;
    std::vector<CSDevice*> decoders;
    // GetScannedTxRecord and GetScannedRxRecord return pointers into these vectors. Add all
    // records before the code under test holds one, since growth can move them.
    std::vector<ScannedTxRecord> txRecords;
    std::vector<ScannedRxRecord> rxRecords;
    int selectedTx = -1;
    int selectedRx = -1;
    bool tcpConnected = false;
    std::deque<char> tcpRx;

    std::vector<std::string> events;
    std::vector<std::string> selections;
    std::vector<std::pair<int, IODeviceInfo*>> panels;
    std::vector<CString> queued;
    std::vector<CString> sentTexts;
    std::vector<std::vector<BYTE>> packets;
    std::vector<CSDevice*> colored;
    int treeRefreshes = 0;

private:
    template <class Record>
    static Record* RecordAt(std::vector<Record>& records, int index)
    {
        // The sign is checked before the cast, which would turn -1 into a huge index. The default
        // selection of -1 therefore yields null.
        return index >= 0 && static_cast<size_t>(index) < records.size() ? &records[static_cast<size_t>(index)]
                                                                          : nullptr;
    }
    template <class Record>
    static int RowOf(const std::vector<Record>& records, const Record* record)
    {
        // Records are matched by address, not content, so a copy of a listed record is not found.
        for (size_t i = 0; i < records.size(); ++i)
            if (&records[i] == record)
                return static_cast<int>(i);
        return -1;
    }
};

// Stands in for the serial thread without opening a port. When it shares one log with the TCP
// client and project doubles below, the entries show the order in which a device closes and
// deletes them.
class LoggingCommThread : public CCommThread {
public:
    explicit LoggingCommThread(std::vector<std::string>& log) : m_log(log) {}
    ~LoggingCommThread() override { m_log.push_back("delete serial thread"); }
    void ClosePort() override { m_log.push_back("close port"); }

private:
    std::vector<std::string>& m_log;
};

class FakeTcpClient : public CDeviceTcpClient {
public:
    explicit FakeTcpClient(std::vector<std::string>& log) : m_log(log) {}
    ~FakeTcpClient() override { m_log.push_back("delete tcp client"); }
    bool Connect() override
    {
        m_log.push_back("connect " + GetHostAddress() + ":" + std::to_string(GetPort()) +
                        (GetUseHostName() ? " by name" : " by address"));
        m_connected = connectResult;
        return connectResult;
    }
    bool IsConnected() const override { return m_connected; }
    bool Disconnect() override
    {
        // The owner's controller link is gone before its TCP client closes.
        m_log.push_back(owner && !owner->Controller ? "disconnect, controller deleted" : "disconnect");
        m_connected = false;
        return true;
    }
    // Changes the state without a log entry, for a test that starts connected or loses the link.
    void SetConnected(bool connected) { m_connected = connected; }

    bool connectResult = true;
    // Not owned. It is dereferenced in Disconnect, so the device must still exist then.
    const CSDevice* owner = nullptr;  // when set, Disconnect notes its controller link

private:
    std::vector<std::string>& m_log;
    bool m_connected = false;
};

class LoggingProject : public CDeviceProject {
public:
    explicit LoggingProject(std::vector<std::string>& log) : m_log(log) {}
    ~LoggingProject() override { m_log.push_back("delete project"); }

private:
    std::vector<std::string>& m_log;
};

// Keeps every inserted item with its parent, text, image, colour, data,
// state and expansion; handles are 1-based indexes.
class RecordingTree : public CDeviceTreeSink {
public:
    struct Item {
        CString text;
        int image = 0;
        HTREEITEM parent = nullptr;
        COLORREF color = 0;
        DeviceTreeItemData data;
        UINT state = 0;
        int expanded = -1;  // -1 never set
        bool sorted = false;  // inserted through InsertItemSorted (kept in insertion order here)
    };

    HTREEITEM InsertItem(const CString& text, int image, HTREEITEM parent) override
    {
        Item item;
        item.text = text;
        item.image = image;
        item.parent = parent;
        // Growing the vector may move the items, so a reference from At must not be kept across an
        // insert. Handles stay valid, as nothing here removes an item.
        items.push_back(item);
        return Handle(items.size() - 1);
    }
    HTREEITEM InsertItemSorted(const CString& text, int image, HTREEITEM parent) override
    {
        HTREEITEM item = InsertItem(text, image, parent);
        At(item).sorted = true;
        return item;
    }
    void SetItemColor(HTREEITEM item, COLORREF color) override { At(item).color = color; }
    void SetItemData(HTREEITEM item, const DeviceTreeItemData& data) override { At(item).data = data; }
    // Bits outside the mask are dropped and the earlier state is replaced: state 0x30 with mask
    // 0x10 stores 0x10.
    void SetItemState(HTREEITEM item, UINT state, UINT mask) override { At(item).state = state & mask; }
    void Expand(HTREEITEM item, bool expand) override { At(item).expanded = expand ? 1 : 0; }

    // A null handle wraps round to the largest index, so at() throws instead of touching a wrong
    // item.
    Item& At(HTREEITEM item) { return items.at(reinterpret_cast<uintptr_t>(item) - 1); }
    // Counting from 1 keeps the first item's handle distinct from null, which Find returns for no
    // match.
    static HTREEITEM Handle(size_t index) { return reinterpret_cast<HTREEITEM>(index + 1); }

    // Texts of the children of `parent`, in insertion order.
    std::vector<CString> Children(HTREEITEM parent) const
    {
        // Direct children only; grandchildren need a further call with the child's handle.
        std::vector<CString> texts;
        for (const Item& item : items)
            if (item.parent == parent)
                texts.push_back(item.text);
        return texts;
    }
    HTREEITEM Find(const CString& text) const
    {
        // When several items share a text, the first inserted wins, whatever its parent.
        for (size_t i = 0; i < items.size(); ++i)
            if (items[i].text == text)
                return Handle(i);
        return nullptr;
    }

    std::vector<Item> items;
};

inline IODeviceInfo* AddRow(std::vector<std::unique_ptr<IODeviceInfo>>& rows, const CString& name)
{
    // The list owns each row through its own allocation, so the returned pointer stays valid while
    // more rows are added, until that row is removed.
    rows.push_back(std::make_unique<IODeviceInfo>());
    rows.back()->Name = name;
    return rows.back().get();
}
