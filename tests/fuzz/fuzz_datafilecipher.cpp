// Fuzz target: the data-file cipher container as read from a buffer and from
// a file (the same answer both ways), and the container written from the
// input, which must read back to it.
#include <algorithm>
#include <vector>

#include "common/datafilecipher.h"
#include "tests/fuzz/fuzz_support.h"

namespace {

// Fuzzing pieces only; the program's come from the settings.
const uint8_t kPieces[4][DATAFILE_KEY_PIECE_SIZE] = {
    {0x10, 0x11, 0x12, 0x13, 0x14, 0x15, 0x16, 0x17, 0x18, 0x19, 0x1A, 0x1B},
    {0x20, 0x21, 0x22, 0x23, 0x24, 0x25, 0x26, 0x27, 0x28, 0x29, 0x2A, 0x2B},
    {0x30, 0x31, 0x32, 0x33, 0x34, 0x35, 0x36, 0x37, 0x38, 0x39, 0x3A, 0x3B},
    {0x50, 0x51, 0x52, 0x53, 0x54, 0x55, 0x56, 0x57, 0x58, 0x59, 0x5A, 0x5B},
};
const int kTypes[4] = {DATAFILE_LIBI, DATAFILE_PICL, DATAFILE_PRJF, DATAFILE_USER};

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    static fuzzsupport::TempFolder folder("datafilecipher");
    CDataFileCipher cipher(7u);
    for (int i = 0; i < 4; ++i)
        FUZZ_CHECK(cipher.SetTypeKeyPiece(kTypes[i], kPieces[i], DATAFILE_KEY_PIECE_SIZE));
    const std::vector<uint8_t> input(data, data + size);

    // A length past the buffer's end reads only the buffer.
    for (uint64_t given : {uint64_t(size), uint64_t(size) + 9, uint64_t(size / 2)}) {
        std::vector<uint8_t> buffer = input;
        uint64_t length = given;
        const int result = cipher.DecryptBuffer(buffer, length);
        FUZZ_CHECK(result >= 0 && result <= 2);
        if (result == 1) {
            FUZZ_CHECK(length == buffer.size());
            FUZZ_CHECK(length + DATAFILE_HEADER_SIZE + 16 <= std::min<uint64_t>(given, size));
        } else {
            FUZZ_CHECK(buffer == input && length == given);
            FUZZ_CHECK((result == 0) == !cipher.GetLastError().IsEmpty());
        }
    }

    std::vector<uint8_t> fromBuffer = input;
    uint64_t bufferLength = size;
    const int bufferResult = cipher.DecryptBuffer(fromBuffer, bufferLength);
    const CString path = CString::FromUtf8(folder.Write("data.bin", data, size).string());
    std::vector<uint8_t> fromFile;
    uint64_t fileLength = 0;
    const bool fileRead = cipher.DecryptFile(fromFile, fileLength, path);
    FUZZ_CHECK(fileRead == (bufferResult != 0));
    if (fileRead) {
        FUZZ_CHECK(fromFile == fromBuffer && fileLength == fromFile.size());
    }

    std::vector<uint8_t> container = input;
    uint64_t length = size;
    const int type = kTypes[size ? data[0] % 4 : 0];
    FUZZ_CHECK(cipher.EncryptToBuffer(container, length, type));
    FUZZ_CHECK(length == DataFileContainerSize(size) && length == container.size());
    FUZZ_CHECK(DataFileTypeOfTag(container.data(), container.size()) == type);
    FUZZ_CHECK(cipher.DecryptBuffer(container, length) == 1);
    FUZZ_CHECK(container == input && length == size);
    return 0;
}
