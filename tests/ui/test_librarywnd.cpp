// The window side of the GUI-element library: previews drawn with QPainter,
// a tab shown in a list widget, and the library's own prompts.
#include <gtest/gtest.h>

#include <filesystem>

#include <QListWidget>

#include "dialogs/confirmprompts.h"
#include "dialogs/nameprompts.h"
#include "gui/element.h"
#include "gui/imageelement.h"
#include "gui/page.h"
#include "gui/textelement.h"
#include "gui/view/librarywnd.h"
#include "platform/files.h"
#include "platform/qt/qtconvert.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testkinds.h"

namespace {

// Saves a one-colour picture and returns its full path. The format is given as PNG rather than
// left to the file name. A failed save is reported by EXPECT, so the caller still gets a path and
// goes on.
CString WritePicture(const zvtest::TempFolder& dir, const CString& name, int w, int h, QColor colour)
{
    QImage image(w, h, QImage::Format_RGB32);
    image.fill(colour);
    const CString path = dir.File(name);
    EXPECT_TRUE(image.save(platform::qt::ToQString(path), "PNG"));
    return path;
}

// Pixels lie row after row without padding, so in a bitmap 64 wide the point (32, 32) is at index
// 32 * 64 + 32 = 2080. The cast makes the multiplication run in size_t. Nothing checks the range,
// so callers must stay inside the bitmap.
COLORREF PixelAt(const CLibraryBitmap& bitmap, int x, int y)
{
    return bitmap.pixels[static_cast<size_t>(y) * bitmap.width + x];
}

}  // namespace

TEST(LibraryWindow, PreviewsAreDrawnAndShownInAList)
{
    zvtest::TempFolder dir;
    WritePicture(dir, u"wide.png", 40, 20, QColor(0, 0, 255));
    // A document names its pictures without a folder; the window opens them
    // from the current folder here.
    const std::filesystem::path previousFolder = std::filesystem::current_path();
    // The current folder belongs to the whole process, so it is put back below once the previews
    // have been checked and before the list is filled.
    std::filesystem::current_path(dir.Path().ToUtf8());
    const CString picture = u"wide.png";
    const CString path = dir.File(u"lib.json");
    const std::string text = "{\"type\":\"element\",\"subtype\":\"image\",\"size\":\"64x64\",\"tabs\":[{\"name\":\"Pics\","
                             "\"objects\":[{\"name\":\"Wide\",\"type\":\"image\",\"x\":0,\"y\":0,\"width\":40,\"height\":20,"
                             "\"body\":{\"value\":\"" + picture.ToUtf8() + "\"}},"
                             "{\"name\":\"Label\",\"type\":\"text\",\"x\":3,\"y\":3,\"width\":60,\"height\":60,"
                             "\"body\":{\"value\":\"\",\"r\":1.0,\"g\":1.0,\"b\":1.0}}]}]}";
    ASSERT_TRUE(platform::WriteWholeFile(path, text));
    CLibraryPreviewWnd wnd;
    CLibrary lib;
    // The preview window is attached before Load because both preview images are expected as soon
    // as Load returns.
    lib.SetPreviewWindow(&wnd);
    ASSERT_TRUE(lib.Load(path));
    ASSERT_EQ(lib.m_slots[0].m_imageList.m_images.size(), 2u);

    // The wide picture fills the width, centred, on white above and below.
    const CLibraryBitmap& wide = lib.m_slots[0].m_imageList.m_images[0];
    // The 40x20 picture is scaled by 1.6 to 64x32, which leaves 16 rows free above and below. Row
    // 32 therefore hits the blue picture and row 5 the white margin.
    ASSERT_EQ(wide.width, 64);
    EXPECT_EQ(PixelAt(wide, 32, 32), RGB(0, 0, 255));
    EXPECT_EQ(PixelAt(wide, 32, 5), RGB(255, 255, 255));
    // A bright text element is drawn on dark grey.
    const CLibraryBitmap& label = lib.m_slots[0].m_imageList.m_images[1];
    EXPECT_EQ(PixelAt(label, 10, 32), RGB(64, 64, 64));
    EXPECT_EQ(lib.m_slots[0].m_arrPreviews, (std::vector<CString>{u"_Wide.bmp", u"_Label.bmp"}));
    std::filesystem::current_path(previousFolder);

    QListWidget list;
    CLibraryListWidget target(&list);
    ASSERT_TRUE(lib.FillListCtrl(target, 0));
    ASSERT_EQ(list.count(), 2);
    EXPECT_EQ(list.item(0)->text(), QString("Wide"));
    EXPECT_EQ(list.iconSize(), QSize(64, 64));
    // Asking for the preview's own size lets the same centre point be compared as in the bitmap
    // above.
    const QImage icon = list.item(0)->icon().pixmap(64, 64).toImage();
    EXPECT_EQ(icon.pixelColor(32, 32), QColor(0, 0, 255));
    // The item carries the address of the library's element, not a copy, so the value is usable
    // just as long as the library keeps that object.
    EXPECT_EQ(list.item(1)->data(Qt::UserRole).value<quintptr>(),
              reinterpret_cast<quintptr>(lib.m_slots[0].m_arrObjects[1]));
}

TEST(LibraryWindow, AddingAsksTheNameAndClosingAsksToSave)
{
    zvtest::TempFolder dir;
    CLibraryPreviewWnd wnd;
    CLibrary lib;
    lib.m_nType = 15;
    lib.SetPreviewWindow(&wnd);
    // The first tab gets index 0, which the calls below pass on as their tab.
    ASSERT_EQ(lib.FindOrAddTab(u"Keys"), 0);
    lib.Save(dir.File(u"lib.json"));

    CElement source(TestKinds(), nullptr, nullptr, nullptr);
    source.m_strName = u"Button 1";
    source.m_nKind = 3;
    source.m_rect = {100, 100, 164, 132};
    zvtest::ScriptedPrompts prompts;
    // The handler is registered first because AddObject opens the name prompt itself and returns
    // after the prompt has been answered. The prompt starts with the source's own name, and the
    // typed name is the one that the element and its preview file take.
    prompts.DriveDialog(IDD_PARAM1, [](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Button Element Name");
        EXPECT_EQ(d.GetItemText(IDC_PARAM_EDIT1), u"Button 1");
        EXPECT_TRUE(d.TypeItemText(IDC_PARAM_EDIT1, u"Power"));
        EXPECT_TRUE(d.ClickItem(IDOK));
    });
    lib.AddObject(&source, 0, 0);
    ASSERT_EQ(lib.GetElementName(0, 0), u"Power");
    EXPECT_EQ(lib.m_slots[0].m_arrPreviews[0], u"_Power.bmp");

    // An image file is sized by its picture.
    const CString picture = WritePicture(dir, u"knob.png", 24, 12, Qt::red);
    lib.AddImageFile(picture, 0, 5);
    ASSERT_EQ(lib.GetObjectCount(0), 2);
    // The element is named after the full path without its last four characters, ".png", so the
    // lookup cuts the path in the same way. Its rectangle starts at 0, 0 and takes the picture's
    // 24x12 size.
    EXPECT_EQ(lib.FindElement(u"Keys", picture.Left(picture.GetLength() - 4))->GetRect(), (CGuiRect{0, 0, 24, 12}));
    EXPECT_EQ(lib.m_bModified, 0);

    // Renaming marks the library as modified, which gives the prompts below something to ask
    // about.
    lib.RenameElement(u"Mute", 0, 0);
    prompts.DriveDialog(IDD_IS_SAVE, [](platform::ModalDialog& d) {
        EXPECT_EQ(d.GetDialogCaption(), u"Library was not Saved!");
        // Answering No leaves the modified flag set, so the second AskToSave asks again. OK then
        // clears the flag.
        EXPECT_TRUE(d.ClickItem(IDC_PROMPT_NO));
    });
    lib.AskToSave();
    EXPECT_EQ(lib.m_bModified, 1);
    prompts.DriveDialog(IDD_IS_SAVE, [](platform::ModalDialog& d) { EXPECT_TRUE(d.ClickItem(IDOK)); });
    lib.AskToSave();
    EXPECT_EQ(lib.m_bModified, 0);
}
