// Fuzz target: a preview picture fetched from a unit, from the end of its
// capture (CPreviewCaptures::OnPreviewReady) into the texture cache
// (ESTextureCache::SetPreviewImage, as the frame hands it on), and the same
// bytes straight through ESTexture::SetFromCapture.
//
//   byte 0  bits 0-1 the switcher's mode (SpecControl), bit 2 a decoder's
//           picture, bits 3-4 the MMS mode read back, bit 5 an MMS reset asked
//           for, bit 6 the received count one past the bytes held
//   byte 1  the slot the capture ends on: (byte 1 modulo 20) - 2, so that
//           numbers out of range (counted as slot 0) come too; also the unit id
//   byte 2  the picture's size: 0..4 one of the five complete sizes (the
//           input repeated up to it), else the size of the bytes that follow
//   rest    the picture: header (width at 18, height at 22), pixels from 64
#include <cstddef>
#include <cstdint>
#include <memory>
#include <vector>

#include "comm/tftp.h"
#include "device/csdevice.h"
#include "gui/texturecache.h"
#include "scan/previewcaptures.h"
#include "scan/scancontext.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

constexpr int PictureSizes[] = {518464, 259264, 387904, 1036864, 614464};
constexpr size_t CaptureHeader = 64;

struct NullOwner : TftpOwner {
    void StartFirmwareUploadTimer() override {}
    void ShowFirmwareLoadResult(int) override {}
    void OnFirmwareUploadFinished() override {}
    void RunWaitCountdown(int, int, bool) override {}
};

struct NoSelection : CSelectionCalls {
    void SelectDevice(CSDevice*, int) override {}
    void RefreshIpSystemLinks() override {}
    CSDevice* FindIpUnitByIp(const CString&) const override { return nullptr; }
};

// The frame's side: the picture goes into the cache, the names are counted.
class CacheHost : public CPreviewHost {
public:
    int RequestPreviewImage(CSDevice&) override { return 0; }
    void LoadPreviewTexture(const CString& picture, const BYTE* data, int size) override
    {
        FUZZ_CHECK(size > 0);
        cache.SetPreviewImage(picture, data, static_cast<size_t>(size));
        ++loads;
    }
    void SetPreviewImage(CSDevice&, const CString&, const CString& picture) override
    {
        FUZZ_CHECK(cache.Find(picture) != nullptr);
    }
    void SetVideoWallPreviewImage(CSDevice&, const CString&, const CString& picture) override
    {
        FUZZ_CHECK(cache.Find(picture) != nullptr);
    }
    void RefreshGui(CSDevice*) override {}
    void InvalidateCanvas() override {}

    ESTextureCache cache;
    int loads = 0;
};

uint32_t Le16(const BYTE* p)
{
    return p[0] | static_cast<uint32_t>(p[1]) << 8;
}

// A picture made from `bytes` holds width x height pixels that all lie in
// them; its first pixel is the bottom row's first (blue, green, red).
void CheckPicture(const ESTexture* texture, const BYTE* bytes, size_t count)
{
    if (!texture || !texture->HasImage())
        return;
    const ESPicture& p = *texture->GetPicture();
    FUZZ_CHECK(count >= CaptureHeader);
    FUZZ_CHECK(static_cast<uint32_t>(p.width) == Le16(bytes + 18) && static_cast<uint32_t>(p.height) == Le16(bytes + 22));
    FUZZ_CHECK(p.pixels.size() == static_cast<size_t>(p.width) * static_cast<size_t>(p.height));
    FUZZ_CHECK(CaptureHeader + 4 * p.pixels.size() <= count);
    const BYTE* first = bytes + CaptureHeader + static_cast<size_t>(p.height - 1) * static_cast<size_t>(p.width) * 4;
    FUZZ_CHECK(p.pixels[0] == (0xFF000000u | static_cast<uint32_t>(first[2]) << 16 |
                               static_cast<uint32_t>(first[1]) << 8 | first[0]));
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    if (size < 3)
        return 0;
    const uint8_t flags = data[0];
    const int slotNumber = static_cast<int>(data[1] % (PREVIEW_SLOT_COUNT + 4)) - 2;
    const uint8_t sizeChoice = data[2];
    const BYTE* picture = data + 3;
    const size_t given = size - 3;

    // The bytes straight into a texture, at their own length.
    {
        ESTexture texture(u"ImagePreviewInput_1.bmp", u"");
        const bool made = texture.SetFromCapture(picture, given);
        FUZZ_CHECK(made == texture.HasImage());
        CheckPicture(&texture, picture, given);
    }

    // The capture's bytes as the slot holds them at its end.
    static NullOwner owner;
    static NoSelection selection;
    static platform::TestClock clock;
    static platform::TestTimerHost timers(clock);
    static CScanContext context;
    static TftpClient slots[PREVIEW_SLOT_COUNT];
    const size_t received = sizeChoice < 5 ? static_cast<size_t>(PictureSizes[sizeChoice]) : given;
    const bool pastHeld = (flags & 0x40) != 0;
    TftpClient& slot = slots[slotNumber >= 0 && slotNumber < PREVIEW_SLOT_COUNT ? slotNumber : 0];
    slot.ImageData.assign(pastHeld && received > 0 ? received - 1 : received, 0);
    for (size_t i = 0; given > 0 && i < slot.ImageData.size(); ++i)
        slot.ImageData[i] = picture[i % given];
    slot.ReceivedBytes = static_cast<int>(received);
    slot.InUse = 2;
    slot.PreviewInput = 1 + data[1] % 24;
    slot.PreviewDeviceType = (flags & 4) ? 38 : 37;
    slot.MmsModeOn = (flags >> 3) & 3;
    slot.MmsResetFirst = (flags >> 5) & 1;

    CSDevice controller;
    controller.SpecControl = flags & 3;
    controller.NumInputs = 4;
    for (int i = 0; i < 4; ++i)
        controller.Inputs.push_back(std::make_unique<IODeviceInfo>());
    context.m_pSelectedController = &controller;
    CacheHost host;
    CPreviewCaptures captures(context, host, timers, slots, &owner, selection);
    captures.m_nPreviewRequest = 1;
    captures.OnPreviewReady(0, slotNumber);
    context.m_pSelectedController = nullptr;

    // The slot is free again, and only a complete size held whole is shown.
    FUZZ_CHECK(slot.InUse == 0);
    const bool shown = IsPreviewPictureSize(static_cast<int>(received)) && !pastHeld;
    FUZZ_CHECK(host.loads == (shown ? 1 : 0));
    for (ESTexture* texture : host.cache.Textures())
        CheckPicture(texture, slot.ImageData.data(), received);
    return 0;
}
