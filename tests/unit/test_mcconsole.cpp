// The simulated unit console of the controller session: one answer per reply
// form, writes seen by later reads, the pty pair, and the served program on
// loopback.
#include <gtest/gtest.h>

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/socket.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "device/csdevice.h"
#include "device/unitreplyreader.h"
#include "tests/sim/mcconsole.h"
#include "tests/support/ptypair.h"
#include "tests/support/tempfolder.h"
#include "tests/support/waitfor.h"

using zvsim::McConsoleSettings;
using zvsim::McConsoleSim;
using zvsim::McEcho;

// Drives a simulated unit console by feeding it command bytes and comparing its answers, its
// command log and the state that later reads show. The first tests call McConsoleSim::Feed
// directly; later ones put a pty pair in between, or start the simulator as a separate program and
// talk to it over loopback or a pty. Two tests also pass the simulator's status reports to the
// program's own parsers. A simulator keeps its state between commands, so table tests build a new
// one for each case. POSIX leaves it to the program to declare environ, which Start hands on to
// the child.
extern char** environ;

namespace {

// Test values, not the placeholders, so a test sees the settings at work.
McConsoleSettings TestSettings()
{
    McConsoleSettings s;
    s.identityWord1 = "TESTWORDA";
    s.identityWord2 = "TESTWORDB";
    s.wakeText = "\rSPWAKEA\rWAKEB\r";  // "SP...": a line of it must not read as a set command
    s.sleepText = "SLEEPZ\r";
    return s;
}

// Makes CR and LF visible, so a failed comparison shows where line ends differ.
std::string Printable(const std::string& s)
{
    std::string r;
    for (char c : s)
        r += c == '\r' ? std::string("\\r") : c == '\n' ? std::string("\\n") : std::string(1, c);
    return r;
}

// One exchange on a new simulator. Identity 1 or 2 selects which identity word answers the opening
// and 0 sends none; echo sets how the command is repeated before its answer.
struct FormCase {
    const char* what;
    int type;
    const char* model;
    const char* sent;
    const char* answer;
    int identity = 1;
    McEcho echo = McEcho::Exact;
};

TEST(McConsole, AnswersEachReplyForm)
{
    const FormCase cases[] = {
        {"probe before opening", 11, "ZV-ORB8x8", "\r", "\r\nZV-ORB8x8>"},
        {"opening, first identity word", 11, "ZV-ORB8x8", "(OpenIP)", "(OpenIP)(TESTWORDA)"},
        {"opening, second identity word", 37, "ZV-NX470", "(OpenUB)", "(OpenUB)(TESTWORDB)", 2},
        {"opening without identity", 37, "ZV-NX470", "(OpenRS)", "(OpenRS)", 0},
        {"service word after the opening", 38, "ZV-NX470", "(OpenUB)(Service)", "(OpenUB)(TESTWORDA)"},
        {"device name", 11, "ZV-ORB8x8", "(ReadDN)", "(ReadDN)(ZV-ORB8x8)"},
        {"lower-case echo", 11, "ZV-ORB8x8", "(ReadDN)", "(readdn)(ZV-ORB8x8)", 1, McEcho::Lower},
        {"no echo", 11, "ZV-ORB8x8", "(ReadDN)", "(ZV-ORB8x8)", 1, McEcho::None},
        {"unit name, 8 wide", 10, "ZV-Vex8x8D", "(ReadUN)", "(ReadUN)(SimUnit )"},
        {"unit name, 16 wide", 37, "ZV-NX470", "(ReadUN)", "(ReadUN)(SimUnit         )"},
        {"versions", 11, "ZV-ORB8x8", "(ReadBV)(ReadAV)(ReadRD)",
         "(ReadBV)(1.0.3)(ReadAV)(1.4.7)(ReadRD)(2024-01-31)"},
        {"MAC, IP as hex", 11, "ZV-ORB8x8", "(ReadMC)(ReadIP)(ReadSM)",
         "(ReadMC)(3AC417000001)(ReadIP)(C0A80132)(ReadSM)(FFFFFF00)"},
        {"port, low byte first", 11, "ZV-ORB8x8", "(ReadPT)", "(ReadPT)(1700)"},
        {"number with port", 32, "ZV-LT650", "(ReadGN<2,1>)(ReadRSO[3])", "(ReadGN)(0)(ReadRSO)(0)"},
        {"serial settings", 32, "ZV-LT650", "(ReadRS<2>)", "(ReadRS)(115200,8,0,1)"},
        {"write acknowledged", 32, "ZV-LT650", "(SaveRC<2>)(AppNET)", "(SaveRC)(DONE)(AppNET)(DONE)"},
        {"firmware words", 32, "ZV-LT650", "(DownFW)(SaveAV<1.5.0>)", "(DownFW)(OKAY)(SaveAV)(OKAY)"},
        {"sleeping unit ignores", 34, "ZV-RQ3000", "(ReadUN)", ""},
        {"woken unit answers, then sleeps", 34, "ZV-RQ3000", "\rSPWAKEA\rWAKEB\r(ReadDN)SLEEPZ\r(ReadUN)",
         "\r\nZV-RQ3000>(ReadDN)(ZV-RQ3000       )"},
        {"status of an input, prompt", 11, "ZV-ORB8x8", "SPI01ON\r", "\r\nInput 01 = ON\r\nZV-ORB8x8>"},
        {"grouped setting, prompt", 11, "ZV-ORB8x8", "SPOC03IRR2S03\r", "\r\n\r\nZV-ORB8x8>"},
        {"input name block", 11, "ZV-ORB8x8", "SPI03RN\r", "<user>Input 03's Name : Input 3         </user>"},
        {"input A-name block", 11, "ZV-ORB8x8", "SPI01ARN\r", "<user>Input 01A's Name : Input 1A        </user>"},
        {"output name block", 11, "ZV-ORB8x8", "SPO02RN\r", "<user>Name of Output 02 : Output 2        </user>"},
        {"name of an input not there", 11, "ZV-ORB4x4", "SPI09RN\r", "<user>Input 09's Name :                 </user>"},
        {"device name block", 5, "ZV-Vex2x1", "SPCRN\r", "<user>Device Name: SimUnit</user>"},
        {"address write acknowledged", 37, "ZV-NX470", "SPCETIPA010.001.002.003\r", "<user>IP = 010.001.002.003</user>"},
        {"address apply, user block", 37, "ZV-NX470", "SPCETIPB\r", "<user>Settings applied</user>"},
        {"address apply, own word", 12, "ZV-FZ4x4G", "SPCETIPB\r", "SPCETIPB"},
        {"MAC write, success", 17, "ZV-GM22UTx", "SPCETIPC3A:C4:17:00:00:09\r",
         "MAC Address = 3A:C4:17:00:00:09\r\n[SUCCESS]"},
        {"control mode, its second line unanswered", 37, "ZV-NX470", "SPB1CM1\rSPCMMS1\r",
         "<user>I/O1 CM = 1</user>"},
        {"reset, block and prompt", 37, "ZV-NX470", "SPCRST\r", "<user>SPCRST done, restarting</user>\r\nZV-NX470>"},
        {"video mute", 38, "ZV-NX470", "SPO0VMST\r", "<user>Output 0 Video Mute Disable</user>"},
        {"auto sensing", 17, "ZV-GM22UTx", "SPCAS1\r", "<user>Auto Sensing Mode is AUTO</user>"},
        {"analog audio format", 37, "ZV-NX470", "SPE0AFGET\r", "<user>Analog audio format 0</user>"},
        {"preview", 37, "ZV-NX470", "SPCE0003PRV\r", "<user>Preview of unit 3 is being generated</user>"},
        {"clock, no prompt once opened", 34, "ZV-RQ3000", "\rSPWAKEA\rWAKEB\r(OpenIP)\rGETRTC\r",
         "\r\nZV-RQ3000>(OpenIP)(TESTWORDA)12:00:00, MON, 14-12-2026"},
        {"other address: not answered", 11, "ZV-ORB8x8", "A02SPI01ON\r", ""},
        {"own address", 11, "ZV-ORB8x8", "A01SPI01OFF\r", "\r\nInput 01 = OFF\r\nZV-ORB8x8>"},
        {"unknown line", 11, "ZV-ORB8x8", "NOSUCH\r", ""},
    };
    for (const FormCase& c : cases) {
        SCOPED_TRACE(c.what);
        // Two simulators get the same input, one as a whole and one byte by byte, since a serial
        // line or socket may split commands anywhere.
        McConsoleSim whole(c.type, c.model, TestSettings());
        McConsoleSim bytes(c.type, c.model, TestSettings());
        for (McConsoleSim* sim : {&whole, &bytes}) {
            sim->SetIdentity(c.identity);
            sim->SetEcho(c.echo);
        }
        EXPECT_EQ(Printable(whole.Feed(c.sent)), Printable(c.answer));
        // The same answer whatever the split of what the host sent.
        std::string oneByOne;
        for (const char* p = c.sent; *p; ++p)
            oneByOne += bytes.Feed(std::string_view(p, 1));
        EXPECT_EQ(Printable(oneByOne), Printable(c.answer));
        // Equal logs show that both also cut the input into the same commands, even where nothing
        // is answered.
        EXPECT_EQ(whole.Log(), bytes.Log());
    }
}

TEST(McConsole, StatusReportEndsWithThePromptAndShowsTheState)
{
    McConsoleSim sim(11, "ZV-ORB8x8", TestSettings());
    const std::string sta = sim.Feed("STA\r");
    EXPECT_GT(sta.size(), 200u);
    // Searching backwards from position 0 can match only at the start, so this tests a prefix.
    EXPECT_EQ(sta.rfind("STA\r\nVantrel AV Systems\r\n", 0), 0u);
    EXPECT_EQ(sta.substr(sta.size() - 12), "\r\nZV-ORB8x8>");
    // The first occurrence has to be the final one. A reader that waits for the prompt would
    // otherwise stop in the middle of the report; the prompt is 10 characters long.
    EXPECT_EQ(sta.find("ZV-ORB8x8>"), sta.size() - 10) << "the prompt only at the end";
    EXPECT_NE(sta.find("Device Name = SimUnit          --\r\n"), std::string::npos);
    EXPECT_NE(sta.find("08: Input = 08, Name = Output 8        , Output = ON  --"), std::string::npos);
    const std::string staa = sim.Feed("STAA\r");
    EXPECT_EQ(staa.rfind("STAA\r\n", 0), 0u);
    EXPECT_NE(staa.find("-- I/O2: CM=0, PM=0, OSL=0, RS=115200-8-0-1"), std::string::npos);
    EXPECT_EQ(sim.Log(), (std::vector<std::string>{"STA", "STAA"}));

    // A type-2 unit has no prompt: its report ends with the 423 characters
    // that begin "-- 08: Input = ", and nowhere else do they.
    McConsoleSim vex(2, "ZV-VEX8x8CC", TestSettings());
    const std::string report = vex.Feed("STA\r");
    ASSERT_GT(report.size(), 423u);
    // The first match lies exactly 423 characters before the end, so the marker cannot occur any
    // earlier in the report.
    EXPECT_EQ(report.find("-- 08: Input = "), report.size() - 423);
    EXPECT_EQ(report.find("ZV-VEX8x8CC>"), std::string::npos);
}

// The report is one the program's own parser reads: the header of each family
// names the model, and an address written before shows in what it reads.
TEST(McConsole, StatusReportReadsAsTheUnitsOwn)
{
    const struct {
        int type;
        const char* model;
        bool address;  // whether the parser takes the address from this report
    } cases[] = {{11, "ZV-ORB8x8", true}, {10, "ZV-Vex8x8D", false}, {37, "ZV-NX470", true},
                 {40, "ZV-NX5700", true}, {32, "ZV-LT650", true}, {18, "ZV-GM42", true},
                 {25, "ZV-J2x1HMTx", false}, {2, "ZV-VEX8x8CC", false}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.model);
        McConsoleSim sim(c.type, c.model, TestSettings());
        // The address is written first, so a default in the report or the device cannot satisfy
        // the check below.
        sim.Feed("SPCETIPA010.001.002.003\r");
        CSDevice d;
        // The device is newly made and told nothing about the model, so the type must come from
        // the report text alone.
        d.ParseIdentificationReply(CString::FromUtf8(sim.Feed("STA\r")));
        EXPECT_EQ(d.DeviceType, c.type);
        if (c.address) {
            EXPECT_EQ(d.MainIPAddress, u"010.001.002.003");
        }
    }
}

TEST(McConsole, MuteLogsAndAnswersNothing)
{
    McConsoleSim sim(11, "ZV-ORB8x8", TestSettings());
    sim.SetMute(true);
    // A muted unit still takes commands in. The second CR ends an empty line, which is logged as
    // the empty third entry.
    EXPECT_EQ(sim.Feed("(OpenIP)STA\r\r"), "");
    EXPECT_EQ(sim.Log(), (std::vector<std::string>{"(OpenIP)", "STA", ""}));
}

// A write, a read sent after it, and a piece of text the read's answer must contain; it need not
// be the whole answer.
struct WriteCase {
    int type;
    const char* model;
    const char* write;
    const char* read;
    const char* shows;
};

TEST(McConsole, ReadAfterWriteShowsTheWrite)
{
    const WriteCase cases[] = {
        {10, "ZV-Vex8x8D", "(SaveUN<Lobby   >)", "(ReadUN)", "(ReadUN)(Lobby   )"},
        {37, "ZV-NX470", "SPCWNNew Name\r", "SPCRN\r", "<user>Device Name: New Name</user>"},
        {10, "ZV-Vex8x8D", "(SaveMC<3AC4170000AA>)", "(ReadMC)", "(3AC4170000AA)"},
        {10, "ZV-Vex8x8D", "(SaveIP<0A010203>)", "STA\r", "Host IP Address = 010.001.002.003 --"},
        {10, "ZV-Vex8x8D", "(SaveDG<0A0102FE>)", "(ReadDG)", "(0A0102FE)"},
        {32, "ZV-LT650", "(SavePT<8813>)", "(ReadPT)", "(8813)"},
        {37, "ZV-NX470", "SPCETIPM255.255.000.000\r", "(ReadSM)", "(FFFF0000)"},
        {37, "ZV-NX470", "SPCETIPP5000.000.000.000\r", "(ReadPT)", "(8813)"},
        {32, "ZV-LT650", "(SaveGN<2,1,7>)", "(ReadGN<2,1>)(ReadGN<2,0>)", "(ReadGN)(7)(ReadGN)(0)"},
        {32, "ZV-LT650", "(SavePM<3,2>)", "(ReadPM<3>)", "(2)"},
        {32, "ZV-LT650", "(SaveRSO[3]<5>)", "(ReadRSO[3])", "(5)"},
        {32, "ZV-LT650", "(SaveRS<2,9600,7,2,1>)", "(ReadRS<2>)", "(9600,7,2,1)"},
        {37, "ZV-NX470", "SPB2RSB4\r", "(ReadRS<2>)", "(9600,8,0,1)"},
        {37, "ZV-NX470", "SPB1TCP6001\r", "(ReadAP<1>)", "(6001)"},
        {37, "ZV-NX470", "SPB1OGD0201\r", "STAA\r", "TCP=0000, IGD=0000, OGD=0201"},
        {37, "ZV-NX470", "SPCSID5\r", "(ReadSA)", "(5)"},
        {11, "ZV-ORB8x8", "SPO02OFF\r", "STA\r", "02: Input = 02, Name = Output 2        , Output = OFF --"},
        {11, "ZV-ORB8x8", "SPCNI16\r", "(ReadNI)", "(ReadNI)(16)"},
        {34, "ZV-RQ3000", "\rSETDATE[7.12-20-26]\rSETTIME[08:30:00]\r", "\rGETRTC\r", "08:30:00, SUN, 20-12-2026"},
    };
    for (const WriteCase& c : cases) {
        SCOPED_TRACE(c.write);
        McConsoleSim sim(c.type, c.model, TestSettings());
        // Otherwise the model that sleeps by default would ignore its commands until it got the
        // wake text.
        sim.SetNeedsWake(false);
        sim.Feed("(OpenIP)");
        const std::string ack = sim.Feed(c.write);
        // What a write answers differs by command, so only the fact that it answers is checked
        // here.
        EXPECT_FALSE(ack.empty());
        const std::string answer = sim.Feed(c.read);
        EXPECT_NE(answer.find(c.shows), std::string::npos) << Printable(answer);
        // At least the opening, the write and the read are logged; the clock row sends more lines
        // than that.
        ASSERT_GE(sim.Log().size(), 3u);
        EXPECT_EQ(sim.Log()[0], "(OpenIP)");
    }
}

TEST(McConsole, SettingClockAcknowledgesOnceAfterTheTime)
{
    McConsoleSim sim(34, "ZV-RQ3000", TestSettings());
    sim.SetNeedsWake(false);
    sim.Feed("(OpenIP)");
    // The date line alone gets no answer. The single "(Done)" comes after the time, so a host must
    // not wait for one after each line.
    EXPECT_EQ(sim.Feed("\rSETDATE[1.12-14-26]\rSETTIME[23:15:00]\r"), "(Done)");
    // The length of a text such as "12:00:00, MON, 14-12-2026": 8 for the time, 3 for the day, 10
    // for the date and two separators of 2.
    EXPECT_EQ(sim.ClockText().size(), 25u);
}

TEST(McConsole, PtyPairCarriesTheConsoleBothWays)
{
    zvtest::PtyPair pty;
    ASSERT_TRUE(pty.Ok());
    EXPECT_EQ(pty.SlavePath().rfind("/dev/pts/", 0), 0u);
    McConsoleSim sim(37, "ZV-NX470", TestSettings());
    // The callback refers to sim, so sim has to live for as long as the pair is serving.
    pty.Serve([&](std::string_view bytes) { return sim.Feed(bytes); });
    // Raw mode: the CR LF of the answers arrives unchanged.
    ASSERT_TRUE(zvtest::PtyPair::WriteAll(pty.Slave(), "(OpenUB)(ReadUN)STA\r"));
    // Bytes may arrive in pieces, so reading goes on until the collected text ends with the 9
    // characters of the prompt, which close the STA report.
    const std::string got = zvtest::PtyPair::ReadUntil(pty.Slave(), [](const std::string& s) {
        return s.size() >= 9 && s.compare(s.size() - 9, 9, "ZV-NX470>") == 0;
    });
    EXPECT_EQ(got.rfind("(OpenUB)(TESTWORDA)(ReadUN)(SimUnit         )STA\r\n", 0), 0u) << Printable(got);
    // Serving stops before the log is read, so that no callback is adding to it at the same time.
    pty.StopServing();
    EXPECT_EQ(sim.Log(), (std::vector<std::string>{"(OpenUB)", "(ReadUN)", "STA"}));
}

// The served program on a loopback port: started with a free port, it says
// which one; two connections share the unit's state; the log file gets every
// command.
class McConsoleProgram : public testing::Test {
protected:
    // Google Test runs this even after a failed ASSERT, so the child does not outlive its test.
    // The check for a positive pid matters because kill with -1 would signal every process it may
    // reach. waitpid collects the ended child so it does not stay behind as a zombie.
    void TearDown() override
    {
        if (pid > 0) {
            kill(pid, SIGTERM);
            int status = 0;
            waitpid(pid, &status, 0);
        }
        if (out >= 0)
            close(out);
    }

    // Starts the simulator with its standard output on a pipe, from which the test learns the port
    // or pty path. The caller gives the options only; the program path is put in front as argv[0].
    bool Start(std::vector<std::string> args)
    {
        int fds[2];
        if (pipe(fds) != 0)
            return false;
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        // In the child the pipe's write end becomes descriptor 1; the read end is closed there
        // because only the test reads.
        posix_spawn_file_actions_adddup2(&actions, fds[1], 1);
        posix_spawn_file_actions_addclose(&actions, fds[0]);
        std::string path = std::string(ZV_BINARY_DIR) + "/sim/zvsim_mcconsole";
        args.insert(args.begin(), path);
        // These pointers go into the strings of args, so args must not change any more before the
        // spawn. The list has to end with a null pointer.
        std::vector<char*> argv;
        for (auto& a : args)
            argv.push_back(a.data());
        argv.push_back(nullptr);
        int rc = posix_spawn(&pid, path.c_str(), &actions, nullptr, argv.data(), environ);
        posix_spawn_file_actions_destroy(&actions);
        // The test's own copy of the write end has to go, or reading would not reach the end of
        // the stream when the child exits.
        close(fds[1]);
        out = fds[0];
        // posix_spawn returns an error number directly, with 0 for success; it does not report
        // through -1 and errno.
        return rc == 0;
    }

    // Returns a connected socket that the caller has to close, or -1. Port and address are
    // converted to network byte order, as sockaddr_in requires.
    int Connect(int port)
    {
        int s = socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
        sockaddr_in a{};
        a.sin_family = AF_INET;
        a.sin_port = htons(static_cast<uint16_t>(port));
        a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
        if (s >= 0 && connect(s, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) {
            close(s);
            return -1;
        }
        return s;
    }

    // Reads until the collected text ends with the given piece. A match further inside does not
    // stop it, so the piece must be the last thing sent before the other side waits.
    static std::string Until(int fd, const std::string& end)
    {
        return zvtest::PtyPair::ReadUntil(fd, [&](const std::string& s) {
            return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
        });
    }

    // The value -1 in these two marks what was not started or opened, and TearDown then skips it.
    pid_t pid = -1;
    int out = -1;
};

TEST_F(McConsoleProgram, ServesTheConsoleOnALoopbackPort)
{
    zvtest::TempFolder dir;
    const std::string log = dir.Utf8() + "/commands.txt";
    // Port 0 asks for any free port, so parallel test runs do not collide. The log goes into a
    // temporary folder.
    ASSERT_TRUE(Start({"--port", "0", "--type", "37", "--model", "ZV-NX470", "--name", "Lobby",
                       "--identity-word-1", "TESTWORDA", "--log", log}));
    const std::string line = Until(out, "\n");
    ASSERT_EQ(line.rfind("port ", 0), 0u) << line;
    // The line reads "port " and a number; skipping 5 characters leaves the digits, and stoi stops
    // at the line end.
    const int port = std::stoi(line.substr(5));
    ASSERT_GT(port, 0);

    int first = Connect(port);
    ASSERT_GE(first, 0);
    ASSERT_TRUE(zvtest::PtyPair::WriteAll(first, "(OpenIP)(SaveUN<Hall            >)"));
    EXPECT_EQ(Until(first, "(DONE)"), "(OpenIP)(TESTWORDA)(SaveUN)(DONE)");
    // The first connection is closed before the second opens, so the name "Hall" must be held by
    // the unit and not by the connection. It also replaces the "Lobby" given at the start.
    close(first);

    int second = Connect(port);
    ASSERT_GE(second, 0);
    ASSERT_TRUE(zvtest::PtyPair::WriteAll(second, "(ReadUN)STA\r"));
    const std::string got = Until(second, "ZV-NX470>");
    EXPECT_EQ(got.rfind("(ReadUN)(Hall            )STA\r\n", 0), 0u) << Printable(got);
    EXPECT_NE(got.find("Device Name = Hall"), std::string::npos);
    close(second);

    std::vector<std::string> lines;
    // Another process writes the log, so its lines may appear later than the answers. Each try
    // reads the whole file again, which is why the list is cleared first.
    ASSERT_TRUE(zvtest::WaitFor([&] {
        lines.clear();
        std::ifstream in(log);
        for (std::string l; std::getline(in, l);)
            lines.push_back(l);
        return lines.size() >= 4;
    }));
    EXPECT_EQ(lines, (std::vector<std::string>{"(OpenIP)", "(SaveUN<Hall            >)", "(ReadUN)", "STA"}));
}

TEST_F(McConsoleProgram, ServesTheConsoleOnAPty)
{
    ASSERT_TRUE(Start({"--pty", "--type", "11", "--model", "ZV-ORB8x8", "--identity-word-1", "TESTWORDA"}));
    std::string path = Until(out, "\n");
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    // Removes the newline that ended the printed line, as it is not part of the path.
    path.pop_back();
    // O_NOCTTY keeps the pty from becoming the controlling terminal of the test process.
    const int port = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(port, 0);
    // The CR before the opening makes the unit send its prompt, so the expected answer starts with
    // one.
    ASSERT_TRUE(zvtest::PtyPair::WriteAll(port, "\r(OpenRS)(ReadDN)"));
    EXPECT_EQ(Printable(Until(port, "(ZV-ORB8x8)")), Printable("\r\nZV-ORB8x8>(OpenRS)(TESTWORDA)(ReadDN)(ZV-ORB8x8)"));
    close(port);
}

// Values and names given on the command line are the unit's: its family's
// report carries them to the program's reader.
TEST_F(McConsoleProgram, ReportsTheValuesAndNamesItWasStartedWith)
{
    // Numbers on the command line start at 1 and the arrays at 0, so EDID2 is checked in
    // Sw_EDID[1], DA3 in Sw_Mode[2], input 2 in Inputs[1] and output 8 in Outputs[7].
    ASSERT_TRUE(Start({"--pty", "--type", "13", "--model", "ZV-FZ8x8G-2", "--value", "EDID2=5", "--value", "DA3=1",
                       "--input-name", "2=Podium", "--output-name", "8=Confidence"}));
    std::string path = Until(out, "\n");
    ASSERT_EQ(path.rfind("/dev/pts/", 0), 0u) << path;
    path.pop_back();
    const int port = open(path.c_str(), O_RDWR | O_NOCTTY | O_CLOEXEC);
    ASSERT_GE(port, 0);
    ASSERT_TRUE(zvtest::PtyPair::WriteAll(port, "STA\r"));
    const std::string report = Until(port, "ZV-FZ8x8G-2>");
    close(port);
    CSDevice d;
    d.DeviceType = 13;
    d.SpecControl = 1;
    d.NumInputs = d.NumOutputs = 8;
    // The device gets its eight inputs and outputs before parsing, because the names are checked
    // through these objects afterwards.
    for (int n = 0; n < 8; ++n) {
        d.Inputs.push_back(std::make_unique<IODeviceInfo>());
        d.Outputs.push_back(std::make_unique<IODeviceInfo>());
    }
    // This reader is called directly on a device set up by hand, without the identification step
    // that the earlier report test goes through.
    CUnitReplyReader(d).ParseAvStatusReply(CString::FromUtf8(report), 0, 1);
    EXPECT_EQ(d.Sw_EDID[1], 5) << Printable(report);
    EXPECT_EQ(d.Sw_Mode[2], 1);
    EXPECT_EQ(d.Inputs[1]->Name, u"Podium");
    EXPECT_EQ(d.Outputs[7]->Name, u"Confidence");
}

}  // namespace
