// "Change Input/Output Name": the prompt opens on the remembered entry, and
// after OK the device holds and the unit is sent the new name, then the
// generated GUI is refreshed; Cancel changes nothing.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "device/csdevice.h"
#include "device/switcherpanelcommands.h"
#include "dialogs/dialogioname.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/devicetestsupport.h"
#include "ui/ionamechange.h"
#include "ui/proppanel.h"

using V = std::vector<std::string>;

namespace {

class NamedDevice : public CSDevice {
public:
    NamedDevice(int inputs, int outputs)
    {
        SetLink(std::make_unique<SentLink>(*this));
        NumInputs = inputs;
        NumOutputs = outputs;
        for (int i = 1; i <= inputs; ++i) {
            Inputs.push_back(std::make_unique<IODeviceInfo>());
            Inputs.back()->Name = CString::Formatted(u"In %d", i);
        }
        for (int i = 1; i <= outputs; ++i) {
            Outputs.push_back(std::make_unique<IODeviceInfo>());
            Outputs.back()->Name = CString::Formatted(u"Out %d", i);
        }
        SetLinkGui(std::make_unique<NotedGuiRefreshes>(sent));
    }
    void RepaintWindow() override { sent.push_back("repaint"); }
    V sent;
    bool routeTakes = true;  // false: no route to the unit (busy or absent link)

private:
    struct SentLink : CDeviceLink {
        explicit SentLink(NamedDevice& d) : CDeviceLink(d), device(d) {}
        int SendCommand(CString text) override
        {
            device.sent.push_back(text.ToUtf8());
            return device.routeTakes ? 1 : 0;
        }
        NamedDevice& device;
    };
};

}  // namespace

TEST(IoNameChange, RenameSendsTheChangedNameAndRemembersTheEntry)
{
    NamedDevice d(8, 8);
    int remembered = 0;
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_IO_NAME2, [&](platform::ModalDialog& dlg) {
        EXPECT_EQ(dlg.GetItemText(IDC_IONAME_NAME), u"In 1");
        EXPECT_TRUE(dlg.ChooseItem(IDC_IONAME_LIST, 8));  // the ninth entry: output 1
        EXPECT_EQ(dlg.GetItemText(IDC_IONAME_NAME), u"Out 1");
        EXPECT_TRUE(dlg.TypeItemText(IDC_IONAME_NAME, u"Blu Ray"));
        EXPECT_TRUE(dlg.ClickItem(IDOK));
    });
    OnChangeIoName(&d, remembered);
    EXPECT_EQ(remembered, 8);
    EXPECT_EQ(d.Outputs[0]->Name, u"Blu Ray");
    EXPECT_EQ(d.sent, (V{"SPO01WNBlu.Ray\r\n", "refresh", "repaint"}));

    // It opens on the remembered entry; Cancel keeps everything.
    d.sent.clear();
    prompts.DriveDialog(IDD_IO_NAME2, [&](platform::ModalDialog& dlg) {
        EXPECT_EQ(dlg.GetItemText(IDC_IONAME_NAME), u"Blu Ray");
        EXPECT_TRUE(dlg.ChooseItem(IDC_IONAME_LIST, 2));
        EXPECT_TRUE(dlg.ClickItem(IDCANCEL));
    });
    OnChangeIoName(&d, remembered);
    EXPECT_EQ(remembered, 8);
    EXPECT_TRUE(d.sent.empty());
    OnChangeIoName(nullptr, remembered);  // no device: no prompt
}

TEST(IoNameChange, AudioMatrixRenamesItsAnalogName)
{
    NamedDevice d(8, 8);
    int remembered = 9;  // analog name of input 2
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_IO_NAME, [&](platform::ModalDialog& dlg) {
        EXPECT_TRUE(dlg.TypeItemText(IDC_IONAME_NAME, u"mic 2"));
        EXPECT_TRUE(dlg.ClickItem(IDOK));
    });
    OnChangeOrb8x8IoName(&d, remembered);
    EXPECT_EQ(d.Inputs[1]->IP, u"MIC 2");
    EXPECT_EQ(d.sent, (V{"SPI02AWNMIC.2\r\n", "refresh", "repaint"}));
}

// A name that no route took is not kept as the unit's: the user is told, and
// giving the same name again sends it.
TEST(IoNameChange, ANameNoRouteTookIsToldAndNotStored)
{
    ScriptedDeviceUi ui;
    NamedDevice d(8, 8);
    int remembered = 2;
    zvtest::ScriptedPrompts prompts;
    auto rename = [&](int remembered0, const char16_t* name) {
        remembered = remembered0;
        prompts.DriveDialog(IDD_IO_NAME2, [&](platform::ModalDialog& dlg) {
            EXPECT_TRUE(dlg.TypeItemText(IDC_IONAME_NAME, name));
            EXPECT_TRUE(dlg.ClickItem(IDOK));
        });
        OnChangeIoName(&d, remembered);
    };
    d.routeTakes = false;
    rename(2, u"Stage");
    EXPECT_EQ(d.Inputs[2]->Name, u"In 3");
    ASSERT_EQ(ui.messages.size(), 1u);
    EXPECT_EQ(ui.messages[0], CString(SETTING_NOT_SENT_MESSAGE));
    EXPECT_EQ(d.sent, (V{"SPI03WNStage\r\n", "refresh", "repaint"}));

    // Unchanged names send nothing and tell nothing, link or not.
    ui.messages.clear();
    d.sent.clear();
    rename(0, u"In 1");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(d.sent, (V{"refresh", "repaint"}));

    // Once the unit is reachable, the same name goes out and is kept.
    d.routeTakes = true;
    d.sent.clear();
    rename(2, u"Stage");
    EXPECT_EQ(d.Inputs[2]->Name, u"Stage");
    EXPECT_TRUE(ui.messages.empty());
    EXPECT_EQ(d.sent, (V{"SPI03WNStage\r\n", "refresh", "repaint"}));

    // The audio matrix's prompt, and the names sub-dialogs' senders, the same.
    d.routeTakes = false;
    remembered = 9;  // analog name of input 2
    prompts.DriveDialog(IDD_IO_NAME, [&](platform::ModalDialog& dlg) {
        EXPECT_TRUE(dlg.TypeItemText(IDC_IONAME_NAME, u"MIC"));
        EXPECT_TRUE(dlg.ClickItem(IDOK));
    });
    OnChangeOrb8x8IoName(&d, remembered);
    EXPECT_EQ(d.Inputs[1]->IP, CString());
    EXPECT_EQ(ui.messages.size(), 1u);
    EXPECT_FALSE(ionames::SendIoNames4x4(&d, {u"A", u"In 2", u"In 3", u"In 4"}, {u"Out 1", u"Out 2", u"Out 3", u"Out 4"}));
    EXPECT_EQ(d.Inputs[0]->Name, u"In 1");
    EXPECT_TRUE(ionames::SendIoNames4x4(&d, {u"In 1", u"In 2", u"Stage", u"In 4"}, {u"Out 1", u"Out 2", u"Out 3", u"Out 4"}));
}
