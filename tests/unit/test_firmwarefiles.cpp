// The firmware table: package and descriptor parsing, key look-up, the
// download server setting and URLs, downloads from a server on 127.0.0.1,
// chosen files, and the TFTP upload of a video image on the frame's key-4
// ticks against a scripted peer.
#include "tests/support/scantestsupport.h"

#include <chrono>
#include <climits>
#include <cstdint>
#include <cstring>
#include <fstream>
#include <map>
#include <mutex>
#include <set>
#include <string>
#include <thread>

#include "device/csdevice.h"
#include "device/firmwarerecord.h"
#include "platform/profile.h"
#include "platform/uiwait.h"
#include "scan/firmwarefiles.h"
#include "scan/waitcountdown.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/waitfor.h"
#include "tests/support/tftp_fakes.h"
#include "tests/support/tinyhttp.h"

namespace {

// Both the package and the video downloads show this one box when nothing could be taken, whatever
// the reason was: a 404, a package for another model, the deadline. The log line is what tells the
// causes apart.
const char16_t* const NOT_FOUND_BOX = u"Error! Firmware file not found. Please check internet connection and try again.";

// A package: the 296-byte header with the model, version and release texts
// and `size` in its size field, then `imageBytes` bytes of image.
std::string Package(const std::string& model, int32_t size, size_t imageBytes, const std::string& version = "1.23",
                    const std::string& release = "2024.03.01")
{
    // The header starts as zeros, so a text shorter than its field is followed by a terminator.
    // The texts go in with `replace` over their own length, which keeps the header at 296 bytes as
    // long as each text fits.
    std::string p(static_cast<size_t>(FIRMWARE_HEADER_SIZE), '\0');
    p.replace(0, model.size(), model);
    // The fields lie one after another: model at 0 (17 bytes), version at 17 (5 bytes), release at
    // 22 (11 bytes). "1.23" and "2024.03.01" each leave one zero at the end of their field.
    p.replace(17, version.size(), version);
    p.replace(22, release.size(), release);
    // Shifting an unsigned value also writes negative sizes as their bit pattern, lowest byte
    // first: 1000 becomes E8 03 00 00, and -1 becomes four FF bytes.
    const auto raw = static_cast<uint32_t>(size);
    for (int i = 0; i < 4; ++i)
        p[static_cast<size_t>(FIRMWARE_IMAGE_SIZE_OFFSET + i)] = static_cast<char>((raw >> (8 * i)) & 0xFF);
    // A counting pattern shows shifted or lost bytes that a constant fill would hide. It begins 3,
    // 10, 17 and repeats after 256 bytes; the first byte, 3, is what the one-byte image test
    // expects.
    for (size_t i = 0; i < imageBytes; ++i)
        p += static_cast<char>((i * 7 + 3) & 0xFF);
    return p;
}

// Copies exactly `ImageLength` bytes, so zeros inside the image are kept. An empty result can mean
// no buffer or a length of zero; tests that care about the buffer look at `ImageData` itself.
std::string ImageOf(const FirmwareRecord& r)
{
    return r.ImageData ? std::string(reinterpret_cast<const char*>(r.ImageData.get()), r.Header.ImageLength)
                       : std::string();
}

// Reads up to the first zero, so the slot's description has to be terminated within its array.
std::string DescriptionOf(const FirmwareRecord& r)
{
    return std::string(reinterpret_cast<const char*>(r.Description));
}

// Binary mode keeps "\r" and every other byte as given. The stream is a temporary that closes at
// the end of the statement, so the whole file is on disk before the caller goes on to load it.
void WriteFile(const CString& path, const std::string& bytes)
{
    std::ofstream(path.ToUtf8(), std::ios::binary) << bytes;
}

// ---------------------------------------------------------------- parsers

TEST(FirmwarePackage, HeaderSizesAreJudgedAgainstTheBytesPresent)
{
    // A package needs at least one byte after the header: 296 bytes are still HeaderTruncated,
    // while 297 bytes with size 1 are Ok. The INT32_MAX row guards the length comparison, because
    // adding the 296 header bytes to that size no longer fits a signed 32-bit value.
    struct Row {
        const char* fault;
        std::string bytes;
        FirmwarePackageStatus status;
        // The size the parser reports, compared only in rows with a complete header. Refused
        // packages report it too, for example -1 or 6 beside 5 bytes of data.
        int32_t size;
    } rows[] = {
        {"nothing received", "", FirmwarePackageStatus::Empty, 0},
        {"cut inside the header", Package("ZV-LT650", 10, 10).substr(0, 200), FirmwarePackageStatus::HeaderTruncated, 0},
        {"header only, exactly 296 bytes", Package("ZV-LT650", 1, 0), FirmwarePackageStatus::HeaderTruncated, 1},
        {"size zero", Package("ZV-LT650", 0, 5), FirmwarePackageStatus::BadImageSize, 0},
        {"negative size", Package("ZV-LT650", -1, 5), FirmwarePackageStatus::BadImageSize, -1},
        {"one byte promised too many", Package("ZV-LT650", 6, 5), FirmwarePackageStatus::ImageTruncated, 6},
        {"largest size, little data", Package("ZV-LT650", INT32_MAX, 5), FirmwarePackageStatus::ImageTruncated,
         INT32_MAX},
        {"297 bytes with size 1", Package("ZV-LT650", 1, 1), FirmwarePackageStatus::Ok, 1},
        {"bytes past the image are ignored", Package("ZV-LT650", 3, 9), FirmwarePackageStatus::Ok, 3},
    };
    for (const Row& r : rows) {
        // Exactly as long as the data, so a read past it shows under ASan.
        std::vector<BYTE> data(r.bytes.begin(), r.bytes.end());
        // A new package for each row keeps a pointer set by an earlier row from passing for this
        // row's result.
        FirmwarePackage p;
        EXPECT_EQ(ParseFirmwarePackage(data.empty() ? nullptr : data.data(), data.size(), &p), r.status) << r.fault;
        // From 296 bytes on, the model and size are filled in even if the status is a failure, so
        // a caller can still name what the file was for.
        if (data.size() >= static_cast<size_t>(FIRMWARE_HEADER_SIZE)) {
            EXPECT_EQ(p.imageSize, r.size) << r.fault;
            EXPECT_EQ(p.model, u"ZV-LT650") << r.fault;
        }
        if (r.status == FirmwarePackageStatus::Ok) {
            // The image is a pointer into the caller's buffer, not a copy. The buffer must
            // therefore outlive the parsed package, or the image must be copied out first.
            EXPECT_EQ(p.image, data.data() + FIRMWARE_HEADER_SIZE) << r.fault;
        } else {
            EXPECT_EQ(p.image, nullptr) << r.fault;
        }
    }
}

// A text that fills its field has no zero of its own. A reader that ran on to the next zero would
// join the model with the version and release behind it, so the field width has to end the text.
TEST(FirmwarePackage, UnterminatedTextsStopAtTheirFieldWidth)
{
    std::string bytes = Package("", 1, 1);
    bytes.replace(0, 17, std::string(17, 'M'));
    bytes.replace(17, 5, "12345");
    FirmwarePackage p;
    ASSERT_EQ(ParseFirmwarePackage(reinterpret_cast<const BYTE*>(bytes.data()), bytes.size(), &p),
              FirmwarePackageStatus::Ok);
    EXPECT_EQ(p.model, CString(std::string(17, 'M')));
    FirmwareHeader h;
    // Copying the bytes gives a properly aligned header object, whatever the alignment of the
    // string's buffer. The field sizes passed below come from the struct, so the test follows its
    // layout.
    std::memcpy(&h, bytes.data(), sizeof h);
    EXPECT_EQ(FirmwareHeaderText(h.Version, sizeof h.Version), u"12345");
}

TEST(FirmwareDescriptorText, LinesNeedTheirCarriageReturnAndAValue)
{
    // A line counts only when "\r" ends it and something follows the "=". Whatever is missing,
    // empty or cut off reads as "Unknown", so callers have a text to show in every case.
    struct Row {
        const char* text;
        const char16_t* device;
        const char16_t* version;
        const char16_t* release;
    } rows[] = {
        {"device=ZV-NX470ENC\rversion=1.2.3\rrelease=2024.03.01\r", u"ZV-NX470ENC", u"1.2.3", u"2024.03.01"},
        {"version=2.0\rdevice=ZV-NX370DEC\r", u"ZV-NX370DEC", u"2.0", u"Unknown"},  // any order, one missing
        {"device=A\rrelease=2024", u"A", u"Unknown", u"Unknown"},                  // last line without "\r"
        {"device=\rversion=1\r", u"Unknown", u"1", u"Unknown"},                     // empty value
        {"device=A\r\ndevice=B\r", u"A", u"Unknown", u"Unknown"},                   // the first one counts
        {"", u"Unknown", u"Unknown", u"Unknown"},
    };
    for (const Row& r : rows) {
        // The length includes the closing zero, so these rows end at a zero inside the capacity.
        // The array after the loop covers the other ending, where the capacity runs out first.
        FirmwareDescriptor d = ParseFirmwareDescriptor(reinterpret_cast<const BYTE*>(r.text), std::strlen(r.text) + 1);
        EXPECT_EQ(d.Device, r.device) << r.text;
        EXPECT_EQ(d.Version, r.version) << r.text;
        EXPECT_EQ(d.Release, r.release) << r.text;
    }
    // No zero within the capacity: the text ends there, and a value cut by it has no "\r".
    const char full[] = {'v', 'e', 'r', 's', 'i', 'o', 'n', '=', '9', '\r', 'd', 'e', 'v', 'i', 'c', 'e', '=', 'X'};
    FirmwareDescriptor d = ParseFirmwareDescriptor(reinterpret_cast<const BYTE*>(full), sizeof full);
    // The first ten bytes are a complete version line, so it is kept although the text after it is
    // cut: "device=X" reaches the end of the 18 bytes without its "\r".
    EXPECT_EQ(d.Version, u"9");
    EXPECT_EQ(d.Device, u"Unknown");
}

// ---------------------------------------------------------------- keys

TEST(FirmwareKeys, RowsFollowTheKindTableAndTheirFileKinds)
{
    // The look-ups index this table by kind, so a row's position and its `kind` must agree.
    // Inserting a row in the middle without renumbering the rest fails here.
    for (int kind = 0; kind < FIRMWARE_KIND_COUNT; ++kind) {
        const FirmwareKey& k = FirmwareKeys[kind];
        EXPECT_EQ(k.kind, kind);
        const std::string path = k.path;
        EXPECT_EQ(path.substr(path.size() - 4), k.video ? ".bin" : ".zvf") << path;
        // A negative variant in a row matches any variant, so 0 stands in for it. Comparing
        // addresses rather than contents also shows that no earlier row answers for the same code
        // and hides this one.
        EXPECT_EQ(FindFirmwareKey(k.typeCode, k.variant < 0 ? 0 : k.variant, k.video), &k) << path;
        // Packages carry a model name in their header and list the names accepted on download. A
        // video image has no such header, so its row has no names.
        EXPECT_EQ(k.downloadedNames[0] == nullptr, k.video) << path;
    }
}

TEST(FirmwareKeys, LookUpByTypeCodeVariantAndKind)
{
    // Package and video keys are separate: 37 with variant 1 gives kind 6 as a package and kind 8
    // as video. Code 34 has one package for both variants and no video key, so asking for its
    // video gives none instead of falling back to the package.
    struct Row {
        int typeCode, variant;
        bool video;
        int kind;  // -1: none
    } rows[] = {
        {34, 0, false, 0},  {34, 1, false, 0},  {34, 0, true, -1}, {32, 0, false, 1},  {37, 0, false, 2},
        {37, 1, false, 6},  {37, 1, true, 8},   {38, 0, true, 5},  {39, 1, false, 14}, {40, 1, true, 17},
        {40, 2, false, 11}, {41, 1, false, 18}, {42, 0, true, 21}, {11, 0, false, 22}, {28, 0, false, 23},
        {31, 0, false, 24}, {3, 0, false, -1},  {0, 0, false, -1}, {-1, 0, false, -1}, {49, 0, false, -1},
    };
    for (const Row& r : rows) {
        const FirmwareKey* k = FindFirmwareKey(r.typeCode, r.variant, r.video);
        EXPECT_EQ(k ? k->kind : -1, r.kind) << r.typeCode << "/" << r.variant << (r.video ? " video" : "");
    }
}

// ---------------------------------------------------------------- server and URL

TEST(FirmwareServer, SettingBecomesOneSchemeHostAndPort)
{
    // The accepted form is an optional http or https scheme, a host and an optional port from 1 to
    // 65535. The scheme is lower-cased and defaults to http, the host keeps its letter case, and
    // outer spaces and one closing slash go. User names, paths and queries are refused, as are
    // all-digit hosts that are no full IPv4 address, such as "1.2.3".
    struct Row {
        const char16_t* setting;
        const char* base;  // null: refused
    } rows[] = {
        {u"downloads.example.net", "http://downloads.example.net"},
        {u" https://Downloads.example.net/ ", "https://Downloads.example.net"},
        {u"HTTP://127.0.0.1:8080", "http://127.0.0.1:8080"},
        {u"192.168.001.010", "http://192.168.1.10"},  // zero-padded parts are decimal, never octal
        {u"http://[::1]:81", "http://[::1]:81"},
        {u"", nullptr},
        {u"ftp://downloads.example.net", nullptr},
        {u"file:///etc", nullptr},
        {u"user@downloads.example.net", nullptr},
        {u"downloads.example.net/other", nullptr},
        {u"downloads.example.net?x=1", nullptr},
        {u"down loads.example.net", nullptr},
        {u"host:0", nullptr},
        {u"host:65536", nullptr},
        {u"host:", nullptr},
        {u"-host.example", nullptr},
        {u"a..b", nullptr},
        {u"300.1.1.1", nullptr},
        {u"1.2.3", nullptr},
    };
    for (const Row& r : rows) {
        std::string base;
        const bool ok = ParseDownloadServer(r.setting, &base);
        EXPECT_EQ(ok, r.base != nullptr) << CString(r.setting).ToUtf8();
        // The second condition keeps a null `base` out of the comparison when a setting that
        // should be refused is accepted; the check above has then already reported it.
        if (ok && r.base) {
            EXPECT_EQ(base, r.base);
        }
    }
}

// The server's base ends without a slash and the path must begin with one, so the two join with
// exactly one slash between them.
TEST(FirmwareServer, PathSegmentsCannotLeaveTheirPlace)
{
    std::string url;
    ASSERT_TRUE(BuildDownloadUrl("http://h", "/downloads/ZV-NX470/ZVNX470ENC-II.zvf", &url));
    EXPECT_EQ(url, "http://h/downloads/ZV-NX470/ZVNX470ENC-II.zvf");
    // Everything that could start a query, a fragment, a user or a port is escaped inside its
    // segment. The "%" itself becomes "%25", so "%2e" is sent as "%252e" and decodes once to the
    // text "%2e", not to a dot.
    ASSERT_TRUE(BuildDownloadUrl("http://h", "/downloads/a b/x?y#z@evil.net:1%2e", &url));
    EXPECT_EQ(url, "http://h/downloads/a%20b/x%3Fy%23z%40evil.net%3A1%252e");
    // Refused are a missing leading slash, dot segments and empty segments; a closing slash counts
    // as an empty last segment.
    for (const char* bad : {"downloads/x.zvf", "", "/downloads/../etc", "/downloads/./x", "/downloads//x", "/x/"})
        EXPECT_FALSE(BuildDownloadUrl("http://h", bad, &url)) << bad;
}

TEST(FirmwareLoadResultText, CodesBecomeDialogTexts)
{
    // Codes 0 to 100 are percentages, with texts of their own at both ends. Codes -1 to -3 share
    // one text, and negative codes below -6 are unknown. INT_MIN is included because negating it,
    // say to index a table, would overflow.
    struct Row {
        int code, success;
        const char16_t* text;
        // Failures carry -1, which stands for "no progress to show": the upload tests see a result
        // and a text for an error, but no progress call.
        int progress;
    } rows[] = {
        {0, 1, u"Starting... (0%)", 0},
        {1, 1, u"Loading... (1%)", 1},
        {37, 1, u"Loading... (37%)", 37},
        {100, 1, u"Firmware Successfully Loaded!", 100},
        {-1, 0, u"Error: Packets sequence wrong.", -1},
        {-2, 0, u"Error: Packets sequence wrong.", -1},
        {-3, 0, u"Error: Packets sequence wrong.", -1},
        {-4, 0, u"Error: Start loading Timeout.", -1},
        {-5, 0, u"Error: Packet sending Timeout.", -1},
        {-6, 0, u"Error: Finish loading Timeout.", -1},
        {-7, 0, u"Unknown Error.", -1},
        {INT_MIN, 0, u"Unknown Error.", -1},
    };
    for (const Row& r : rows) {
        FirmwareLoadResult res = FirmwareLoadResultFor(r.code);
        EXPECT_EQ(res.success, r.success) << r.code;
        EXPECT_EQ(res.text, r.text) << r.code;
        EXPECT_EQ(res.progress, r.progress) << r.code;
    }
}

// ---------------------------------------------------------------- the table

// What the frame would do, recorded in one ordered list.
class RecordingFirmwareHost : public CFirmwareFilesHost, public CFirmwareFilesUnits {
public:
    void BeginWaitCursor() override { Note("wait cursor"); }
    void EndWaitCursor() override { Note("arrow cursor"); }
    // This query leaves no entry in `calls`, so tests can demand an empty or exact list without
    // counting how often the link was asked about.
    bool HasOpenSerialLink(const CSDevice&) const override { return serialOpen; }
    TftpRouteDevice* GetTftpRoute(CSDevice&) override
    {
        // Recorded, unlike the serial link query, so a test can show that no route was requested
        // while the serial link was closed.
        Note("route");
        return route;
    }
    void SetLoadingStatusText(CSDevice&, const CString& text) override { Note("text " + text.ToUtf8()); }
    void SetLoadingProgress(CSDevice&, int percent) override { Note("progress " + std::to_string(percent)); }
    void SetLoadingResult(CSDevice&, int success) override { Note("result " + std::to_string(success)); }
    // This entry carries the device's name, which lets a test tell which unit was told about the
    // end. The text, progress and result entries do not name theirs.
    void OnLoadingFinished(CSDevice& device) override { Note("finished " + device.ModelName.ToUtf8()); }

    bool Has(const std::string& call) const { return std::find(calls.begin(), calls.end(), call) != calls.end(); }
    // The thread id is kept beside the call so that the upload test can show that the dialog calls
    // came from its own thread. There is no lock here, so the host must not be called from two
    // threads at once.
    void Note(std::string call)
    {
        calls.push_back(std::move(call));
        threads.insert(std::this_thread::get_id());
    }

    std::vector<std::string> calls;
    std::set<std::thread::id> threads;
    bool serialOpen = false;
    TftpRouteDevice* route = nullptr;
};

// Serves a map of paths to bodies; every other path is a 404.
class FirmwareServer {
public:
    // The body is copied under the lock and sent after it is released. `Put` and `Remove`
    // therefore never wait for a socket, and a change made while a reply is going out cannot touch
    // that reply.
    FirmwareServer()
        : m_http([this](int fd, const std::string& head, const std::atomic<bool>&) {
              std::string body;
              bool found = false;
              {
                  std::lock_guard<std::mutex> g(m_lock);
                  auto it = m_files.find(tinyhttp::PathOf(head));
                  found = it != m_files.end();
                  if (found)
                      body = it->second;
              }
              tinyhttp::SendAll(fd, found ? tinyhttp::Response("200 OK", body)
                                          : tinyhttp::Response("404 Not Found", "<html>no such file</html>"));
          })
    {
    }
    void Put(const std::string& path, const std::string& body)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_files[path] = body;
    }
    void Remove(const std::string& path)
    {
        std::lock_guard<std::mutex> g(m_lock);
        m_files.erase(path);
    }
    // The paths in the order the server lists its requests. Tests compare the whole list, which
    // also shows that nothing else was fetched, or count it to show that a held image caused no
    // traffic.
    std::vector<std::string> Paths()
    {
        std::vector<std::string> out;
        for (const std::string& head : m_http.Heads())
            out.push_back(tinyhttp::PathOf(head));
        return out;
    }
    std::vector<std::string> Heads() { return m_http.Heads(); }
    CString Setting() const { return CString(m_http.Url("")); }

private:
    std::mutex m_lock;
    std::map<std::string, std::string> m_files;
    // Must stay the last member: its handler uses the map and the lock, which are built before it
    // and destroyed after it.
    tinyhttp::TinyHttp m_http;
};

// Each firmware kind has two slots, one for a downloaded image and one for a chosen file, and
// `fromFile` tells which of them the look-ups return. The fixture keeps these arrays outside the
// object under test, so tests can prepare and inspect them directly.
class FirmwareTable : public ::testing::Test {
protected:
    FirmwareTable()
        : rig(log, cmdPort),
          files(slots, fromFile, session, ctx, log, host, host, rig.session.m_waits, rig.session.m_replyParser)
    {
        tinyhttp::ClearProxyEnvironment();
        // Points the table at this test's own server. Tests of the setting itself replace the
        // value afterwards.
        files.SetDownloadServer(server.Setting());
    }

    // A kind number is not a slot number, so tests go through the kind table for either of the
    // kind's two slots.
    FirmwareRecord& SlotOf(int kind, bool file)
    {
        return slots[file ? FirmwareKindTable[kind].fileSlot : FirmwareKindTable[kind].downloadedSlot];
    }
    // Gives a slot an image, as an earlier load would have.
    static void Fill(FirmwareRecord& r, const std::string& image, const char* description = "")
    {
        // `make_unique` zeroes the array, so the extra byte leaves a zero behind the image, as a
        // downloaded image also has.
        r.ImageData = std::make_unique<BYTE[]>(image.size() + 1);
        std::memcpy(r.ImageData.get(), image.data(), image.size());
        r.Header.ImageLength = static_cast<uint32_t>(image.size());
        // `snprintf` cuts a long text to the field and still terminates it, which `DescriptionOf`
        // relies on.
        std::snprintf(reinterpret_cast<char*>(r.Description), sizeof r.Description, "%s", description);
    }

    FirmwareServer server;
    FirmwareRecord slots[FIRMWARE_SLOT_COUNT];
    bool fromFile[FIRMWARE_KIND_COUNT] = {};
    TftpClient session;
    CScanContext ctx;
    RecordingScanHost log;
    RecordingCmdPort cmdPort;
    // The order of these members matters: the rig is built from `log` and `cmdPort` above it, and
    // `files` below takes the rig's waits and reply parser.
    SessionRig rig;
    RecordingFirmwareHost host;
    CFirmwareFiles files;
    // Answers the message boxes. A test queues one answer before each call that is expected to
    // show a box, then reads the recorded text.
    zvtest::ScriptedPrompts prompts;
};

TEST_F(FirmwareTable, DownloadedPackageFillsTheKeysSlotOncePerRun)
{
    const std::string package = Package("ZV-NX470ENC", 1000, 1000);
    server.Put("/downloads/ZV-NX470/ZVNX470ENC.zvf", package);
    // Set beforehand to show that the download switches the kind back to its downloaded slot.
    fromFile[2] = true;

    FirmwareRecord* r = files.DownloadFirmwareDescriptor(37, 1, 0);
    ASSERT_EQ(r, &SlotOf(2, false));
    EXPECT_FALSE(fromFile[2]);
    EXPECT_EQ(ImageOf(*r), package.substr(296));
    // Index 1000 is one past the 1000 image bytes: the buffer is one byte longer than
    // `ImageLength` and ends in a zero that is not part of the image.
    EXPECT_EQ(r->ImageData[1000], 0);
    EXPECT_EQ(FirmwareHeaderText(r->Header.Model, 17), u"ZV-NX470ENC");
    EXPECT_EQ(FirmwareHeaderText(r->Header.Version, 5), u"1.23");
    EXPECT_EQ(FirmwareHeaderText(r->Header.Release, 11), u"2024.03.01");
    EXPECT_TRUE(log.LogHas("Firmware Download Successful\r\n"));
    EXPECT_EQ(server.Paths(), std::vector<std::string>{"/downloads/ZV-NX470/ZVNX470ENC.zvf"});
    EXPECT_NE(server.Heads()[0].find("User-Agent: WebGrab demo"), std::string::npos);
    // One begin and one end: the wait cursor is put back after the download, and no other host
    // call is made for a package.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"wait cursor", "arrow cursor"}));

    // Once held, a request goes back to the downloaded slot without any traffic.
    fromFile[2] = true;
    int flag = -1;
    // The flag alone decides which slot is returned. The from-file slot comes back although
    // nothing was ever loaded into it, so callers still have to check for an image.
    EXPECT_EQ(files.FindFirmwareRecord(37, &flag, 0), &SlotOf(2, true));
    EXPECT_EQ(flag, 1);
    // The held image is enough: the call clears the flag again, as the next look-up shows, and
    // returns the same slot without asking the server.
    EXPECT_EQ(files.DownloadFirmwareDescriptor(37, 1, 0), r);
    EXPECT_EQ(files.FindFirmwareRecord(37, &flag, 0), r);
    EXPECT_EQ(flag, 0);
    EXPECT_EQ(server.Paths().size(), 1u);
    EXPECT_TRUE(prompts.Prompts().empty());
}

TEST_F(FirmwareTable, FailedPackageDownloadsLogWhyAndLeaveTheSlotEmpty)
{
    // Two log lines separate the failures. "Unsuccessful" means that no bytes arrived, by a 404 or
    // an empty body. "Not found" means that bytes arrived but were no valid package for this exact
    // model; "zv-lt650" fails because letter case counts.
    struct Row {
        const char* fault;
        std::string body;
        const char* line;
        bool onServer = true;
    } rows[] = {
        {"not on the server", "", "Firmware Download Unsuccessful\r\n", false},
        {"empty body", "", "Firmware Download Unsuccessful\r\n"},
        {"header only", Package("ZV-LT650", 1, 0), "Firmware file was not found\r\n"},
        {"size zero", Package("ZV-LT650", 0, 10), "Firmware file was not found\r\n"},
        {"another model", Package("ZV-LT650X", 10, 10), "Firmware file was not found\r\n"},
        {"model in other case", Package("zv-lt650", 10, 10), "Firmware file was not found\r\n"},
        {"size past the data", Package("ZV-LT650", 11, 10), "Firmware file was not found\r\n"},
    };
    for (const Row& r : rows) {
        log.log.clear();
        if (r.onServer)
            server.Put("/downloads/zv-LT650/ZV-LT650.zvf", r.body);
        else
            server.Remove("/downloads/zv-LT650/ZV-LT650.zvf");
        prompts.Answer(IDOK);
        FirmwareRecord* slot = files.DownloadFirmwareDescriptor(32, 1, 0);
        ASSERT_EQ(slot, &SlotOf(1, false)) << r.fault;
        EXPECT_FALSE(slot->ImageData) << r.fault;
        // A failed download also logs why, after its address.
        const std::string why = r.onServer ? "" : "12:00:00    " + server.Setting().ToUtf8() +
                                                      "/downloads/zv-LT650/ZV-LT650.zvf: The server answered with status 404.\r\n";
        EXPECT_EQ(log.LogText(), why + "12:00:00    " + r.line) << r.fault;
        EXPECT_EQ(prompts.Prompts().back().text, NOT_FOUND_BOX) << r.fault;
        // The low four bits of the box type hold the buttons, so the mask leaves out the icon and
        // other flags.
        EXPECT_EQ(prompts.Prompts().back().type & 0xF, static_cast<UINT>(MB_OK)) << r.fault;
    }
    // One request for each row: a failed download leaves nothing held, so the next call tries the
    // server again.
    EXPECT_EQ(server.Paths().size(), std::size(rows));

    // With 297 bytes and a size of 1 the slot takes its one image byte.
    server.Put("/downloads/zv-LT650/ZV-LT650.zvf", Package("ZV-LT650", 1, 1));
    EXPECT_EQ(ImageOf(*files.DownloadFirmwareDescriptor(32, 1, 0)), std::string(1, '\x03'));
}

TEST_F(FirmwareTable, SecondHardwareKeysAcceptTheFirstModelOnlyWhenDownloaded)
{
    const std::string package = Package("ZV-NX470ENC", 400, 400);
    server.Put("/downloads/ZV-NX470/ZVNX470ENC-II.zvf", package);
    // The key of the second hardware (kind 6) takes a package whose header names the first model,
    // because the downloaded file's place on the server already ties it to the key.
    FirmwareRecord* r = files.DownloadFirmwareDescriptor(37, 1, 1);
    ASSERT_EQ(r, &SlotOf(6, false));
    EXPECT_EQ(ImageOf(*r), package.substr(296));

    zvtest::TempFolder folder;
    WriteFile(folder.File(u"enc.zvf"), package);
    prompts.Answer(IDOK);
    // The same bytes chosen by hand are refused, since for a chosen file the header's model is
    // what must match. The user is told both names and nothing is loaded.
    EXPECT_EQ(files.LoadFirmwareFile(37, folder.File(u"enc.zvf"), 1), nullptr);
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, u"Wrong firmware file! The file is for ZV-NX470ENC, but this device takes "
                                         u"ZV-NX470ENC-II firmware. Nothing was loaded.");
    WriteFile(folder.File(u"enc2.zvf"), Package("ZV-NX470ENC-II", 400, 400));
    EXPECT_EQ(files.LoadFirmwareFile(37, folder.File(u"enc2.zvf"), 1), &SlotOf(6, true));

    // The newest family's "-II" keys share the file of variant 0.
    server.Put("/downloads/ZV-NX470/ZVNX5700DEC.zvf", Package("ZV-NX5700DEC-II", 400, 400));
    EXPECT_TRUE(files.DownloadFirmwareDescriptor(40, 1, 1)->ImageData);
    EXPECT_EQ(server.Paths().back(), "/downloads/ZV-NX470/ZVNX5700DEC.zvf");
}

TEST_F(FirmwareTable, KeypadVersionTwoPicksTheSecondFileForTheSameSlot)
{
    server.Put("/downloads/ZV-JB8/ZVJB8-2.zvf", Package("ZV-JB8-2", 400, 400));
    // The second argument picks the file on the server but not the slot: version 2 fetches
    // "ZVJB8-2.zvf" into kind 23, the same slot version 1 uses.
    FirmwareRecord* second = files.DownloadFirmwareDescriptor(28, 2, 0);
    EXPECT_TRUE(second->ImageData);
    EXPECT_EQ(server.Paths(), std::vector<std::string>{"/downloads/ZV-JB8/ZVJB8-2.zvf"});
    // The slot does not distinguish the versions, so once it is filled a request for version 1
    // gets the held image without traffic. The server has no file for version 1 here, so a second
    // request would show up as a failure.
    EXPECT_EQ(files.DownloadFirmwareDescriptor(28, 1, 0), second);
    EXPECT_EQ(second, &SlotOf(23, false));
    EXPECT_EQ(server.Paths().size(), 1u);
}

// The key is looked up before anything else happens. Without one there is no request, no wait
// cursor and no message box, even for a file path that does not exist.
TEST_F(FirmwareTable, CodesWithoutAKeyReturnNullAtOnce)
{
    EXPECT_EQ(files.DownloadFirmwareDescriptor(3, 1, 0), nullptr);
    EXPECT_EQ(files.DownloadFirmwareImage(34, 0), nullptr);
    EXPECT_EQ(files.LoadFirmwareFile(45, u"/nonexistent.zvf", 0), nullptr);
    EXPECT_EQ(files.LoadVideoFile(11, u"/nonexistent.bin", 0), nullptr);
    int flag = -1;
    EXPECT_EQ(files.FindFirmwareRecord(0, &flag, 0), nullptr);
    EXPECT_EQ(files.FindVideoFirmwareRecord(28, &flag, 0), nullptr);
    // With no key the flag is left untouched, so a caller must look at the returned pointer before
    // using it.
    EXPECT_EQ(flag, -1);
    EXPECT_TRUE(server.Paths().empty());
    EXPECT_TRUE(host.calls.empty());
}

TEST_F(FirmwareTable, VideoImageComesWithItsDescriptor)
{
    const std::string image(5000, '\x5A');
    server.Put("/downloads/ZV-NX470/ZVNX5700ENC-II.bin", image);
    server.Put("/downloads/ZV-NX470/ZVNX5700ENC-II.zvv", "device=ZV-NX5700ENC-II\rversion=3.1\r");
    // A video image is stored whole, with no header to strip. Its descriptor is fetched second,
    // from the same path with ".zvv" for ".bin", and goes into the slot's description.
    FirmwareRecord* r = files.DownloadFirmwareImage(39, 1);
    ASSERT_EQ(r, &SlotOf(16, false));
    EXPECT_EQ(ImageOf(*r), image);
    EXPECT_EQ(ParseFirmwareDescriptor(*r).Device, u"ZV-NX5700ENC-II");
    EXPECT_EQ(ParseFirmwareDescriptor(*r).Version, u"3.1");
    EXPECT_EQ(log.LogText(), "12:00:00    Video Firmware Download Successful\r\n");
    EXPECT_EQ(server.Paths(),
              (std::vector<std::string>{"/downloads/ZV-NX470/ZVNX5700ENC-II.bin", "/downloads/ZV-NX470/ZVNX5700ENC-II.zvv"}));
}

TEST_F(FirmwareTable, VideoDescriptorMissingOrLongStillTakesTheImage)
{
    server.Put("/downloads/ZV-NX370/ZVNX370DEC.bin", "IMG");
    FirmwareRecord* r = files.DownloadFirmwareImage(42, 0);
    // The descriptor is optional: its failure is logged twice, once with the address and once as a
    // missing info file, but the image is kept, the download counts as successful and no box is
    // shown.
    EXPECT_EQ(ImageOf(*r), "IMG");
    EXPECT_EQ(DescriptionOf(*r), "");
    EXPECT_EQ(log.LogText(), "12:00:00    " + server.Setting().ToUtf8() +
                                 "/downloads/ZV-NX370/ZVNX370DEC.zvv: The server answered with status 404.\r\n"
                                 "12:00:00    Video Firmware Info Download Failed\r\n"
                                 "12:00:00    Video Firmware Download Successful\r\n");

    // The description keeps 1023 characters plus the closing zero. The version line lies in the
    // first ten characters and survives the cut; the long rest has no "\r" and is ignored.
    std::string longText = "version=7\r" + std::string(2000, 'x');
    server.Put("/downloads/ZV-NX470/ZVNX470DEC.bin", "IMG");
    server.Put("/downloads/ZV-NX470/ZVNX470DEC.zvv", longText);
    r = files.DownloadFirmwareImage(38, 0);
    EXPECT_EQ(DescriptionOf(*r), longText.substr(0, 1023));
    EXPECT_EQ(ParseFirmwareDescriptor(*r).Version, u"7");
}

TEST_F(FirmwareTable, FailedVideoDownloadKeepsTheSlotAsItWas)
{
    FirmwareRecord& slot = SlotOf(4, false);
    // An old description without an image: the download is still attempted because no image is
    // held, and its failure must not clear the text.
    std::snprintf(reinterpret_cast<char*>(slot.Description), sizeof slot.Description, "device=old\r");
    prompts.Answer(IDOK);
    EXPECT_EQ(files.DownloadFirmwareImage(37, 0), &slot);
    EXPECT_FALSE(slot.ImageData);
    EXPECT_EQ(DescriptionOf(slot), "device=old\r");
    EXPECT_EQ(log.LogText(), "12:00:00    " + server.Setting().ToUtf8() +
                                 "/downloads/ZV-NX470/ZVNX470ENC.bin: The server answered with status 404.\r\n"
                                 "12:00:00    Video Firmware Download Unsuccessful\r\n");
    EXPECT_EQ(prompts.Prompts().at(0).text, NOT_FOUND_BOX);
    EXPECT_EQ(server.Paths().size(), 1u);  // no descriptor without an image
}

// The download runs on a worker while the caller waits through the UI-thread
// wait: its window shows the text and takes Cancel, and its deadline passes on
// the waiter's clock however slowly the server sends.
TEST_F(FirmwareTable, DownloadsWaitThroughTheUiWaitWithTextCancelAndDeadline)
{
    // One byte every half second would take about 50000 s for the promised 100000 bytes, so the
    // transfer cannot end by itself during the test. `MSG_NOSIGNAL` makes a closed connection
    // return an error, which ends the loop, instead of raising a signal that would end the
    // process.
    tinyhttp::TinyHttp trickle([](int fd, const std::string&, const std::atomic<bool>& stop) {
        tinyhttp::SendAll(fd, "HTTP/1.1 200 OK\r\nContent-Length: 100000\r\n\r\n");
        while (!stop && send(fd, "x", 1, MSG_NOSIGNAL) == 1)
            std::this_thread::sleep_for(std::chrono::milliseconds(500));
    });
    files.SetDownloadServer(CString(trickle.Url("")));
    platform::TestClock clock;
    platform::TestUiWaiter waiter{clock};
    platform::ScopedUiWaiter use{waiter};
    // With steps of 60000 ms on the test clock, the limit of 900000 ms is fifteen steps, so the
    // test does not have to sit through 15 real minutes.
    waiter.SetStep(60000);
    const std::string url = trickle.Url("/downloads/zv-LT650/ZV-LT650.zvf");

    prompts.Answer(IDOK);
    EXPECT_FALSE(files.DownloadFirmwareDescriptor(32, 1, 0)->ImageData);
    ASSERT_FALSE(waiter.Waits().empty());
    EXPECT_EQ(waiter.Waits()[0].text, FIRMWARE_DOWNLOAD_TEXT);
    EXPECT_TRUE(waiter.Waits()[0].canCancel);
    EXPECT_EQ(waiter.Waits()[0].ms, 900000u);
    EXPECT_EQ(log.LogText(), "12:00:00    " + url + ": The download did not end within 900 s.\r\n"
                             "12:00:00    Firmware Download Unsuccessful\r\n");
    EXPECT_EQ(prompts.Prompts().back().text, NOT_FOUND_BOX);
    // The cursor is restored after a failed download too.
    EXPECT_EQ(host.calls, (std::vector<std::string>{"wait cursor", "arrow cursor"}));

    log.log.clear();
    prompts.Answer(IDOK);
    // The count of waits so far is the index of the next one, so this cancels the wait that the
    // following download opens. At 120000 ms it comes well before the deadline, and the log must
    // therefore name the cancellation.
    waiter.CancelWait(waiter.Waits().size(), 120000);
    EXPECT_FALSE(files.DownloadFirmwareImage(37, 0)->ImageData);
    EXPECT_EQ(log.LogText(), "12:00:00    " + trickle.Url("/downloads/ZV-NX470/ZVNX470ENC.bin") +
                                 ": The download was cancelled.\r\n"
                                 "12:00:00    Video Firmware Download Unsuccessful\r\n");
}

TEST_F(FirmwareTable, MissingOrRefusedServerSettingSendsNothing)
{
    // An unset server and a refused one get different log lines, so that the user can tell a
    // missing entry from a wrong one. Both then end like any failed download, with its closing
    // line and a box.
    struct Row {
        const char16_t* setting;
        const char* line;
    } rows[] = {
        {u"", "12:00:00    Download server not set: [Project] download_server in ZVMS_Pro.ini\r\n"},
        {u"ftp://127.0.0.1", "12:00:00    Download server setting refused: ftp://127.0.0.1\r\n"},
    };
    for (const Row& r : rows) {
        log.log.clear();
        files.SetDownloadServer(r.setting);
        prompts.Answer(IDOK);
        EXPECT_FALSE(files.DownloadFirmwareDescriptor(41, 1, 0)->ImageData);
        EXPECT_EQ(log.LogText(), std::string(r.line) + "12:00:00    Firmware Download Unsuccessful\r\n");
    }
    EXPECT_TRUE(server.Paths().empty());
}

TEST_F(FirmwareTable, ServerIsReadFromTheSettingsFile)
{
    zvtest::TempFolder folder;
    const CString ini = folder.File(u"ZVMS_Pro.ini");
    // The file does not exist yet. Reading it replaces the address set by the fixture with an
    // empty one, so a missing entry clears the setting and does not keep an old value.
    files.ReadSettings(ini);
    EXPECT_TRUE(files.GetDownloadServer().IsEmpty());
    ASSERT_TRUE(WritePrivateProfileString(u"Project", u"download_server", server.Setting(), ini));
    files.SetDownloadServer(u"stale");
    files.ReadSettings(ini);
    EXPECT_EQ(files.GetDownloadServer(), server.Setting());
    // The header's model need not resemble the file's name: the name comes from the key's path,
    // while the model is compared with the key's own list, here with a small "x".
    server.Put("/downloads/ZV-ORB8X8/ZVORB8X8.zvf", Package("ZV-ORB8x8PRO", 300, 300));
    EXPECT_TRUE(files.DownloadFirmwareDescriptor(11, 1, 0)->ImageData);
}

// ---------------------------------------------------------------- chosen files

TEST_F(FirmwareTable, ChosenPackageFileFillsTheFromFileSlot)
{
    zvtest::TempFolder folder;
    // Eight bytes follow the image. The header's size of 500 decides what is loaded, so they are
    // left out of the slot and do not make the file invalid.
    const std::string package = Package("ZV-RQ3000", 500, 500) + "trailing";
    WriteFile(folder.File(u"RQ.zvf"), package);
    FirmwareRecord* r = files.LoadFirmwareFile(34, folder.File(u"RQ.zvf"), 0);
    ASSERT_EQ(r, &SlotOf(0, true));
    // Choosing a file also switches the kind to its from-file slot, so the look-up below returns
    // it without a further call.
    EXPECT_TRUE(fromFile[0]);
    EXPECT_EQ(ImageOf(*r), package.substr(296, 500));
    EXPECT_EQ(r->Path, folder.File(u"RQ.zvf"));
    EXPECT_EQ(FirmwareHeaderText(r->Header.Model, 17), u"ZV-RQ3000");
    int flag = -1;
    EXPECT_EQ(files.FindFirmwareRecord(34, &flag, 0), r);
    EXPECT_EQ(flag, 1);
}

TEST_F(FirmwareTable, RefusedPackageFilesLeaveTheSlotAsItWas)
{
    zvtest::TempFolder folder;
    const char16_t* const tooShort = u"The firmware file was not loaded: it is too short to hold a firmware header. "
                                     u"Choose the firmware file of the device's model.";
    // A chosen file gets this for an announced size of 296 as well as for a negative one, even if
    // 296 image bytes are present. Downloads are less strict and take an image of one byte.
    const char16_t* const noImage = u"The firmware file was not loaded: its header gives no firmware image. "
                                    u"Choose the firmware file of the device's model.";
    // Used when the file ends before the announced image does. The bare header is such a case,
    // since 400 bytes are announced and none follow, and so is INT32_MAX, where the sum of header
    // and size must not wrap.
    const char16_t* const cut = u"The firmware file was not loaded: it is shorter than the image its header announces "
                                u"(the file is cut or damaged). Choose the firmware file of the device's model.";
    // Every refusal is logged and told.
    struct Row {
        const char* fault;
        std::string bytes;
        bool logged;
        const char16_t* box = nullptr;  // what the user is told
    } rows[] = {
        {"shorter than the header", Package("ZV-LT650", 400, 0).substr(0, 100), true, tooShort},
        {"the header alone", Package("ZV-LT650", 400, 0).substr(0, 296), true, cut},
        {"size 296, not above it", Package("ZV-LT650", 296, 296), true, noImage},
        {"negative size", Package("ZV-LT650", -5, 400), true, noImage},
        {"another model", Package("ZV-LT650J", 400, 400), true,
         u"Wrong firmware file! The file is for ZV-LT650J, but this device takes ZV-LT650 firmware. "
         u"Nothing was loaded."},
        {"no model", Package("", 400, 400), true,
         u"Wrong firmware file! The file is for an unnamed model, but this device takes ZV-LT650 firmware. "
         u"Nothing was loaded."},
        {"size past the file's end", Package("ZV-LT650", 401, 400), true, cut},
        {"largest size", Package("ZV-LT650", INT32_MAX, 400), true, cut},
    };
    FirmwareRecord& slot = SlotOf(1, true);
    // The slot holds an earlier image, so each row can show that a refusal neither drops nor
    // partly overwrites it. File contents have to be checked in full before the slot is changed.
    Fill(slot, "OLD");
    slot.Path = u"old.zvf";
    for (const Row& r : rows) {
        log.log.clear();
        // Reset for each row, because the flag is set even by a load that is refused. The
        // from-file slot then still holds whatever an earlier load left.
        fromFile[1] = false;
        WriteFile(folder.File(u"f.zvf"), r.bytes);
        const size_t told = prompts.Prompts().size();
        if (r.box)
            prompts.Answer(IDOK);
        EXPECT_EQ(files.LoadFirmwareFile(32, folder.File(u"f.zvf"), 0), nullptr) << r.fault;
        EXPECT_TRUE(fromFile[1]) << r.fault;  // the look-ups now return the from-file slot
        EXPECT_EQ(ImageOf(slot), "OLD") << r.fault;
        EXPECT_EQ(slot.Path, u"old.zvf") << r.fault;
        EXPECT_EQ(!log.log.empty(), r.logged) << r.fault;
        ASSERT_EQ(prompts.Prompts().size(), told + (r.box ? 1 : 0)) << r.fault;
        if (r.box) {
            EXPECT_EQ(prompts.Prompts().back().text, r.box) << r.fault;
        }
    }
    // A folder is no file; only a missing file says so.
    const size_t told = prompts.Prompts().size();
    EXPECT_EQ(files.LoadFirmwareFile(32, folder.Path(), 0), nullptr);
    EXPECT_EQ(prompts.Prompts().size(), told);
    prompts.Answer(IDOK);
    EXPECT_EQ(files.LoadFirmwareFile(32, folder.File(u"missing.zvf"), 0), nullptr);
    EXPECT_EQ(prompts.Prompts().back().text, u"File Not found");
    EXPECT_EQ(ImageOf(slot), "OLD");
}

TEST_F(FirmwareTable, ChosenVideoFileTakesTheDescriptorBesideIt)
{
    zvtest::TempFolder folder;
    // The descriptor is sought beside the image under the same name with ".zvv", ignoring letter
    // case, so "all.bin" finds "ALL.ZVV" on a file system that tells the two apart.
    const CString image = folder.File(u"all.bin");
    WriteFile(image, std::string(3000, '\x11'));
    // Named in other letter case, as a Windows folder would not mind.
    WriteFile(folder.File(u"ALL.ZVV"), "device=ZV-NX470DEC-II\rversion=1.0\rrelease=2023\r");
    FirmwareRecord& slot = SlotOf(9, true);
    Fill(slot, "OLD", "device=old\r");
    FirmwareRecord* r = files.LoadVideoFile(38, image, 1);
    ASSERT_EQ(r, &slot);
    EXPECT_EQ(ImageOf(slot), std::string(3000, '\x11'));
    EXPECT_EQ(slot.Path, image);
    EXPECT_EQ(ParseFirmwareDescriptor(slot).Device, u"ZV-NX470DEC-II");
    EXPECT_EQ(ParseFirmwareDescriptor(slot).Release, u"2023");
    int flag = 0;
    EXPECT_EQ(files.FindVideoFirmwareRecord(38, &flag, 1), &slot);
    EXPECT_EQ(flag, 1);

    // Without a descriptor the image still loads, and the old text goes.
    const CString other = folder.File(u"other.bin");
    WriteFile(other, std::string(2000, '\x22'));
    // "ALL.ZVV" still lies in the folder but belongs to another image, so it is not used. Keeping
    // the old description would label the new image with the wrong version.
    EXPECT_EQ(files.LoadVideoFile(38, other, 1), &slot);
    EXPECT_EQ(DescriptionOf(slot), "");
    EXPECT_EQ(slot.Header.ImageLength, 2000u);
}

TEST_F(FirmwareTable, RefusedVideoFilesLeaveTheSlotAsItWas)
{
    zvtest::TempFolder folder;
    FirmwareRecord& slot = SlotOf(20, true);
    Fill(slot, "OLD", "device=old\r");
    WriteFile(folder.File(u"empty.bin"), "");
    // An empty file and a folder are refused without a box, so the first recorded prompt is the
    // one for the missing file below.
    EXPECT_EQ(files.LoadVideoFile(41, folder.File(u"empty.bin"), 0), nullptr);
    EXPECT_EQ(files.LoadVideoFile(41, folder.Path(), 0), nullptr);
    prompts.Answer(IDOK);
    EXPECT_EQ(files.LoadVideoFile(41, folder.File(u"missing.bin"), 0), nullptr);
    EXPECT_EQ(prompts.Prompts().at(0).text, u"Video File Not found");
    // As with packages, a refused video file still switches the kind to its from-file slot, and
    // that slot keeps its old image and text.
    EXPECT_TRUE(fromFile[20]);
    EXPECT_EQ(ImageOf(slot), "OLD");
    EXPECT_EQ(DescriptionOf(slot), "device=old\r");
}

// ---------------------------------------------------------------- TFTP upload

// A unit taking an image: an option answer to the request, an
// acknowledgement for every block (the end packet included).
void AnswerAsUnit(const tftptest::Bytes& p, std::deque<tftptest::Bytes>& out, std::string* received)
{
    // Opcode 2 is the write request. Its option answer takes the place of the acknowledgement of
    // block 0, after which the sender goes on to block 1.
    if (tftptest::Op(p) == 2)
        out.push_back(tftptest::Oack({"tsize", "0"}));
    // Opcode 3 is a data packet: two bytes of opcode, two of block number, then the data. Each
    // acknowledgement repeats the block number received, which is what allows the next block to be
    // sent.
    if (tftptest::Op(p) == 3) {
        received->append(p.begin() + 4, p.end());
        out.push_back(tftptest::Ack(tftptest::Block(p)));
    }
}

// The tests compare this object's address and do not run an upload over it, so it carries nothing
// and reports every packet as not sent.
struct FakeRoute : TftpRouteDevice {
    bool SendTftpPacket(const BYTE*, int) override { return false; }
    int TakeTftpReply(BYTE*, int) override { return 0; }
    void CloseSerialNow() override {}
};

// The frame's key-4 countdown times the start delay and then starts the
// session's worker; this thread hands its messages back, as the window does.
class TftpFirmwareUpload : public ScanFixture {
protected:
    TftpFirmwareUpload() : files(slots, fromFile, session, ctx, host, firmwareHost, firmwareHost, waits, parser)
    {
        // The countdown timers get each tick first, and what they do not know goes to the queue.
        // This stands in for the window's timer handling, so advancing `timers` drives both.
        timers.SetCallback([this](UINT id) {
            if (!waits.DispatchTimer(id))
                queue.DispatchTimer(id);
        });
        // Counts the starts as well as making them: a tick that went on firing after the start
        // would raise `steps` above 1.
        host.onFirmwareUploadStep = [this] {
            ++steps;
            session.StartUploadThread();
        };
        // A countdown runs its ticks to the end, as the modal dialog would.
        host.onRunWaitDialog = [this](int, int seconds) { timers.Advance(seconds * COUNTDOWN_PERIOD_MS); };
        script->onSend = [this](const tftptest::Bytes& p, std::deque<tftptest::Bytes>& out) {
            AnswerAsUnit(p, out, &received);
        };
        session.SetTransportFactory(tftptest::FactoryFor(script));
        // The worker posts its progress to this window and does not call the dialog itself.
        // Nothing reaches the dialog until the test thread pumps the messages.
        session.SetNotifyWindow(&window);
        unit.ModelName = u"ZV-NX470DEC";
        // Just a non-null address, taken from an int, to say that a dialog is open. Nothing may
        // read through it.
        unit.SingleLoadingDialog = reinterpret_cast<CSingleLoadingTarget*>(&dialogStandIn);
        unit.FirmwareLoadingActive = 1;
        ctx.m_pSelectedDevice = &unit;
        platform::SetMainWindowTarget(frameWindow);
    }
    // The context comes from the base class and outlives `unit`, and the main window target is
    // global. Both are cleared here so that neither points at an object of a finished test.
    ~TftpFirmwareUpload() override
    {
        ctx.m_pSelectedDevice = nullptr;
        platform::SetMainWindowTarget(nullptr);
    }

    // Runs the key-4 ticks through the start delay, then the worker's
    // messages until the upload has ended (or 20 s have passed).
    void RunUpload()
    {
        // Stops as soon as the upload step has run, or skips the ticks if a test has already
        // advanced past the start delay.
        for (int i = 0; i < UPLOAD_START_TICKS && steps == 0; ++i)
            timers.Advance(UPLOAD_TICK_PERIOD_MS);
        // Real time, because the session's worker is a real thread that the test timers do not
        // move. The loop ends on the finish call for the fixture's unit, so it suits uploads
        // reported to that device.
        auto end = std::chrono::steady_clock::now() + std::chrono::seconds(20);
        while (!firmwareHost.Has("finished ZV-NX470DEC") && std::chrono::steady_clock::now() < end) {
            window.WaitFor(1, 100);
            window.Pump([this](const platform::Message& m) { session.OnUploadMessage(m.wParam, m.lParam); });
        }
        // The countdown after a good upload is asked for from the worker's
        // message: it opens when the frame takes its own message afterwards.
        countdownsBeforeFrame = host.waits.size();
        frameWindow->Pump([this](const platform::Message& m) {
            if (m.message == platform::WM_WAIT_COUNTDOWN)
                waits.OnPostedCountdown();
        });
    }
    std::shared_ptr<platform::CollectingTarget> frameWindow = std::make_shared<platform::CollectingTarget>();
    size_t countdownsBeforeFrame = 0;
    // Leaves out the progress, route and cursor calls, so the expected lists hold just the result,
    // text and finish calls in order. `rfind` at position 0 is a test for a prefix.
    std::vector<std::string> DialogCalls() const
    {
        std::vector<std::string> out;
        for (const std::string& c : firmwareHost.calls)
            if (c.rfind("text ", 0) == 0 || c.rfind("result ", 0) == 0 || c.rfind("finished", 0) == 0)
                out.push_back(c);
        return out;
    }

    // The host records each countdown as one number, kind times 1000 plus seconds: kind 1 for 15
    // seconds is 1015.
    bool CountdownShown(int kind, int seconds) const
    {
        return std::find(host.waits.begin(), host.waits.end(), kind * 1000 + seconds) != host.waits.end();
    }

    FirmwareRecord slots[FIRMWARE_SLOT_COUNT];
    bool fromFile[FIRMWARE_KIND_COUNT] = {};
    platform::CollectingTarget window;
    TftpClient session;
    RecordingFirmwareHost firmwareHost;
    // Built from the members above, so it must stay below them. It is also destroyed before
    // `session`, whose running worker it has to stop first.
    CFirmwareFiles files;
    std::shared_ptr<tftptest::Script> script = std::make_shared<tftptest::Script>();
    std::string received;
    CSDevice unit;
    int dialogStandIn = 0;
    int steps = 0;
};

TEST_F(TftpFirmwareUpload, ImageGoesOnTheKeyFourTicksAndTheDialogFollows)
{
    std::vector<BYTE> image(1300);
    for (size_t i = 0; i < image.size(); ++i)
        image[i] = static_cast<BYTE>(i * 13);
    // Taken before the buffer is zeroed further down, since the peer must receive the original
    // bytes.
    const std::string expected(image.begin(), image.end());

    const BYTE stale[20] = {};
    parser.AddReplySlot(stale, 20, Ipv4("192.168.1.50"));
    // The zero-padded parts of the address are read as decimal, so "001.050" becomes "1.50" in the
    // session's target.
    ASSERT_EQ(files.SendFirmwareByTftp(u"192.168.001.050", u"allc.bin", image.data(), 1300, nullptr), 0);
    EXPECT_EQ(session.TargetHost, u"192.168.1.50");
    EXPECT_EQ(waits.m_nUploadTicks, 1) << "the key-4 ticks started";
    EXPECT_TRUE(timers.IsTimerRunning(TIMER_KEY_COUNTDOWN));
    EXPECT_EQ(parser.GetReplyCount(), 0) << "the replies were cleared";
    EXPECT_TRUE(firmwareHost.calls.empty());
    // The bytes were copied: the caller's buffer (a slot) may change meanwhile.
    std::fill(image.begin(), image.end(), 0);

    // One tick short of the start delay: the session is prepared, but no packet may have left yet.
    timers.Advance(UPLOAD_START_DELAY_MS - UPLOAD_TICK_PERIOD_MS);
    EXPECT_EQ(steps, 0);  // the start delay
    EXPECT_TRUE(script->Sent().empty());
    // The step starts the worker, which sends at once.
    timers.Advance(UPLOAD_TICK_PERIOD_MS);
    EXPECT_EQ(steps, 1) << "the upload starts 0.5 s after the call";
    RunUpload();

    EXPECT_EQ(received, expected);
    const auto sent = script->Sent();
    ASSERT_FALSE(sent.empty());
    // The request begins with two bytes of opcode, then the file name; "allc.bin" is the eight
    // bytes from 2 to 9.
    EXPECT_EQ(std::string(sent[0].begin() + 2, sent[0].begin() + 10), std::string("allc.bin"));
    // The 1300 bytes go as blocks of 512, 512 and 276. After the first, 512 * 100 / 1300 gives 39,
    // and after the second 1024 * 100 / 1300 gives 78. The last block shows 99, and 100 with its
    // own text is kept for the end of the session.
    EXPECT_EQ(DialogCalls(),
              (std::vector<std::string>{"result 1", "text Starting... (0%)", "result 1", "text Loading... (1%)",
                                        "result 1", "text Loading... (39%)", "result 1", "text Loading... (78%)",
                                        "result 1", "text Loading... (99%)", "result 1",
                                        "text Firmware Successfully Loaded!", "finished ZV-NX470DEC"}));
    EXPECT_TRUE(firmwareHost.Has("progress 100"));
    EXPECT_TRUE(CountdownShown(1, 15));
    // A countdown runs like a modal dialog. Opened inside the worker message's handling it would
    // hold that message up, so it is posted to the frame and opens when the frame takes it.
    EXPECT_EQ(countdownsBeforeFrame, 0u) << "no countdown inside the worker message's handling";
    EXPECT_EQ(waits.m_nUploadTicks, 0);
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_COUNTDOWN));
    EXPECT_EQ(steps, 1);
    // The worker sent the image; every call of the dialog came on this thread.
    EXPECT_EQ(firmwareHost.threads, std::set<std::thread::id>{std::this_thread::get_id()});

    // Finished: the next upload may start.
    EXPECT_EQ(files.SendFirmwareByTftp(u"192.168.1.50", u"allc.bin", image.data(), 10, nullptr), 0);
}

TEST_F(TftpFirmwareUpload, GoingAwayDuringAnUploadStopsItsWorker)
{
    // Without an answer the worker keeps waiting for the reply to its request, so it is still
    // running when its owner is destroyed.
    script->onSend = nullptr;  // a unit that never answers
    script->sleepOnSilence = true;
    std::vector<BYTE> image(3000, 0x11);
    {
        CFirmwareFiles other(slots, fromFile, session, ctx, host, firmwareHost, firmwareHost, waits, parser);
        ASSERT_EQ(other.SendFirmwareByTftp(u"192.168.1.50", u"all.bin", image.data(), 3000, nullptr), 0);
        // Starts the worker directly instead of by ticks. Waiting for the first packet then makes
        // sure that the thread is really at work when `other` goes out of scope.
        ASSERT_EQ(session.StartUploadThread(), 0);
        ASSERT_TRUE(zvtest::WaitFor([&] { return !script->Sent().empty(); }, 10000));
    }
    EXPECT_FALSE(session.IsUploadThreadRunning());
    EXPECT_EQ(session.State, 0);
    EXPECT_EQ(session.Owner, nullptr);
    firmwareHost.calls.clear();
    // Messages the worker posted before it stopped may still lie in the window. Without an owner
    // they must be dropped, or they would report to an object that is gone.
    window.Pump([this](const platform::Message& m) { session.OnUploadMessage(m.wParam, m.lParam); });
    EXPECT_TRUE(firmwareHost.calls.empty());
    // The session is free for the next owner.
    script->onSend = [this](const tftptest::Bytes& p, std::deque<tftptest::Bytes>& out) {
        AnswerAsUnit(p, out, &received);
    };
    ASSERT_EQ(files.SendFirmwareByTftp(u"192.168.1.50", u"all.bin", image.data(), 3000, nullptr), 0);
    RunUpload();
    EXPECT_TRUE(firmwareHost.Has("text Firmware Successfully Loaded!"));
}

TEST_F(TftpFirmwareUpload, RefusedRequestEndsWithItsErrorText)
{
    // The peer answers the request itself with an error packet, so no data is sent. The dialog
    // gets the failure and then the finish, and the countdown that follows a good upload does not
    // open.
    script->onSend = [](const tftptest::Bytes& p, std::deque<tftptest::Bytes>& out) {
        if (tftptest::Op(p) == 2)
            out.push_back(tftptest::Error(2, "Access violation"));
    };
    const BYTE image[600] = {1, 2, 3};
    ASSERT_EQ(files.SendFirmwareByTftp(u"192.168.1.50", u"all.bin", image, 600, nullptr), 0);
    RunUpload();
    EXPECT_EQ(DialogCalls(), (std::vector<std::string>{"result 1", "text Starting... (0%)", "result 0",
                                                       "text Error: Packets sequence wrong.",
                                                       "finished ZV-NX470DEC"}));
    EXPECT_FALSE(CountdownShown(1, 15));
    EXPECT_EQ(waits.m_nUploadTicks, 0);
}

TEST_F(TftpFirmwareUpload, NothingStartsWithoutAnImageOrWhileAnUploadRuns)
{
    const BYTE image[10] = {};
    // A null image or a length of zero is turned down before anything starts, so unlike a failed
    // session start it sends no finish call.
    EXPECT_EQ(files.SendFirmwareByTftp(u"192.168.1.50", u"all.bin", nullptr, 10, nullptr), -1);
    EXPECT_EQ(files.SendFirmwareByTftp(u"192.168.1.50", u"all.bin", image, 0, nullptr), -1);
    EXPECT_TRUE(firmwareHost.calls.empty());

    ASSERT_EQ(files.SendFirmwareByTftp(u"192.168.1.50", u"all.bin", image, 10, nullptr), 0);
    EXPECT_EQ(files.SendFirmwareByTftp(u"192.168.1.51", u"all.bin", image, 10, nullptr), -1);
    // The refused second call must not change the target of the upload that is already prepared,
    // or its packets would go to the wrong unit.
    EXPECT_EQ(session.TargetHost, u"192.168.1.50");

}

TEST_F(TftpFirmwareUpload, SessionThatCannotStartEndsAtOnce)
{
    // The session fails while opening its transport, after the ticks were started. The dialog must
    // still hear that the upload has ended, and the ticks must stop, or the key-4 timer would go
    // on for an upload that does not exist.
    session.SetTransportFactory([](const sockaddr_in&, int* error) -> std::unique_ptr<TftpTransport> {
        *error = -5;
        return nullptr;
    });
    const BYTE image[10] = {};
    EXPECT_EQ(files.SendFirmwareByTftp(u"192.168.1.50", u"all.bin", image, 10, nullptr), -1);
    EXPECT_EQ(firmwareHost.calls, (std::vector<std::string>{"finished ZV-NX470DEC"}));
    EXPECT_EQ(waits.m_nUploadTicks, 0) << "the ticks were started and stopped again";
    EXPECT_FALSE(timers.IsTimerRunning(TIMER_KEY_COUNTDOWN));
    session.SetTransportFactory(tftptest::FactoryFor(script));
    // The failed start leaves the session free, so a new attempt works without any reset.
    EXPECT_EQ(files.SendFirmwareByTftp(u"192.168.1.50", u"all.bin", image, 10, nullptr), 0);
}

TEST_F(TftpFirmwareUpload, TextsGoToTheGuiThenSelectedThenConnectedUnitWhileItLoads)
{
    CSDevice gui, connected;
    gui.ModelName = u"gui";
    connected.ModelName = u"connected";
    for (CSDevice* d : {&gui, &connected}) {
        d->SingleLoadingDialog = unit.SingleLoadingDialog;
        d->FirmwareLoadingActive = 1;
    }
    // With all three units set the GUI one comes first. Clearing it and then the selected one
    // moves the choice on step by step; the finish entry carries the name of the last,
    // "connected".
    ctx.m_pConnectedDevice = &connected;
    ctx.m_pGuiDevice = &gui;
    waits.StartUploadTicks();
    files.ShowFirmwareLoadResult(5);
    ctx.m_pGuiDevice = nullptr;
    files.ShowFirmwareLoadResult(-4);
    ctx.m_pSelectedDevice = nullptr;
    files.OnFirmwareUploadFinished();
    EXPECT_EQ(firmwareHost.calls,
              (std::vector<std::string>{"result 1", "text Loading... (5%)", "progress 5", "result 0",
                                        "text Error: Start loading Timeout.", "finished connected"}));
    EXPECT_EQ(waits.m_nUploadTicks, 0) << "the ticks stopped";

    // Not loading, or no dialog: the texts go nowhere, the end still stops the ticks.
    firmwareHost.calls.clear();
    // Both conditions are needed for a text to be shown, so each is taken away in turn while the
    // other holds.
    connected.FirmwareLoadingActive = 0;
    files.ShowFirmwareLoadResult(50);
    connected.SingleLoadingDialog = nullptr;
    connected.FirmwareLoadingActive = 1;
    files.ShowFirmwareLoadResult(50);
    waits.StartUploadTicks();
    files.OnFirmwareUploadFinished();
    EXPECT_TRUE(firmwareHost.calls.empty());
    EXPECT_EQ(waits.m_nUploadTicks, 0) << "the end still stops the ticks";
    // `connected` is a local of this test, while the context lives on until the fixture is gone,
    // so the pointer is cleared before the device goes.
    ctx.m_pConnectedDevice = nullptr;
}

TEST_F(TftpFirmwareUpload, LinkDeviceWithAnOpenSerialLinkCarriesThePackets)
{
    FakeRoute route;
    firmwareHost.route = &route;
    firmwareHost.serialOpen = true;
    CSDevice link;
    const BYTE image[10] = {};
    ASSERT_EQ(files.SendFirmwareByTftp(u"192.168.1.50", u"all.bin", image, 10, &link), 0);
    // The session sends through the route only for as long as the upload lasts. The end must clear
    // both the route and the link device, or the next upload would go over a link it did not ask
    // for.
    EXPECT_EQ(session.RouteDevice, &route);
    EXPECT_EQ(files.GetLinkDevice(), &link);
    files.OnFirmwareUploadFinished();
    EXPECT_EQ(session.RouteDevice, nullptr);
    EXPECT_EQ(files.GetLinkDevice(), nullptr);
}

TEST_F(TftpFirmwareUpload, LinkDeviceWithoutAnOpenLinkLeavesTheUploadOnUdp)
{
    FakeRoute route;
    firmwareHost.route = &route;
    // `serialOpen` stays false here. A route exists, but the link is checked first and the route
    // is not even requested.
    CSDevice link;
    const BYTE image[10] = {};
    ASSERT_EQ(files.SendFirmwareByTftp(u"192.168.1.50", u"all.bin", image, 10, &link), 0);
    EXPECT_EQ(session.RouteDevice, nullptr);
    EXPECT_FALSE(firmwareHost.Has("route"));
}

}  // namespace
