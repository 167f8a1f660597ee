// Helpers of the fuzz targets: a check that stops the run, chunk sizes drawn
// from a seed byte (for the split-anywhere checks of the stream readers) and
// a private temporary folder for the readers that take a file.
#pragma once

#include <unistd.h>

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace fuzzsupport {

// A property the target checks failed: reported like a crash.
[[noreturn]] inline void Fail(const char* what, const char* file, int line)
{
    std::fprintf(stderr, "%s:%d: fuzz check failed: %s\n", file, line, what);
    std::abort();
}

#define FUZZ_CHECK(condition) \
    ((condition) ? (void)0 : ::fuzzsupport::Fail(#condition, __FILE__, __LINE__))

// Cuts `size` bytes into pieces of 1 .. 64 bytes from a small generator
// seeded by `seed`; seed 0 gives one byte per piece.
inline std::vector<size_t> Pieces(size_t size, uint8_t seed)
{
    std::vector<size_t> pieces;
    uint32_t state = seed * 2654435761u + 1;
    for (size_t done = 0; done < size;) {
        state = state * 1103515245u + 12345u;
        size_t n = seed == 0 ? 1 : 1 + ((state >> 16) % 64);
        if (n > size - done)
            n = size - done;
        pieces.push_back(n);
        done += n;
    }
    return pieces;
}

// A folder of this process under the system's temporary folder, removed at exit.
class TempFolder {
public:
    explicit TempFolder(const char* name)
        : m_path(std::filesystem::temp_directory_path() /
                 (std::string("zv_fuzz_") + name + "_" + std::to_string(::getpid())))
    {
        std::filesystem::create_directories(m_path);
    }
    ~TempFolder()
    {
        std::error_code ec;
        std::filesystem::remove_all(m_path, ec);
    }
    TempFolder(const TempFolder&) = delete;
    TempFolder& operator=(const TempFolder&) = delete;

    const std::filesystem::path& Path() const { return m_path; }
    std::filesystem::path Write(const char* fileName, const uint8_t* data, size_t size) const
    {
        std::filesystem::path file = m_path / fileName;
        std::ofstream(file, std::ios::binary | std::ios::trunc)
            .write(reinterpret_cast<const char*>(data), static_cast<std::streamsize>(size));
        return file;
    }

private:
    std::filesystem::path m_path;
};

}  // namespace fuzzsupport
