// Switch files (write, bounded read, binding to the scan), the switcher's own
// duplicate report and the advanced switcher configuration file.
#include <gtest/gtest.h>
#include <json/json.h>

#include <sys/resource.h>

#include <csignal>
#include <filesystem>
#include <fstream>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "common/programfolders.h"
#include "common/strutil.h"
#include "device/advancedconfigfile.h"
#include "device/csdevice.h"
#include "device/deviceconfigfile.h"
#include "device/neighbours/devicesessionroles.h"
#include "device/switchertables.h"
#include "device/switchfile.h"
#include "platform/files.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/devicetestsupport.h"

namespace {

using Rows = std::vector<std::unique_ptr<IODeviceInfo>>;

// Appends one row and hands back a borrowed pointer to it. The list owns the row through a
// unique_ptr, so the pointer stays good when the vector grows, and ends with the row. The counts
// NumInputs and NumOutputs are not touched here; a caller that needs them sets them itself. Link,
// Index and dtype keep their defaults unless set through the returned pointer.
IODeviceInfo* AddRow(Rows& rows, const CString& name, const CString& ip, const CString& mac, int id, int sysId)
{
    auto row = std::make_unique<IODeviceInfo>();
    row->Name = name;
    row->IP = ip;
    row->MAC = mac;
    row->Input = id;
    row->SysID = sysId;
    rows.push_back(std::move(row));
    return rows.back().get();
}

// A frame that holds scanned tables, as the reader binds to them.
class ScanFrame : public RecordingFrame {
public:
    // The count goes out by reference and the table itself is lent, so flags and indexes the
    // reader writes land in this frame, where a test can look at them afterwards.
    ScannedTxTable* GetScannedTxTable(int& count) override
    {
        count = txCount;
        return &tx;
    }
    ScannedRxTable* GetScannedRxTable(int& count) override
    {
        count = rxCount;
        return &rx;
    }
    ScannedTxTable tx;
    ScannedRxTable rx;
    // With both counts at 0 a read finds nothing to bind to, whatever the tables hold, and the
    // entries keep the values from the file.
    int txCount = 0;
    int rxCount = 0;
};

// The program folder (and its switchers folder) is a fresh temporary folder.
struct SwitchFileTest : ::testing::Test {
    zvtest::TempFolder temp;
    // Copied while the fixture is built, before SetUp points the folders elsewhere; TearDown needs
    // this copy.
    ProgramFolderTexts savedFolders = ProgramFolders();

    void SetUp() override { SetProgramFolders(temp.Path()); }
    // ProgramFolders() hands out shared state by reference. Without this assignment, tests that
    // run later in the same process would still look into this test's folder.
    void TearDown() override { ProgramFolders() = savedFolders; }

    CString Folder() const { return ProgramFolders().SwitchersFolder; }
    // The name is appended as it is, so SwitchersFolder has to end in a separator.
    std::string PathOf(const char* name) const { return Folder().ToUtf8() + name; }
    // Makes the folder first, because a test may put a file there before any writer has run.
    // Binary mode keeps the bytes as given, and an existing file of that name is replaced.
    void Put(const char* name, const std::string& text) const
    {
        std::filesystem::create_directories(Folder().ToUtf8());
        std::ofstream(PathOf(name), std::ios::binary) << text;
    }
    // The result of the read is not checked here, so a caller has to compare or parse the text it
    // gets.
    std::string Get(const char* name) const
    {
        std::string text;
        platform::ReadWholeFile(Folder() + CString(name), text);
        return text;
    }
};

// A switcher of the type with two inputs, two outputs, a wall and a preset.
std::unique_ptr<CSDevice> MakeSwitcher(int type)
{
    // The first entry of each list carries a real address and the second is a free one with zero
    // IP and MAC. The two outputs route 12 and 11, the reverse of the input order, so swapped
    // routes would show up.
    auto s = std::make_unique<CSDevice>();
    s->DeviceType = type;
    s->NewDeviceName = u"Salle \u00e9t\u00e9";  // a name beyond ASCII survives
    s->NumInputs = 2;
    s->NumOutputs = 2;
    s->FirstRowNumber = 11;
    // Link 1 makes this the bound entry that a write marks with 3; the second input stays at 0 and
    // must not change.
    AddRow(s->Inputs, u"Camera", u"192.168.001.020", u"00:1A:2B:3C:4D:01", 11, 31)->Link = 1;
    AddRow(s->Inputs, u"Input 2", u"0.0.0.0", u"00:00:00:00:00:00", 12, 32)->dtype = 1;
    AddRow(s->Outputs, u"Screen", u"192.168.001.030", u"00:1A:2B:3C:4D:02", 12, 41)->dtype = 2;
    AddRow(s->Outputs, u"Output 2", u"0.0.0.0", u"00:00:00:00:00:00", 11, 42);
    auto wall = std::make_unique<VideoWallInfo>();
    wall->Name = u"Lobby wall";
    // First output 2 and a size of 3 x 1 all differ from the 2 x 2 at output 1 that the reader
    // assumes for missing values, so a lost field can't pass as a default. The ID is left unset
    // because the reader numbers walls by position.
    wall->MainFirst = 2;
    wall->MainHor = 3;
    wall->MainVer = 1;
    s->VideoWalls.push_back(std::move(wall));
    auto preset = std::make_unique<Switcher_Preset>();
    preset->Name = u"Morning";
    preset->Number = 2;
    // Only the text is filled, not the Outputs array. The 12 and 11 checked in Outputs after the
    // read therefore prove that the text went through the file and was parsed.
    preset->OutputsText = u"12,11,";
    s->Presets.push_back(std::move(preset));
    // Set so that a successful write can be seen to clear it.
    s->Modified = 1;
    return s;
}

// Comparing the whole set of names catches an unexpected key as well as a missing one, and the
// order in the file doesn't matter. JsonCpp accepts an object or null here, not an array or a
// text.
std::set<std::string> Keys(const Json::Value& object)
{
    std::set<std::string> keys;
    for (const std::string& k : object.getMemberNames())
        keys.insert(k);
    return keys;
}

}  // namespace

// ---- writing and reading back -----------------------------------------------------------------

TEST_F(SwitchFileTest, RoundTripOf4kAndRivaduroSwitchers)
{
    // Types 43 and 44 share the extension .zsw, so the opener can only start from 43. The value in
    // the file settles it: Annex.zsw is written as type 44 with "type" 2, is opened as 43 and must
    // come back as 44.
    struct Case {
        int type;         // written
        int readAs;       // the opener's type for the extension
        const char* file;
        int typeValue;    // "type" in the file
        bool entryIds;    // "sysid" and "dtype" written and read
    };
    for (const Case& c : {Case{43, 43, "Hall.zsw", 1, true}, Case{44, 43, "Annex.zsw", 2, true},
                          Case{45, 45, "Lobby.swt", 0, false}}) {
        SCOPED_TRACE(c.file);
        auto s = MakeSwitcher(c.type);
        // The writer works on the switcher it is given: besides making the file it stores the name
        // in SwitchFilePath, clears Modified and updates Link, which the next lines check.
        ASSERT_TRUE(CSwitchFile(*s).WriteSwitchFile(c.file));
        EXPECT_EQ(s->SwitchFilePath, CString(c.file));
        EXPECT_EQ(s->Modified, 0);
        EXPECT_EQ(s->Inputs[0]->Link, 3);  // a bound entry is marked as written
        EXPECT_EQ(s->Inputs[1]->Link, 0);

        const std::string text = Get(c.file);
        Json::Value root;
        ASSERT_TRUE(ParseConfigDocument(text, root).ok());
        EXPECT_EQ(Keys(root), (std::set<std::string>{"presets", "switcher"}));
        const Json::Value& sw = root["switcher"];
        EXPECT_EQ(Keys(sw), (std::set<std::string>{"inputs", "n_in", "n_out", "name", "outputs", "start", "type",
                                                   "videowalls"}));
        EXPECT_EQ(sw["type"].asInt(), c.typeValue);
        std::set<std::string> entryKeys{"host", "id", "mac", "name"};
        // A type 45 file holds neither key, which is why the entries read back further down are
        // expected to have 0 for both.
        if (c.entryIds)
            entryKeys.insert({"dtype", "sysid"});
        EXPECT_EQ(Keys(sw["inputs"][0]), entryKeys);
        EXPECT_EQ(Keys(sw["videowalls"][0]), (std::set<std::string>{"first", "name", "nh", "nv"}));
        EXPECT_EQ(Keys(root["presets"][0]), (std::set<std::string>{"name", "number", "outputs"}));

        // The frame has no scanned units but is still needed, as ReadSwitchFile refuses a device
        // without an owner. It is declared before the device that points to it, so it outlives
        // that device.
        ScanFrame frame;
        CSDevice back;
        back.SetOwner(&frame);
        back.DeviceType = c.readAs;
        // Raised by hand so that the 0 expected after the read shows that the read clears it.
        back.Modified = 1;
        ASSERT_TRUE(CSwitchFile(back).ReadSwitchFile(c.file));
        EXPECT_EQ(back.DeviceType, c.type);
        EXPECT_EQ(back.SwitchFilePath, CString(c.file));
        EXPECT_EQ(back.NewDeviceName, s->NewDeviceName);
        EXPECT_EQ(back.NumInputs, 2);
        EXPECT_EQ(back.NumOutputs, 2);
        EXPECT_EQ(back.FirstRowNumber, 11);
        EXPECT_EQ(back.Modified, 0);
        ASSERT_EQ(back.Inputs.size(), 2u);
        ASSERT_EQ(back.Outputs.size(), 2u);
        // Pairs the written list with the list read back, so inputs and outputs go through the
        // same checks. Pointers are used because the lists hold unique_ptr and can't be copied.
        for (auto [mine, theirs] : {std::pair{&s->Inputs, &back.Inputs}, std::pair{&s->Outputs, &back.Outputs}}) {
            for (size_t i = 0; i < 2; ++i) {
                const IODeviceInfo& a = *(*mine)[i];
                const IODeviceInfo& b = *(*theirs)[i];
                EXPECT_EQ(b.Name, a.Name);
                EXPECT_EQ(b.IP, a.IP);
                EXPECT_EQ(b.MAC, a.MAC);
                EXPECT_EQ(b.Input, a.Input);
                // For type 45 the originals do have values, such as system ID 31 and dtype 1, but
                // they were not written, so the reader leaves 0.
                EXPECT_EQ(b.SysID, c.entryIds ? a.SysID : 0);
                EXPECT_EQ(b.dtype, c.entryIds ? a.dtype : 0);
                EXPECT_EQ(b.Index, -1);  // nothing scanned to bind to
                EXPECT_EQ(b.Link, 0);
            }
        }
        ASSERT_EQ(back.VideoWalls.size(), 1u);
        EXPECT_EQ(back.VideoWalls[0]->Name, CString(u"Lobby wall"));
        // The file has no wall ID; the reader gives the position counted from 1.
        EXPECT_EQ(back.VideoWalls[0]->ID, 1);
        EXPECT_EQ(back.VideoWalls[0]->MainFirst, 2);
        EXPECT_EQ(back.VideoWalls[0]->MainHor, 3);
        EXPECT_EQ(back.VideoWalls[0]->MainVer, 1);
        ASSERT_EQ(back.Presets.size(), 1u);
        EXPECT_EQ(back.Presets[0]->Name, CString(u"Morning"));
        EXPECT_EQ(back.Presets[0]->Number, 2);
        // The text "12,11," splits into 12 for the first output and 11 for the second.
        EXPECT_EQ(back.Presets[0]->Outputs[0], 12);
        EXPECT_EQ(back.Presets[0]->Outputs[1], 11);

        // What was read writes the same file again.
        ASSERT_TRUE(CSwitchFile(back).WriteSwitchFile(CString()));
        // The empty name made the writer use the SwitchFilePath set by the read, so this file has
        // just been overwritten. It is compared byte for byte with the text taken before, which
        // also fixes key order and layout.
        EXPECT_EQ(Get(c.file), text);
    }
}

namespace {

// A whole system: a switcher of `type` with every entry bound and named, a
// 2 x 2 wall and a 1 x 4 mosaic on its outputs, three presets, and its units.
struct FilledSystem {
    static constexpr int IN = 6;
    static constexpr int OUT = 9;
    // Owns the units; encoders and decoders hold plain pointers into it. The Index of an entry in
    // the switcher is a position in encoders for an input and in decoders for an output, so the
    // order of those lists must not change.
    std::vector<std::unique_ptr<CSDevice>> owned;
    std::vector<CSDevice*> encoders, decoders;
    CSDevice sw;

    explicit FilledSystem(int type)
    {
        sw.DeviceType = type;
        // Creates the rows that the loop below fills in by slot, with 20 as the first row number.
        // EXPECT is used because a fatal ASSERT returns from the function and can't be used in a
        // constructor.
        EXPECT_TRUE(CSwitcherTables(sw).InitSwitcher(u"Tower", IN, OUT, 20));
        for (int i = 0; i < IN + OUT; ++i) {
            const bool input = i < IN;
            // Counts 0 to 5 are input slots 0 to 5, and counts 6 to 14 are output slots 0 to 8.
            const int slot = input ? i : i - IN;
            IODeviceInfo& e = *(input ? sw.Inputs : sw.Outputs)[static_cast<size_t>(slot)];
            e.Name = CString::Formatted(input ? u"Source %d" : u"Display %d", slot + 1);
            e.IP = CString::Formatted(u"192.168.%03d.%03d", input ? 10 : 20, slot + 1);
            e.MAC = CString::Formatted(u"00:1A:2B:%02X:00:%02X", input ? 1 : 2, slot + 1);
            e.SysID = 20 + slot;
            // An input has its own number, 20 to 25. For outputs slot * 5 % 6 spreads the routes:
            // slots 0 to 8 give 20, 25, 24, 23, 22, 21, 20, 25, 24, so neighbours differ and each
            // value stays that of an existing input.
            e.Input = input ? 20 + slot : 20 + (slot * 5) % IN;  // outputs route various inputs
            e.dtype = type == 44 ? 2 : type == 45 ? 3 : slot % 2;
            // Ties the entry to the unit made just below, which lands at the same position in its
            // list. The advanced file finds the unit through this index.
            e.Index = slot;
            e.Link = 1;
            auto unit = std::make_unique<CSDevice>();
            // Type 44 takes units of types 39 and 40, the others 37 and 38. Type 45 gets units
            // too, although no advanced file is written for it.
            unit->DeviceType = type == 44 ? (input ? 39 : 40) : (input ? 37 : 38);
            unit->DeviceName = unit->NewDeviceName = e.Name;
            unit->MainIPAddress = unit->NewMainIPAddress = e.IP;
            unit->VideoIPAddress = unit->NewVideoIPAddress = CString::Formatted(u"10.10.%d.%d", input ? 1 : 2, slot + 1);
            unit->MainMAC = unit->NewMainMAC = e.MAC;
            unit->VideoMAC = unit->NewVideoMAC = CString::Formatted(u"00:1A:2B:%02X:01:%02X", input ? 1 : 2, slot + 1);
            unit->SystemID = unit->NewSystemID = e.SysID;
            (input ? encoders : decoders).push_back(unit.get());
            // The plain pointer was stored one step earlier, since unit is empty after the move.
            // The device itself stays where it is, so that pointer remains good.
            owned.push_back(std::move(unit));
        }
        // Outputs 1..4: the wall; outputs 5..8: the mosaic; output 9 alone.
        for (int k = 0; k < 8; ++k) {
            IODeviceInfo& e = *sw.Outputs[static_cast<size_t>(k)];
            e.isVW = 1;
            // The number is the position of the wall in sw.VideoWalls counted from 1: the wall is
            // added first and the mosaic second.
            e.VW_ID = k < 4 ? 1 : 2;
            e.VW_MainHor = k < 4 ? 2 : 1;
            e.VW_MainVer = k < 4 ? 2 : 4;
            // The position starts again at 1 within each group: k = 3 is position 4 of the wall, k
            // = 4 is position 1 of the mosaic and k = 6 is position 3.
            e.VW_MainPos = k % 4 + 1;
            e.MosaicType = k < 4 ? 0 : 3;
            e.VW_BezelWidth = 12;
            e.VW_Rotate = k % 2;
        }
        // No size is set here, so the wall keeps the defaults of VideoWallInfo, while the mosaic
        // below sets its ID, size and type itself.
        auto wall = std::make_unique<VideoWallInfo>();
        wall->Name = u"Lobby wall";
        wall->MainFirst = 1;
        sw.VideoWalls.push_back(std::move(wall));
        auto mosaic = std::make_unique<VideoWallInfo>();
        mosaic->Name = u"Control mosaic";
        mosaic->ID = 2;
        // One column of four rows from output 5 covers outputs 5 to 8, the same ones the loop
        // above marked with VW_ID 2.
        mosaic->MainFirst = 5;
        mosaic->MainHor = 1;
        mosaic->MainVer = 4;
        mosaic->MosaicType = 3;
        sw.VideoWalls.push_back(std::move(mosaic));
        for (int p = 0; p < 3; ++p) {
            auto preset = std::make_unique<Switcher_Preset>();
            preset->Name = CString::Formatted(u"Scene %d", p + 1);
            preset->Number = OUT;
            for (int k = 0; k < OUT; ++k) {
                // Every preset shifts the routes by one. The third, with p = 2, gives 22, 23, 24,
                // 25, 20, 21, 22, 23, 24.
                preset->Outputs[k] = 20 + (k + p) % IN;
                // The array and the text are built together and must agree: the text is what goes
                // into the file, the array is what the values read back are compared with.
                preset->OutputsText += CString::Formatted(u"%d,", preset->Outputs[k]);
            }
            sw.Presets.push_back(std::move(preset));
        }
    }
};

}  // namespace

// Writes a full system, reads it into an empty device and lets that device produce the text again.
// Equal texts show that nothing the file holds was lost on the way. For types 43 and 44 the same
// circle is then run with the advanced file, which also carries the units.
TEST_F(SwitchFileTest, FilledSystemsRoundTripThroughTheSwitchFileAndTheAdvancedFile)
{
    struct Case {
        int type;
        int readAs;
        const char* file;
    };
    for (const Case& c : {Case{43, 43, "Tower.zsw"}, Case{44, 43, "Tower5700.zsw"}, Case{45, 45, "Plaza.swt"}}) {
        SCOPED_TRACE(c.file);
        FilledSystem f(c.type);
        ASSERT_TRUE(CSwitchFile(f.sw).WriteSwitchFile(c.file));
        const std::string text = Get(c.file);

        ScanFrame frame;
        CSDevice back;
        back.SetOwner(&frame);
        back.DeviceType = c.readAs;
        ASSERT_TRUE(CSwitchFile(back).ReadSwitchFile(c.file));
        EXPECT_EQ(back.DeviceType, c.type);
        EXPECT_EQ(back.FirstRowNumber, 20);
        ASSERT_EQ(back.Inputs.size(), size_t{FilledSystem::IN});
        ASSERT_EQ(back.Outputs.size(), size_t{FilledSystem::OUT});
        // Output slot 3 routes 20 + 15 % 6 = 23. With nothing scanned the route must come back
        // unchanged.
        EXPECT_EQ(back.Outputs[3]->Input, f.sw.Outputs[3]->Input);
        EXPECT_EQ(back.Outputs[8]->MAC, f.sw.Outputs[8]->MAC);
        ASSERT_EQ(back.VideoWalls.size(), 2u);
        EXPECT_EQ(back.VideoWalls[1]->Name, CString(u"Control mosaic"));
        // The position gives 2, which is also the ID the mosaic was built with, so the VW_ID
        // values of the outputs still point to it.
        EXPECT_EQ(back.VideoWalls[1]->ID, 2);
        EXPECT_EQ(back.VideoWalls[1]->MainFirst, 5);
        EXPECT_EQ(back.VideoWalls[1]->MainVer, 4);
        ASSERT_EQ(back.Presets.size(), 3u);
        for (int k = 0; k < FilledSystem::OUT; ++k)
            EXPECT_EQ(back.Presets[2]->Outputs[k], f.sw.Presets[2]->Outputs[k]) << k;
        // Every value the file holds came back: the system writes the same text.
        EXPECT_EQ(MakeSwitchFileText(back), text);

        if (c.type == 45)
            continue;  // no advanced file for the RU-Rivaduro
        // The last argument is false, so the indexes of the entries are used as they stand and no
        // unit is looked up by its address.
        ASSERT_EQ(WriteAscFileTo(&f.sw, f.encoders, f.decoders, Folder(), u"Tower.asc", false).status,
                  AscWriteStatus::Written);
        const std::string asc = Get("Tower.asc");
        std::vector<std::unique_ptr<CSDevice>> read;
        ASSERT_EQ(ReadAscFileFrom(Folder(), u"Tower.asc", read, &frame), AscReadStatus::Ok);
        // One switcher, six input units and nine output units make 16 devices: index 0 is the
        // switcher, 1 to 6 the input units and 7 to 15 the output units. The index checks below
        // rely on this order.
        ASSERT_EQ(read.size(), size_t{1 + FilledSystem::IN + FilledSystem::OUT});
        const CSDevice& sw = *read[0];
        EXPECT_EQ(sw.DeviceType, c.type);
        // Owner is compared as a pointer to the role base, so the frame's address is converted to
        // that base first.
        EXPECT_EQ(sw.Owner, static_cast<CDeviceSessionRoles*>(&frame));
        EXPECT_EQ(sw.NumInputs, FilledSystem::IN);
        ASSERT_EQ(sw.Outputs.size(), size_t{FilledSystem::OUT});
        // The wall membership of an output and the mosaic type of a wall have no keys in the
        // switch file. They come back through the advanced file, which is why they are checked
        // here and not above. Slot 6 is the third output of the mosaic.
        EXPECT_EQ(sw.Outputs[6]->VW_ID, 2);
        EXPECT_EQ(sw.Outputs[6]->VW_MainPos, 3);
        EXPECT_EQ(sw.Outputs[6]->MosaicType, 3);
        ASSERT_EQ(sw.VideoWalls.size(), 2u);
        EXPECT_EQ(sw.VideoWalls[1]->MosaicType, 3);
        EXPECT_EQ(read[1]->DeviceName, CString(u"Source 1"));
        // Index 7 is the first output unit, of type 40 when the switcher is a 44 and 38 when it is
        // a 43.
        EXPECT_EQ(read[7]->DeviceType, c.type == 44 ? 40 : 38);
        EXPECT_EQ(read[7]->VideoMAC, f.decoders[0]->VideoMAC);
        // The last device is output slot 8, whose system ID is 20 + 8.
        EXPECT_EQ(read[15]->SystemID, 28);
        // The devices read write the same document again.
        std::vector<const CSDevice*> devices;
        for (const auto& d : read)
            devices.push_back(d.get());
        // The writer takes plain pointers in file order; the list named read keeps the devices
        // alive during the call.
        EXPECT_EQ(WriteDeviceConfigDocument(devices, false), asc);
    }
}

TEST_F(SwitchFileTest, DamagedAdvancedFilesAreRefusedWhole)
{
    // A real system supplies the text for the cut and the oversized case, so these differ from an
    // accepted file in just that one respect.
    FilledSystem f(43);
    ASSERT_EQ(WriteAscFileTo(&f.sw, f.encoders, f.decoders, Folder(), u"Good.asc", false).status,
              AscWriteStatus::Written);
    const std::string good = Get("Good.asc");
    struct Case {
        const char* what;
        std::string text;
        AscReadStatus status;
    };
    // Each text breaks one rule. The key "Devices" counts with its capital, one element that isn't
    // an object spoils the list even behind a proper switcher, and the first device has to be a
    // switcher of type 43 or 44. The oversized text is a good file followed by blanks, which would
    // still parse, so its size alone has to refuse it.
    const std::vector<Case> cases = {
        {"cut short", good.substr(0, good.size() * 2 / 3), AscReadStatus::NotJson},
        {"not JSON", "Devices: none", AscReadStatus::NotJson},
        {"no Devices", R"({"devices": []})", AscReadStatus::NoDevices},
        {"empty Devices", R"({"Devices": []})", AscReadStatus::NoDevices},
        {"a device that is text", R"({"Devices": [{"DeviceType": "NX470-Switcher"}, "unit"]})",
         AscReadStatus::NoDevices},
        {"a unit first", R"({"Devices": [{"DeviceType": "ZV-NX470ENC"}]})", AscReadStatus::NoSwitcher},
        {"a switcher of the other line", R"({"Devices": [{"DeviceType": "RU-Rivaduro"}]})",
         AscReadStatus::NoSwitcher},
        {"counts past the bound", R"({"Devices": [{"DeviceType": "NX470-Switcher", "NumOutputs": 5000}]})",
         AscReadStatus::Damaged},
        {"too large", good + std::string(ASC_FILE_MAX_BYTES, ' '), AscReadStatus::Damaged},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Put("Bad.asc", c.text);
        std::vector<std::unique_ptr<CSDevice>> devices;
        // One device is in the list beforehand. A failed read that added its devices early would
        // leave more than one, and a read that cleared the list would leave none.
        devices.push_back(std::make_unique<CSDevice>());
        EXPECT_EQ(ReadAscFileFrom(Folder(), u"Bad.asc", devices), c.status);
        EXPECT_EQ(devices.size(), 1u);  // nothing added
    }
    // With the file gone the same name must give CannotOpen, which keeps a file that isn't there
    // apart from one that is damaged.
    std::filesystem::remove(PathOf("Bad.asc"));
    std::vector<std::unique_ptr<CSDevice>> devices;
    EXPECT_EQ(ReadAscFileFrom(Folder(), u"Bad.asc", devices), AscReadStatus::CannotOpen);
    std::filesystem::create_directories(temp.Utf8() + "/Other");
    // A good file is placed exactly where "../Other/Good.asc" leads. The refusal is then due to
    // the name and not to a missing file.
    ASSERT_TRUE(platform::WriteWholeFile(temp.Path() + u"Other/Good.asc", good));
    for (const char16_t* name : {u"../Other/Good.asc", u"..", u"", u"sub\\Good.asc"})
        EXPECT_EQ(ReadAscFileFrom(Folder(), name, devices), AscReadStatus::BadName) << CString(name).ToUtf8();
    // The list went through one missing file and four bad names and must still be empty before the
    // good file fills it with 1 + 6 + 9 devices.
    EXPECT_TRUE(devices.empty());
    EXPECT_EQ(ReadAscFileFrom(Folder(), u"Good.asc", devices), AscReadStatus::Ok);
    EXPECT_EQ(devices.size(), size_t{1 + FilledSystem::IN + FilledSystem::OUT});
}

TEST_F(SwitchFileTest, SmallSwitcherHasNoWallsNorPresetsAndNoOutputsWritesNothing)
{
    CSDevice s;
    s.DeviceType = 43;
    s.NumInputs = 1;
    s.NumOutputs = 1;
    AddRow(s.Inputs, u"Input 1", u"0.0.0.0", u"00:00:00:00:00:00", 1, 1);
    AddRow(s.Outputs, u"Output 1", u"0.0.0.0", u"00:00:00:00:00:00", 1, 1);
    ASSERT_TRUE(CSwitchFile(s).WriteSwitchFile(u"One.zsw"));
    Json::Value root;
    ASSERT_TRUE(ParseConfigDocument(Get("One.zsw"), root).ok());
    EXPECT_EQ(Keys(root), std::set<std::string>{"switcher"});
    // The key is left out altogether rather than written as an empty list, and the same goes for
    // "presets" in the set above.
    EXPECT_FALSE(root["switcher"].isMember("videowalls"));

    // The row stays in Outputs, so it is the count and not the length of the list that stops the
    // write.
    s.NumOutputs = 0;
    s.Modified = 1;
    EXPECT_FALSE(CSwitchFile(s).WriteSwitchFile(u"None.zsw"));
    EXPECT_FALSE(std::filesystem::exists(PathOf("None.zsw")));
    // A refused write leaves the path of the last good file and the Modified mark alone, so the
    // change still counts as unsaved.
    EXPECT_EQ(s.SwitchFilePath, CString(u"One.zsw"));
    EXPECT_EQ(s.Modified, 1);
}

// ---- reading what others wrote --------------------------------------------------------------

TEST_F(SwitchFileTest, ReaderFillsCountsIdsAndPresetsByTheFileRules)
{
    // One text for the odd but accepted forms: counts that disagree with the lists, elements
    // without "id", an element that is a number, and presets with too many, no, empty or
    // unfinished routes.
    const std::string text = R"({
        "switcher": {"name": "Plan", "n_in": 6, "n_out": 2, "start": 100, "type": 0,
            "inputs": [{"name": "A", "id": 7, "sysid": 70, "dtype": 2}, {"name": "B"}, 5, {}],
            "outputs": [{"name": "X"}, {"name": "Y", "id": 101}, {"name": "Z"}]},
        "presets": [{"name": "big", "number": 2000, "outputs": "1,2,3,"},
                    {"name": "none", "number": 0, "outputs": "1,"},
                    {"name": "empty", "number": 3, "outputs": ""},
                    {"name": "short", "number": 3, "outputs": "5"}]})";
    // The same text goes through both lines, since they differ only in whether "sysid" and "dtype"
    // of an entry are taken over.
    for (int type : {43, 45}) {
        SCOPED_TRACE(type);
        SwitchFileContent c;
        ASSERT_EQ(ParseSwitchFileText(text, type, c), SwitchFileStatus::Ok);
        EXPECT_EQ(c.DeviceType, type);  // "type" other than 2 keeps the opener's
        // "n_in" 6 with four elements gives six inputs; "n_out" 2 with three gives three.
        ASSERT_EQ(c.NumInputs, 6);
        // The larger of count and list length wins: 6 against 4 gives 6, and 2 against 3 gives 3.
        // Missing inputs are added as empty entries, so the list is as long as the count.
        ASSERT_EQ(c.Inputs.size(), 6u);
        EXPECT_EQ(c.NumOutputs, 3);
        EXPECT_EQ(c.Inputs[0]->Input, 7);
        EXPECT_EQ(c.Inputs[0]->SysID, type == 43 ? 70 : 0);
        EXPECT_EQ(c.Inputs[0]->dtype, type == 43 ? 2 : 0);
        // "start" is 100, so slot 1 gets 101 and slot 5 gets 105. This covers the element 5, the
        // empty object and the two slots added to reach the count.
        for (int i = 1; i < 6; ++i)
            EXPECT_EQ(c.Inputs[static_cast<size_t>(i)]->Input, 100 + i) << i;  // no "id": start + slot
        EXPECT_EQ(c.Inputs[2]->Name, CString());  // an element that is not an object reads as {}
        EXPECT_EQ(c.Inputs[5]->Name, CString());
        EXPECT_EQ(c.Outputs[0]->Input, 0);  // an output without "id" routes nothing
        EXPECT_EQ(c.Outputs[1]->Input, 101);
        // Four presets are in the file. "none" has number 0 and "empty" has no routes, so both are
        // dropped and "short" moves up to index 1.
        ASSERT_EQ(c.Presets.size(), 2u);
        EXPECT_EQ(c.Presets[0]->Name, CString(u"big"));
        // A number past the bound is cut to 1024 and doesn't refuse the file, unlike a count such
        // as "n_out".
        EXPECT_EQ(c.Presets[0]->Number, 1024);
        EXPECT_EQ(c.Presets[0]->Outputs[2], 3);
        // "1,2,3," holds three routes; the outputs after them read as 0.
        EXPECT_EQ(c.Presets[0]->Outputs[3], 0);
        EXPECT_EQ(c.Presets[1]->Name, CString(u"short"));
    }
    SwitchFileContent c;
    ASSERT_EQ(ParseSwitchFileText(std::string(R"({"switcher": {"type": 2}})") + std::string(40, '\0'), 43, c),
              SwitchFileStatus::Ok);  // zeros after the text end it
    // The opener said 43, and "type" 2 turns it into 44.
    EXPECT_EQ(c.DeviceType, 44);
    ASSERT_EQ(ParseSwitchFileText(R"({"switcher": {"n_in": 2, "n_out": 1, "start": 5}})", 45, c),
              SwitchFileStatus::Ok);
    // Without the list no empty entries are made, although "n_in" is 2. In the text above the list
    // was there and was filled up to the count.
    EXPECT_TRUE(c.Inputs.empty());  // no "inputs": the counts only
    EXPECT_EQ(c.NumInputs, 2);

    // The ends of the bounds are taken; a wall without values is the default 2 x 2 at output 1.
    for (const char* edge : {R"({"switcher": {"start": 0}})", R"({"switcher": {"start": 1023}})",
                             R"({"switcher": {"videowalls": [{"first": 1024, "nh": 256, "nv": 256}, {}]}})"})
        EXPECT_EQ(ParseSwitchFileText(edge, 43, c), SwitchFileStatus::Ok) << edge;
    // The content object is used again by each parse, so it now holds the walls of the last text
    // alone.
    ASSERT_EQ(c.VideoWalls.size(), 2u);
    EXPECT_EQ(c.VideoWalls[1]->MainFirst, 1);
    EXPECT_EQ(c.VideoWalls[1]->MainHor, 2);
    // The second wall has no values of its own, and its ID again comes from its position.
    EXPECT_EQ(c.VideoWalls[1]->ID, 2);
}

// Takes the leading number of each part between commas: "5,,7" gives 5, 0, 7, because an empty
// part is 0. A final comma isn't needed, a blank or a sign may come first, and "x9" has no leading
// number, so it is 0. Values beyond int stop at INT_MAX or INT_MIN, and the fourth part of
// "5,6,7,8," is ignored for three outputs.
TEST(SwitchFileRoutes, RouteListsReadTheirLeadingNumbers)
{
    struct Case {
        const char16_t* text;
        std::vector<int> routes;
    };
    for (const Case& c : {Case{u"5,,7", {5, 0, 7}}, Case{u"5", {5, 0, 0}}, Case{u"5,6,7,8,", {5, 6, 7}},
                          Case{u" -3,+4,x9", {-3, 4, 0}}, Case{u"99999999999,-99999999999,", {INT_MAX, INT_MIN, 0}},
                          Case{u"", {0, 0, 0}}}) {
        // Filled with -1 so that a slot the parser doesn't write would differ from the 0 expected
        // for a missing part.
        int routes[3] = {-1, -1, -1};
        ParseRouteList(c.text, 3, routes);
        // Copied into a vector because arrays don't compare by content.
        EXPECT_EQ(std::vector<int>(routes, routes + 3), c.routes) << CString(c.text).ToUtf8();
    }
}

// ---- damaged files --------------------------------------------------------------------------

TEST_F(SwitchFileTest, DamagedOrCutFilesAreRefusedAndLeaveTheSwitcherAsItWas)
{
    auto original = MakeSwitcher(43);
    ASSERT_TRUE(CSwitchFile(*original).WriteSwitchFile(u"Good.zsw"));
    const std::string good = Get("Good.zsw");

    // Every cut of a good file is refused, whatever the byte it ends at.
    for (size_t n = 0; n < good.size(); ++n) {
        // From here on the cut would drop blanks alone, and such a text is still a whole document
        // that parses, so the loop must stop.
        if (good.find_first_not_of(" \t\r\n", n) == std::string::npos)
            break;  // only trailing blanks are missing
        SwitchFileContent c;
        const SwitchFileStatus status = ParseSwitchFileText(good.substr(0, n), 43, c);
        ASSERT_TRUE(status == SwitchFileStatus::NotJson) << "cut at " << n;
        // A refused text must also leave the content empty, so that a caller can't pick up half a
        // switcher.
        EXPECT_TRUE(c.Inputs.empty() && c.Presets.empty());
    }

    struct Case {
        const char* what;
        std::string text;
        SwitchFileStatus status;
        // Tells whether ReadSwitchFile should show a message. A missing file and a document
        // without a switcher are refused silently.
        bool message;
    };
    // Starts with one element and adds SWITCH_FILE_MAX_ENTRIES more, which is exactly one past the
    // bound.
    std::string tooMany = "{\"switcher\": {\"inputs\": [{}";
    for (int i = 1; i <= SWITCH_FILE_MAX_ENTRIES; ++i)
        tooMany += ",{}";
    tooMany += "]}}";
    // Several bounds are tested one step outside the edge that the reader test accepts: start 1023
    // passes and 1024 fails, a wall may begin at 1024 but not at 1025, and 256 columns pass but
    // 257 don't. With start 2147483647 and two inputs the second ID would be start + 1 and
    // overflow int, so the bound has to be checked before any ID is worked out.
    const std::vector<Case> cases = {
        {"cut short", good.substr(0, good.size() / 2), SwitchFileStatus::NotJson, true},
        {"not JSON", "switcher = Hall", SwitchFileStatus::NotJson, true},
        {"empty object", "{}", SwitchFileStatus::NoSwitcher, false},
        {"null switcher", R"({"switcher": null})", SwitchFileStatus::NoSwitcher, false},
        {"root is an array", R"([{"switcher": {}}])", SwitchFileStatus::Damaged, true},
        {"switcher is text", R"({"switcher": "Hall"})", SwitchFileStatus::Damaged, true},
        {"inputs is an object", R"({"switcher": {"inputs": {"name": "A"}}})", SwitchFileStatus::Damaged, true},
        {"presets is a number", R"({"switcher": {}, "presets": 3})", SwitchFileStatus::Damaged, true},
        {"negative count", R"({"switcher": {"n_in": -1}})", SwitchFileStatus::Damaged, true},
        {"count past the bound", R"({"switcher": {"n_out": 1025}})", SwitchFileStatus::Damaged, true},
        {"start past the group IDs", R"({"switcher": {"start": 1024}})", SwitchFileStatus::Damaged, true},
        {"negative start", R"({"switcher": {"start": -1}})", SwitchFileStatus::Damaged, true},
        {"start at the end of int", R"({"switcher": {"start": 2147483647, "n_in": 2, "n_out": 1}})",
         SwitchFileStatus::Damaged, true},
        {"wall before output 1", R"({"switcher": {"videowalls": [{"first": 0}]}})", SwitchFileStatus::Damaged,
         true},
        {"wall past the outputs bound", R"({"switcher": {"videowalls": [{}, {"first": 1025}]}})",
         SwitchFileStatus::Damaged, true},
        {"wall too wide", R"({"switcher": {"videowalls": [{"nh": 257, "nv": 1}]}})", SwitchFileStatus::Damaged,
         true},
        {"wall of no rows", R"({"switcher": {"videowalls": [{"nv": 0}]}})", SwitchFileStatus::Damaged, true},
        {"elements past the bound", tooMany, SwitchFileStatus::Damaged, true},
        {"too large", "{\"switcher\": {}}" + std::string(SWITCH_FILE_MAX_BYTES, ' '), SwitchFileStatus::Damaged, true},
        {"missing file", "", SwitchFileStatus::CannotOpen, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The last case needs the name to be absent, so the file left by the case before it is
        // removed instead of replaced.
        if (c.status != SwitchFileStatus::CannotOpen)
            Put("Bad.zsw", c.text);
        else
            std::filesystem::remove(PathOf("Bad.zsw"));
        CSDevice target;
        target.DeviceType = 43;
        // Reading with a folder given works without an owner; the device's own read further down
        // needs one. The target is first filled from the good file so that there is something to
        // lose.
        ASSERT_EQ(ReadSwitchFileFrom(target, Folder(), u"Good.zsw"), SwitchFileStatus::Ok);
        target.Modified = 1;
        // The text written from the device serves as a snapshot of everything the file format
        // covers, and one comparison after the failed read is enough.
        const std::string before = MakeSwitchFileText(target);
        EXPECT_EQ(ReadSwitchFileFrom(target, Folder(), u"Bad.zsw"), c.status);
        EXPECT_EQ(MakeSwitchFileText(target), before);
        EXPECT_EQ(target.SwitchFilePath, CString(u"Good.zsw"));

        // Through the device's own read: the same refusal, the message only for a
        // file that is there but cannot be understood.
        ScanFrame frame;
        target.SetOwner(&frame);
        zvtest::ScriptedPrompts prompts;
        // The answer is queued just for the cases that should ask; the count of prompts below then
        // shows whether a message came up.
        if (c.message)
            prompts.Answer(IDOK);
        EXPECT_FALSE(CSwitchFile(target).ReadSwitchFile(u"Bad.zsw"));
        // The failed read must not clear the mark, as the content it stands for is still unsaved.
        EXPECT_EQ(target.Modified, 1);
        ASSERT_EQ(prompts.Prompts().size(), c.message ? 1u : 0u);
        if (c.message) {
            EXPECT_EQ(prompts.Prompts()[0].text, CString(u"Unknown format of 'Bad.zsw'"));
            EXPECT_EQ(prompts.Prompts()[0].caption, CString(u"Error"));
        }
    }
}

TEST_F(SwitchFileTest, NamesThatLeaveTheFolderAreRefused)
{
    // A good file where a path with ".." or "/" would lead.
    auto s = MakeSwitcher(45);
    // The folder is passed in here, so the file can be placed outside the switchers folder under a
    // plain name that is accepted.
    ASSERT_TRUE(WriteSwitchFileTo(*s, temp.Path(), u"Outside.swt"));
    std::filesystem::create_directories(Folder().ToUtf8() + "sub");
    ASSERT_TRUE(WriteSwitchFileTo(*s, Folder() + u"sub/", u"Inner.swt"));
    ScanFrame frame;
    // The check goes by the text of the name, not by where it would lead: "a..b.swt" would stay in
    // the folder and is refused for its two dots, and a backslash counts as a separator as well.
    for (const char16_t* name : {u"../Outside.swt", u"sub/Inner.swt", u"..", u".", u"", u"sub\\Inner.swt",
                                 u"/etc/passwd", u"a..b.swt"}) {
        SCOPED_TRACE(CString(name).ToUtf8());
        CSDevice d;
        d.DeviceType = 45;
        d.SetOwner(&frame);
        EXPECT_EQ(ReadSwitchFileFrom(d, Folder(), name), SwitchFileStatus::BadName);
        EXPECT_FALSE(CSwitchFile(d).ReadSwitchFile(name));
        EXPECT_TRUE(d.Inputs.empty());

        // The same names are now tried for writing, from a switcher that already has a path, which
        // must survive the refusal along with the Modified mark.
        auto w = MakeSwitcher(45);
        w->SwitchFilePath = u"Kept.swt";
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        // An empty name tells the writer to use SwitchFilePath, here the acceptable Kept.swt. It
        // would not be refused, so another bad name takes its place.
        EXPECT_FALSE(CSwitchFile(*w).WriteSwitchFile(CString(name).IsEmpty() ? CString(u"../x.swt") : CString(name)));
        EXPECT_EQ(w->SwitchFilePath, CString(u"Kept.swt"));
        EXPECT_EQ(w->Modified, 1);
    }
    // This is where "../x.swt" would have ended up.
    EXPECT_FALSE(std::filesystem::exists(temp.Utf8() + "/x.swt"));
}

TEST_F(SwitchFileTest, AFailedWriteKeepsTheOldFile)
{
    // A file-size limit below the new text makes a write fail part way (root too).
    auto underSizeLimit = [](size_t limit, const std::function<bool()>& write) {
        // The limit and the signal handling belong to the whole process, so both old values are
        // kept and put back after the one call under test.
        struct rlimit saved {};
        EXPECT_EQ(getrlimit(RLIMIT_FSIZE, &saved), 0);
        // By default SIGXFSZ ends the process when a write passes the limit. Ignored, it lets the
        // write return an error that the code under test has to handle.
        auto previous = std::signal(SIGXFSZ, SIG_IGN);
        struct rlimit small = saved;
        // Only the soft limit is lowered. The hard limit stays, so the process may raise the soft
        // one again without special rights.
        small.rlim_cur = limit;
        EXPECT_EQ(setrlimit(RLIMIT_FSIZE, &small), 0);
        const bool written = write();
        // The limit goes back before the signal handling, so a later write can't meet the small
        // limit with the default action in force.
        setrlimit(RLIMIT_FSIZE, &saved);
        std::signal(SIGXFSZ, previous);
        return written;
    };
    auto filesInFolder = [this] {
        // Counts everything in the folder, so a temporary file left by a broken write would show
        // whatever its name is.
        size_t files = 0;
        for ([[maybe_unused]] const auto& e : std::filesystem::directory_iterator(Folder().ToUtf8()))
            ++files;
        return files;
    };

    auto s = MakeSwitcher(43);
    ASSERT_TRUE(CSwitchFile(*s).WriteSwitchFile(u"Hall.zsw"));
    const std::string old = Get("Hall.zsw");
    s->Modified = 1;
    // Fifty more rows take the new text well past the limit set below, which is just 16 bytes
    // above the old file. The write therefore breaks off part way.
    for (int i = 0; i < 50; ++i)
        AddRow(s->Inputs, u"More", u"0.0.0.0", u"00:00:00:00:00:00", 0, 0);
    // The count has to follow the rows added directly to the list.
    s->NumInputs = static_cast<int>(s->Inputs.size());

    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    // The empty name writes to Hall.zsw again, so the file at risk is the one saved just before.
    EXPECT_FALSE(underSizeLimit(old.size() + 16, [&] { return CSwitchFile(*s).WriteSwitchFile(CString()); }));
    EXPECT_EQ(s->Modified, 1);
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    // Compares the first 17 characters, up to and including the opening quote; the rest of the
    // message isn't fixed here.
    EXPECT_EQ(prompts.Prompts()[0].text.Left(17), CString(u"The switch file '"));
    EXPECT_EQ(Get("Hall.zsw"), old);
    EXPECT_EQ(filesInFolder(), 1u);  // no temporary left behind

    // The advanced file of a larger system: the old one stays whole.
    FilledSystem small(43);
    // The lists stay full and the counts alone are lowered, which makes this first file smaller
    // than the one of the full system written next.
    small.sw.NumInputs = small.sw.NumOutputs = 1;
    ASSERT_EQ(WriteAscFileTo(&small.sw, small.encoders, small.decoders, Folder(), u"Hall.asc", false).status,
              AscWriteStatus::Written);
    const std::string oldAsc = Get("Hall.asc");
    FilledSystem big(43);
    EXPECT_TRUE(underSizeLimit(oldAsc.size() + 16, [&] {
        return WriteAscFileTo(&big.sw, big.encoders, big.decoders, Folder(), u"Hall.asc", false).status ==
               AscWriteStatus::WriteFailed;
    }));
    EXPECT_EQ(Get("Hall.asc"), oldAsc);
    // Hall.zsw and Hall.asc, and nothing else.
    EXPECT_EQ(filesInFolder(), 2u);
}

// ---- binding to the last scan -----------------------------------------------------------------

TEST_F(SwitchFileTest, ReadEntriesBindToScannedUnitsByExactMac)
{
    // The first two inputs share one MAC and the third is in small letters, so one unit is claimed
    // twice and another is missed by case alone.
    Put("Scan.swt", R"({"switcher": {"name": "S", "n_in": 3, "n_out": 1, "start": 20,
        "inputs": [{"name": "file A", "mac": "AA:00:00:00:00:01", "host": "10.0.0.1", "id": 3},
                   {"name": "file B", "mac": "AA:00:00:00:00:01", "host": "10.0.0.2", "id": 4},
                   {"name": "file C", "mac": "aa:00:00:00:00:03", "host": "10.0.0.3", "id": 5}],
        "outputs": [{"name": "file X", "mac": "BB:00:00:00:00:01", "host": "10.0.1.1", "id": 9}]}})");
    ScanFrame frame;
    frame.txCount = 3;
    frame.tx[0].MacAddr = u"AA:00:00:00:00:09";  // no entry has it
    // A mark left over from an earlier file. The read has to clear it, because no entry in this
    // file has the unit's MAC.
    frame.tx[0].FileFlag = 1;
    frame.tx[1].MacAddr = u"AA:00:00:00:00:01";
    frame.tx[1].Name = u"unit A";
    frame.tx[1].IpAddr = u"192.168.1.11";
    frame.tx[2].MacAddr = u"AA:00:00:00:00:03";  // differs from the file's in case only
    frame.rxCount = 1;
    frame.rx[0].MacAddr = u"BB:00:00:00:00:01";
    frame.rx[0].Name = u"unit X";
    frame.rx[0].IpAddr = u"192.168.1.21";
    // Lies outside the three units counted, so neither the clearing nor the binding may reach it.
    frame.tx[5].FileFlag = 1;  // past the count: left alone

    CSDevice s;
    s.SetOwner(&frame);
    s.DeviceType = 45;
    ASSERT_TRUE(CSwitchFile(s).ReadSwitchFile(u"Scan.swt"));
    EXPECT_EQ(frame.tx[0].FileFlag, 0);
    EXPECT_EQ(frame.tx[1].FileFlag, 1);
    // The link runs both ways: the scanned unit keeps the slot of its entry, here 0, and the entry
    // keeps the position of the unit in the table, here 1.
    EXPECT_EQ(frame.tx[1].Index, 0);
    EXPECT_EQ(frame.tx[2].FileFlag, 0);
    EXPECT_EQ(frame.tx[5].FileFlag, 1);
    const IODeviceInfo& a = *s.Inputs[0];
    EXPECT_EQ(a.Link, 2);
    EXPECT_EQ(a.Index, 1);
    // The file says 3, but a bound input is numbered by its slot: 20 + 0.
    EXPECT_EQ(a.Input, 20);  // start + slot
    // Once bound, the entry shows the name and address the scan found instead of those in the
    // file.
    EXPECT_EQ(a.Name, CString(u"unit A"));
    EXPECT_EQ(a.IP, CString(u"192.168.1.11"));
    // The first entry with a MAC takes the unit, so the second stays unbound. The third differs in
    // letter case, and binding compares exactly, unlike the duplicate report, which ignores case.
    for (size_t i : {1u, 2u}) {  // the second with the same MAC, and one nobody has
        EXPECT_EQ(s.Inputs[i]->Link, 0) << i;
        EXPECT_EQ(s.Inputs[i]->Index, -1) << i;
        // Without a unit the IDs aren't renumbered: slots 1 and 2 keep 4 and 5, where start + slot
        // would give 21 and 22.
        EXPECT_EQ(s.Inputs[i]->Input, static_cast<int>(i) + 3) << i;  // as the file has it
    }
    EXPECT_EQ(s.Inputs[1]->Name, CString(u"file B"));
    EXPECT_EQ(s.Inputs[1]->IP, CString(u"10.0.0.2"));
    const IODeviceInfo& x = *s.Outputs[0];
    EXPECT_EQ(x.Link, 2);
    EXPECT_EQ(x.Index, 0);
    // For an output this field is the input routed to it. Renumbering it by slot, as for a bound
    // input, would change the routing.
    EXPECT_EQ(x.Input, 9);  // an output keeps its route
    EXPECT_EQ(x.Name, CString(u"unit X"));
    EXPECT_EQ(frame.rx[0].FileFlag, 1);

    // Without an owner nothing is read.
    CSDevice orphan;
    // The file and its name are good and the same as above, so the missing owner alone makes the
    // read fail.
    orphan.DeviceType = 45;
    EXPECT_FALSE(CSwitchFile(orphan).ReadSwitchFile(u"Scan.swt"));
    EXPECT_TRUE(orphan.Inputs.empty());
}

// ---- the switcher's own duplicates -------------------------------------------------------------

TEST(SwitcherDuplicates, ReportLinesAndNumbering)
{
    struct Entry {
        const char16_t* ip;
        const char16_t* mac;
        int id, sysId;
    };
    struct Case {
        const char* what;
        int type;
        std::vector<Entry> inputs, outputs;
        const char16_t* report;
    };
    // Free entries share the zero address, and the report treats that like any other address, so
    // two of them already clash in IP and in MAC.
    const Entry freeA{u"0.0.0.0", u"00:00:00:00:00:00", 1, 1};
    const Entry freeB{u"0.0.0.0", u"00:00:00:00:00:00", 2, 2};
    const std::vector<Case> cases = {
        {"no clash", 43,
         {{u"10.0.0.1", u"00:00:00:00:00:01", 1, 1}, {u"10.0.0.2", u"00:00:00:00:00:02", 2, 2}},
         {{u"10.0.0.3", u"00:00:00:00:00:03", 1, 3}},
         u""},
        {"two free inputs", 43, {freeA, freeB}, {},
         u"1. IP Address 0.0.0.0 Duplication: InputDev ID=1 and InputDev ID=2\r\n"
         u"2. MAC Address 00:00:00:00:00:00 Duplication: InputDev ID=1 and InputDev ID=2\r\n"},
        {"leading zeros and case", 44,
         {{u"192.168.001.010", u"0a:00:00:00:00:01", 1, 7}, {u"192.168.1.10", u"0A:00:00:00:00:01", 2, 7}}, {},
         u"1. IP Address 192.168.001.010 Duplication: InputDev ID=7 and InputDev ID=7\r\n"
         u"2. MAC Address 0a:00:00:00:00:01 Duplication: InputDev ID=7 and InputDev ID=7\r\n"
         u"3. System ID 7 Duplication: InputDev IP=192.168.001.010 and InputDev IP=192.168.1.10\r\n"},
        {"inputs against outputs, outputs by key", 43,
         {{u"10.0.0.1", u"00:00:00:00:00:01", 1, 5}},
         {{u"10.0.0.1", u"00:00:00:00:00:02", 1, 5}, {u"10.0.0.2", u"00:00:00:00:00:01", 1, 5}},
         u"1. IP Address 10.0.0.1 Duplication: InputDev ID=5 and OutputDev ID=5\r\n"
         u"2. MAC Address 00:00:00:00:00:01 Duplication: InputDev ID=5 and OutputDev ID=5\r\n"
         u"3. System ID 5 Duplication: OutputDev IP=10.0.0.1 and OutputDev IP=10.0.0.2\r\n"},
        {"three inputs on one address", 43,
         {{u"10.0.0.9", u"00:00:00:00:00:01", 1, 1}, {u"10.0.0.9", u"00:00:00:00:00:02", 2, 2},
          {u"10.0.0.9", u"00:00:00:00:00:03", 3, 3}},
         {},
         u"1. IP Address 10.0.0.9 Duplication: InputDev ID=1 and InputDev ID=2\r\n"
         u"2. IP Address 10.0.0.9 Duplication: InputDev ID=1 and InputDev ID=3\r\n"
         u"3. IP Address 10.0.0.9 Duplication: InputDev ID=2 and InputDev ID=3\r\n"},
        {"RU-Rivaduro keys are IDs, outputs share them", 45,
         {{u"10.0.0.1", u"00:00:00:00:00:01", 4, 90}, {u"10.0.0.2", u"00:00:00:00:00:02", 4, 91}},
         {{u"10.0.0.3", u"00:00:00:00:00:03", 4, 92}, {u"10.0.0.4", u"00:00:00:00:00:04", 4, 92}},
         u"1. System ID 4 Duplication: InputDev IP=10.0.0.1 and InputDev IP=10.0.0.2\r\n"},
        {"RU-Rivaduro address lines show IDs", 45,
         {{u"10.0.0.1", u"00:00:00:00:00:01", 3, 90}},
         {{u"10.0.0.1", u"00:00:00:00:00:05", 8, 91}},
         u"1. IP Address 10.0.0.1 Duplication: InputDev ID=3 and OutputDev ID=8\r\n"},
        {"free inputs and free outputs", 43, {freeA, freeB},
         {{u"0.0.0.0", u"00:00:00:00:00:00", 1, 3}, {u"0.0.0.0", u"00:00:00:00:00:00", 1, 4}},
         u"1. IP Address 0.0.0.0 Duplication: InputDev ID=1 and InputDev ID=2\r\n"
         u"2. MAC Address 00:00:00:00:00:00 Duplication: InputDev ID=1 and InputDev ID=2\r\n"
         u"3. IP Address 0.0.0.0 Duplication: InputDev ID=1 and OutputDev ID=3\r\n"
         u"4. MAC Address 00:00:00:00:00:00 Duplication: InputDev ID=1 and OutputDev ID=3\r\n"
         u"5. IP Address 0.0.0.0 Duplication: InputDev ID=1 and OutputDev ID=4\r\n"
         u"6. MAC Address 00:00:00:00:00:00 Duplication: InputDev ID=1 and OutputDev ID=4\r\n"
         u"7. IP Address 0.0.0.0 Duplication: InputDev ID=2 and OutputDev ID=3\r\n"
         u"8. MAC Address 00:00:00:00:00:00 Duplication: InputDev ID=2 and OutputDev ID=3\r\n"
         u"9. IP Address 0.0.0.0 Duplication: InputDev ID=2 and OutputDev ID=4\r\n"
         u"10. MAC Address 00:00:00:00:00:00 Duplication: InputDev ID=2 and OutputDev ID=4\r\n"
         u"11. IP Address 0.0.0.0 Duplication: OutputDev ID=3 and OutputDev ID=4\r\n"
         u"12. MAC Address 00:00:00:00:00:00 Duplication: OutputDev ID=3 and OutputDev ID=4\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        CSDevice s;
        s.DeviceType = c.type;
        for (const Entry& e : c.inputs)
            AddRow(s.Inputs, u"in", e.ip, e.mac, e.id, e.sysId);
        for (const Entry& e : c.outputs)
            AddRow(s.Outputs, u"out", e.ip, e.mac, e.id, e.sysId);
        s.Outputs.push_back(nullptr);  // an empty slot is skipped
        // Starts at a value no report can have, so the call must set it even when there is nothing
        // to report.
        int count = -1;
        const CString report = CSwitcherTables(s).CheckIoDuplicates(count);
        EXPECT_EQ(report.ToUtf8(), CString(c.report).ToUtf8());
        int lines = 0;
        // Each line ends in "\r\n", so the line ends are counted and the search goes on two
        // characters further. The count returned must match the lines in the text.
        for (int at = report.Find(u"\r\n"); at >= 0; at = report.Find(u"\r\n", at + 2))
            ++lines;
        EXPECT_EQ(count, lines);
    }
}

TEST(SwitcherDuplicates, TreeItemOfAUnitIsTheFirstInputsElseTheFirstOutputs)
{
    CSDevice s;
    s.DeviceType = 43;
    // The addresses of these ints serve as three distinct tree items; the values are not read.
    int items[3];
    // The output is added before the inputs and has the same address as the second input, so the
    // result below depends on the kind of entry and not on the order of adding.
    AddRow(s.Outputs, u"out", u"10.0.0.7", u"", 1, 1)->TreeItem = &items[0];
    AddRow(s.Inputs, u"in", u"10.0.0.5", u"", 1, 1)->TreeItem = &items[1];
    AddRow(s.Inputs, u"in", u"10.0.0.7", u"", 2, 2)->TreeItem = &items[2];
    CSDevice unit;
    unit.MainIPAddress = u"010.000.000.007";
    EXPECT_EQ(CSwitcherTables(s).FindTreeItemOfUnit(unit), &items[2]);
    s.Inputs.pop_back();
    EXPECT_EQ(CSwitcherTables(s).FindTreeItemOfUnit(unit), &items[0]);
    unit.MainIPAddress = u"10.0.0.8";
    EXPECT_EQ(CSwitcherTables(s).FindTreeItemOfUnit(unit), nullptr);
}

// ---- the advanced switcher configuration file ------------------------------------------------

namespace {

// A smaller system than FilledSystem, with short names and plain addresses, so a test can read the
// order of the devices in the file from their names. The switcher's entries refer to units by
// position in encoders and decoders.
struct AscFixture {
    zvtest::TempFolder temp;
    std::vector<std::unique_ptr<CSDevice>> owned;
    std::vector<CSDevice*> encoders, decoders;
    CSDevice sw;

    // The device lives on the heap and belongs to owned, so the pointer put in the list stays good
    // while more units are added.
    CSDevice* Unit(std::vector<CSDevice*>& list, int type, const CString& name, const CString& ip)
    {
        owned.push_back(std::make_unique<CSDevice>());
        CSDevice* u = owned.back().get();
        u->DeviceType = type;
        u->DeviceName = name;
        u->MainIPAddress = ip;
        list.push_back(u);
        return u;
    }
    AscFixture(int inputs, int outputs)
    {
        sw.DeviceType = 43;
        sw.DeviceName = u"Hall";
        sw.NumInputs = inputs;
        sw.NumOutputs = outputs;
        for (int i = 0; i < inputs; ++i) {
            const CString ip = CString::Formatted(u"10.0.0.%d", i + 1);
            Unit(encoders, 37, CString::Formatted(u"enc %d", i + 1), ip);
            // The unit and the entry get the same address and the entry links to the unit by
            // position. Both ways of finding the unit, by index and by address, therefore agree at
            // the start.
            AddRow(sw.Inputs, u"in", ip, u"", i + 1, i + 1)->Index = i;
        }
        for (int i = 0; i < outputs; ++i) {
            const CString ip = CString::Formatted(u"10.0.1.%d", i + 1);
            Unit(decoders, 38, CString::Formatted(u"dec %d", i + 1), ip);
            AddRow(sw.Outputs, u"out", ip, u"", 1, i + 1)->Index = i;
        }
    }
    // With relink the entries are first matched to units by address, which may change their Index;
    // without it the links are taken as they are.
    AscWriteResult Write(bool relink, const CString& name = u"Hall.asc")
    {
        return WriteAscFileTo(&sw, encoders, decoders, temp.Path() + u"Switchers/", name, relink);
    }
    // Reads Hall.asc whatever name the last Write was given. An empty list means that the file
    // could not be read.
    std::vector<std::string> Names()
    {
        std::vector<std::unique_ptr<CSDevice>> read;
        std::vector<std::string> names;
        if (!ReadDeviceConfigFile(temp.Path() + u"Switchers/Hall.asc", read).ok())
            return names;
        for (const auto& d : read)
            names.push_back(d->DeviceName.ToUtf8());
        return names;
    }
};

}  // namespace

// The units follow the order of the switcher's entries and not that of the unit lists, which is
// why a changed Index changes the names read back.
TEST(AdvancedConfigFile, SwitcherThenInputUnitsThenOutputUnits)
{
    AscFixture f(4, 2);
    ASSERT_EQ(f.Write(false).status, AscWriteStatus::Written);
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"Hall", "enc 1", "enc 2", "enc 3", "enc 4", "dec 1", "dec 2"}));

    // Two inputs on one unit write it twice.
    f.sw.Inputs[1]->Index = 0;
    ASSERT_EQ(f.Write(false).status, AscWriteStatus::Written);
    // The second input now points to unit 0, so enc 1 appears twice and enc 2, linked by nobody,
    // is missing.
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"Hall", "enc 1", "enc 1", "enc 3", "enc 4", "dec 1", "dec 2"}));

    // The relink takes the first unit at the entry's address; an entry at an
    // address no unit has keeps its link, and with a link to nothing it adds
    // no element.
    f.sw.Inputs[2]->IP = u"10.0.0.004";
    f.sw.Inputs[3]->IP = u"10.9.9.9";
    // There are four input units, so 77 links to nothing. With relink the write goes through all
    // the same; without it such a link refuses the file.
    f.sw.Inputs[3]->Index = 77;
    ASSERT_EQ(f.Write(true).status, AscWriteStatus::Written);
    EXPECT_EQ(f.sw.Inputs[1]->Index, 1);
    EXPECT_EQ(f.sw.Inputs[2]->Index, 3);
    EXPECT_EQ(f.sw.Inputs[3]->Index, 77);
    // The links are now 0, 1, 3 and 77: the first three give enc 1, enc 2 and enc 4, and the last
    // adds nothing.
    EXPECT_EQ(f.Names(), (std::vector<std::string>{"Hall", "enc 1", "enc 2", "enc 4", "dec 1", "dec 2"}));
}

// Without relink an entry that has no unit refuses the whole file. The message names the last such
// slot, with outputs counted after inputs: input 3 and output 2 give "Output 2", inputs 2 and 5
// give "Input 5".
TEST(AdvancedConfigFile, RefusalsNameTheLastUnlinkedSlotAndKeepTheFile)
{
    struct Case {
        std::vector<int> inputs, outputs;  // slots (from 1) left unlinked
        const char16_t* message;
    };
    for (const Case& c :
         {Case{{3}, {2}, u"Advanced Switcher Configurations file can't be created. Output 2 not found or not linked."},
          Case{{2, 5}, {}, u"Advanced Switcher Configurations file can't be created. Input 5 not found or not linked."}}) {
        AscFixture f(5, 2);
        ASSERT_EQ(f.Write(false).status, AscWriteStatus::Written);
        // Slot 2 gets 99, past the five units, and other slots get -1, so both kinds of broken
        // link are covered. Slots count from 1 and the list from 0.
        for (int slot : c.inputs)
            f.sw.Inputs[static_cast<size_t>(slot - 1)]->Index = slot == 2 ? 99 : -1;  // past the list, or none
        for (int slot : c.outputs)
            f.sw.Outputs[static_cast<size_t>(slot - 1)]->Index = -1;
        // A file written in spite of the refusal would now begin with "Renamed", so finding "Hall"
        // proves that the old file was kept.
        f.sw.DeviceName = u"Renamed";
        const AscWriteResult r = f.Write(false);
        EXPECT_EQ(r.status, AscWriteStatus::Refused);
        EXPECT_EQ(r.message, CString(c.message));
        // Fatal, because the next line takes the first name and an empty list has none.
        ASSERT_FALSE(f.Names().empty());
        EXPECT_EQ(f.Names()[0], "Hall");
    }
    AscFixture f(1, 1);
    f.sw.DeviceType = 45;
    EXPECT_EQ(f.Write(false).status, AscWriteStatus::NotA4kSwitcher);
    // Type 44 may have an advanced file, so here the name is the one thing left to refuse.
    f.sw.DeviceType = 44;
    EXPECT_EQ(f.Write(false, u"../Hall.asc").status, AscWriteStatus::BadName);
    // Neither the proper place nor the one that "../Hall.asc" leads to may hold a file after the
    // two refusals.
    EXPECT_FALSE(std::filesystem::exists(f.temp.Utf8() + "/Switchers/Hall.asc"));
    EXPECT_FALSE(std::filesystem::exists(f.temp.Utf8() + "/Hall.asc"));
}

TEST(SystemTexts, ReplaceCharInText)
{
    EXPECT_EQ(ReplaceCharInText(u"", u'a', u'b'), CString());
    EXPECT_EQ(ReplaceCharInText(u"a\\b\\c", u'\\', u'/'), CString(u"a/b/c"));
    // Replacing a character by itself must end and leave the text unchanged; a loop that searched
    // again from the start would find the same character forever.
    EXPECT_EQ(ReplaceCharInText(u"abc", u'b', u'b'), CString(u"abc"));
}
