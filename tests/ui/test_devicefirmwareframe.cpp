// A device's firmware operations reach the frame's own firmware table and
// its "Update Firmware Starting." question.
#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <memory>
#include <string>

#include "app/mainfrm.h"
#include "comm/mc_controller.h"
#include "device/csdevice.h"
#include "device/devicefirmware.h"
#include "dialogs/confirmprompts.h"
#include "tests/support/programfolders.h"
#include "tests/support/scriptedprompts.h"

namespace {

// A main firmware file: the 296-byte header (model, version, release, image
// size) and the image.
std::string FirmwareFile(const char* model, const char* version, int imageSize)
{
    // The filler 0x5a keeps image bytes apart from the header, which is zeroed next. Those zeros
    // also end the two strings: the model starts at 0 and the version at 17, so a model of up to
    // 16 characters keeps its terminator.
    std::string bytes(296 + static_cast<size_t>(imageSize), '\x5a');
    std::fill(bytes.begin(), bytes.begin() + 296, '\0');
    bytes.replace(0, std::strlen(model), model);
    bytes.replace(17, std::strlen(version), version);
    // The size is stored low byte first in bytes 292 to 295. For 400 (0x190) they become 0x90,
    // 0x01, 0x00, 0x00.
    for (int i = 0; i < 4; ++i)
        bytes[292 + static_cast<size_t>(i)] = static_cast<char>((imageSize >> (8 * i)) & 0xff);
    return bytes;
}

}  // namespace

TEST(DeviceFirmwareFrame, ChosenFileLandsInTheFramesTableAndUpdateAsksThroughItsDialog)
{
    QTemporaryDir dir;
    zvtest::ScopedProgramFolders folders(CString::FromUtf8(dir.path().toStdString() + "/"));
    auto frame = std::make_unique<CMainFrame>();
    ASSERT_EQ(frame->OnCreate(), 0);

    const std::string path = dir.path().toStdString() + "/LT650.zvf";
    // The file comes to 696 bytes, 296 of header and 400 of image, and only the 400 may show up
    // later as the image length.
    const std::string bytes = FirmwareFile("ZV-LT650", "2.0.1", 400);
    FILE* f = std::fopen(path.c_str(), "wb");
    ASSERT_NE(f, nullptr);
    ASSERT_EQ(std::fwrite(bytes.data(), 1, bytes.size(), f), bytes.size());
    // Closing flushes the buffered bytes to disk, so it has to come before the file is selected by
    // its path.
    std::fclose(f);

    CSDevice unit;
    unit.SetOwner(frame->DeviceOwner());
    unit.DeviceType = 32;
    CDeviceFirmware(unit).SelectFirmwareFile(CString::FromUtf8(path));
    int fromFile = 0;
    // The lookup uses the unit's own DeviceType. fromFile starts at 0, so the 1 expected below can
    // only have been set by this call.
    const FirmwareRecord* record = frame->Session().m_firmwareFiles.FindFirmwareRecord(32, &fromFile, 0);
    ASSERT_NE(record, nullptr);
    EXPECT_EQ(fromFile, 1);
    // The same pointer is expected, not equal bytes: the unit shares the image held by the frame's
    // record and has no copy of its own.
    EXPECT_EQ(unit.FirmwareImage, record->ImageData.get());
    EXPECT_EQ(unit.FirmwareImageLength, 400);
    EXPECT_EQ(unit.FirmwareDevice, u"ZV-LT650");
    EXPECT_EQ(unit.FirmwareVersion, u"2.0.1");

    // Selecting the file needed no controller. The update does, because its work is queued there.
    unit.Controller = new DeviceController(&unit, unit.DeviceType);
    {
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_IS_WR_FIRMWARE, [](platform::ModalDialog& d) {
            EXPECT_EQ(d.GetItemText(IDC_FIRMWARE_TEXT),
                      u"For best results, please use USB or hardwired Ethernet connection.\rDo not use Wi-Fi.");
            EXPECT_FALSE(d.IsItemEnabled(IDC_FIRMWARE_MULTI));  // not an AV-over-IP unit
            EXPECT_TRUE(d.ClickItem(IDCANCEL));
        });
        CDeviceFirmware(unit).StartFirmwareUpdate();
    }
    // Cancel must leave nothing queued. This also gives the next check its meaning, since work
    // found after OK can then only come from the second call.
    EXPECT_TRUE(unit.Controller->IsQueueEmpty());
    {
        zvtest::ScriptedPrompts prompts;
        prompts.DriveDialog(IDD_IS_WR_FIRMWARE, [](platform::ModalDialog& d) { EXPECT_TRUE(d.ClickItem(IDOK)); });
        CDeviceFirmware(unit).StartFirmwareUpdate();
    }
    EXPECT_FALSE(unit.Controller->IsQueueEmpty());
    EXPECT_EQ(unit.Controller->PendingAction, SESSION_JUMP_BOOTLOADER);
}
