/*
 * Checks how the replies to a network scan turn into discovered devices. A reply is stored as a
 * slot with its length and sender address; building the records then parses the waiting slots,
 * adds devices to the scan context and logs each find through the host. Some units on other
 * networks also receive an entry in the probe list, which the caller passes in and which keeps its
 * contents between calls. The tests cover the accepted product names, repeated and malformed
 * records, the sender check and the choice of probe entry.
 */
#include "tests/support/scantestsupport.h"

#include "device/csdevice.h"
#include "scan/discoveryreplies.h"

namespace {

class Discovery : public ::testing::Test {
protected:
    // The replies object is built from ctx and host, so both must stay declared above it. The
    // scanned network is 192.168.1, written zero-padded, and decides which units count as
    // belonging to another network.
    Discovery() : replies(ctx, host.Roles(), host) { ctx.m_strScannedNetwork = u"192.168.001.010"; }

    // Stores one record and parses it at once, so each call is a batch of its own. Tests that need
    // several slots in one batch call AddReplySlot directly.
    void Receive(const std::string& record, const char* source)
    {
        replies.AddReplySlot(reinterpret_cast<const BYTE*>(record.data()), static_cast<int>(record.size()),
                             Ipv4(source));
        replies.BuildProductRecords(probes);
    }

    RecordingScanHost host;
    CScanContext ctx;
    ScanProbeList probes;
    CDiscoveryReplies replies;
};

}  // namespace

TEST_F(Discovery, ARecordMakesADeviceOfItsProduct)
{
    // The product name is translated: NX470DEC7 becomes type 40 with the model name ZV-NX5700DEC,
    // while the log keeps the NX470DEC7 spelling. The record has no Port, so 23 is filled in.
    Receive(R"({"Product":"ZV-NX470DEC7","Name":"Lobby","Id":"12","Ip":"192.168.1.60"})", "192.168.1.60");
    ASSERT_EQ(ctx.m_arrDiscovered.size(), 1u);
    const CSDevice* d = ctx.m_arrDiscovered[0];
    EXPECT_EQ(d->DeviceType, 40);
    EXPECT_EQ(d->ModelName, u"ZV-NX5700DEC");
    EXPECT_EQ(d->DeviceName, u"ZV-NX5700DEC") << "the label is the model name";
    EXPECT_EQ(d->MainIPAddress, u"192.168.1.60");
    EXPECT_EQ(d->NewMainIPAddress, u"192.168.1.60");
    EXPECT_EQ(d->MainIPPort, u"23");
    EXPECT_EQ(d->NewMainIPPort, u"23");
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0], u"12:00:00    UDP Scan found NX470DEC7:Lobby ID:12 IP:192.168.1.60\r\n");
    // Parsed slots are released, otherwise the next batch would read them again.
    EXPECT_EQ(replies.GetSlotCount(), 0);
}

TEST_F(Discovery, EveryProductOfTheTable)
{
    struct Case {
        const char* product;
        int type;
        const char* model;
        const char* label;
    };
    // Several products share a type: NX470ENC7 and NX5700ENC both give type 39 and the same log
    // label. ZV-NX470 is also the beginning of longer names, so the product has to match as a
    // whole.
    const Case cases[] = {
        {"ZV-LT650", 32, "ZV-LT650", "UDP Scan found LT650:"},
        {"ZV-NX470", 37, "ZV-NX470ENC", "UDP Scan found NX470ENC:"},
        {"ZV-NX470ENC7", 39, "ZV-NX5700ENC", "UDP Scan found NX470ENC7:"},
        {"ZV-NX470DEC7", 40, "ZV-NX5700DEC", "UDP Scan found NX470DEC7:"},
        {"ZV-NX5700ENC", 39, "ZV-NX5700ENC", "UDP Scan found NX470ENC7:"},
        {"ZV-NX5700DEC", 40, "ZV-NX5700DEC", "UDP Scan found NX470DEC7:"},
        {"ZV-NX470ENC", 37, "ZV-NX470ENC", "UDP Scan found NX470ENC:"},
        {"ZV-NX470DEC", 38, "ZV-NX470DEC", "UDP Scan found NX470DEC:"},
        {"ZV-NX370ENC", 41, "ZV-NX370ENC", "UDP Scan found NX370ENC:"},
        {"ZV-NX370DEC", 42, "ZV-NX370DEC", "UDP Scan found NX370DEC:"},
    };
    int host_ = 100;
    for (const Case& c : cases) {
        const std::string ip = "192.168.1." + std::to_string(host_++);
        Receive(std::string(R"({"Product":")") + c.product + R"(","Name":"N","Id":"1","Ip":")" + ip +
                    R"(","Port":"4001"})",
                ip.c_str());
        // Calling back() on an empty list is undefined, so the test has to stop here.
        ASSERT_FALSE(ctx.m_arrDiscovered.empty()) << c.product;
        const CSDevice* d = ctx.m_arrDiscovered.back();
        EXPECT_EQ(d->DeviceType, c.type) << c.product;
        EXPECT_EQ(d->ModelName, CString(c.model)) << c.product;
        EXPECT_EQ(d->MainIPPort, u"4001");
        EXPECT_TRUE(host.LogHas(std::string(c.label) + "N ID:1 IP:" + ip + "\r\n")) << c.product;
    }
    EXPECT_EQ(ctx.m_arrDiscovered.size(), 10u);
}

TEST_F(Discovery, AUnitAnsweringTwiceGivesOneDevice)
{
    const std::string rec = R"({"Product":"ZV-LT650","Name":"Box","Id":"2","Ip":"192.168.1.61"})";
    // The first two replies come in separate batches and meet the device already listed; the next
    // two share one batch. Neither path may add a second device or a second log line.
    Receive(rec, "192.168.1.61");
    Receive(rec, "192.168.1.61");
    replies.AddReplySlot(reinterpret_cast<const BYTE*>(rec.data()), static_cast<int>(rec.size()), Ipv4("192.168.1.61"));
    replies.AddReplySlot(reinterpret_cast<const BYTE*>(rec.data()), static_cast<int>(rec.size()), Ipv4("192.168.1.61"));
    replies.BuildProductRecords(probes);
    EXPECT_EQ(ctx.m_arrDiscovered.size(), 1u);
    EXPECT_EQ(host.log.size(), 1u);
}

TEST_F(Discovery, RecordsThatAreNotProductRecordsAreIgnored)
{
    const char* ignored[] = {
        R"({"Product": "ZV-NX470","Name":"A","Id":"1","Ip":"192.168.1.62"})",
        R"({"Product":"ZV-NX470","Name": "A","Id":"1","Ip":"192.168.1.62"})",
        R"({"Product":"ZV-NX470X","Name":"A","Id":"1","Ip":"192.168.1.62"})",
        R"({"Product":"ZV-NX470","Name":"A","Id":"1","Ip":"192.168.1.62)",
        R"({"Product":"ZV-NX470","Name":"A","Ip":"192.168.1.62"})",
        R"({"Product":"ZV-NX470","Name":"A","Id":"1","Ip":"not an address"})",
        R"({"Product":"ZV-NX470","Name":"A","Id":"1","Ip":"192.168.1.62","Port":"23)",
        "name=ZV-LT650",
        "name=ZV-NX470",
        "",
    };
    for (const char* rec : ignored)
        Receive(rec, "192.168.1.62");
    EXPECT_TRUE(ctx.m_arrDiscovered.empty());
    EXPECT_TRUE(host.log.empty());
}

TEST_F(Discovery, OnlyTheBytesTheDatagramDeliveredAreRead)
{
    // The slot after a short datagram still holds an earlier, longer one.
    const std::string older = R"({"Product":"ZV-NX470","Name":"Old","Id":"1","Ip":"192.168.1.63"})";
    // This matches the older record up to "192.16". Reading on into the leftover bytes would add
    // "8.1.63" and the closing quote, giving a complete record whose address even fits the sender.
    const std::string cut = R"({"Product":"ZV-NX470","Name":"Old","Id":"1","Ip":"192.16)";
    std::vector<BYTE> slot(128, 0);
    std::copy(older.begin(), older.end(), slot.begin());
    std::copy(cut.begin(), cut.end(), slot.begin());
    // The length is that of the short datagram, not of the 128-byte slot.
    replies.AddReplySlot(slot.data(), static_cast<int>(cut.size()), Ipv4("192.168.1.63"));
    replies.BuildProductRecords(probes);
    EXPECT_TRUE(ctx.m_arrDiscovered.empty());
}

TEST_F(Discovery, ARecordMustComeFromTheAddressItNames)
{
    // The record is well formed, but it names .70 and was sent from .66. It must give no device,
    // only a log line with both addresses.
    Receive(R"({"Product":"ZV-NX470","Name":"A","Id":"1","Ip":"192.168.1.70"})", "192.168.1.66");
    EXPECT_TRUE(ctx.m_arrDiscovered.empty());
    ASSERT_EQ(host.log.size(), 1u);
    EXPECT_EQ(host.log[0],
              u"12:00:00    UDP Scan found NX470ENC:A ID:1 IP:192.168.1.70 dropped: sent from 192.168.1.66.\r\n");
    EXPECT_EQ(probes[256].Address, u"");
}

TEST_F(Discovery, AUnitOfTheAdditionalNetworkIsNotListedTwice)
{
    // Entry 256 is free while the additional network stands in 257..511.
    for (int i = 257; i < 512; ++i)
        probes[static_cast<size_t>(i)].Address = CString::Formatted(u"10.0.1.%d", i - 256);
    Receive(R"({"Product":"ZV-NX470DEC","Name":"Annex","Id":"3","Ip":"10.0.1.4"})", "10.0.1.4");
    ASSERT_EQ(ctx.m_arrDiscovered.size(), 1u);
    EXPECT_TRUE(probes[256].Address.IsEmpty()) << "the unit is probed at its own entry 260 only";
    EXPECT_EQ(probes[260].Address, u"10.0.1.4");
}

TEST_F(Discovery, AnNx470OfAnotherNetworkIsAlsoProbedOverTelnet)
{
    // The zero-padded address still matches its sender 10.0.0.20. The probe entry gets the plain
    // form, while the device keeps the text as it was sent.
    Receive(R"({"Product":"ZV-NX470ENC","Name":"Far","Id":"3","Ip":"010.000.000.020"})", "10.0.0.20");
    ASSERT_EQ(ctx.m_arrDiscovered.size(), 1u);
    EXPECT_EQ(probes[256].Address, u"10.0.0.20") << "the first free entry from 256, in plain form";
    EXPECT_EQ(probes[256].Reachable, 0);
    EXPECT_EQ(probes[256].EntryKind, 0);
    EXPECT_EQ(ctx.m_arrDiscovered[0]->MainIPAddress, u"010.000.000.020");
    // Already listed: nothing more.
    Receive(R"({"Product":"ZV-NX470DEC","Name":"Far2","Id":"4","Ip":"10.0.0.21"})", "10.0.0.21");
    EXPECT_EQ(probes[257].Address, u"10.0.0.21");
    // The address is placed in the list by hand before its record arrives. The unit must not take
    // entry 259 as well.
    probes[258].Address = u"10.0.0.22";
    Receive(R"({"Product":"ZV-NX470DEC","Name":"Far3","Id":"5","Ip":"10.0.0.22"})", "10.0.0.22");
    EXPECT_TRUE(probes[259].Address.IsEmpty());
    // Other families and the own network stay out of the list.
    Receive(R"({"Product":"ZV-NX370ENC","Name":"Far4","Id":"6","Ip":"10.0.0.23"})", "10.0.0.23");
    Receive(R"({"Product":"ZV-NX470ENC","Name":"Near","Id":"7","Ip":"192.168.1.80"})", "192.168.1.80");
    EXPECT_TRUE(probes[259].Address.IsEmpty());
    // All five units are listed as devices; only the probe entry depends on product family and
    // network.
    EXPECT_EQ(ctx.m_arrDiscovered.size(), 5u);
}

TEST_F(Discovery, RecordsArrivingWhileABatchRunsAreReadByIt)
{
    // The type is local to this test, so OnScanPortData has to accept records of a caller's own
    // type, with the bytes, their length and the sender's address.
    struct Rec {
        BYTE data[128];
        int length;
        uint32_t sourceIp;
    };
    std::vector<Rec> batch(2);
    const std::string a = R"({"Product":"ZV-LT650","Name":"A","Id":"1","Ip":"192.168.1.90"})";
    const std::string b = R"({"Product":"ZV-LT650","Name":"B","Id":"2","Ip":"192.168.1.91"})";
    std::copy(a.begin(), a.end(), batch[0].data);
    // The length counts only the text, without the zero bytes that fill up the array.
    batch[0].length = static_cast<int>(a.size());
    batch[0].sourceIp = Ipv4("192.168.1.90");
    std::copy(b.begin(), b.end(), batch[1].data);
    batch[1].length = static_cast<int>(b.size());
    batch[1].sourceIp = Ipv4("192.168.1.91");
    // One call stores and parses the whole batch, and the object must no longer report itself busy
    // once it returns.
    replies.OnScanPortData(batch, probes);
    EXPECT_EQ(ctx.m_arrDiscovered.size(), 2u);
    EXPECT_FALSE(replies.IsBusy());
}
