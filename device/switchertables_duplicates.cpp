// The clashes of addresses and IDs among one switcher's own inputs and outputs.
#include "device/switchertables.h"

#include "common/addresshelpers.h"
#include "common/devicemodels.h"
#include "device/csdevicerecord.h"

namespace {

using Rows = std::vector<std::unique_ptr<IODeviceInfo>>;

// The line formats of one pair of tables: IP, MAC and key clashes.
struct PairFormats {
    const char16_t* ip;
    const char16_t* mac;
    const char16_t* key;  // null: the pair is not compared by key
};

constexpr PairFormats InputInput{
    u"%d. IP Address %s Duplication: InputDev ID=%d and InputDev ID=%d\r\n",
    u"%d. MAC Address %s Duplication: InputDev ID=%d and InputDev ID=%d\r\n",
    u"%d. System ID %d Duplication: InputDev IP=%s and InputDev IP=%s\r\n"};
constexpr PairFormats InputOutput{
    u"%d. IP Address %s Duplication: InputDev ID=%d and OutputDev ID=%d\r\n",
    u"%d. MAC Address %s Duplication: InputDev ID=%d and OutputDev ID=%d\r\n", nullptr};
constexpr PairFormats OutputOutput{
    u"%d. IP Address %s Duplication: OutputDev ID=%d and OutputDev ID=%d\r\n",
    u"%d. MAC Address %s Duplication: OutputDev ID=%d and OutputDev ID=%d\r\n",
    u"%d. System ID %d Duplication: OutputDev IP=%s and OutputDev IP=%s\r\n"};

class DuplicateReport {
public:
    explicit DuplicateReport(bool keyIsId) : m_keyIsId(keyIsId) {}

    // The key an entry is told apart by: its system ID, or its ID for the
    // RU-Rivaduro.
    int Key(const IODeviceInfo& e) const { return m_keyIsId ? e.Input : e.SysID; }

    // IP, then MAC, then (when the pair has a key format) key.
    void Compare(const IODeviceInfo& a, const IODeviceInfo& b, const PairFormats& f)
    {
        if (IsSameIp(a.IP, b.IP))
            Add(CString::Formatted(f.ip, m_count + 1, a.IP, Key(a), Key(b)));
        if (IsSameMac(a.MAC, b.MAC))
            Add(CString::Formatted(f.mac, m_count + 1, a.MAC, Key(a), Key(b)));
        if (f.key && Key(a) == Key(b))
            Add(CString::Formatted(f.key, m_count + 1, Key(a), a.IP, b.IP));
    }

    // Every later entry of `rows` after each entry, then (when given) every
    // entry of `others`.
    void Walk(const Rows& rows, const PairFormats& same, const Rows* others, const PairFormats* cross)
    {
        for (size_t i = 0; i < rows.size(); ++i) {
            const IODeviceInfo* a = rows[i].get();
            if (!a)
                continue;
            for (size_t j = i + 1; j < rows.size(); ++j)
                if (const IODeviceInfo* b = rows[j].get())
                    Compare(*a, *b, same);
            if (others)
                for (const auto& b : *others)
                    if (b)
                        Compare(*a, *b, *cross);
        }
    }

    int m_count = 0;
    CString m_text;

private:
    void Add(const CString& line)
    {
        ++m_count;
        m_text += line;
    }

    bool m_keyIsId;
};

}  // namespace

CString CSwitcherTables::CheckIoDuplicates(int& count) const
{
    const bool rivaduro = m_switcher.DeviceType == DEVTYPE_RIVADURO;
    DuplicateReport report(rivaduro);
    report.Walk(m_switcher.Inputs, InputInput, &m_switcher.Outputs, &InputOutput);
    // Outputs of the RU-Rivaduro share the IDs of the inputs they show.
    PairFormats outputs = OutputOutput;
    if (rivaduro)
        outputs.key = nullptr;
    report.Walk(m_switcher.Outputs, outputs, nullptr, nullptr);
    count = report.m_count;
    return report.m_text;
}

HTREEITEM CSwitcherTables::FindTreeItemOfUnit(const CSDeviceRecord& unit) const
{
    for (const Rows* rows : {&m_switcher.Inputs, &m_switcher.Outputs})
        for (const auto& e : *rows)
            if (e && IsSameIp(e->IP, unit.MainIPAddress))
                return e->TreeItem;
    return nullptr;
}
