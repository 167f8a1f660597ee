// The frame's system lists on a scan session alone, without a window: what
// they ask of their host when the user systems go and when a file cannot be
// written.
#include <gtest/gtest.h>

#include <unistd.h>

#include <filesystem>
#include <string>
#include <vector>

#include "common/programfolders.h"
#include "device/csdevice.h"
#include "scan/systembuild.h"
#include "scan/systemfiles.h"
#include "tests/support/scantestsupport.h"
#include "tests/support/sessiontestsupport.h"

namespace {

class RecordingSystemFilesHost : public CSystemFilesHost {
public:
    CDeviceSessionRoles* SystemDeviceOwner() override { return owner; }
    void BeginWaitCursor() override { calls.push_back("BeginWaitCursor"); }
    void EndWaitCursor() override { calls.push_back("EndWaitCursor"); }
    void ClearObjectProperties() override
    {
        // The properties pane may show an entry of a system about to go: it
        // must let go while the systems are all still there.
        calls.push_back("ClearObjectProperties " + std::to_string(switchers ? switchers->size() : 0));
    }
    void UnloadControllerGui() override { calls.push_back("UnloadControllerGui"); }
    void ResetIoLinkMode() override { calls.push_back("ResetIoLinkMode"); }
    void ShowBadSwitchFileName(const CString& name) override { calls.push_back("BadName " + name.ToUtf8()); }
    void ShowAscWriteResult(const AscWriteResult& result, const CString&, const CString& fileName) override
    {
        calls.push_back("Asc " + std::to_string(static_cast<int>(result.status)) + " " + fileName.ToUtf8());
    }

    CDeviceSessionRoles* owner = nullptr;
    const std::vector<CSDevice*>* switchers = nullptr;
    std::vector<std::string> calls;
};

class SystemLists : public ::testing::Test {
protected:
    SystemLists() : rig(sessionHost, port), files(rig.session, host)
    {
        folder = std::filesystem::temp_directory_path() / ("zv_systemlists_" + std::to_string(::getpid()));
        std::filesystem::create_directories(folder / "Switchers");
        savedFolder = ProgramFolders().ProgramFolder;
        SetProgramFolders(CString::FromUtf8(folder.string()));
        host.owner = &rig.session.m_deviceRoles;
        host.switchers = &Scan().m_arrSwitchers;
        Scan().RecreateSwitchers(host.owner, 1);
    }
    ~SystemLists() override
    {
        SetProgramFolders(savedFolder);
        std::error_code ec;
        std::filesystem::remove_all(folder, ec);
    }
    CScanContext& Scan() { return rig.session.m_scan; }
    // An empty 4K system of one input and one output as the user system.
    CSDevice* AddUserSystem()
    {
        CSDevice* system = MakeEmptySystem(host.owner, 1, u"Hall", 1, 1, 1).release();
        Scan().m_arrSwitchers.push_back(system);
        return system;
    }

    std::filesystem::path folder;
    CString savedFolder;
    RecordingSessionHost sessionHost;
    RecordingCmdPort port;
    SessionRig rig;
    RecordingSystemFilesHost host;
    CSystemFiles files;
};

}  // namespace

TEST_F(SystemLists, UserSystemsGoAfterThePropertiesPaneLetGo)
{
    struct Case {
        const char* name;
        bool controllerIsUserSystem;
        std::vector<std::string> calls;
    };
    const Case cases[] = {
        {"another controller", false,
         {"BeginWaitCursor", "ClearObjectProperties 4", "ResetIoLinkMode", "EndWaitCursor"}},
        {"the user system is the controller", true,
         {"BeginWaitCursor", "ClearObjectProperties 4", "UnloadControllerGui", "ResetIoLinkMode", "EndWaitCursor"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        host.calls.clear();
        CSDevice* system = AddUserSystem();
        Scan().m_pSelectedController = c.controllerIsUserSystem ? system : Scan().GetSwitcher(0);
        EXPECT_FALSE(files.LoadSwitchFile(CString()));  // an empty name only removes them
        EXPECT_EQ(host.calls, c.calls);
        EXPECT_EQ(Scan().m_arrSwitchers.size(), CSystemFiles::STANDING_SWITCHERS);
        EXPECT_EQ(Scan().m_pSelectedController, c.controllerIsUserSystem ? nullptr : Scan().GetSwitcher(0));
    }
}

TEST_F(SystemLists, FilesThatCannotBeWrittenAreReportedThroughTheHost)
{
    CSDevice* system = AddUserSystem();
    // A name that is no plain file name: said so, the system keeps its name
    // and nothing is written anywhere.
    EXPECT_FALSE(files.SaveSystemAsc(u"../Escape.zsw"));
    EXPECT_EQ(host.calls, std::vector<std::string>{"BadName ../Escape.zsw"});
    EXPECT_EQ(system->NewDeviceName, CString(u"Hall"));
    EXPECT_FALSE(std::filesystem::exists(folder / "Escape.zsw"));

    // The free slots of a new system cannot go into its advanced file.
    host.calls.clear();
    files.WriteAscFile(system, u"Hall.asc", false);
    EXPECT_EQ(host.calls,
              std::vector<std::string>{"Asc " + std::to_string(static_cast<int>(AscWriteStatus::Refused)) + " Hall.asc"});
    EXPECT_FALSE(std::filesystem::exists(folder / "Switchers" / "Hall.asc"));
}
