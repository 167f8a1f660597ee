// The mosaic panel's two button bars and the IR action panel's library file
// bar: their templates, and what each button calls on the panel that hosts it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "tests/support/subdialogrecorder.h"
#include "ui/mosaictaskpaneldlgs.h"

using O = TaskPanelOwner;
using V = std::vector<std::string>;

TEST(MosaicSubDialogs, ButtonsReachTheirOneHostingPanelOnlyWhileItIsSet)
{
    struct Case {
        const char* what;
        std::function<COwnedTaskPanelDlg*()> make;
        UINT idd;
        int height;
        O owner;
        int id;
        const char16_t* caption;
        V expected;
    };
    auto file = [] { return new CMosaicFileTaskPanelDlg; };
    auto settings = [] { return new CMosaicSettingsTaskPanelDlg; };
    auto lib = [] { return new CLibFileTaskPanelDlg; };
    const Case cases[] = {
        {"import", file, 1734, 24, O::Mosaic, 3000, u"Import Mosaic File to the Switcher", V{"OnImportMosaicFile"}},
        {"edit settings", settings, 1735, 24, O::Mosaic, 3003, u"Edit Mosaic Settings", V{"OnEditMosaicSettings"}},
        {"library update", lib, 1606, 17, O::ActionIR, 2909, u"Update Firmware", V{"OnUpdateFirmware 3"}},
        {"library browse", lib, 1606, 17, O::ActionIR, 2907, u"...", V{"OnBrowseFirmware 3"}},
        {"library web", lib, 1606, 17, O::ActionIR, 2908, u"WEB", V{"OnWebFirmware 3"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        zvtest::SubDialogParent host;
        V calls;
        zvtest::SubDialogRecorder panel(&calls);
        std::unique_ptr<COwnedTaskPanelDlg> dlg(c.make());
        dlg->m_nIndex = 5;
        ASSERT_TRUE(dlg->Create(c.idd, &host.parent));
        EXPECT_EQ(dlg->Template().cx, 134);
        EXPECT_EQ(dlg->Template().cy, c.height);
        EXPECT_EQ(dlg->GetDlgItemText(c.id), CString(c.caption));
        // Create cleared the index and the owner: nothing is called yet.
        EXPECT_EQ(dlg->m_nIndex, 0);
        ASSERT_TRUE(dlg->ClickItem(c.id));
        EXPECT_TRUE(calls.empty());

        ASSERT_TRUE(dlg->SetOwner(c.owner, &panel));
        dlg->m_nIndex = 3;
        ASSERT_TRUE(dlg->ClickItem(c.id));
        EXPECT_EQ(calls, c.expected);  // the mosaic bars pass no index
        // Only their own panel class can host them.
        EXPECT_FALSE(dlg->SetOwner(c.owner == O::Mosaic ? O::ActionIR : O::Mosaic, &panel));
        // Enter and Esc never end them.
        EXPECT_TRUE(dlg->PreTranslateKeyDown(VK_RETURN));
        EXPECT_TRUE(dlg->PreTranslateKeyDown(VK_ESCAPE));
    }
}
