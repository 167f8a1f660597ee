// COM port names on Linux devices, and the listing of the USB serial ports
// from a fixture copy of /sys/class/tty and /dev/serial/by-id.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <fstream>

#include "comm/comportmap.h"
#include "comm/listcomport.h"

namespace fs = std::filesystem;

TEST(ComPortMap, NamesMapToFixedDevices)
{
    comm::ClearComPortOverrides();
    struct Row {
        const char16_t* name;
        const char* path;
    } rows[] = {
        {u"COM1", "/dev/ttyS0"},          {u"\\\\.\\COM10", "/dev/ttyS9"}, {u"COM11", "/dev/ttyUSB0"},
        {u"\\\\.\\com20", "/dev/ttyUSB9"}, {u"COM21", "/dev/ttyACM0"},    {u"COM30", "/dev/ttyACM9"},
        {u"COM31", ""},                    {u"COM0", ""},                  {u"COM", ""},
        {u"COM1x", ""},                    {u"LPT1", ""},                  {u"/dev/pts/7", "/dev/pts/7"},
    };
    for (const auto& r : rows)
        EXPECT_EQ(comm::ComPortDevicePath(r.name), r.path) << CString(r.name);
    // The way back is 11 + 3 = 14, with or without /dev/ in front. ttyUSB10 lies past its block of
    // ten and has no name.
    EXPECT_EQ(comm::ComPortNameForDevice("ttyUSB3"), u"COM14");
    EXPECT_EQ(comm::ComPortNameForDevice("/dev/ttyACM0"), u"COM21");
    EXPECT_EQ(comm::ComPortNameForDevice("ttyUSB10"), u"");
}

TEST(ComPortMap, OverrideReplacesOneName)
{
    comm::ClearComPortOverrides();
    comm::SetComPortOverride(11, "/dev/ttyUSB12");
    EXPECT_EQ(comm::ComPortDevicePath(u"COM11"), "/dev/ttyUSB12");
    EXPECT_EQ(comm::ComPortNameForDevice("/dev/ttyUSB12"), u"COM11");
    // The device the name had before now has none.
    EXPECT_EQ(comm::ComPortNameForDevice("/dev/ttyUSB0"), u"");
    // Overrides are shared by the whole program, so they are removed here, which also brings the
    // fixed device back.
    comm::ClearComPortOverrides();
    EXPECT_EQ(comm::ComPortDevicePath(u"COM11"), "/dev/ttyUSB0");
}

namespace {

// Builds a small copy of the system's device folders under a temporary root, so the listing
// doesn't depend on the hardware of the machine running the tests.
class ComPortFixture : public testing::Test {
protected:
    void SetUp() override
    {
        comm::ClearComPortOverrides();
        char tmpl[] = "/tmp/zvcomXXXXXX";
        ASSERT_NE(mkdtemp(tmpl), nullptr);
        root = tmpl;
        fs::create_directories(root / "sys/class/tty");
        fs::create_directories(root / "dev/serial/by-id");
        // USB serial adapter (usb-serial port device under a USB interface).
        AddTty("ttyUSB0", "devices/pci0000:00/0000:00:14.0/usb1/1-2/1-2:1.0/ttyUSB0", "1-2", "FT232R USB UART");
        // USB CDC device whose by-id name wins over the product text.
        AddTty("ttyACM0", "devices/pci0000:00/0000:00:14.0/usb1/1-3/1-3:1.0", "1-3", "Unit CDC");
        // Seen from by-id, the relative link leads to dev/ttyACM0, which AddTty has just created.
        fs::create_symlink("../../ttyACM0", root / "dev/serial/by-id/usb-Vantrel_Unit_0001-if00");
        // USB device outside the fixed names, and a second bus.
        AddTty("ttyUSB10", "devices/pci0000:00/0000:00:14.0/usb2/2-1/2-1:1.0/ttyUSB10", "2-1", "");
        AddTty("ttyUSB1", "devices/pci0000:00/0000:00:14.0/usb2/2-4/2-4:1.0/ttyUSB1", "2-4", "");
        // A port on the board and a virtual console: not listed.
        AddTty("ttyS0", "devices/pnp0/00:01", "", "");
        // The console has a folder but no device link, unlike the entries made by AddTty.
        fs::create_directories(root / "sys/class/tty/tty0");
    }
    void TearDown() override
    {
        comm::ClearComPortOverrides();
        fs::remove_all(root);
    }
    void AddTty(const std::string& name, const std::string& devicePath, const std::string& usbDevice,
                const std::string& product)
    {
        fs::create_directories(root / "sys" / devicePath);
        if (!usbDevice.empty() && !product.empty()) {
            fs::path usb = root / "sys" / devicePath;
            // The product text belongs to the USB device, not to its interface or port, so this
            // climbs from the port's folder: from 1-2/1-2:1.0/ttyUSB0 it goes up two levels to
            // 1-2. usbDevice must be one of the folders in devicePath, as the climb ends only
            // there.
            while (usb.filename() != usbDevice)
                usb = usb.parent_path();
            std::ofstream(usb / "product") << product << "\n";
        }
        fs::create_directories(root / "sys/class/tty" / name);
        // The system links each tty to its hardware folder in the same way, and that path is what
        // shows whether a port is on USB.
        fs::create_symlink(root / "sys" / devicePath, root / "sys/class/tty" / name / "device");
        std::ofstream(root / "dev" / name) << "";
    }
    void Point(CListComPort& list)
    {
        // Replaces all three folders, so that none of the real system's ports get into the list.
        list.SetRoots((root / "sys/class/tty").string(), (root / "dev/serial/by-id").string(), (root / "dev").string());
    }
    fs::path root;
};

}  // namespace

TEST_F(ComPortFixture, ListsUsbSerialPortsInNumberOrder)
{
    CListComPort list;
    Point(list);
    ASSERT_TRUE(list.ListPorts());
    // Of the six entries, ttyUSB10 has no COM name, and ttyS0 and tty0 are not on USB.
    ASSERT_EQ(list.GetPortCount(), 3);
    EXPECT_EQ(list.GetPortName(0), u"COM11");
    EXPECT_EQ(list.GetFriendlyName(0), u"FT232R USB UART");
    EXPECT_EQ(list.GetPortName(1), u"COM12");
    // ttyUSB1 has neither a product text nor a by-id link, so it is listed with an empty friendly
    // name.
    EXPECT_EQ(list.GetFriendlyName(1), u"");
    EXPECT_EQ(list.GetPortName(2), u"COM21");
    EXPECT_EQ(list.GetFriendlyName(2), u"usb-Vantrel_Unit_0001-if00");
    for (int i = 0; i < 3; ++i)
        EXPECT_EQ(list.GetThirdText(static_cast<unsigned>(i)).Left(3), u"USB");
    EXPECT_EQ(list.Entries()[0].DevicePath, (root / "dev/ttyUSB0").string());
    // An index past the end gives an empty text.
    EXPECT_EQ(list.GetPortName(3), u"");
    EXPECT_EQ(list.GetThirdText(99), u"");
}

TEST_F(ComPortFixture, OverrideNamesADeviceOutsideTheFixedRange)
{
    comm::SetComPortOverride(5, (root / "dev/ttyUSB10").string());
    CListComPort list;
    Point(list);
    ASSERT_TRUE(list.ListPorts());
    ASSERT_EQ(list.GetPortCount(), 4);
    // The override gives ttyUSB10 a name, so it joins the list, and by number COM5 comes before
    // COM11.
    EXPECT_EQ(list.GetPortName(0), u"COM5");
}

TEST_F(ComPortFixture, RefillingEmptiesTheListFirst)
{
    CListComPort list;
    Point(list);
    ASSERT_TRUE(list.ListPorts());
    // Listing twice must still give 3 ports and not 6.
    ASSERT_TRUE(list.ListPorts());
    EXPECT_EQ(list.GetPortCount(), 3);
    list.SetRoots((root / "missing").string(), (root / "missing").string(), (root / "dev").string());
    // A missing folder makes the listing fail, and the ports found earlier are gone as well.
    EXPECT_FALSE(list.ListPorts());
    EXPECT_EQ(list.GetPortCount(), 0);
}
