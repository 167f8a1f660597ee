// Texts a unit's console does not take whole, over every place where a text
// becomes command bytes: the controller link's record builders, the input
// and output renames, the rename prompt, the camera's caption lines, the
// name typed into a panel, the mosaic layout file and the matrix switch
// table. Each is refused where it enters (with a message where the user gave
// it), and nothing of it is sent or stored; the same places send a good text
// whole, with its terminator. Then the command route itself: a text that no
// bytes carry whole leaves by none of its links.
#include <gtest/gtest.h>

#include <QApplication>
#include <QFocusEvent>
#include <QLineEdit>

#include <cstdio>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "comm/mc_controller.h"
#include "common/strutil.h"
#include "device/mosaiclayoutfile.h"
#include "device/switcherpanelcommands.h"
#include "device/switchertables.h"
#include "dialogs/dialogioname.h"
#include "platform/qt/qtconvert.h"
#include "scan/systemdownload.h"
#include "tests/support/proppanelhost.h"
#include "tests/support/ptysimunit.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/devicetestsupport.h"
#include "ui/ionamechange.h"
#include "ui/panels/taskorb8x8properties.h"
#include "ui/panels/taskzvcamproperties.h"

namespace consoletext {
namespace {

// A text as it was typed or read from a file (UTF-8 bytes).
struct Text {
    const char* what;
    std::string utf8;
    enum Kind {
        Hostile,      // no command carries it
        EndsCaption,  // "_" ends the camera's field; elsewhere it goes out whole
        Latin1,       // one byte each: every place takes it, as the console does
        Plain,
    } kind;
};

const Text kTexts[] = {
    {"a character above U+00FF", "A\xE2\x80\x93" "B", Text::Hostile},
    {"a character beyond 16 bits", "A\xF0\x9F\x98\x80", Text::Hostile},
    {"a file's text that is no UTF-8", "H\xE9ll", Text::Hostile},
    {"NUL", std::string("A\0B", 3), Text::Hostile},
    {"CR", "A\rB", Text::Hostile},
    {"LF", "A\nB", Text::Hostile},
    {"(", "A(B", Text::Hostile},
    {")", "A)B", Text::Hostile},
    {"<", "A<B", Text::Hostile},
    {">", "A>B", Text::Hostile},
    {"a record of its own", "A>)(SaveIP<0A", Text::Hostile},
    {"_", "A_B", Text::EndsCaption},
    {"Latin-1", "Sal\xC3\xA9", Text::Latin1},
    {"plain", "Hall-2", Text::Plain},
};

// What one place did with a text: the commands it built or sent, whether
// the text became the unit's stored value, how many messages the user saw.
struct Outcome {
    std::vector<CString> sent;
    bool stored = false;
    size_t told = 0;
};

struct Place {
    const char* what;
    bool captionField = false;  // "_" ends the field
    bool tells = false;         // the user gave the text: a refusal is told
    bool stores = false;        // an accepted text becomes the unit's value
    const char16_t* terminator;
    // The text as the program holds it, its bytes as typed or in the file.
    std::function<Outcome(const CString& text, const std::string& bytes, bool refused)> run;
};

bool Refused(const Text& t, const Place& p)
{
    return t.kind == Text::Hostile || (t.kind == Text::EndsCaption && p.captionField);
}

// Keeps what the operations hand to the device's route.
class RecordingDevice : public CSDevice {
public:
    RecordingDevice() { SetLink(std::make_unique<RecordingLink>(*this)); }
    struct RecordingLink : CDeviceLink {
        explicit RecordingLink(RecordingDevice& d) : CDeviceLink(d), device(d) {}
        int SendCommand(CString text) override
        {
            device.sent.push_back(text);
            return 1;
        }
        RecordingDevice& device;
    };
    void RepaintWindow() override {}
    void Rows(int inputs, int outputs)
    {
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
    }
    std::vector<CString> sent;
};

// The record the controller link builds for `entry` with the text in `field`.
Outcome LinkRecord(int type, int entry, CString CSDevice::*field, const CString& text)
{
    CSDevice d;
    d.DeviceType = type;
    d.*field = text;
    AttachController(d);
    Outcome o;
    CString built;
    if (d.Controller->BuildCommandText(entry, built))
        o.sent.push_back(built);
    return o;
}

// A rename through the device's operations, on a device of four inputs and outputs.
Outcome Rename(int type, const std::function<void(RecordingDevice&)>& act,
               const std::function<const CString&(RecordingDevice&)>& stored, const CString& text)
{
    RecordingDevice d;
    d.DeviceType = type;
    d.Rows(8, 8);
    act(d);
    return {d.sent, stored(d) == text, 0};
}

// The rename prompt after the panels' "Change Input/Output Name": the name
// typed and OK; a prompt that refused it is cancelled.
Outcome RenamePrompt(const CString& text, bool refused)
{
    RecordingDevice d;
    d.Rows(4, 4);
    int remembered = 4;  // output 1
    zvtest::ScriptedPrompts prompts;
    prompts.DriveDialog(IDD_IO_NAME2, [&](platform::ModalDialog& dlg) {
        EXPECT_TRUE(dlg.TypeItemText(IDC_IONAME_NAME, text));
        EXPECT_TRUE(dlg.ClickItem(IDOK));
        if (!dlg.IsDialogEnded())
            dlg.ClickItem(IDCANCEL);
    });
    if (refused)
        prompts.Answer(IDOK);
    OnChangeIoName(&d, remembered);
    Outcome o{d.sent, d.Outputs[0]->Name == text, 0};
    for (const auto& p : prompts.Prompts())
        o.told += p.isDialog ? 0 : 1;
    return o;
}

// Caption line 2 of the camera panel, typed and left.
Outcome CameraCaption(const CString& text, bool refused)
{
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    zvtest::RecordingPanelHost host;
    RecordingDevice d;
    d.DeviceType = 47;
    d.Cam_Text2 = u"Old";
    d.SetOwner(&frame);
    CTaskZVCamProperties panel;
    panel.SetHost(&host);
    EXPECT_TRUE(panel.Create(host.Window()));
    panel.SetDevice(&d);
    zvtest::ScriptedPrompts prompts;
    if (refused)
        prompts.Answer(IDOK);
    auto* line = panel.GetLowerThirdsDialog().GetDlgItemAs<QLineEdit>(CZVCamLowerThirdsTaskPanelDlg::IDC_TEXT_LINE2);
    line->setText(platform::qt::ToQString(text));
    QFocusEvent out(QEvent::FocusOut, Qt::TabFocusReason);
    QApplication::sendEvent(line, &out);
    return {d.sent, d.Cam_Text2 == text, prompts.Prompts().size() + ui.messages.size()};
}

// The name typed into a matrix panel and its Update: the records the write
// queued on the controller link.
Outcome PanelName(const CString& text)
{
    ScriptedDeviceUi ui;
    RecordingFrame frame;
    zvtest::RecordingPanelHost host;
    CSDevice d;
    d.DeviceType = 11;
    d.NumInputs = 8;
    d.NumOutputs = 8;
    CSwitcherTables(d).InitSwitcher(u"Matrix", 8, 8, 1);
    d.ModelName = u"ZV-ORB8x8";
    d.NewDeviceName = d.DeviceName = u"Matrix";
    d.NewMainIPAddress = d.MainIPAddress = u"192.168.001.050";
    d.NewMainIPMask = d.MainIPMask = u"255.255.255.000";
    d.NewMainIPGateway = d.MainIPGateway = u"192.168.001.001";
    d.NewMainIPPort = d.MainIPPort = u"0023";
    d.SetOwner(&frame);
    DeviceController& link = *AttachController(d);
    CTaskORB8x8Properties panel;
    panel.SetHost(&host);
    EXPECT_TRUE(panel.Create(host.Window()));
    panel.SetDevice(&d);
    panel.GetFieldEdit(PanelFields::Name.id)->setText(platform::qt::ToQString(text));
    panel.OnUpdateChanged();
    Outcome o;
    for (int entry : PendingEntries(link)) {
        CString built;
        if (link.BuildCommandText(entry, built) && ContainsText(built, u"SaveUN"))
            o.sent.push_back(built);
    }
    o.told = ui.messages.size();
    return o;
}

std::string JsonString(const std::string& bytes)
{
    std::string out = "\"";
    for (char c : bytes) {
        if (c == '"' || c == '\\') {
            out += '\\';
            out += c;
        } else if (static_cast<unsigned char>(c) < 0x20) {
            char escaped[8];
            std::snprintf(escaped, sizeof escaped, "\\u%04x", static_cast<unsigned>(c));
            out += escaped;
        } else {
            out += c;  // other bytes as the file holds them, valid UTF-8 or not
        }
    }
    return out + "\"";
}

// A mosaic layout file of one display named `utf8`: refused with its
// message, or the name record its decoder is sent.
Outcome MosaicFileName(const std::string& utf8)
{
    VideoWallInfo mosaic;
    mosaic.MainHor = 1;
    mosaic.MainVer = 1;
    mosaic.MainFirst = 1;
    const std::string file =
        "{\"Mosaic Name\": " + JsonString(utf8) +
        ", \"Mosaic ID\": 1, \"Display Info\": {\"Outer Width\": 1, \"Outer Height\": 1, \"Screen Width\": 1, "
        "\"Screen Height\": 1, \"Top Bezel\": 0, \"Left Bezel\": 0, \"Bottom Bezel\": 0, \"Right Bezel\": 0}, "
        "\"Virtual Screen\": {\"Grid X\": 1, \"Grid Y\": 1}, \"Total Display\": 1, "
        "\"Coordinates\": {\"1\": [0, 0, 0, 10000, 10000]}}";
    MosaicLayout layout;
    const MosaicFileError error = ParseMosaicLayout(file, mosaic, layout);
    Outcome o;
    if (error != MosaicFileError::None) {
        o.told = MosaicFileMessage(error, u"wall.json").IsEmpty() ? 0 : 1;
        return o;
    }
    o.stored = layout.hasName && layout.name == CString::FromUtf8(utf8);
    CSDevice decoder;
    decoder.DeviceType = 40;
    decoder.OwnIo.Name = layout.name;
    o.sent.push_back(MosaicNameCommand(decoder));
    return o;
}

// An input's record of the matrix switch table.
Outcome SwitchTableRecord(const CString& text)
{
    IODeviceInfo row;
    row.Name = text;
    row.MAC = u"00:1b:2c:3d:4e:5f";
    row.IP = u"192.168.1.20";
    Outcome o;
    const CString record = BuildSwitchTableRecord(u"SWTA", 1, row, 1, true);
    if (!record.IsEmpty())
        o.sent.push_back(record);
    return o;
}

const CString& InputName(RecordingDevice& d) { return d.Inputs[0]->Name; }

std::vector<Place> Places()
{
    using T = const CString&;
    return {
        {"(SaveUN<...>), 16 characters", false, false, false, u">)",
         [](T t, const std::string&, bool) { return LinkRecord(37, MC_OP_SAVE_UN, &CSDevice::NewDeviceName, t); }},
        {"(SaveUN<...>), 8 characters", false, false, false, u">)",
         [](T t, const std::string&, bool) { return LinkRecord(10, MC_OP_SAVE_UN, &CSDevice::NewDeviceName, t); }},
        {"SPCWN", false, false, false, u"\r",
         [](T t, const std::string&, bool) { return LinkRecord(12, MC_OP_SPCWN, &CSDevice::NewDeviceName, t); }},
        {"(SaveAV<...>)", false, false, false, u">)",
         [](T t, const std::string&, bool) { return LinkRecord(34, MC_OP_SAVE_AV, &CSDevice::MainVersion, t); }},
        {"(SaveRD<...>)", false, false, false, u">)",
         [](T t, const std::string&, bool) { return LinkRecord(34, MC_OP_SAVE_RD, &CSDevice::ReleaseDate, t); }},
        {"SPI..WN rename", false, false, true, u"\r\n",
         [](T t, const std::string&, bool) { return Rename(12, [&](RecordingDevice& d) { ionames::ApplyIoName(&d, 0, t); }, InputName, t); }},
        {"SPO..WN rename", false, false, true, u"\r\n",
         [](T t, const std::string&, bool) {
             return Rename(12, [&](RecordingDevice& d) { ionames::ApplyIoName(&d, 8, t); },
                           [](RecordingDevice& d) -> const CString& { return d.Outputs[0]->Name; }, t);
         }},
        {"SPI..AWN rename", false, false, true, u"\r\n",
         [](T t, const std::string&, bool) {
             return Rename(11, [&](RecordingDevice& d) { ionames::ApplyOrb8x8IoName(&d, 8, t); },
                           [](RecordingDevice& d) -> const CString& { return d.Inputs[0]->IP; }, t);
         }},
        {"SPI..PWN rename", false, false, true, u"\r\n",
         [](T t, const std::string&, bool) {
             return Rename(11, [&](RecordingDevice& d) { ionames::ApplyOrb8x8IoName(&d, 16, t); },
                           [](RecordingDevice& d) -> const CString& { return d.Inputs[0]->MAC; }, t);
         }},
        {"names of four ports", false, false, true, u"\r\n",
         [](T t, const std::string&, bool) {
             return Rename(29,
                           [&](RecordingDevice& d) {
                               ionames::SendIoNames4x4(&d, {t, u"In 2", u"In 3", u"In 4"},
                                                       {u"Out 1", u"Out 2", u"Out 3", u"Out 4"});
                           },
                           InputName, t);
         }},
        {"names of eight ports", false, false, true, u"\r\n",
         [](T t, const std::string&, bool) {
             return Rename(13,
                           [&](RecordingDevice& d) {
                               ionames::SendIoNames8x8(
                                   &d, {u"In 1", u"In 2", u"In 3", u"In 4", u"In 5", u"In 6", u"In 7", u"In 8"},
                                   {u"Out 1", u"Out 2", u"Out 3", u"Out 4", u"Out 5", u"Out 6", u"Out 7", t});
                           },
                           [](RecordingDevice& d) -> const CString& { return d.Outputs[7]->Name; }, t);
         }},
        {"rename prompt", false, true, true, u"\r\n",
         [](T t, const std::string&, bool refused) { return RenamePrompt(t, refused); }},
        {"camera caption", true, true, true, u"_\r",
         [](T t, const std::string&, bool refused) { return CameraCaption(t, refused); }},
        {"name typed into a panel", false, true, false, u">)", [](T t, const std::string&, bool) { return PanelName(t); }},
        {"mosaic layout file", false, true, true, u">)\r",
         [](T, const std::string& bytes, bool) { return MosaicFileName(bytes); }},
        {"switch table record", false, false, false, u"\r",
         [](T t, const std::string&, bool) { return SwitchTableRecord(t); }},
    };
}

TEST(ConsoleText, EveryPlaceRefusesWhatTheConsoleDoesNotTakeAndSendsTheRestWhole)
{
    for (const Place& place : Places()) {
        for (const Text& t : kTexts) {
            SCOPED_TRACE(std::string(place.what) + ", " + t.what);
            const CString text = CString::FromUtf8(t.utf8);
            const bool refused = Refused(t, place);
            const Outcome o = place.run(text, t.utf8, refused);
            if (refused) {
                for (const CString& s : o.sent)
                    ADD_FAILURE() << "sent " << ::testing::PrintToString(s.ToUtf8());
                EXPECT_FALSE(o.stored);
                if (place.tells) {
                    EXPECT_EQ(o.told, 1u);
                }
                continue;
            }
            EXPECT_EQ(o.told, 0u);
            EXPECT_EQ(o.stored, place.stores);
            ASSERT_EQ(o.sent.size(), 1u);
            const CString& command = o.sent[0];
            EXPECT_TRUE(ContainsText(command, text)) << command.ToUtf8();
            const CString end(place.terminator);
            EXPECT_EQ(command.Right(end.GetLength()), end) << command.ToUtf8();
            std::string bytes;
            EXPECT_TRUE(ToCommandBytes(command, bytes)) << command.ToUtf8();
        }
    }
}

// A text that no bytes carry whole leaves by no route of the device, never
// cut short: the console receives nothing of it and takes the next command.
TEST(ConsoleText, ATextNoByteCarriesLeavesTheSerialLinkNotAtAll)
{
    zvtest::PtySimUnit unit;
    RecordingFrame frame;
    CSDevice d;
    ASSERT_TRUE(unit.Start(d, 47, "ZVCam Pro"));
    d.SetOwner(&frame);
    EXPECT_EQ(d.Link().SendCommand(u"_ZV1CAMCP09=A\u2013B_\r"), 0);
    EXPECT_EQ(d.Link().SendCommand(CString(u"_ZV1CAMCP09=A\0B_\r", 17)), 0);
    EXPECT_EQ(d.Link().SendCommand(u"(SaveUN<Hall \uFFFD          >)\r"), 0);
    EXPECT_NE(d.Link().SendCommand(u"MARK\r"), 0);
    ASSERT_TRUE(unit.RunUntil(d, [&] { return unit.HasReceived("MARK"); }));
    EXPECT_EQ(unit.Received(), std::vector<std::string>{"MARK"});
    unit.Stop();
}

}  // namespace
}  // namespace consoletext
