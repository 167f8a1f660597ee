// The GUI-element library: its file (save, load, damaged files, import,
// export), previews and the editing operations.
#include <gtest/gtest.h>

#include <deque>
#include <optional>

#include "common/devicemodels.h"
#include "device/csdevice.h"
#include "gui/library.h"
#include "gui/element.h"
#include "gui/imageelement.h"
#include "gui/page.h"
#include "gui/textelement.h"
#include "platform/files.h"
#include "tests/support/scriptedprompts.h"
#include "tests/support/tempfolder.h"
#include "tests/support/testkinds.h"

namespace {

// Paints each preview in a colour made from the object's name, so that a test
// can tell which image sits where; answers the name prompt from a script.
class FakeLibraryWnd : public CLibraryWnd {
public:
    // "Up" gives RGB('U', 2, 7). Names with the same first letter and length share a colour, so
    // "B1" and "B2" cannot be told apart by it. The fixed 7 keeps a mark from ever being 0, which
    // TabImageMarks uses for an image without pixels. An empty name is handled apart so that no
    // character is read from it.
    static COLORREF MarkOf(const CString& name) { return RGB(name.IsEmpty() ? 0 : name[0], name.GetLength(), 7); }

    // Records the job and marks only the first pixel. The others keep the background the library
    // filled in, which the preview test reads from the last pixel. The bitmap must already have
    // its pixels when this is called.
    bool DrawPreview(const CLibraryPreviewJob& job, CLibraryBitmap& bitmap) override
    {
        jobs.push_back(job);
        const CString name = job.page ? job.page->m_strName : job.element->m_strName;
        bitmap.pixels[0] = MarkOf(name);
        return true;
    }
    // Takes one scripted answer per prompt: a text confirms, nullopt cancels. The caption and the
    // suggested name are kept for the test to check. A prompt with no answer left fails the test
    // and counts as a cancel.
    bool AskName(const CString& caption, CString& name) override
    {
        captions.push_back(caption);
        initialNames.push_back(name);
        EXPECT_FALSE(names.empty()) << "unexpected name prompt";
        if (names.empty())
            return false;
        std::optional<CString> answer = names.front();
        names.pop_front();
        if (!answer)
            return false;
        name = *answer;
        return true;
    }
    int AskToSave() override { return saveAnswer; }
    // No picture file is needed: a path containing "broken" fails and leaves the sizes untouched,
    // any other path is 40 x 20.
    bool LoadPictureSize(const CString& path, int& width, int& height) override
    {
        if (path.Find(u"broken") >= 0)
            return false;
        width = 40;
        height = 20;
        return true;
    }

    std::vector<CLibraryPreviewJob> jobs;
    std::deque<std::optional<CString>> names;
    std::vector<CString> captions;
    std::vector<CString> initialNames;
    int saveAnswer = IDNO;
};

// Reads the file with jsoncpp directly, so what a save wrote is checked without going through
// CLibrary's own reader.
Json::Value ParseFile(const CString& path)
{
    std::string text;
    EXPECT_TRUE(platform::ReadWholeFile(path, text));
    Json::Value root;
    Json::CharReaderBuilder builder;
    std::unique_ptr<Json::CharReader> reader(builder.newCharReader());
    std::string errors;
    EXPECT_TRUE(reader->parse(text.data(), text.data() + text.size(), &root, &errors)) << errors;
    return root;
}

void WriteText(const CString& path, const std::string& text)
{
    // ASSERT macros only work in a function returning void. A failure leaves this function alone,
    // and the calling test goes on.
    ASSERT_TRUE(platform::WriteWholeFile(path, text));
}

std::string ElementJson(const std::string& name, const std::string& type, int w = 30, int h = 10)
{
    // The name and type go in unescaped, so they must not hold quotes or backslashes. The position
    // 5, 6 is deliberately not the origin, so that moving an element there can be seen. "keep" is
    // a body key that no kind knows.
    return "{\"name\":\"" + name + "\",\"type\":\"" + type + "\",\"x\":5,\"y\":6,\"width\":" + std::to_string(w) +
           ",\"height\":" + std::to_string(h) + ",\"body\":{\"keep\":\"me\"}}";
}

// An element library with tabs of the given element names (kind "button").
std::string ElementLibraryText(const std::vector<std::vector<std::string>>& tabs, const std::string& size = "64x64")
{
    // Tabs are named by position: {{"A"}, {"X"}} gives T0 holding A and T1 holding X.
    std::string text = "{\"name\":\"lib\",\"type\":\"element\",\"subtype\":\"button\",\"size\":\"" + size + "\",\"tabs\":[";
    for (size_t t = 0; t < tabs.size(); ++t) {
        text += (t ? "," : "") + std::string("{\"name\":\"T") + std::to_string(t) + "\",\"objects\":[";
        for (size_t i = 0; i < tabs[t].size(); ++i)
            text += (i ? "," : "") + ElementJson(tabs[t][i], "button");
        text += "]}";
    }
    return text + "]}";
}

// An element library of `count` empty tabs.
std::string EmptyTabsText(int count)
{
    // The tabs have no "objects" at all, which a load has to accept as an empty tab.
    std::string text = "{\"type\":\"element\",\"tabs\":[";
    for (int i = 0; i < count; ++i)
        text += (i ? "," : "") + std::string("{\"name\":\"t") + std::to_string(i) + "\"}";
    return text + "]}";
}

std::vector<CString> TabObjectNames(const CLibrary& lib, int tab)
{
    std::vector<CString> names;
    for (int i = 0; i < lib.GetObjectCount(tab); ++i)
        names.push_back(lib.GetObjectName(tab, i));
    return names;
}

std::vector<COLORREF> TabImageMarks(const CLibrary& lib, int tab)
{
    // One entry per image in list order, so comparing it with the names shows whether images and
    // objects still line up. The tab must be a valid slot index.
    std::vector<COLORREF> marks;
    for (const auto& image : lib.m_slots[tab].m_imageList.m_images)
        marks.push_back(image.pixels.empty() ? 0 : image.pixels[0]);
    return marks;
}

class LibraryTest : public ::testing::Test {
protected:
    // The window is set before the load because the load itself draws the previews. The returned
    // path is the library's own file, which later saves write to.
    CString LoadElements(const std::vector<std::vector<std::string>>& tabs)
    {
        const CString path = dir.File(u"elements.json");
        WriteText(path, ElementLibraryText(tabs));
        lib.SetPreviewWindow(&wnd);
        EXPECT_TRUE(lib.Load(path));
        return path;
    }

    // Members are destroyed in reverse order, so the library goes first, while the window it
    // points to and the folder of its file still exist.
    zvtest::TempFolder dir;
    FakeLibraryWnd wnd;
    CLibrary lib;
};

}  // namespace

TEST_F(LibraryTest, FreshLibrarySavesItsDefaultsAndAnEmptyPathWritesNothing)
{
    // Set by hand so that the next check can tell a save that did nothing from one that ran, which
    // would clear it.
    lib.m_bModified = 1;
    lib.Save(CString());
    EXPECT_EQ(lib.m_bModified, 1);

    const CString path = dir.File(u"fresh.json");
    lib.Save(path);
    EXPECT_EQ(lib.m_bModified, 0);
    // Saving under a path also makes it the library's own file.
    EXPECT_EQ(lib.m_strFile, path);
    const Json::Value root = ParseFile(path);
    EXPECT_EQ(root["name"].asString(), "");
    EXPECT_EQ(root["type"].asString(), "none");
    EXPECT_EQ(root["subtype"].asString(), "none");
    EXPECT_EQ(root["size"].asString(), "64x64");
    EXPECT_TRUE(root["protect"].isInt());
    EXPECT_EQ(root["protect"].asInt(), 0);
    EXPECT_TRUE(root["tabs"].isArray());
    EXPECT_EQ(root["tabs"].size(), 0u);
}

TEST_F(LibraryTest, ElementLibraryLoadsRendersPreviewsAndSavesTheirNames)
{
    const CString path = dir.File(u"elements.json");
    // Three kinds of entry: a complete image element, one of type "none", and one without a name.
    // The second tab has no list of objects.
    WriteText(path, "{\"name\":\"Bl\xc3\xa5 lib\",\"type\":\"element\",\"subtype\":\"button\",\"size\":\"64x64\",\"tabs\":["
                    "{\"name\":\"Keys\",\"objects\":[" + ElementJson("Up", "image", 32, 16) + "," +
                        ElementJson("Plain", "none") + "," + "{\"no\":\"name\"}" + "]},"
                    "{\"name\":\"Empty\"}]}");
    lib.SetPreviewWindow(&wnd);
    ASSERT_TRUE(lib.Load(path));

    EXPECT_EQ(lib.m_strName, CString::FromUtf8("Bl\xc3\xa5 lib"));
    EXPECT_EQ(lib.m_nType, 15);
    EXPECT_EQ(lib.m_nSubType, 3);
    ASSERT_EQ(lib.GetTabCount(), 2);
    EXPECT_EQ(lib.GetTabName(0), u"Keys");
    EXPECT_EQ(lib.GetTabName(1), u"Empty");
    EXPECT_EQ(lib.GetTabName(2), u"");
    // The entry without a name is skipped; "none" takes the library's subtype.
    EXPECT_EQ(TabObjectNames(lib, 0), (std::vector<CString>{u"Up", u"Plain"}));
    auto* plain = lib.FindElement(u"Keys", u"Plain");
    ASSERT_NE(plain, nullptr);
    EXPECT_EQ(plain->m_nKind, 3);
    EXPECT_EQ(plain->m_nLibrary, 1);
    // Elements are looked up by tab and name together, so a name in another tab is no match.
    EXPECT_EQ(lib.FindElement(u"Empty", u"Plain"), nullptr);

    // Previews: 64 x 64, scaled by the longer side, one image per object.
    ASSERT_EQ(wnd.jobs.size(), 2u);
    EXPECT_EQ(wnd.jobs[0].width, 64);
    // The longer side of the 32 x 16 element decides: 64 / 32 = 2.0.
    EXPECT_DOUBLE_EQ(wnd.jobs[0].scale, 2.0);
    EXPECT_EQ(wnd.jobs[0].sourceLeft, 5);
    EXPECT_EQ(TabImageMarks(lib, 0), (std::vector<COLORREF>{FakeLibraryWnd::MarkOf(u"Up"), FakeLibraryWnd::MarkOf(u"Plain")}));
    EXPECT_EQ(lib.m_slots[0].m_imageList.m_cx, 64);

    // Saved at once with the preview names; the elements keep what they were read with.
    const Json::Value root = ParseFile(path);
    const Json::Value& objects = root["tabs"][0]["objects"];
    ASSERT_EQ(objects.size(), 2u);
    EXPECT_EQ(objects[0]["preview"].asString(), "_Up.bmp");
    EXPECT_EQ(objects[1]["type"].asString(), "button");
    // The element writes the keys its kind knows: an unknown body key is not kept.
    EXPECT_FALSE(objects[1]["body"].isMember("keep"));
    EXPECT_EQ(objects[1]["width"].asInt(), 30);
    EXPECT_EQ(root["name"].asString(), "Bl\xc3\xa5 lib");
    EXPECT_EQ(lib.m_bModified, 0);

    // And it reads back the same.
    CLibrary again;
    ASSERT_TRUE(again.Load(path));
    EXPECT_EQ(TabObjectNames(again, 0), TabObjectNames(lib, 0));
    // A load without a preview window still succeeds, but the preview name stays empty.
    EXPECT_EQ(again.m_slots[0].m_arrPreviews[0], u"");  // no window: nothing rendered
}

TEST_F(LibraryTest, HeaderWordsAndPreviewSizes)
{
    struct Case {
        const char* type;
        const char* size;
        int expectType;
        int expectSize;
        int expectCell;
    } cases[] = {
        {"none", "original", 14, 0, 32},   // "none" leaves the type
        {"Element", "zoom", 14, 1, 32},    // no case-insensitive match
        {"element", "16x16", 15, 2, 16},
        {"device", "48x48", 3, 4, 48},
        {"page", "huge", 14, 5, 64},       // an unknown size leaves the default
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.type + std::string("/") + c.size);
        CLibrary one;
        // The type starts at a known value, so a word that is not recognised can be seen to leave
        // it as it was.
        one.m_nType = 14;
        const CString path = dir.File(u"h.json");
        WriteText(path, std::string("{\"type\":\"") + c.type + "\",\"size\":\"" + c.size + "\",\"tabs\":[{\"name\":\"a\"}]}");
        ASSERT_TRUE(one.Load(path));
        EXPECT_EQ(one.m_nType, c.expectType);
        EXPECT_EQ(one.m_nPreviewSize, c.expectSize);
        EXPECT_EQ(one.GetPreviewPixelSize(), c.expectCell);
        // Checked on a tab without objects and without a preview window: the image list gets its
        // cell size from the file's header all the same.
        EXPECT_EQ(one.m_slots[0].m_imageList.m_cx, c.expectCell);
    }
}

TEST_F(LibraryTest, DamagedOrMissingFileLeavesTheLibraryUnchangedWithAMessage)
{
    // A library with known content is loaded first, so each failed load has something it could
    // damage.
    const CString good = LoadElements({{"A", "B"}});
    struct Case {
        const char* what;
        std::string text;
    } cases[] = {
        {"not JSON", "{\"name\": \"x\", \"tabs\": [ {"},
        {"empty file", ""},
        {"root is a list", "[1, 2]"},
        {"tabs not a list", "{\"tabs\": {\"name\": \"a\"}}"},
        {"a tab not an object", "{\"tabs\": [3]}"},
        {"objects not a list", "{\"tabs\": [{\"name\": \"a\", \"objects\": 5}]}"},
        {"32 tabs", EmptyTabsText(32)},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        const CString bad = dir.File(u"bad.json");
        WriteText(bad, c.text);
        // New prompts for each case, so the count of one message applies to that file alone.
        zvtest::ScriptedPrompts prompts;
        prompts.Answer(IDOK);
        EXPECT_FALSE(lib.Load(bad));
        ASSERT_EQ(prompts.Prompts().size(), 1u);
        EXPECT_GE(prompts.Prompts()[0].text.Find(bad), 0);
        EXPECT_GE(prompts.Prompts()[0].text.Find(u"damaged"), 0);
        // The path, the name and the elements must all be the old ones, so a load may not change
        // the library until the entire file has been accepted.
        EXPECT_EQ(lib.m_strFile, good);
        EXPECT_EQ(lib.m_strName, u"lib");
        EXPECT_EQ(TabObjectNames(lib, 0), (std::vector<CString>{u"A", u"B"}));
    }
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    EXPECT_FALSE(lib.Load(dir.File(u"missing.json")));
    EXPECT_GE(prompts.Prompts()[0].text.Find(u"could not be read"), 0);
    EXPECT_EQ(lib.GetTabCount(), 1);
    // The only scripted answer was used up by the missing file, and no further message is expected
    // here.
    EXPECT_FALSE(lib.Load(CString()));  // an empty path says nothing

    // 31 tabs are the most a file may hold.
    WriteText(good, EmptyTabsText(31));
    // One fewer than the 32 tabs that FindOrAddTab allows: a file with 31 loads, while one with 32
    // is refused as damaged in the list above.
    EXPECT_TRUE(lib.Load(good));
    EXPECT_EQ(lib.GetTabCount(), 31);
}

TEST_F(LibraryTest, DeviceLibraryHoldsDefaultDevicesAndListsThemByTypeCode)
{
    const CString path = dir.File(u"devices.json");
    // Neither entry has a name or any device data, yet each must yield a device. The rule that
    // skips nameless entries holds for elements and pages, not here.
    WriteText(path, "{\"type\":\"device\",\"tabs\":[{\"name\":\"D\",\"objects\":[{\"whatever\":1},{}]}]}");
    lib.SetPreviewWindow(&wnd);
    ASSERT_TRUE(lib.Load(path));
    ASSERT_EQ(lib.GetObjectCount(0), 2);
    EXPECT_TRUE(wnd.jobs.empty());
    // The slot keeps objects under a common base type, and the cast is right only because this
    // library's type is "device".
    static_cast<CSDevice*>(lib.m_slots[0].m_arrObjects[1])->DeviceType = DEVTYPE_CAMERA;

    struct Item {
        CString text;
        int image;
        void* data;
    };
    // Stands in for the list control and records what the library passes: the cell size, then one
    // item per object.
    struct Recorder : CLibraryListTarget {
        void SetImageList(const CLibraryImageList& images) override { cells = images.m_cx; }
        void AppendItem(const CString& text, int image, void* data) override { items.push_back({text, image, data}); }
        int cells = 0;
        std::vector<Item> items;
    } list;
    EXPECT_FALSE(lib.FillListCtrl(list, 1));
    ASSERT_TRUE(lib.FillListCtrl(list, 0));
    ASSERT_EQ(list.items.size(), 2u);
    EXPECT_EQ(list.cells, 64);
    // A device made from an empty entry has type code 0, so it shows the icon of the first table
    // row. The second shows the icon of the code set above.
    EXPECT_EQ(list.items[0].image, DeviceModelTable[0].icon);
    EXPECT_EQ(list.items[1].image, DeviceModelTable[DEVTYPE_CAMERA].icon);
    // The item data is the object's own pointer, not a copy, so it is valid only as long as the
    // library holds that object.
    EXPECT_EQ(list.items[1].data, lib.m_slots[0].m_arrObjects[1]);

    lib.Save(CString());
    const Json::Value objects = ParseFile(path)["tabs"][0]["objects"];
    ASSERT_EQ(objects.size(), 2u);
    // The key "whatever" is gone: what an entry held is not carried over into the saved file.
    EXPECT_EQ(objects[0].getMemberNames(), std::vector<std::string>{"preview"});
}

TEST_F(LibraryTest, TheThirtyThirdTabIsRefusedWithAMessage)
{
    for (int i = 0; i < 32; ++i)
        ASSERT_EQ(lib.FindOrAddTab(CString::Formatted(u"t%d", i)), i);
    // A name that exists gives its index even when the library is full, and shows no message.
    EXPECT_EQ(lib.FindOrAddTab(u"t5"), 5);
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    EXPECT_EQ(lib.FindOrAddTab(u"one more"), -1);
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_GE(prompts.Prompts()[0].text.Find(u"32 tabs"), 0);
    EXPECT_EQ(lib.GetTabCount(), 32);

    // An import that would need a 33rd tab merges nothing.
    lib.m_strFile = dir.File(u"full.json");
    const std::string text = "{\"tabs\":[{\"name\":\"t1\"},{\"name\":\"new\"}]}";
    prompts.Answer(IDOK);
    EXPECT_FALSE(lib.ImportText(text.data(), text.size()));
    // The count runs on from the message above, so 2 means exactly one more.
    EXPECT_EQ(prompts.Prompts().size(), 2u);
    EXPECT_EQ(lib.GetTabCount(), 32);
    // "t1" exists and would have fitted, but the import is refused as a whole and no save is
    // started.
    EXPECT_FALSE(platform::FileExists(lib.m_strFile));
}

TEST_F(LibraryTest, ImportMergesNewElementsIntoTabsAndSaves)
{
    // A size of 0 is answered before the library's file is looked at. The same library refuses the
    // next call, which has two bytes of text.
    EXPECT_TRUE(lib.ImportText("x", 0));  // nothing to merge, even without a file
    EXPECT_FALSE(lib.ImportText("{}", 2));  // no file to save to

    const CString path = LoadElements({{"A"}});
    // "A" is already in T0 and is skipped, "B" joins it, and "C" needs a new tab.
    const std::string text = "{\"tabs\":[{\"name\":\"T0\",\"objects\":[" + ElementJson("A", "text") + "," +
                             ElementJson("B", "none") + "]},{\"name\":\"New\",\"objects\":[" + ElementJson("C", "slider") + "]}]}";
    // Cutting three characters leaves every element complete but the last tab, the list and the
    // root unclosed. Not even the readable elements may be merged.
    const std::string damaged = text.substr(0, text.size() - 3);
    EXPECT_FALSE(lib.ImportText(damaged.data(), damaged.size()));
    EXPECT_EQ(lib.GetTabCount(), 1);

    ASSERT_TRUE(lib.ImportText(text.data(), text.size()));
    EXPECT_EQ(TabObjectNames(lib, 0), (std::vector<CString>{u"A", u"B"}));  // "A" was there already
    EXPECT_EQ(lib.FindElement(u"T0", u"B")->m_nKind, 0);                    // no kind from the subtype
    EXPECT_EQ(TabObjectNames(lib, 1), std::vector<CString>{u"C"});
    EXPECT_EQ(TabImageMarks(lib, 1), std::vector<COLORREF>{FakeLibraryWnd::MarkOf(u"C")});
    // No save is called here: the import writes the merged library to its file itself.
    const Json::Value root = ParseFile(path);
    EXPECT_EQ(root["tabs"].size(), 2u);
    EXPECT_EQ(root["tabs"][1]["objects"][0]["preview"].asString(), "_C.bmp");
}

TEST_F(LibraryTest, ExportWritesTheSavedFileAsANamedChunk)
{
    struct ChunkFile : CLibraryChunkFile {
        bool WriteNamedChunk(const CString& name, const std::string& data) override
        {
            chunks.emplace_back(name, data);
            return true;
        }
        void Close() override { closed = true; }
        std::vector<std::pair<CString, std::string>> chunks;
        bool closed = false;
    } file;
    // Without a file of its own the library has nothing to export.
    EXPECT_FALSE(lib.Export(file, u"LIB"));

    const CString path = LoadElements({{"A"}});
    // The rename changes only memory. The export must save first, or the chunk would still hold
    // "A".
    lib.RenameElement(u"Z", 0, 0);
    ASSERT_TRUE(lib.Export(file, u"LIB"));
    ASSERT_EQ(file.chunks.size(), 1u);
    EXPECT_EQ(file.chunks[0].first, u"LIB");
    std::string saved;
    ASSERT_TRUE(platform::ReadWholeFile(path, saved));
    EXPECT_EQ(file.chunks[0].second, saved);
    EXPECT_NE(saved.find("\"Z\""), std::string::npos);
    // After a successful export the chunk file stays open, so closing it is left to the caller.
    // The failing export below closes it.
    EXPECT_FALSE(file.closed);

    // A file that cannot be written or read back: the export fails with its message.
    lib.m_strFile = dir.File(u"no/such/folder/lib.json");
    // With unsaved changes the export has to save first, and the folder does not exist, so that
    // save must fail.
    lib.m_bModified = 1;
    zvtest::ScriptedPrompts prompts;
    // Two answers are needed: one for the save's own message and one for the export's.
    prompts.Answer(IDOK).Answer(IDOK);
    EXPECT_FALSE(lib.Export(file, u"LIB"));
    ASSERT_EQ(prompts.Prompts().size(), 2u);
    EXPECT_EQ(prompts.Prompts()[1].text, u"Library export failed!");
    EXPECT_TRUE(file.closed);
    EXPECT_EQ(lib.m_bModified, 1);  // the failed save left the changes unsaved
}

TEST_F(LibraryTest, AskToSaveSavesOnlyOnYes)
{
    const CString path = LoadElements({{"A"}});
    lib.RenameElement(u"Renamed", 0, 0);
    // Answering no must leave the flag set, so the changes can still be saved by the second
    // question.
    wnd.saveAnswer = IDNO;
    lib.AskToSave();
    EXPECT_EQ(lib.m_bModified, 1);
    wnd.saveAnswer = IDYES;
    lib.AskToSave();
    EXPECT_EQ(lib.m_bModified, 0);
    EXPECT_NE(ParseFile(path)["tabs"][0]["objects"][0]["name"].asString().find("Renamed"), std::string::npos);
}

TEST_F(LibraryTest, RenderPreviewNeedsAWindowAndASizedObject)
{
    lib.m_nType = 15;
    CElement element(TestKinds(), nullptr, nullptr, nullptr);
    element.m_strName = u"T";
    element.m_rect = {0, 0, 100, 50};
    CLibraryBitmap bitmap;
    // The last argument is the preview size as stored from the header: 5 is 64 pixels, 3 is 32 and
    // 1 is the object's own size.
    EXPECT_FALSE(lib.RenderPreview(&element, &bitmap, 5));  // no preview window
    lib.SetPreviewWindow(&wnd);
    EXPECT_FALSE(lib.RenderPreview(nullptr, &bitmap, 5));
    EXPECT_FALSE(lib.RenderPreview(&element, nullptr, 5));

    ASSERT_TRUE(lib.RenderPreview(&element, &bitmap, 3));
    EXPECT_EQ(bitmap.width, 32);
    EXPECT_EQ(bitmap.height, 32);
    // The longer side is 100, so 32 / 100 = 0.32 and the whole element fits into the square.
    EXPECT_DOUBLE_EQ(wnd.jobs.back().scale, 0.32);
    EXPECT_EQ(wnd.jobs.back().background, RGB(255, 255, 255));

    ASSERT_TRUE(lib.RenderPreview(&element, &bitmap, 1));  // "zoom": the object's own size
    EXPECT_EQ(bitmap.width, 100);
    EXPECT_EQ(bitmap.height, 50);
    EXPECT_DOUBLE_EQ(wnd.jobs.back().scale, 1.0);

    element.m_nKind = GUI_KIND_TEXT;
    element.CreateBody();
    // The background follows the text colour so that the text stays readable: components of 0.9
    // get the dark grey 64, and 0.5 gets the light grey 192.
    element.m_pTextBody->m_fRed = element.m_pTextBody->m_fGreen = element.m_pTextBody->m_fBlue = 0.9;
    ASSERT_TRUE(lib.RenderPreview(&element, &bitmap, 5));
    EXPECT_EQ(wnd.jobs.back().background, RGB(64, 64, 64));
    // The fake window paints only the first pixel, so the last one shows that the library filled
    // the bitmap with the background itself.
    EXPECT_EQ(bitmap.pixels.back(), RGB(64, 64, 64));
    element.m_pTextBody->m_fRed = element.m_pTextBody->m_fGreen = element.m_pTextBody->m_fBlue = 0.5;
    ASSERT_TRUE(lib.RenderPreview(&element, &bitmap, 5));
    EXPECT_EQ(wnd.jobs.back().background, RGB(192, 192, 192));

    // Left and right are both 10, so the width is zero. Such an object is refused, as no scale can
    // be worked out if a side has no length.
    element.m_rect = {10, 10, 10, 40};
    EXPECT_FALSE(lib.RenderPreview(&element, &bitmap, 5));
}

TEST_F(LibraryTest, RemoveTabMovesTheFollowingTabsDown)
{
    LoadElements({{"A"}, {"B1", "B2"}, {"C"}});
    lib.m_bModified = 0;
    // The three tabs have the indexes 0 to 2, so this call must change nothing, not even the
    // modified flag.
    lib.RemoveTab(3);
    EXPECT_EQ(lib.m_bModified, 0);
    lib.RemoveTab(0);
    ASSERT_EQ(lib.GetTabCount(), 2);
    EXPECT_EQ(lib.GetTabName(0), u"T1");
    EXPECT_EQ(lib.GetTabName(1), u"T2");
    EXPECT_EQ(TabObjectNames(lib, 0), (std::vector<CString>{u"B1", u"B2"}));
    // Names, previews and images are held in separate lists, and all of them have to move down
    // with the tab.
    EXPECT_EQ(lib.m_slots[0].m_arrPreviews, (std::vector<CString>{u"_B1.bmp", u"_B2.bmp"}));
    EXPECT_EQ(TabImageMarks(lib, 0), (std::vector<COLORREF>{FakeLibraryWnd::MarkOf(u"B1"), FakeLibraryWnd::MarkOf(u"B2")}));
    EXPECT_EQ(TabImageMarks(lib, 1), std::vector<COLORREF>{FakeLibraryWnd::MarkOf(u"C")});
    // The slot that became free at the end must give up its image list and objects, or a tab added
    // later would start with leftovers.
    EXPECT_EQ(lib.m_slots[2].m_bImageList, 0);
    EXPECT_EQ(lib.GetObjectCount(2), 0);
    EXPECT_EQ(lib.m_bModified, 1);
}

TEST_F(LibraryTest, AddObjectCopiesTheElementUnderTheEnteredName)
{
    LoadElements({{"A", "B", "C"}});
    lib.m_bModified = 0;
    CElement source(TestKinds(), nullptr, nullptr, nullptr);
    Json::Value json;
    Json::Reader().parse(ElementJson("Src", "image"), json);
    ASSERT_TRUE(source.ReadJson(json, 0, 0));
    // Gives the source a picture, whose file name then serves as the suggested name.
    MakeLibraryImage(source, u"arrow.png");

    // Cancelled, then a duplicate name: nothing changes.
    wnd.names = {std::nullopt, CString(u"B")};
    lib.AddObject(&source, 0, 0);
    EXPECT_EQ(lib.m_bModified, 0);
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    lib.AddObject(&source, 0, 0);
    ASSERT_EQ(prompts.Prompts().size(), 1u);
    EXPECT_EQ(prompts.Prompts()[0].text, u"Element already exist in Library!");
    EXPECT_EQ(TabObjectNames(lib, 0), (std::vector<CString>{u"A", u"B", u"C"}));
    EXPECT_EQ(wnd.captions[0], u"Image Element Name");
    // The suggestion is "arrow", the picture's name without its extension, and not the element's
    // own name "Src".
    EXPECT_EQ(wnd.initialNames[0], u"arrow");

    // At position 0 of three: first, with its preview name and image.
    wnd.names = {CString(u"New")};
    lib.AddObject(&source, 0, 0);
    EXPECT_EQ(TabObjectNames(lib, 0), (std::vector<CString>{u"New", u"A", u"B", u"C"}));
    EXPECT_EQ(lib.m_slots[0].m_arrPreviews[0], u"_New.bmp");
    EXPECT_EQ(TabImageMarks(lib, 0)[0], FakeLibraryWnd::MarkOf(u"New"));
    EXPECT_EQ(lib.m_bModified, 1);
    CElement* copy = lib.FindElement(u"T0", u"New");
    // The library holds its own copy. The source stays with the caller, who may change or destroy
    // it.
    ASSERT_NE(copy, &source);
    EXPECT_EQ(copy->m_nLibrary, 1);
    // The source lies at 5, 6 with a size of 30 x 10. The copy keeps the size, and its saved
    // rectangle is moved along.
    EXPECT_EQ(copy->GetRect(), (CGuiRect{0, 0, 30, 10}));  // moved to the origin
    EXPECT_EQ(copy->m_rectSaved, (CGuiRect{0, 0, 30, 10}));
    EXPECT_EQ(copy->m_pImageBody->m_strValue, u"arrow.png");
    EXPECT_EQ(source.m_strName, u"Src");

    // A position past the end appends.
    wnd.names = {CString(u"Last")};
    // The tab has four elements, so position 9 is past the end and the new one gets index 4.
    lib.AddObject(&source, 0, 9);
    EXPECT_EQ(lib.GetObjectName(0, 4), u"Last");
}

TEST_F(LibraryTest, AddImageFileMakesAnImageElementAndSaves)
{
    // The element is named after a picture path without its extension, folder included, because
    // that is the name AddImageFile gives.
    const CString path = LoadElements({{"pics/a"}});
    zvtest::ScriptedPrompts prompts;
    prompts.Answer(IDOK);
    lib.AddImageFile(u"pics/a.png", 0, 0);  // "pics/a" is there already
    EXPECT_EQ(prompts.Prompts().size(), 1u);
    lib.AddImageFile(u"pics/broken.png", 0, 0);  // does not load: nothing, no message
    EXPECT_EQ(lib.GetObjectCount(0), 1);

    // Set so that the check further down proves a save took place. AddObject leaves the library
    // modified; this call does not.
    lib.m_bModified = 1;
    lib.AddImageFile(u"pics/b.png", 0, 0);
    ASSERT_EQ(TabObjectNames(lib, 0), (std::vector<CString>{u"pics/b", u"pics/a"}));
    CElement* added = lib.FindElement(u"T0", u"pics/b");
    EXPECT_EQ(added->m_nKind, 1);
    // The size comes from the picture, 40 x 20 as the fake window reports it, and the position is
    // the origin.
    EXPECT_EQ(added->GetRect(), (CGuiRect{0, 0, 40, 20}));
    EXPECT_EQ(added->m_rectRun, added->GetRect());
    EXPECT_EQ(lib.m_bModified, 0);
    const Json::Value saved = ParseFile(path)["tabs"][0]["objects"][0];
    // The folder stays in the preview name, with the underscore in front of the whole.
    EXPECT_EQ(saved["preview"].asString(), "_pics/b.bmp");
    EXPECT_EQ(saved["body"]["value"].asString(), "pics/b.png");
    EXPECT_EQ(saved["type"].asString(), "image");
}

TEST_F(LibraryTest, MovesSwapElementsWithTheirPreviewsAndImages)
{
    LoadElements({{"A", "B", "C"}, {"X"}});
    lib.m_bModified = 0;
    // These five calls have no neighbour to swap with: the first object up, the last one down, an
    // index that does not exist, the first tab up and the last tab down. Each must leave the
    // library unmodified.
    lib.MoveObjectUp(0, 0);
    lib.MoveObjectDown(2, 0);
    lib.MoveObjectDown(5, 0);
    lib.MoveTabUp(0);
    lib.MoveTabDown(1);
    EXPECT_EQ(lib.m_bModified, 0);
    EXPECT_EQ(TabObjectNames(lib, 0), (std::vector<CString>{u"A", u"B", u"C"}));

    // Swaps with the next one: A, B, C becomes B, A, C. Moving index 2 up then gives B, C, A.
    lib.MoveObjectDown(0, 0);
    EXPECT_EQ(TabObjectNames(lib, 0), (std::vector<CString>{u"B", u"A", u"C"}));
    lib.MoveObjectUp(2, 0);
    EXPECT_EQ(TabObjectNames(lib, 0), (std::vector<CString>{u"B", u"C", u"A"}));
    // The three parallel lists are checked together, because a move that missed one of them would
    // show an element under another one's image.
    EXPECT_EQ(lib.m_slots[0].m_arrPreviews, (std::vector<CString>{u"_B.bmp", u"_C.bmp", u"_A.bmp"}));
    EXPECT_EQ(TabImageMarks(lib, 0), (std::vector<COLORREF>{FakeLibraryWnd::MarkOf(u"B"), FakeLibraryWnd::MarkOf(u"C"),
                                                            FakeLibraryWnd::MarkOf(u"A")}));
    EXPECT_EQ(lib.m_bModified, 1);

    // The whole tab changes places, name and objects together, so the order made by the moves
    // above is found again in tab 1.
    lib.MoveTabUp(1);
    EXPECT_EQ(lib.GetTabName(0), u"T1");
    EXPECT_EQ(TabObjectNames(lib, 0), std::vector<CString>{u"X"});
    EXPECT_EQ(TabObjectNames(lib, 1), (std::vector<CString>{u"B", u"C", u"A"}));
}

TEST_F(LibraryTest, RemoveAndRename)
{
    LoadElements({{"A", "B", "C"}});
    lib.RemoveObjectAt(1, 0);
    // An index past the end and a null object are ignored.
    lib.RemoveObjectAt(7, 0);
    lib.RemoveObject(nullptr, 0);
    EXPECT_EQ(TabObjectNames(lib, 0), (std::vector<CString>{u"A", u"C"}));
    EXPECT_EQ(TabImageMarks(lib, 0), (std::vector<COLORREF>{FakeLibraryWnd::MarkOf(u"A"), FakeLibraryWnd::MarkOf(u"C")}));
    lib.RemoveObject(lib.FindElement(u"T0", u"C"), 0);
    EXPECT_EQ(TabObjectNames(lib, 0), std::vector<CString>{u"A"});

    lib.m_bModified = 0;
    // Index 4 does not exist, and a rename that finds nothing must not mark the library as
    // modified.
    lib.RenameElement(u"Q", 4, 0);
    EXPECT_EQ(lib.m_bModified, 0);
    lib.RenameElement(u"Q", 0, 0);
    EXPECT_EQ(lib.GetElementName(0, 0), u"Q");
    EXPECT_EQ(lib.m_bModified, 1);

    // A page library hands a removed page back instead of deleting it.
    CLibrary pages;
    pages.m_nType = 14;
    pages.SetPreviewWindow(&wnd);
    ASSERT_EQ(pages.FindOrAddTab(u"P"), 0);
    // The test owns this page. The library stores the pointer itself and makes no copy, unlike
    // with elements.
    auto* page = new CPage(TestKinds(), nullptr, nullptr, nullptr);
    page->m_strName = u"Home";
    page->m_rect = {0, 0, 800, 480};
    // No name is scripted, so a prompt here would fail the test: a page is added under the name it
    // already has.
    pages.AddObject(page, 0, 0);
    EXPECT_EQ(pages.m_slots[0].m_arrPreviews[0], u"_Home.bmp");
    // GetElementName answers only for elements and gives an empty text for a page, while
    // GetObjectName serves both.
    EXPECT_EQ(pages.GetElementName(0, 0), u"");
    EXPECT_EQ(pages.GetObjectName(0, 0), u"Home");
    pages.RemoveObject(page, 0);
    EXPECT_EQ(pages.GetObjectCount(0), 0);
    EXPECT_EQ(page->m_strName, u"Home");  // still alive
    // Deleted only after the removal, since the library would otherwise keep a pointer to a page
    // that is gone.
    delete page;
}

TEST_F(LibraryTest, CollectImagesVisitsEveryImageOfEveryTab)
{
    LoadElements({{"A"}, {}});
    // Position 9 puts the picture behind "A", which is a button and adds nothing to the collected
    // images.
    lib.AddImageFile(u"one.png", 0, 9);
    lib.AddImageFile(u"two.png", 1, 0);
    std::vector<CString> seen;
    // The lambda captures nothing, so that it can be passed as a plain function; the list travels
    // through the void pointer. Returning false for "two.png" must come out as the result of
    // CollectImages. As that is the last image, both are still seen.
    auto collect = [](void* arg, const CString& image) {
        static_cast<std::vector<CString>*>(arg)->push_back(image);
        return image != u"two.png";
    };
    EXPECT_FALSE(lib.CollectImages(&seen, collect));
    EXPECT_EQ(seen, (std::vector<CString>{u"one.png", u"two.png"}));
}

TEST_F(LibraryTest, PageLibraryRoundTripKeepsThePagesKeys)
{
    const CString path = dir.File(u"pages.json");
    // A page with a size, one without, and one without a name, which is skipped as in an element
    // library.
    WriteText(path, "{\"type\":\"page\",\"size\":\"32x32\",\"tabs\":[{\"name\":\"P\",\"objects\":["
                    "{\"name\":\"Home\",\"x\":0,\"y\":0,\"width\":800,\"height\":480,\"anmType\":\"none\"},"
                    "{\"name\":\"NoSize\"},{\"width\":5}]}]}");
    lib.SetPreviewWindow(&wnd);
    ASSERT_TRUE(lib.Load(path));
    EXPECT_EQ(TabObjectNames(lib, 0), (std::vector<CString>{u"Home", u"NoSize"}));
    // The page without a size keeps a page's own default size and gets its preview.
    EXPECT_EQ(lib.m_slots[0].m_arrPreviews, (std::vector<CString>{u"_Home.bmp", u"_NoSize.bmp"}));
    EXPECT_EQ(TabImageMarks(lib, 0),
              (std::vector<COLORREF>{FakeLibraryWnd::MarkOf(u"Home"), FakeLibraryWnd::MarkOf(u"NoSize")}));
    ASSERT_EQ(wnd.jobs.size(), 2u);
    // The longer side is 800 and the cell 32, so 32 / 800 = 0.04.
    EXPECT_DOUBLE_EQ(wnd.jobs[0].scale, 0.04);
    const Json::Value saved = ParseFile(path)["tabs"][0]["objects"];
    ASSERT_EQ(saved.size(), 2u);
    // Keys that belong to pages must survive the load and the save that follows it.
    EXPECT_EQ(saved[0]["anmType"].asString(), "none");
    EXPECT_EQ(saved[0]["height"].asInt(), 480);
    EXPECT_EQ(saved[0]["preview"].asString(), "_Home.bmp");
}
