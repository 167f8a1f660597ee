// Mosaic layout files: one table of files, each refused with its message or
// read into the values the import stores; then the import into a switcher,
// its output entries and its decoders, with the exact bytes each decoder is
// sent over the frame's shared link and the decoders that could not be reached.
#include <gtest/gtest.h>

#include <array>
#include <cstring>
#include <functional>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "device/mosaiclayoutfile.h"
#include "platform/files.h"
#include "platform/uiwait.h"
#include "tests/support/tempfolder.h"
#include "tests/support/devicetestsupport.h"

namespace {

using Row = std::array<int, 5>;

// A mosaic of four outputs, ID 12.
VideoWallInfo FourOutputMosaic()
{
    VideoWallInfo m;
    m.Name = u"Lobby";
    m.ID = 12;
    // One by four gives the four outputs that a file's total and coordinates are measured against.
    // MainFirst counts from 1.
    m.MainHor = 1;
    m.MainVer = 4;
    m.MainFirst = 1;
    return m;
}

// A good file with `name`, `total`, `info` and `coordinates` as JSON texts.
std::string File(const std::string& name = R"("Hall")", const std::string& total = "4",
                 const std::string& coordinates = R"({"1": [0, 0, 0, 5000, 5000], "2": [1, 5000, 0, 5000, 5000],
                     "3": ["2", 0, 5000, 5000, 5000], "4": [3, 5000, 5000, 5000, 5000]})",
                 const std::string& info = R"({"Outer Width": 1000, "Outer Height": 600, "Screen Width": 980,
                     "Screen Height": 580, "Top Bezel": 11, "Left Bezel": 12, "Bottom Bezel": 13, "Right Bezel": 14})",
                 const std::string& grid = R"({"Grid X": 2, "Grid Y": 2})")
{
    // The arguments go in as raw JSON, so a text has to bring its own quotes, and a case can put a
    // value of the wrong type anywhere. The ID is 7 where the mosaic has 12, which shows which of
    // the two was used. Coordinates come before the display info in the parameters, so a case that
    // changes the latter must pass both.
    return R"({"Mosaic Name": )" + name + R"(, "Mosaic ID": 7, "Display Info": )" + info +
           R"(, "Virtual Screen": )" + grid + R"(, "Total Display": )" + total + R"(, "Coordinates": )" +
           coordinates + "}";
}

TEST(MosaicLayoutFile, EachFileIsRefusedWithItsMessageOrReadIntoItsValues)
{
    // Valid coordinates for the cases that break something else, so that each file has one reason
    // to be refused.
    const std::string fourCoords = R"({"1": [0,0,0,1,1], "2": [0,0,0,1,1], "3": [0,0,0,1,1], "4": [0,0,0,1,1]})";
    struct Case {
        const char* what;
        std::string text;
        const char16_t* message;  // null: accepted
    };
    // The order of the checks counts: "A<B" with a total of 3 reports the name, not the count. A
    // total given as text is read by its leading number, so "3 screens" is 3 and differs from 4,
    // while 4.5, true and 4.0 are no integers and leave the mosaic's count standing. In the
    // coordinates a fraction refuses the file. The raw string for the name with ")" needs its own
    // delimiter, as the text itself contains the sequence that would end a plain one.
    const Case cases[] = {
        {"good", File(), nullptr},
        {"comments are accepted", "// exported layout\n" + File() + " /* end */", nullptr},
        {"not JSON", "{\"Mosaic Name\": ", u"Unknown format of File \"wall.json\"."},
        {"root is no object", "[1, 2, 3]", u"Wrong Structure of File \"wall.json\"."},
        {"root is a number", "4", u"Wrong Structure of File \"wall.json\"."},
        {"member missing", R"({"Mosaic Name": "x", "Mosaic ID": 1})", u"Wrong Structure of File \"wall.json\"."},
        {"member null", File("null"), u"Wrong Structure of File \"wall.json\"."},
        // The name goes to the first decoder inside its "(SaveUN<...>)" record:
        // one that record cannot carry whole refuses the file.
        {"name that would end the record", File(R"("A>)(SaveIP<0A")"), u"Wrong Mosaic Name in File \"wall.json\"."},
        {"name with (", File(R"("Hall (1")"), u"Wrong Mosaic Name in File \"wall.json\"."},
        {"name with )", File(R"x("Hall 1)")x"), u"Wrong Mosaic Name in File \"wall.json\"."},
        {"name with <", File(R"("Hall <1")"), u"Wrong Mosaic Name in File \"wall.json\"."},
        {"name with >", File(R"("Hall 1>")"), u"Wrong Mosaic Name in File \"wall.json\"."},
        {"name with CR", File(R"("Hall\rSPCDF")"), u"Wrong Mosaic Name in File \"wall.json\"."},
        {"name with LF", File(R"("Hall\n1")"), u"Wrong Mosaic Name in File \"wall.json\"."},
        {"name with NUL", File(R"("Hall\u00001")"), u"Wrong Mosaic Name in File \"wall.json\"."},
        {"name with an en dash", File("\"Hall \xE2\x80\x93 A\""), u"Wrong Mosaic Name in File \"wall.json\"."},
        {"name that is no UTF-8", File("\"H\xE9ll\""), u"Wrong Mosaic Name in File \"wall.json\"."},
        {"name with a Latin-1 letter", File("\"Caf\xC3\xA9\""), nullptr},
        {"bad name before a wrong count", File(R"("A<B")", "3"), u"Wrong Mosaic Name in File \"wall.json\"."},
        {"total differs", File(R"("Hall")", "3"), u"Wrong Total Display Number in File \"wall.json\"."},
        {"total as text", File(R"("Hall")", R"("4")"), nullptr},
        {"total as text of another count", File(R"("Hall")", R"("3 screens")"),
         u"Wrong Total Display Number in File \"wall.json\"."},
        {"total 4.5 keeps the mosaic's count", File(R"("Hall")", "4.5"), nullptr},
        {"total true keeps the mosaic's count", File(R"("Hall")", "true"), nullptr},
        {"total 4.0 keeps the mosaic's count", File(R"("Hall")", "4.0"), nullptr},
        {"display info member missing", File(R"("Hall")", "4", fourCoords, R"({"Outer Width": 1})"),
         u"Wrong Display Info Structure of File \"wall.json\"."},
        {"display info no object", File(R"("Hall")", "4", fourCoords, "[1,2,3,4,5,6,7,8]"),
         u"Wrong Display Info Structure of File \"wall.json\"."},
        {"grid member missing", File(R"("Hall")", "4", fourCoords, R"({"Outer Width": 1,
             "Outer Height": 1, "Screen Width": 1, "Screen Height": 1, "Top Bezel": 1, "Left Bezel": 1,
             "Bottom Bezel": 1, "Right Bezel": 1})", R"({"Grid X": 2})"),
         u"Wrong Virtual Screen Structure of File \"wall.json\"."},
        {"display missing", File(R"("Hall")", "4", R"({"1": [0,0,0,1,1], "2": [0,0,0,1,1], "3": [0,0,0,1,1]})"),
         u"Wrong Displays Structure of File \"wall.json\"."},
        {"display of 4 elements", File(R"("Hall")", "4", R"({"1": [0,0,0,1], "2": [0,0,0,1,1],
             "3": [0,0,0,1,1], "4": [0,0,0,1,1]})"),
         u"Wrong Displays Structure of File \"wall.json\"."},
        {"display object of 5 members", File(R"("Hall")", "4", R"({"1": {"a":0,"b":0,"c":0,"d":1,"e":1},
             "2": [0,0,0,1,1], "3": [0,0,0,1,1], "4": [0,0,0,1,1]})"),
         u"Wrong Displays Structure of File \"wall.json\"."},
        {"element an object", File(R"("Hall")", "4", R"({"1": [0,0,{},1,1], "2": [0,0,0,1,1],
             "3": [0,0,0,1,1], "4": [0,0,0,1,1]})"),
         u"Wrong Displays Structure of File \"wall.json\"."},
        {"element a fraction", File(R"("Hall")", "4", R"({"1": [0,0,0.5,1,1], "2": [0,0,0,1,1],
             "3": [0,0,0,1,1], "4": [0,0,0,1,1]})"),
         u"Wrong Displays Structure of File \"wall.json\"."},
        {"coordinates no object", File(R"("Hall")", "4", "[[0,0,0,1,1]]"),
         u"Wrong Displays Structure of File \"wall.json\"."},
        {"keys beyond N are ignored", File(R"("Hall")", "4", R"({"1": [0,0,0,1,1], "2": [0,0,0,1,1],
             "3": [0,0,0,1,1], "4": [0,0,0,1,1], "5": "junk"})"),
         nullptr},
    };
    const VideoWallInfo mosaic = FourOutputMosaic();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // A new layout for each case, so that the count of 4 displays cannot be left over from an
        // earlier file.
        MosaicLayout layout;
        const MosaicFileError error = ParseMosaicLayout(c.text, mosaic, layout);
        if (!c.message) {
            EXPECT_EQ(error, MosaicFileError::None);
            EXPECT_EQ(layout.displays.size(), 4u);
        } else {
            // The comparison is made on the finished message, so the table pins both the chosen
            // error and the wording with the file name in it.
            EXPECT_EQ(MosaicFileMessage(error, u"wall.json"), CString(c.message));
        }
    }
}

// A file describes at most 128 displays: one of more is refused whole, also
// for a mosaic that has that many outputs.
TEST(MosaicLayoutFile, AFileOfMoreThan128DisplaysIsRefused)
{
    // 128 is the last count accepted and 129 the first refused; 200 lies well beyond the limit.
    for (const int displays : {128, 129, 200}) {
        SCOPED_TRACE(displays);
        VideoWallInfo mosaic = FourOutputMosaic();
        // The mosaic is given as many outputs as the file has displays. The two counts agree, so
        // nothing but the limit can cause the refusal.
        mosaic.MainVer = displays;
        std::string coordinates = "{";
        // Builds {"1": [0, 0, 0, 1, 1], "2": ...}. The opening quote of each key comes with the
        // separator, and the first key has no comma before it.
        for (int n = 1; n <= displays; ++n)
            coordinates += (n > 1 ? ", \"" : "\"") + std::to_string(n) + "\": [0, 0, 0, 1, 1]";
        coordinates += "}";
        MosaicLayout layout;
        const MosaicFileError error =
            ParseMosaicLayout(File(R"("Hall")", std::to_string(displays), coordinates), mosaic, layout);
        if (displays <= 128) {
            EXPECT_EQ(error, MosaicFileError::None);
            EXPECT_EQ(layout.displays.size(), static_cast<size_t>(displays));
        } else {
            EXPECT_EQ(MosaicFileMessage(error, u"wall.json"), u"Wrong Total Display Number in File \"wall.json\".");
        }
    }
}

TEST(MosaicLayoutFile, ValuesOfTheGoodFileAndTheirDefaults)
{
    const VideoWallInfo mosaic = FourOutputMosaic();
    MosaicLayout layout;
    ASSERT_EQ(ParseMosaicLayout(File(), mosaic, layout), MosaicFileError::None);
    EXPECT_TRUE(layout.hasName);
    EXPECT_EQ(layout.name, u"Hall");
    EXPECT_EQ(layout.id, 7);
    EXPECT_EQ(layout.totalDisplays, 4);
    // The array follows the order outer width and height, screen width and height, then top, left,
    // bottom and right bezel. The checks on the odd file below rely on these positions.
    EXPECT_EQ(layout.displayInfo, (std::array<int, 8>{1000, 600, 980, 580, 11, 12, 13, 14}));
    EXPECT_EQ(layout.gridX, 2);
    EXPECT_EQ(layout.gridY, 2);
    // Displays are stored from index 0, so this is the one with key "3".
    EXPECT_EQ(layout.displays[2], (Row{2, 0, 5000, 5000, 5000}));  // "2" as text

    // A number as name keeps the mosaic's; a fraction in Display Info reads 0;
    // a text without a leading number reads -1.
    const std::string odd = File("42", "4", R"({"1": ["x", "12abc", 0, 1, 1], "2": [0,0,0,1,1],
        "3": [0,0,0,1,1], "4": [0,0,0,1,1]})", R"({"Outer Width": 1, "Outer Height": 1, "Screen Width": 1,
        "Screen Height": 1, "Top Bezel": 2.5, "Left Bezel": "7", "Bottom Bezel": true, "Right Bezel": 4294967296})");
    // The same layout object is filled a second time, so hasName has to be cleared by the parser
    // and not merely left unset.
    ASSERT_EQ(ParseMosaicLayout(odd, mosaic, layout), MosaicFileError::None);
    EXPECT_FALSE(layout.hasName);
    // Indexes 4 to 7 are the four bezels. 2.5 and true are no integers and read 0, the text "7"
    // reads 7, and 4294967296 is 2 to the power of 32, too large for a 32-bit int, and reads 0.
    EXPECT_EQ(layout.displayInfo[4], 0);
    EXPECT_EQ(layout.displayInfo[5], 7);
    EXPECT_EQ(layout.displayInfo[6], 0);
    EXPECT_EQ(layout.displayInfo[7], 0);
    // "x" has no leading number and reads -1; "12abc" reads 12.
    EXPECT_EQ(layout.displays[0], (Row{-1, 12, 0, 1, 1}));

    // "Mosaic ID" of another type keeps the mosaic's ID.
    std::string text = File();
    // 14 is the length of the text being replaced, from the opening quote to the 7.
    text.replace(text.find("\"Mosaic ID\": 7"), 14, "\"Mosaic ID\": [7]");
    ASSERT_EQ(ParseMosaicLayout(text, mosaic, layout), MosaicFileError::None);
    EXPECT_EQ(layout.id, 12);
}

TEST(MosaicLayoutFile, AFileThatCannotBeReadSaysSo)
{
    zvtest::TempFolder folder;
    const VideoWallInfo mosaic = FourOutputMosaic();
    MosaicLayout layout;
    // The path and the name in the message are separate: the message shows just the name passed to
    // MosaicFileMessage, not the folder.
    const MosaicFileError error = ReadMosaicLayoutFile(folder.Path() + u"missing.json", mosaic, layout);
    EXPECT_EQ(MosaicFileMessage(error, u"missing.json"), u"Can not Open JSON File \"missing.json\".");
    ASSERT_TRUE(platform::WriteWholeFile(folder.Path() + u"wall.json", File()));
    EXPECT_EQ(ReadMosaicLayoutFile(folder.Path() + u"wall.json", mosaic, layout), MosaicFileError::None);
    EXPECT_EQ(layout.name, u"Hall");
}

// ---- the import ------------------------------------------------------------------

// Records the bytes sent. A connect to an address in `refusing` fails; on
// a link to an address in `dropping` the second send fails and closes it.
class TextFrame : public RecordingFrame {
public:
    // The base class records the attempt, but its result is not used; whether the link is up
    // depends on the refusing set alone. The send counter starts again at 0, so that dropping
    // counts within one link. The address is stored before duringConnect runs, because a test's
    // callback reads it to learn which connect is waiting.
    bool ConnectTcpWithin(const CString& address, const CString& port, int timeoutMs) override
    {
        RecordingFrame::ConnectTcpWithin(address, port, timeoutMs);
        linkSends = 0;
        linkAddress = address.ToUtf8();
        tcpConnected = !refusing.count(linkAddress);
        if (duringConnect)
            duringConnect();
        return tcpConnected;
    }
    int SendTcp(const BYTE* data, int count) override
    {
        ++linkSends;
        // On a dropping link the first send passes and the second fails. That failure also marks
        // the link as closed, so any later send on it fails as well until the next connect.
        if (!tcpConnected || (dropping.count(linkAddress) && linkSends == 2)) {
            tcpConnected = false;
            events.push_back("tcp failed");
            return 0;
        }
        events.push_back("tcp " + std::string(reinterpret_cast<const char*>(data), static_cast<size_t>(count)));
        return 1;
    }
    // The cursor changes go into the same list as the traffic, so a test can check that they
    // enclose the whole import.
    void BeginWaitCursor() override { events.push_back("wait cursor"); }
    void EndWaitCursor() override { events.push_back("arrow cursor"); }

    std::set<std::string> refusing;
    std::set<std::string> dropping;
    std::function<void()> duringConnect;
    std::string linkAddress;
    int linkSends = 0;
};

struct MosaicImport : ::testing::Test {
    // The initialisers depend on the order in which the members are declared: the timers and the
    // waiter take the clock, and the scoped object takes the waiter. Moving a declaration would
    // hand out something not yet constructed.
    MosaicImport() : timers(clock), waiter(clock, &timers), scoped(waiter)
    {
        switcher.DeviceType = 43;
        switcher.Owner = &frame;
        switcher.MainIPAddress = u"127.000.000.001";
        switcher.MainIPPort = u"0023";
        auto mosaic = std::make_unique<VideoWallInfo>(FourOutputMosaic());
        // The mosaic starts at output 2 and so covers outputs 2 to 5. Outputs 1 and 6 lie just
        // outside and show whether the import writes too far.
        mosaic->MainFirst = 2;
        switcher.VideoWalls.push_back(std::make_unique<VideoWallInfo>());
        switcher.VideoWalls.push_back(std::move(mosaic));
        switcher.SelectedWall = 1;
        for (int i = 0; i < 6; ++i) {
            auto out = std::make_unique<IODeviceInfo>();
            out->IP = CString::Formatted(u"127.0.0.%d", 10 + i);
            out->MAC = CString::Formatted(u"3A:C4:17:00:00:%02X", 10 + i);
            out->isVW = 2;
            out->Name = CString::Formatted(u"Out %d", i + 1);
            switcher.Outputs.push_back(std::move(out));
            auto d = std::make_unique<CSDevice>();
            d->DeviceType = 40;
            d->MainIPAddress = CString::Formatted(u"127.000.000.%03d", 10 + i);
            d->MainMAC = CString::Formatted(u"3a:c4:17:00:00:%02x", 10 + i);
            d->OwnIo.SysID = 7 + i;
            d->DeviceName = d->NewDeviceName = u"Dec";
            // The frame gets a plain pointer while the vector keeps ownership. Moving the
            // unique_ptr on the next line does not move the device, so the pointer stays valid.
            frame.decoders.push_back(d.get());
            decoders.push_back(std::move(d));
        }
    }
    VideoWallInfo& Mosaic() { return *switcher.VideoWalls[1]; }
    MosaicLayout Layout(const std::string& text)
    {
        MosaicLayout layout;
        // EXPECT is used because an ASSERT cannot stand in a function that returns a value. A file
        // that fails to parse is reported here, and the test goes on with whatever layout it has.
        EXPECT_EQ(ParseMosaicLayout(text, Mosaic(), layout), MosaicFileError::None);
        return layout;
    }
    std::vector<std::string> Sends() const
    {
        // Picks the events that start with "tcp " and cuts those four characters off, leaving the
        // bytes sent. A failed send also starts that way and would appear as "failed".
        std::vector<std::string> out;
        for (const std::string& e : frame.events)
            if (e.rfind("tcp ", 0) == 0)
                out.push_back(e.substr(4));
        return out;
    }

    platform::TestClock clock;
    platform::TestTimerHost timers;
    platform::TestUiWaiter waiter;
    platform::ScopedUiWaiter scoped;
    ScriptedDeviceUi ui;
    TextFrame frame;
    CSDevice switcher;
    std::vector<std::unique_ptr<CSDevice>> decoders;
};

TEST_F(MosaicImport, StoresTheLayoutAndSendsEachDecoderItsWindowInTurn)
{
    // The decoder's own window ID goes into its command: this one is sent MVW150, while the
    // decoders left alone are sent MVW101. The ID stored in the output is a separate value and
    // stays 1.
    decoders[2]->OwnIo.VW_ID = 150;  // the decoder of output 3, the second display
    ASSERT_TRUE(ImportMosaicLayout(switcher, Mosaic(), Layout(File()), nullptr).Sent());

    EXPECT_EQ(Mosaic().Name, u"Hall");
    // The file says 7, but the import leaves the mosaic's own ID in place. Name and bezels are
    // taken over.
    EXPECT_EQ(Mosaic().ID, 12);
    EXPECT_EQ(Mosaic().MainVer, 4);
    // The bezels change places on the way: the file's top 11, left 12, bottom 13 and right 14 are
    // stored as left, top, right, bottom. The two grid sizes follow.
    EXPECT_EQ(std::vector<int>(Mosaic().EnableFlags, Mosaic().EnableFlags + 6), (std::vector<int>{12, 11, 14, 13, 2, 2}));

    // Outputs 2..5 hold displays 1..4; outputs 1 and 6 are not the mosaic's.
    const IODeviceInfo& second = *switcher.Outputs[2];
    EXPECT_EQ(second.Name, u"Out 3");  // only the first display takes the name
    EXPECT_EQ(switcher.Outputs[1]->Name, u"Hall");
    // The file's rotation is translated before it is stored and sent. The four displays carry 0,
    // 1, 2 and 3 and end up with 0, 5, 3 and 6; this is the second one, so 1 has become 5.
    EXPECT_EQ((Row{second.VW_Rotate, second.VW_MoveLeft, second.VW_MoveUp, second.VW_MoveRight, second.VW_MoveDown}),
              (Row{5, 5000, 0, 5000, 5000}));
    EXPECT_EQ((Row{second.VW_MainHor, second.VW_MainVer, second.VW_MainPos, second.MosaicType, second.VW_ID}),
              (Row{1, 4, 2, 1, 1}));
    EXPECT_EQ(second.VW_ScreenWidth, 10000);
    EXPECT_EQ(switcher.Outputs[0]->VW_MainVer, 1);
    EXPECT_EQ(switcher.Outputs[5]->VW_MainVer, 1);
    EXPECT_EQ(decoders[1]->DeviceName, u"Hall");
    EXPECT_EQ(decoders[1]->NewDeviceName, u"Hall");
    EXPECT_EQ(decoders[1]->OwnIo.Name, u"Hall");
    EXPECT_EQ(decoders[2]->DeviceName, u"Dec");
    EXPECT_EQ(decoders[4]->OwnIo.VW_Rotate, 6);

    // Each decoder gets its own connection with a window command and a layout command, and the
    // first one also its name, padded to 16 characters. The third number in MVT is the position
    // within the mosaic, from 1 to 4. The shared link is closed before the first decoder and goes
    // back to the switcher after the last.
    const std::vector<std::string> expected = {
        "wait cursor",
        "disconnect",
        "connect 127.0.0.11:23",
        "tcp SPO0008MVW101,0,0,5000,5000,0\r\n",
        "tcp SPO0008MVT1,4,1,10000,10000\r\n",
        "tcp (SaveUN<Hall            >)\r",
        "disconnect",
        "connect 127.0.0.12:23",
        "tcp SPO0009MVW150,5000,0,5000,5000,5\r\n",
        "tcp SPO0009MVT1,4,2,10000,10000\r\n",
        "disconnect",
        "connect 127.0.0.13:23",
        "tcp SPO0010MVW101,0,5000,5000,5000,3\r\n",
        "tcp SPO0010MVT1,4,3,10000,10000\r\n",
        "disconnect",
        "connect 127.0.0.14:23",
        "tcp SPO0011MVW101,5000,5000,5000,5000,6\r\n",
        "tcp SPO0011MVT1,4,4,10000,10000\r\n",
        "disconnect",
        "connect 127.000.000.001:0023",
        "arrow cursor",
    };
    EXPECT_EQ(frame.events, expected);
    // Each decoder's console is given the short connect time-out, the switcher its link's own.
    EXPECT_EQ(frame.connects.front(), u"127.0.0.11:23 within 1000 ms");
    // The switcher is dialled with its address and port just as stored, zeros included, while the
    // decoders are dialled in the short form.
    EXPECT_EQ(frame.connects.back(), u"127.000.000.001:0023");
    // 30 ms, then per decoder 50 ms, then 30 ms (the frame's own disconnect waits are its own).
    EXPECT_EQ(waiter.TotalWaitedMs(), 30 + 4 * 50 + 30);
}

TEST_F(MosaicImport, RotationsNamesAndWhichOutputsTakePart)
{
    struct Case {
        const char* what;
        int rotation;
        const char* name;
        const char* nameCommand;
        int firstOutputMode;
    };
    // Rotations outside 0 to 3 are sent as 0; both 4 and -1 must give it. The name field has 16
    // bytes: "Abc" is filled up with 13 blanks, and a name of 20 letters is cut after P.
    const Case cases[] = {
        {"rotation 4, short name", 4, R"("Abc")", "(SaveUN<Abc             >)\r", 2},
        {"rotation -1, long name cut", -1, R"("ABCDEFGHIJKLMNOPQRST")", "(SaveUN<ABCDEFGHIJKLMNOP>)\r", 2},
        {"Latin-1 name, one byte a letter", 0, "\"Caf\xC3\xA9\"", "(SaveUN<Caf\xE9            >)\r", 2},
        {"first output not in mosaic mode", 0, R"("Abc")", nullptr, 1},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // The loop works on one fixture, so traffic from the case before has to be removed. Names
        // and decoder values stay from case to case.
        frame.events.clear();
        switcher.Outputs[1]->isVW = c.firstOutputMode;
        const CString before = switcher.Outputs[1]->Name;
        // The first display gets 1, 2, 3 and 4 as its window, all different, so that two swapped
        // fields would show in the command.
        const std::string coords = "{\"1\": [" + std::to_string(c.rotation) +
                                   ",1,2,3,4], \"2\": [0,0,0,1,1], \"3\": [0,0,0,1,1], \"4\": [0,0,0,1,1]}";
        ASSERT_TRUE(ImportMosaicLayout(switcher, Mosaic(), Layout(File(c.name, "4", coords)), nullptr).Sent());
        const std::vector<std::string> sends = Sends();
        if (c.nameCommand) {
            // Two commands for each of four decoders and one name make nine. The name comes third,
            // after the first decoder's window and layout.
            ASSERT_EQ(sends.size(), 9u);
            EXPECT_EQ(sends[0], "SPO0008MVW101,1,2,3,4,0\r\n");
            EXPECT_EQ(sends[2], c.nameCommand);
            // The stored names keep the whole text.
            EXPECT_EQ(decoders[1]->DeviceName.ToUtf8(), std::string(c.name).substr(1, std::strlen(c.name) - 2));
        } else {
            // Nothing for that output, and no decoder is renamed.
            EXPECT_EQ(sends.size(), 6u);
            EXPECT_EQ(switcher.Outputs[1]->Name, before);
            // With the first output left out, the traffic starts with the next one, whose decoder
            // has system ID 9. Three decoders with two commands each give the six.
            EXPECT_EQ(sends[0], "SPO0009MVW101,0,0,1,1,0\r\n");
        }
    }
}

TEST_F(MosaicImport, DecodersAreFoundByMacOrByIpBehindAPlaceholderMac)
{
    // Output 2 carries a placeholder MAC and another address: found by IP.
    switcher.Outputs[1]->MAC = u"00:00:00:FF:00:00";
    switcher.Outputs[1]->IP = u"127.0.0.15";
    // Output 3: "Ff" is no placeholder; its MAC matches no decoder: skipped.
    switcher.Outputs[2]->MAC = u"00:00:00:Ff:00:00";
    // Output 4: lower-case placeholder, the decoder of its own address.
    switcher.Outputs[3]->MAC = u"3a:c4:17:ff:00:0d";
    ASSERT_TRUE(ImportMosaicLayout(switcher, Mosaic(), Layout(File()), nullptr).Sent());
    std::vector<std::string> connects;
    for (const std::string& e : frame.events)
        if (e.rfind("connect", 0) == 0)
            connects.push_back(e);
    // Three decoders are dialled for four displays, in the order of the outputs, and the switcher
    // last. Output 3 still has an address that would match, but it is not tried, since its MAC
    // counts as a real one.
    EXPECT_EQ(connects, (std::vector<std::string>{"connect 127.0.0.15:23", "connect 127.0.0.13:23",
                                                  "connect 127.0.0.14:23", "connect 127.000.000.001:0023"}));
    // The skipped output still holds its new values.
    EXPECT_EQ(switcher.Outputs[2]->VW_MainPos, 2);
    EXPECT_EQ(decoders[2]->OwnIo.VW_MainPos, 1);  // untouched
}

TEST_F(MosaicImport, AMosaicRunningPastTheOutputTableHandlesTheOutputsThatExist)
{
    Mosaic().MainFirst = 5;  // outputs 5 and 6 exist, 7 and 8 do not
    ASSERT_TRUE(ImportMosaicLayout(switcher, Mosaic(), Layout(File()), nullptr).Sent());
    const std::vector<std::string> sends = Sends();
    // Two outputs with two commands each, plus the name for the first display. That puts the
    // second decoder's window command at index 3.
    ASSERT_EQ(sends.size(), 5u);
    EXPECT_EQ(sends[0], "SPO0011MVW101,0,0,5000,5000,0\r\n");
    EXPECT_EQ(sends[3], "SPO0012MVW101,5000,0,5000,5000,5\r\n");
}

TEST_F(MosaicImport, DecodersThatCannotBeReachedAreNamedAndTheOthersStillGetTheirs)
{
    decoders[3]->DeviceName = u"Stage right";
    frame.refusing = {"127.0.0.11"};  // the first display's decoder
    // The window command to this decoder goes through and the layout command fails, so a decoder
    // that got part of its values still counts as not reached.
    frame.dropping = {"127.0.0.13"};  // the third's: its layout command fails
    const MosaicImportResult result = ImportMosaicLayout(switcher, Mosaic(), Layout(File()), nullptr);

    EXPECT_FALSE(result.Sent());
    // No callback was passed, and the import then takes the switcher as still there. Sent is false
    // because of the two decoders, which is a different matter from switcherShown.
    EXPECT_TRUE(result.switcherShown);
    ASSERT_EQ(result.unreached.size(), 2u);
    // Named as the trees show them once the import is stored.
    EXPECT_EQ(result.unreached[0].name, u"Hall");
    EXPECT_EQ(result.unreached[0].address, u"127.0.0.11");
    EXPECT_EQ(result.unreached[1].name, u"Stage right");
    EXPECT_EQ(result.unreached[1].address, u"127.0.0.13");
    EXPECT_EQ(MosaicUnreachedMessage(result.unreached),
              u"The mosaic was stored, but it could not be sent to these decoders:\r\n"
              u"Hall (127.0.0.11)\r\nStage right (127.0.0.13)\r\n"
              u"Import the file again once they can be reached.");
    // A decoder without a name is listed by its address alone, without brackets, and an empty list
    // gives no message at all.
    EXPECT_EQ(MosaicUnreachedMessage({{CString(), u"10.0.0.9"}}),
              u"The mosaic was stored, but it could not be sent to these decoders:\r\n10.0.0.9\r\n"
              u"Import the file again once they can be reached.");
    EXPECT_TRUE(MosaicUnreachedMessage({}).IsEmpty());

    const std::vector<std::string> expected = {
        "wait cursor",
        "disconnect",
        "connect 127.0.0.11:23",  // refused: nothing sent, nothing to close
        "connect 127.0.0.12:23",
        "tcp SPO0009MVW101,5000,0,5000,5000,5\r\n",
        "tcp SPO0009MVT1,4,2,10000,10000\r\n",
        "disconnect",
        "connect 127.0.0.13:23",
        "tcp SPO0010MVW101,0,5000,5000,5000,3\r\n",
        "tcp failed",  // the rest is not tried
        "disconnect",
        "connect 127.0.0.14:23",
        "tcp SPO0011MVW101,5000,5000,5000,5000,6\r\n",
        "tcp SPO0011MVT1,4,4,10000,10000\r\n",
        "disconnect",
        "connect 127.000.000.001:0023",  // the switcher's link again
        "arrow cursor",
    };
    EXPECT_EQ(frame.events, expected);
    // The stored values stay written for every display.
    EXPECT_EQ(decoders[1]->OwnIo.VW_MainPos, 1);
    EXPECT_EQ(decoders[1]->DeviceName, u"Hall");
    EXPECT_EQ(switcher.Outputs[1]->Name, u"Hall");
    // The file gives this display "2", which is stored as 3. The link failed in the middle of its
    // commands, and the value is kept all the same.
    EXPECT_EQ(decoders[3]->OwnIo.VW_Rotate, 3);
}

TEST_F(MosaicImport, ASwitcherThatGoesDuringAWaitIsNotTouchedAgain)
{
    // The callback says yes to the first question and no to the second. By then the first decoder
    // has been served in full: window, layout and name, which are the three sends checked below.
    int asked = 0;
    // Gone after the first decoder's wait.
    EXPECT_FALSE(ImportMosaicLayout(switcher, Mosaic(), Layout(File()), [&] { return ++asked < 2; }).switcherShown);
    EXPECT_EQ(Sends().size(), 3u);
    EXPECT_EQ(switcher.Outputs[2]->VW_MainPos, 1);  // the second display was never written
    EXPECT_EQ(frame.events.back(), "arrow cursor");
    // The wait cursor is put back even when the import stops early, so the last event is the arrow
    // and the one before it shows how far the traffic got.
    EXPECT_EQ(frame.events[frame.events.size() - 2], "disconnect");  // the switcher's link is not reopened

    // Gone while a decoder's connect waited, and the connect failed: the
    // import stops there too.
    frame.events.clear();
    bool gone = false;
    frame.refusing = {"127.0.0.12"};
    // The flag is raised from inside the connect, before it returns its failure. The import must
    // ask again after a failed connect, or it would go on to the third display of a switcher that
    // is gone.
    frame.duringConnect = [&] { gone = frame.linkAddress == "127.0.0.12"; };
    const MosaicImportResult result = ImportMosaicLayout(switcher, Mosaic(), Layout(File()), [&] { return !gone; });
    EXPECT_FALSE(result.switcherShown);
    EXPECT_FALSE(result.Sent());
    EXPECT_EQ(frame.events.back(), "arrow cursor");
    // The refused connect is the last traffic: no disconnect follows, as no link was opened, and
    // the switcher is not dialled.
    EXPECT_EQ(frame.events[frame.events.size() - 2], "connect 127.0.0.12:23");
    EXPECT_EQ(switcher.Outputs[3]->VW_MainPos, 1);  // the third display was never written
}

}  // namespace
