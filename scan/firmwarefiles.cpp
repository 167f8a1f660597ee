/*
 * Brings firmware images into record slots, from the download server or from a chosen file, and
 * sends an image to a unit by TFTP. Type code, variant and the video flag pick a row of
 * FirmwareKeys; its kind picks the slot, and m_fromFile remembers per kind whether the download or
 * the file was asked for last. A slot changes once the new image is complete, so a failed attempt
 * leaves the earlier one in place. An upload runs from SendFirmwareByTftp through
 * ShowFirmwareLoadResult to OnFirmwareUploadFinished, which gives back the serial link and the
 * copied bytes.
 */
#include "scan/firmwarefiles.h"

#include <sys/stat.h>

#include <algorithm>
#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstring>
#include <memory>

#include "comm/commthread.h"
#include "comm/webgrab.h"
#include "common/addresshelpers.h"
#include "device/csdevice.h"
#include "device/devicetftplink.h"
#include "platform/files.h"
#include "platform/hexdigits.h"
#include "platform/modal.h"
#include "platform/profile.h"
#include "scan/scancontext.h"
#include "scan/scanhost.h"
#include "scan/avoipreplyparser.h"
#include "scan/waitcountdown.h"

// Rows in kind order (FirmwareKindTable).
const FirmwareKey FirmwareKeys[FIRMWARE_KIND_COUNT] = {
    {0, 34, -1, false, "/downloads/zv-RQ3000/ZV-RQ3000.zvf", {"ZV-RQ3000"}, {"ZV-RQ3000"}},
    {1, 32, -1, false, "/downloads/zv-LT650/ZV-LT650.zvf", {"ZV-LT650"}, {"ZV-LT650"}},
    {2, 37, 0, false, "/downloads/ZV-NX470/ZVNX470ENC.zvf", {"ZV-NX470ENC"}, {"ZV-NX470ENC"}},
    {3, 38, 0, false, "/downloads/ZV-NX470/ZVNX470DEC.zvf", {"ZV-NX470DEC"}, {"ZV-NX470DEC"}},
    {4, 37, 0, true, "/downloads/ZV-NX470/ZVNX470ENC.bin", {}, {}},
    {5, 38, 0, true, "/downloads/ZV-NX470/ZVNX470DEC.bin", {}, {}},
    {6, 37, 1, false, "/downloads/ZV-NX470/ZVNX470ENC-II.zvf", {"ZV-NX470ENC", "ZV-NX470ENC-II"}, {"ZV-NX470ENC-II"}},
    {7, 38, 1, false, "/downloads/ZV-NX470/ZVNX470DEC-II.zvf", {"ZV-NX470DEC", "ZV-NX470DEC-II"}, {"ZV-NX470DEC-II"}},
    {8, 37, 1, true, "/downloads/ZV-NX470/ZVNX470ENC-II.bin", {}, {}},
    {9, 38, 1, true, "/downloads/ZV-NX470/ZVNX470DEC-II.bin", {}, {}},
    {10, 39, 0, false, "/downloads/ZV-NX470/ZVNX5700ENC.zvf", {"ZV-NX5700ENC"}, {"ZV-NX5700ENC"}},
    {11, 40, 0, false, "/downloads/ZV-NX470/ZVNX5700DEC.zvf", {"ZV-NX5700DEC"}, {"ZV-NX5700DEC"}},
    {12, 39, 0, true, "/downloads/ZV-NX470/ZVNX5700ENC.bin", {}, {}},
    {13, 40, 0, true, "/downloads/ZV-NX470/ZVNX5700DEC.bin", {}, {}},
    // The "-II" main keys of this family share the file of variant 0.
    {14, 39, 1, false, "/downloads/ZV-NX470/ZVNX5700ENC.zvf", {"ZV-NX5700ENC", "ZV-NX5700ENC-II"}, {"ZV-NX5700ENC-II"}},
    {15, 40, 1, false, "/downloads/ZV-NX470/ZVNX5700DEC.zvf", {"ZV-NX5700DEC", "ZV-NX5700DEC-II"}, {"ZV-NX5700DEC-II"}},
    {16, 39, 1, true, "/downloads/ZV-NX470/ZVNX5700ENC-II.bin", {}, {}},
    {17, 40, 1, true, "/downloads/ZV-NX470/ZVNX5700DEC-II.bin", {}, {}},
    {18, 41, -1, false, "/downloads/ZV-NX370/ZVNX370ENC.zvf", {"ZV-NX370ENC"}, {"ZV-NX370ENC"}},
    {19, 42, -1, false, "/downloads/ZV-NX370/ZVNX370DEC.zvf", {"ZV-NX370DEC"}, {"ZV-NX370DEC"}},
    {20, 41, -1, true, "/downloads/ZV-NX370/ZVNX370ENC.bin", {}, {}},
    {21, 42, -1, true, "/downloads/ZV-NX370/ZVNX370DEC.bin", {}, {}},
    {22, 11, -1, false, "/downloads/ZV-ORB8X8/ZVORB8X8.zvf", {"ZV-ORB8x8", "ZV-ORB8x8PRO"}, {"ZV-ORB8x8", "ZV-ORB8x8PRO"}},
    {23, 28, -1, false, "/downloads/ZV-JB8/ZVJB8.zvf", {"ZV-JB8", "ZV-JB8-2"}, {"ZV-JB8", "ZV-JB8-2"}},
    {24, 31, -1, false, "/downloads/ZV-JB8/ZVJB8-2.zvf", {"ZV-JB8-2", "ZV-JB8-3"}, {"ZV-JB8-2", "ZV-JB8-3"}},
};

// Takes the first fitting row, or null for an unknown type code. A row with variant -1 fits every
// variant, and a variant other than 1 counts as 0: type 37 with variant 5 finds row 2, type 41
// with variant 1 finds row 18.
const FirmwareKey* FindFirmwareKey(int typeCode, int variant, bool video)
{
    for (const FirmwareKey& key : FirmwareKeys) {
        if (key.typeCode != typeCode || key.video != video)
            continue;
        if (key.variant < 0 || key.variant == (variant == 1 ? 1 : 0))
            return &key;
    }
    return nullptr;
}

// Compares whole names, so "ZV-NX470ENC" does not pass where just "ZV-NX470ENC-II" is listed.
// Unused places in the pair are null and skipped; a video row, with both null, accepts nothing.
bool IsAcceptedFirmwareName(const char* const (&names)[2], const CString& model)
{
    for (const char* name : names)
        if (name && model == CString(name))
            return true;
    return false;
}

// ---------------------------------------------------------------- server and URL

namespace {

// Tests ranges instead of calling isalnum, so the locale has no say and bytes above 0x7F fail.
bool IsAsciiAlnum(char c)
{
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9');
}

// Folds only `text`, so `prefix` must be given in lower case.
bool StartsWithNoCase(std::string_view text, std::string_view prefix)
{
    if (text.size() < prefix.size())
        return false;
    for (size_t i = 0; i < prefix.size(); ++i) {
        char c = text[i];
        if (c >= 'A' && c <= 'Z')
            c = static_cast<char>(c - 'A' + 'a');
        if (c != prefix[i])
            return false;
    }
    return true;
}

// A host name, a dotted IPv4 (normalised) or a bracketed IPv6.
bool CheckHost(std::string_view host, std::string* out)
{
    if (host.empty())
        return false;
    if (host.front() == '[') {
        // At least two characters must stand between the brackets, so "[::]" is the shortest that
        // passes. Only the characters are checked here, not the form of the address.
        if (host.size() < 4 || host.back() != ']')
            return false;
        for (char c : host.substr(1, host.size() - 2))
            if (!platform::IsHexDigit(c) && c != ':' && c != '.')
                return false;
        *out = std::string(host);
        return true;
    }
    // A text of digits and dots alone must be an IP address; it is not tried as a host name when
    // IsIpAddressText turns it down.
    bool numeric = true;
    for (char c : host) {
        if (!IsAsciiAlnum(c) && c != '-' && c != '.')
            return false;
        if (c != '.' && (c < '0' || c > '9'))
            numeric = false;
    }
    if (numeric) {
        const CString text = CString::FromLatin1(host);
        if (!IsIpAddressText(text))
            return false;
        *out = FormatIpPlain(text).ToUtf8();
        return true;
    }
    size_t start = 0;
    // The test is <= so that a trailing dot gives one more, empty label and is refused: in "host."
    // the second label starts at 5, the length of the text.
    while (start <= host.size()) {
        size_t dot = host.find('.', start);
        std::string_view label = host.substr(start, dot == std::string_view::npos ? std::string_view::npos : dot - start);
        if (label.empty() || label.front() == '-' || label.back() == '-')
            return false;
        if (dot == std::string_view::npos)
            break;
        start = dot + 1;
    }
    *out = std::string(host);
    return true;
}

}  // namespace

bool ParseDownloadServer(const CString& setting, std::string* base)
{
    CString trimmed = setting;
    trimmed.Trim();
    std::string text = trimmed.ToUtf8();
    std::string scheme = "http";
    if (StartsWithNoCase(text, "http://")) {
        text.erase(0, 7);
    } else if (StartsWithNoCase(text, "https://")) {
        scheme = "https";
        text.erase(0, 8);
    } else if (text.find("://") != std::string::npos) {
        return false;
    }
    // Drops a single slash; with two, the one left over makes CheckHost or the port test refuse
    // the setting.
    if (!text.empty() && text.back() == '/')
        text.pop_back();
    if (text.empty())
        return false;

    std::string_view authority = text;
    std::string_view port;
    const size_t close = authority.rfind(']');
    const size_t colon = authority.rfind(':');
    // A colon inside the brackets belongs to an IPv6 address: in "[::1]" the last colon comes
    // before the "]", so there is no port. An IPv6 address without brackets is cut at its last
    // colon and then refused for the colons that remain.
    if (colon != std::string_view::npos && (close == std::string_view::npos || colon > close)) {
        port = authority.substr(colon + 1);
        authority = authority.substr(0, colon);
        // Five digits at most keep `number` at 99999 or below, so the sum cannot overflow before
        // the range test.
        if (port.empty() || port.size() > 5)
            return false;
        long number = 0;
        for (char c : port) {
            if (c < '0' || c > '9')
                return false;
            number = number * 10 + (c - '0');
        }
        if (number < 1 || number > 65535)
            return false;
    }
    std::string host;
    if (!CheckHost(authority, &host))
        return false;
    if (base)
        *base = scheme + "://" + host + (port.empty() ? std::string() : ":" + std::string(port));
    return true;
}

// Appends `path` to `base` segment by segment, writing every byte outside letters, digits, "-",
// ".", "_" and "~" as %XX: "/a b.zvf" ends as "/a%20b.zvf". The path must be unescaped, because a
// "%" in it becomes "%25". `url` may be null and is written only on success.
bool BuildDownloadUrl(const std::string& base, std::string_view path, std::string* url)
{
    if (path.empty() || path.front() != '/')
        return false;
    static const char hex[] = "0123456789ABCDEF";
    std::string out = base;
    size_t start = 1;
    while (true) {
        const size_t slash = path.find('/', start);
        const std::string_view segment =
            path.substr(start, slash == std::string_view::npos ? std::string_view::npos : slash - start);
        // Also refuses "/" alone, a doubled slash and a slash at the end, as each leaves an empty
        // segment.
        if (segment.empty() || segment == "." || segment == "..")
            return false;
        out += '/';
        for (char ch : segment) {
            // Plain char may be signed; a byte such as 0xC3 would then be negative, and the shift
            // below would index before the start of `hex`.
            const auto c = static_cast<unsigned char>(ch);
            if (IsAsciiAlnum(ch) || ch == '-' || ch == '.' || ch == '_' || ch == '~') {
                out += ch;
            } else {
                out += '%';
                out += hex[c >> 4];
                out += hex[c & 0x0F];
            }
        }
        if (slash == std::string_view::npos)
            break;
        start = slash + 1;
    }
    if (url)
        *url = std::move(out);
    return true;
}

// ---------------------------------------------------------------- result texts

FirmwareLoadResult FirmwareLoadResultFor(int code)
{
    // The failure branches set the text alone, so `success` and `progress` keep the defaults of
    // the type there.
    FirmwareLoadResult r;
    if (code == TFTP_DONE) {
        r.success = 1;
        r.text = u"Firmware Successfully Loaded!";
        r.progress = 100;
    } else if (code == 0) {
        r.success = 1;
        r.text = CString::Formatted(u"Starting... (%d", code) + u"%)";
        r.progress = 0;
    } else if (code > 0) {
        r.success = 1;
        // The percent sign is added after formatting because within the format it would begin a
        // conversion; 42 gives "Loading... (42%)".
        r.text = CString::Formatted(u"Loading... (%d", code) + u"%)";
        // From here on the code is negative, and this one test takes those not below
        // TFTP_END_REFUSED. It must come before the equality tests for the timeouts.
        r.progress = code;
    } else if (code >= TFTP_END_REFUSED) {
        r.text = u"Error: Packets sequence wrong.";
    } else if (code == TFTP_REQUEST_TIMEOUT) {
        r.text = u"Error: Start loading Timeout.";
    } else if (code == TFTP_BLOCK_TIMEOUT) {
        r.text = u"Error: Packet sending Timeout.";
    } else if (code == TFTP_END_TIMEOUT) {
        r.text = u"Error: Finish loading Timeout.";
    } else {
        r.text = u"Unknown Error.";
    }
    return r;
}

// ---------------------------------------------------------------- host defaults

// ---------------------------------------------------------------- the table

namespace {

using FilePtr = std::unique_ptr<std::FILE, int (*)(std::FILE*)>;

// The file's status; `missing` tells a file that does not exist from one that
// cannot be looked at.
bool StatFile(const CString& path, struct stat* st, bool* missing)
{
    *missing = false;
    if (::stat(platform::PathBytes(path).c_str(), st) != 0) {
        *missing = errno == ENOENT || errno == ENOTDIR;
        return false;
    }
    // A folder or device returns false with `missing` still false, so the caller does not report
    // it as not found.
    return S_ISREG(st->st_mode);
}

FilePtr OpenForReading(const CString& path)
{
    // When fopen fails the pointer is empty, and unique_ptr does not call its deleter on null, so
    // fclose never sees a null file.
    return FilePtr(std::fopen(platform::PathBytes(path).c_str(), "rb"), std::fclose);
}

bool ReadExactly(std::FILE* file, void* into, size_t count)
{
    // A file that ends early counts as a failure just like a read error.
    return std::fread(into, 1, count, file) == count;
}

// A new image buffer of size + 1 bytes, the last one 0.
std::unique_ptr<BYTE[]> NewImage(size_t size)
{
    // The bytes before the last are left uninitialised; the caller has to fill all `size` of them.
    std::unique_ptr<BYTE[]> image(new BYTE[size + 1]);
    image[size] = 0;
    return image;
}

void SetDescription(FirmwareRecord& slot, const BYTE* text, size_t length)
{
    // Clearing the whole field first leaves nothing of a longer earlier text. With length 0 the
    // description ends up empty and `text` is not touched, so it may then be null.
    std::memset(slot.Description, 0, sizeof slot.Description);
    length = std::min<size_t>(length, FIRMWARE_DESCRIPTOR_CAPACITY);
    if (length > 0)
        std::memcpy(slot.Description, text, length);
}

// The .zvv beside an image: its last three characters replaced, found without
// regard to case as Windows would.
CString DescriptorPathOf(const CString& imagePath)
{
    // Keeps the dot: "ZVNX470ENC.bin" becomes "ZVNX470ENC.zvv". The path must have at least three
    // characters.
    const CString wanted = imagePath.Left(imagePath.GetLength() - 3) + u"zvv";
    if (platform::FileExists(wanted))
        return wanted;
    const int slash = wanted.ReverseFind(u'/');
    // A bare file name is searched for in the current folder, but the "./" is left out of the
    // result again.
    const CString folder = slash >= 0 ? wanted.Left(slash + 1) : CString(u"./");
    const CString found = platform::FindNameNoCase(folder, wanted.Mid(slash + 1));
    // With no match the wanted path is returned all the same; opening it then fails and
    // LoadVideoFile goes on without a descriptor.
    return found.IsEmpty() ? wanted : (slash >= 0 ? folder : CString()) + found;
}

// The models a type code's chosen file may name, as the user reads them.
CString AcceptedModelsText(const char* const (&names)[2])
{
    // Two names read "ZV-JB8 or ZV-JB8-2"; a null place adds neither a name nor an "or".
    CString text;
    for (const char* name : names)
        if (name)
            text += (text.IsEmpty() ? CString() : CString(u" or ")) + CString(name);
    return text;
}

}  // namespace

CFirmwareFiles::CFirmwareFiles(FirmwareRecord (&slots)[FIRMWARE_SLOT_COUNT], bool (&fromFile)[FIRMWARE_KIND_COUNT],
                               TftpClient& session, const CScanContext& context, CLogLines& log,
                               CFirmwareFilesHost& host, CFirmwareFilesUnits& units, CWaitCountdown& waits,
                               CAvoipReplyParser& parser)
    : m_slots(slots),
      m_fromFile(fromFile),
      m_session(session),
      m_ctx(context),
      m_log(log),
      m_host(host),
      m_units(units),
      m_waits(waits),
      m_parser(parser)
{
}

// The setting is stored unchecked. An absent entry leaves it empty, which MakeDownloadUrl logs as
// not set; a malformed one shows up at the first download.
void CFirmwareFiles::ReadSettings(const CString& settingsFile)
{
    CString value;
    GetPrivateProfileString(FIRMWARE_SERVER_SECTION, FIRMWARE_SERVER_KEY, CString(), value, 1024, settingsFile);
    m_strServer = value;
}

void CFirmwareFiles::LogTimed(const CString& text)
{
    m_log.LogTimed(text);
}

// Parses the setting anew for each download, so a new ReadSettings takes effect at the next one.
// Both ways to fail write a log line, so callers need not report them.
bool CFirmwareFiles::MakeDownloadUrl(std::string_view path, std::string* url)
{
    std::string base;
    if (m_strServer.IsEmpty()) {
        LogTimed(u"Download server not set: [Project] download_server in ZVMS_Pro.ini\r\n");
        return false;
    }
    if (!ParseDownloadServer(m_strServer, &base) || !BuildDownloadUrl(base, path, url)) {
        LogTimed(u"Download server setting refused: " + m_strServer + u"\r\n");
        return false;
    }
    return true;
}

// Returns an empty vector when no URL could be made. An error of the transfer is only logged here,
// so callers judge the outcome by the bytes they get.
std::vector<BYTE> CFirmwareFiles::Fetch(std::string_view path, DWORD capacity)
{
    std::string url;
    if (!MakeDownloadUrl(path, &url))
        return {};
    // On a worker: the window keeps running, shows the progress and takes Cancel.
    CWebGrabTask task;
    task.RunWaiting(CString::FromUtf8(url), capacity, FIRMWARE_AGENT, FIRMWARE_DOWNLOAD_TEXT);
    const CString reason = task.ErrorText();
    if (!reason.IsEmpty())
        LogTimed(CString::FromUtf8(url) + u": " + reason + u"\r\n");
    return task.TakeData();
}

// `key.kind` indexes FirmwareKindTable, not m_slots: a kind has one slot for its download and one
// for a chosen file. The first number in a FirmwareKeys row must therefore match that table.
FirmwareRecord& CFirmwareFiles::Slot(const FirmwareKey& key, bool fromFile)
{
    const FirmwareKindSlots& slots = FirmwareKindTable[key.kind];
    return m_slots[fromFile ? slots.fileSlot : slots.downloadedSlot];
}

// Passes a null key on as a null record, which lets the Find methods hand over FindFirmwareKey's
// result unchecked; `fromFile` is not written then. A negative slot number means that the kind has
// none in use.
FirmwareRecord* CFirmwareFiles::InUse(const FirmwareKey* key, int* fromFile)
{
    if (!key)
        return nullptr;
    const int slot = FirmwareSlotInUse(key->kind, m_fromFile, fromFile);
    return slot < 0 ? nullptr : &m_slots[slot];
}

FirmwareRecord* CFirmwareFiles::FindFirmwareRecord(int typeCode, int* fromFile, int variant)
{
    return InUse(FindFirmwareKey(typeCode, variant, false), fromFile);
}

FirmwareRecord* CFirmwareFiles::FindVideoFirmwareRecord(int typeCode, int* fromFile, int variant)
{
    return InUse(FindFirmwareKey(typeCode, variant, true), fromFile);
}

// Fetches the main firmware package, header and image together, unless the slot already holds an
// image. Null means only that the type code has no row; after a failed download the slot is
// returned without ImageData, so callers must test that.
FirmwareRecord* CFirmwareFiles::DownloadFirmwareDescriptor(int typeCode, int keypadVersion, int variant)
{
    const FirmwareKey* key = FindFirmwareKey(typeCode, variant, false);
    if (!key)
        return nullptr;
    // Switches the kind to its download before the outcome is known, so it stays switched even
    // when the download fails.
    m_fromFile[key->kind] = false;
    FirmwareRecord& slot = Slot(*key, false);
    if (!slot.ImageData) {
        const char* path = typeCode == 28 && keypadVersion == 2 ? KEYPAD_V2_PATH : key->path;
        m_host.BeginWaitCursor();
        const std::vector<BYTE> block = Fetch(path, FIRMWARE_PACKAGE_CAPACITY);
        m_host.EndWaitCursor();
        FirmwarePackage package;
        const FirmwarePackageStatus status =
            ParseFirmwarePackage(block.empty() ? nullptr : block.data(), block.size(), &package);
        if (status == FirmwarePackageStatus::Empty) {
            LogTimed(u"Firmware Download Unsuccessful\r\n");
        } else if (status != FirmwarePackageStatus::Ok || !IsAcceptedFirmwareName(key->downloadedNames, package.model)) {
            // Too short, a size below 1 or past the received bytes, another model.
            LogTimed(u"Firmware file was not found\r\n");
        } else {
            // The image is copied out because `block` ends with this scope while the slot lives
            // on.
            const auto size = static_cast<size_t>(package.imageSize);
            std::unique_ptr<BYTE[]> image = NewImage(size);
            std::memcpy(image.get(), package.image, size);
            std::memcpy(&slot.Header, package.header, FIRMWARE_HEADER_SIZE);
            // Must follow the memcpy, which would otherwise overwrite it with the header's own
            // field.
            slot.Header.ImageLength = static_cast<uint32_t>(package.imageSize);
            slot.ImageData = std::move(image);
            LogTimed(u"Firmware Download Successful\r\n");
        }
    }
    if (!slot.ImageData)
        AfxMessageBox(u"Error! Firmware file not found. Please check internet connection and try again.", MB_OK);
    return &slot;
}

// Fetches a video image and then its .zvv text. The image file is taken whole, without a header or
// a model name to check, so its length is the number of bytes received. As with the main firmware,
// a slot that is already filled is not fetched again, and a failed download returns a slot without
// ImageData.
FirmwareRecord* CFirmwareFiles::DownloadFirmwareImage(int typeCode, int variant)
{
    const FirmwareKey* key = FindFirmwareKey(typeCode, variant, true);
    if (!key)
        return nullptr;
    m_fromFile[key->kind] = false;
    FirmwareRecord& slot = Slot(*key, false);
    if (!slot.ImageData) {
        m_host.BeginWaitCursor();
        std::vector<BYTE> block = Fetch(key->path, VIDEO_IMAGE_CAPACITY);
        const auto received = static_cast<DWORD>(block.size());
        if (received == 0) {
            LogTimed(u"Video Firmware Download Unsuccessful\r\n");
        } else {
            std::unique_ptr<BYTE[]> image = NewImage(received);
            std::memcpy(image.get(), block.data(), received);
            // Swapping with an empty vector releases the received copy before the next download;
            // clear() would keep the memory.
            std::vector<BYTE>().swap(block);
            slot.ImageData = std::move(image);
            slot.Header.ImageLength = received;
            // The descriptor belongs to this image: the old one never stays.
            std::string descriptorPath(key->path);
            // The video rows' paths end in "bin", so replacing three characters turns
            // "ZVNX470ENC.bin" into "ZVNX470ENC.zvv".
            descriptorPath.replace(descriptorPath.size() - 3, 3, "zvv");
            const std::vector<BYTE> text = Fetch(descriptorPath, VIDEO_DESCRIPTOR_FETCH_CAPACITY);
            const auto length = static_cast<DWORD>(text.size());
            SetDescription(slot, text.data(), length);
            // A missing text is logged but does not undo the download: the image stays usable with
            // an empty description.
            if (length == 0)
                LogTimed(u"Video Firmware Info Download Failed\r\n");
            LogTimed(u"Video Firmware Download Successful\r\n");
        }
        m_host.EndWaitCursor();
    }
    if (!slot.ImageData)
        AfxMessageBox(u"Error! Firmware file not found. Please check internet connection and try again.", MB_OK);
    return &slot;
}

// Common start of both file loaders: finds the row, switches the kind to its file and fills `st`,
// whose size the loaders rely on. The switch comes before the file is looked at and remains when
// loading fails.
const FirmwareKey* CFirmwareFiles::ChosenFileKey(int typeCode, int variant, bool video, const CString& path,
                                                 struct stat* st)
{
    const FirmwareKey* key = FindFirmwareKey(typeCode, variant, video);
    if (!key)
        return nullptr;
    m_fromFile[key->kind] = true;
    bool missing = false;
    if (!StatFile(path, st, &missing)) {
        // Only a file that does not exist gets a message box; a folder or a file that cannot be
        // looked at returns null without one.
        if (missing)
            AfxMessageBox(video ? u"Video File Not found" : u"File Not found", MB_OK);
        return nullptr;
    }
    return key;
}

// Checks the header, the model and the announced size, and reads the whole image before it touches
// the slot. A refused file therefore leaves the image loaded earlier as it was.
FirmwareRecord* CFirmwareFiles::LoadFirmwareFile(int typeCode, const CString& path, int variant)
{
    struct stat st {};
    const FirmwareKey* key = ChosenFileKey(typeCode, variant, false, path, &st);
    if (!key)
        return nullptr;
    // Each refusal is logged and told, with what the user can do about it.
    const auto refuse = [&](const CString& logLine, const CString& why) -> FirmwareRecord* {
        LogTimed(logLine + path + u"\r\n");
        AfxMessageBox(u"The firmware file was not loaded: " + why +
                          u" Choose the firmware file of the device's model.",
                      MB_OK | MB_ICONWARNING);
        return nullptr;
    };
    FilePtr file = OpenForReading(path);
    BYTE header[FIRMWARE_HEADER_SIZE];
    if (!file || !ReadExactly(file.get(), header, sizeof header))
        return refuse(u"Firmware file too short: ", u"it is too short to hold a firmware header.");
    const int32_t size = FirmwareImageSize(header);
    const CString model = FirmwareHeaderText(reinterpret_cast<const char*>(header), sizeof(FirmwareHeader::Model));
    // Also stops a zero or negative size, which the cast to size_t further down would turn into a
    // huge one.
    if (size <= FIRMWARE_HEADER_SIZE)
        return refuse(u"Firmware file without an image: ", u"its header gives no firmware image.");
    if (!IsAcceptedFirmwareName(key->fileNames, model)) {
        // Another model's file (the other keypad generation's, say): told, as
        // "Update Firmware" tells of an image it will not load.
        const CString named = model.IsEmpty() ? CString(u"an unnamed model") : model;
        LogTimed(u"Firmware file for another model (" + named + u") not loaded: " + path + u"\r\n");
        AfxMessageBox(u"Wrong firmware file! The file is for " + named + u", but this device takes " +
                          AcceptedModelsText(key->fileNames) + u" firmware. Nothing was loaded.",
                      MB_OK | MB_ICONWARNING);
        return nullptr;
    }
    // A lying size: the header promises more than the file holds.
    if (static_cast<int64_t>(st.st_size) < static_cast<int64_t>(FIRMWARE_HEADER_SIZE) + size)
        return refuse(u"Firmware file shorter than its image size: ",
                      u"it is shorter than the image its header announces (the file is cut or damaged).");
    // The size is now known to fit the file as stat saw it, so a false header cannot ask for more
    // memory than the file accounts for.
    std::unique_ptr<BYTE[]> image = NewImage(static_cast<size_t>(size));
    // Reading goes on right behind the header, which the first ReadExactly consumed. Bytes past
    // the announced size are ignored.
    if (!ReadExactly(file.get(), image.get(), static_cast<size_t>(size)))
        return refuse(u"Firmware file could not be read: ", u"it could not be read.");
    FirmwareRecord& slot = Slot(*key, true);
    slot.ImageData = std::move(image);
    slot.Path = path;
    std::memcpy(&slot.Header, header, FIRMWARE_HEADER_SIZE);
    slot.Header.ImageLength = static_cast<uint32_t>(size);
    return &slot;
}

// The whole file is the image, and its descriptor is optional. Apart from the missing-file message
// of ChosenFileKey, failures show no message box, so the caller has to act on null.
FirmwareRecord* CFirmwareFiles::LoadVideoFile(int typeCode, const CString& path, int variant)
{
    struct stat st {};
    const FirmwareKey* key = ChosenFileKey(typeCode, variant, true, path, &st);
    if (!key)
        return nullptr;
    // The size is kept as a signed 32-bit number and sent as one.
    if (st.st_size < 1 || st.st_size >= INT32_MAX)
        return nullptr;
    const auto size = static_cast<size_t>(st.st_size);
    FilePtr file = OpenForReading(path);
    std::unique_ptr<BYTE[]> image = NewImage(size);
    if (!file || !ReadExactly(file.get(), image.get(), size)) {
        LogTimed(u"Video firmware file could not be read: " + path + u"\r\n");
        return nullptr;
    }
    file.reset();

    BYTE text[FIRMWARE_DESCRIPTOR_CAPACITY];
    // Stays 0 when there is no .zvv file, and SetDescription then clears the text of the image
    // loaded before.
    size_t length = 0;
    if (FilePtr descriptor = OpenForReading(DescriptorPathOf(path)))
        length = std::fread(text, 1, sizeof text, descriptor.get());

    FirmwareRecord& slot = Slot(*key, true);
    slot.ImageData = std::move(image);
    slot.Header.ImageLength = static_cast<uint32_t>(size);
    SetDescription(slot, text, length);
    slot.Path = path;
    return &slot;
}

// ---------------------------------------------------------------- TFTP upload

CFirmwareFiles::~CFirmwareFiles()
{
    // SetTarget gave the session a pointer to this object, and the upload reads m_uploadImage.
    // Both go away after this body, so the session has to let go first.
    m_session.ReleaseOwner(this);
}

// Starts an upload and returns at once: 0 when it started, -1 when it did not. The end comes later
// through OnFirmwareUploadFinished. `linkDevice` may be null; it matters only when its serial link
// is open.
int CFirmwareFiles::SendFirmwareByTftp(const CString& hostAddress, const CString& remoteName, const BYTE* data,
                                       int size, CSDevice* linkDevice)
{
    // An empty image would pass for a loaded one at the unit's end; a second
    // upload would pull the session from under the one that runs.
    if (!data || size < 1 || m_session.UploadData)
        return -1;
    m_session.SetTarget(this, hostAddress);
    m_pLinkDevice = linkDevice;
    // Cleared first so that a route left from an earlier upload cannot carry this one; it is set
    // again only for an open serial link, and before StartUpload needs it.
    m_session.RouteDevice = nullptr;
    if (linkDevice && m_units.HasOpenSerialLink(*linkDevice)) {
        linkDevice->TftpLink().BeginTftpOverSerial();
        m_session.RouteDevice = m_units.GetTftpRoute(*linkDevice);
    }
    // The session reads from this copy, so the caller's slot may be refilled during the upload.
    // The vector itself must not change until UploadData is null again, which the test at the top
    // ensures for a second call.
    m_uploadImage.assign(data, data + size);
    return m_session.StartUpload(remoteName, m_uploadImage.data(), size) < 0 ? -1 : 0;
}

void CFirmwareFiles::StartFirmwareUploadTimer()
{
    // Replies gathered before the upload are dropped before the ticks begin.
    // OnFirmwareUploadFinished stops the ticks again.
    m_parser.ClearReplies();
    m_waits.StartUploadTicks();
}

// The first pointer that is set wins, and the result may be null. It is worked out anew at each
// call, so it can change during an upload; the serial link is therefore tracked separately in
// m_pLinkDevice.
CSDevice* CFirmwareFiles::LoadingUnit() const
{
    if (m_ctx.m_pGuiDevice)
        return m_ctx.m_pGuiDevice;
    if (m_ctx.m_pSelectedDevice)
        return m_ctx.m_pSelectedDevice;
    return m_ctx.m_pConnectedDevice;
}

// Shows a progress or end code in the unit's loading dialog; without a unit, an open dialog or an
// active loading the code is dropped.
void CFirmwareFiles::ShowFirmwareLoadResult(int code)
{
    CSDevice* unit = LoadingUnit();
    if (!unit || !unit->SingleLoadingDialog || !unit->FirmwareLoadingActive)
        return;
    const FirmwareLoadResult r = FirmwareLoadResultFor(code);
    m_units.SetLoadingResult(*unit, r.success);
    m_units.SetLoadingStatusText(*unit, r.text);
    // A negative progress leaves the bar where it stood.
    if (r.progress >= 0)
        m_units.SetLoadingProgress(*unit, r.progress);
}

// Undoes what the start set up: stops the ticks, tells the dialog, ends TFTP on the serial link
// and frees the copied image. The dialog goes by LoadingUnit, the link by the device the upload
// was started with.
void CFirmwareFiles::OnFirmwareUploadFinished()
{
    m_waits.StopUploadTicks();
    if (CSDevice* unit = LoadingUnit(); unit && unit->SingleLoadingDialog)
        m_units.OnLoadingFinished(*unit);
    // The link may have closed during the upload, so it is asked again before EndTftpOverSerial.
    if (m_pLinkDevice && m_units.HasOpenSerialLink(*m_pLinkDevice))
        m_pLinkDevice->TftpLink().EndTftpOverSerial();
    m_pLinkDevice = nullptr;
    m_session.RouteDevice = nullptr;
    // The session lets go of the bytes before it calls here.
    if (!m_session.UploadData)
        std::vector<BYTE>().swap(m_uploadImage);
}

// Only posts the request, so the countdown has not run when this returns.
void CFirmwareFiles::RunWaitCountdown(int kind, int seconds, bool rescanUsb)
{
    // The upload's end is handled from its worker's message: the countdown
    // opens once that handling is over.
    if (rescanUsb)
        m_waits.PostWaitCountdownAndRescan(kind, seconds);
    else
        m_waits.PostWaitCountdown(kind, seconds, nullptr);
}
