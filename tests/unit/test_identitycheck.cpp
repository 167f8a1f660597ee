// A unit's first status report of a session has been parsed: the session
// takes the unit's type code, the "Device found" line names the link (and the
// port for the models that show one), and the unit is opened, selected or
// left to the dialog that configures it.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "comm/configchecktargets.h"
#include "tests/support/configtargethost.h"
#include "tests/support/devicetestsupport.h"

namespace {

class IdentityFrame : public RecordingFrame {
public:
    void SelectDevice(CSDevice* device, int showPanel) override
    {
        events.push_back(std::string("select ") + (device ? "device" : "none") + " " + std::to_string(showPanel));
    }
    void OpenDeviceGui(CSDevice* device, int flag) override
    {
        events.push_back(std::string("open gui ") + (device ? "device" : "none") + " " + std::to_string(flag));
    }
    void RefreshDeviceTree(CSDevice*) override { events.push_back("tree"); }
};

struct NullTool : ConfigTargetHost {
    void SetRunningFlag(int) override {}
    void SetStatusText(const CString&) override {}
    void UpdateProgress(int) override {}
    void OnProcedureTerminated(const CString&) override {}
    void ClearPendingUnits() override {}
    void RunProcedureStep() override {}
};

}  // namespace

TEST(IdentityCheck, AnnouncesTheUnitAndHandsItOn)
{
    struct Row {
        const char* what;
        int type;
        int linkKind;
        int portIndex;
        const char16_t* model;
        bool inToolSession;
        std::vector<std::string> events;
    } rows[] = {
        {"control processor on RS-232, third port", 34, 2, 2, u"ZVS-RQ3000", false,
         {"log [ts] RS232[COM3] - \" \"ZVS-RQ3000\" Device found\r\n", "open gui device 1", "tree"}},
        {"matrix on USB with a port index past the names", 11, 0, 30, u"ZV-ORB8x8", false,
         {"log [ts] USB[] - \" \"ZV-ORB8x8\" Device found\r\n", "open gui device 1", "tree"}},
        {"scaler on USB: no port part", 18, 0, 1, u"ZV-GM42", false,
         {"log [ts] USB \"ZV-GM42\" Device found\r\n", "open gui device 1", "tree"}},
        {"AV-over-IP decoder over TCP", 38, 3, 0, u"ZV-NX470DEC", false,
         {"log [ts] IP \"ZV-NX470DEC\" Device found\r\n", "select device 1", "tree"}},
        {"AV-over-IP encoder in a tool session: the tool's checks take it on", 39, 0, 0, u"ZV-NX5700ENC", true,
         {"log [ts] USB \"ZV-NX5700ENC\" Device found\r\n", "log [ts] AutoConfig: Set Parameters\r\n"}},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.what);
        IdentityFrame frame;
        NullTool tool;
        CSDevice d;
        d.SetOwner(&frame);
        DeviceController* c = AttachController(d);  // the session still knows no model
        d.DeviceType = r.type;
        d.ConnectionKind = r.linkKind;
        d.ComPortIndex = r.portIndex;
        d.ModelName = r.model;
        d.MainIPAddress = u"192.168.001.050";
        d.MainMAC = u"3A:C4:17:00:00:01";
        if (r.inToolSession) {
            d.SessionMode = 1;
            d.ConfigWizard = &tool;
            d.MainVersionNumber = 10407;
        }
        d.OnIdentityReceived();

        EXPECT_EQ(frame.events, r.events);
        EXPECT_EQ(c->TypeCode, r.type);
        EXPECT_NE(d.LastReplyTime, 0);
        EXPECT_EQ(d.NewMainIPAddress, u"192.168.001.050");  // the working copy follows the report
        EXPECT_EQ(d.NewMainMAC, u"3A:C4:17:00:00:01");
        // Only an AV-over-IP unit reached over TCP has its full status read.
        // The tool's unit passes its checks and has its settings written (SPM).
        EXPECT_EQ(PendingEntries(*c), r.type == 38       ? std::vector<int>{MC_OP_STAA}
                                      : r.inToolSession ? std::vector<int>{MC_OP_SPM}
                                                        : std::vector<int>{});
    }
}

TEST(IdentityCheck, AnUnidentifiedUnitOrOneWithoutAFrameIsLeftAlone)
{
    IdentityFrame frame;
    CSDevice d;
    d.SetOwner(&frame);
    DeviceController* c = AttachController(d);
    d.OnIdentityReceived();  // type code 0
    EXPECT_TRUE(frame.events.empty());
    EXPECT_EQ(d.LastReplyTime, 0);

    CSDevice alone;
    alone.DeviceType = 11;
    alone.OnIdentityReceived();
    EXPECT_EQ(alone.LastReplyTime, 0);
    EXPECT_EQ(c->TypeCode, 0);
}
