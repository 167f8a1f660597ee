// A zvsim_fwunit (tests/sim/main_fwunit.cpp) in one of the test network's
// hosts, with its files in a test's folder, and the firmware files and
// images a load through the program takes. Header only.
#pragma once

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

#include "device/firmwarerecord.h"
#include "tests/support/netguard.h"
#include "tests/support/simprocess.h"
#include "tests/support/waitfor.h"

namespace zvtest {

inline std::string ReadWholeFile(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// `size` bytes that differ from page to page, so a page sent twice or
// out of place shows.
inline std::string FirmwareTestImage(size_t size, int seed)
{
    std::string image(size, '\0');
    for (size_t i = 0; i < size; ++i)
        image[i] = static_cast<char>((i * 31 + i / 256 * 7 + static_cast<size_t>(seed)) & 0xFF);
    return image;
}

// A main firmware file: the 296-byte header (model, version, image size),
// then the image.
inline std::string FirmwarePackage(const std::string& model, const std::string& version, const std::string& image)
{
    std::string p(static_cast<size_t>(FIRMWARE_HEADER_SIZE), '\0');
    p.replace(0, model.size(), model);
    p.replace(17, version.size(), version);
    const auto size = static_cast<uint32_t>(image.size());
    for (int i = 0; i < 4; ++i)
        p[static_cast<size_t>(FIRMWARE_IMAGE_SIZE_OFFSET + i)] = static_cast<char>((size >> (8 * i)) & 0xFF);
    return p + image;
}

// The bootloader took the whole image: its 256-byte pages, the last one
// padded with zeros.
inline bool TookWholeImage(const std::string& taken, const std::string& image)
{
    return taken.size() == (image.size() + 255) / 256 * 256 && taken.compare(0, image.size(), image) == 0 &&
           taken.find_first_not_of('\0', image.size()) == std::string::npos;
}

class FirmwareUnitSim {
public:
    FirmwareUnitSim(const NetnsHost& host, const std::string& folder, const std::string& name,
                    std::vector<std::string> options)
        : imageOut(folder + name + ".image"), log(folder + name + ".log"), m_ready(folder + name + ".ready")
    {
        std::vector<std::string> args = {"--ip",  host.addr, "--restart-ms", "10",     "--image-out",
                                          imageOut, "--log",   log,          "--ready", m_ready};
        args.insert(args.end(), options.begin(), options.end());
        m_process = std::make_unique<SimProcess>(host.ns, "zvsim_fwunit", args);
    }
    // Until the unit's console first listens (a few seconds at most).
    bool WaitReady() const
    {
        return WaitFor([this] { return std::filesystem::exists(m_ready); }, 5000, 5);
    }
    std::string Log() const { return ReadWholeFile(log); }
    bool Logged(const std::string& lines) const { return Log().find(lines) != std::string::npos; }

    // The image the bootloader accepted, written once it took the end.
    const std::string imageOut;
    // Every console word and bootloader event, one a line.
    const std::string log;

private:
    std::string m_ready;
    std::unique_ptr<SimProcess> m_process;
};

}  // namespace zvtest
