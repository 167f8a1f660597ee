// The pictures kept under the user's cache folder: a start with a filled
// cache shows the theme's pictures without drawing them, a missing or damaged
// copy is drawn again, and a theme in a new state gets a folder of its own.
#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QIcon>
#include <QFileInfo>
#include <QImage>
#include <QPixmapCache>

#include <filesystem>
#include <fstream>

#include "platform/qt/shellicons.h"
#include "platform/qt/iconcache.h"
#include "platform/files.h"
#include "platform/folders.h"
#include "platform/qt/qtconvert.h"
#include "tests/support/tempfolder.h"

using ShellIcons::CachedIcon;
using ShellIcons::PictureCache;

namespace {

QImage Picture(const QIcon& icon, int size, QIcon::Mode mode = QIcon::Normal)
{
    return icon.pixmap(QSize(size, size), 1.0, mode).toImage().convertToFormat(QImage::Format_ARGB32);
}

class PictureCacheTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ShellIcons::InstallIconTheme();
        m_before = platform::CacheFolder();
        platform::SetCacheFolderForTest(m_folder.Path() + u"cache/");
        // Problems of earlier tests that no reporter took are not this test's.
        ShellIcons::SetProblemReporter([](const QString&) {});
        ShellIcons::SetProblemReporter(nullptr);
    }
    void TearDown() override { platform::SetCacheFolderForTest(m_before); }

    std::shared_ptr<PictureCache> Breeze() const { return PictureCache::ForTheme(QStringLiteral("breeze")); }
    // The same folder as a later start opens it: nothing of this process's
    // reading is kept (neither the answers read nor the pictures in memory).
    static std::shared_ptr<PictureCache> Reopened(const std::shared_ptr<PictureCache>& cache)
    {
        QPixmapCache::clear();
        const QFileInfo folder(cache->Folder());
        const QString name = folder.fileName();
        const qsizetype dash = name.lastIndexOf(QLatin1Char('-'));
        return std::make_shared<PictureCache>(folder.path(), name.left(dash), name.mid(dash + 1));
    }
    // The theme's own picture of `name`, counting the times it is drawn from the theme.
    QIcon Cached(const std::shared_ptr<PictureCache>& cache, const QString& name)
    {
        return CachedIcon(cache, name, name, [this, name] {
            ++m_drawn;
            return QIcon::fromTheme(name);
        });
    }

    zvtest::TempFolder m_folder;
    CString m_before;
    int m_drawn = 0;
};

TEST_F(PictureCacheTest, AFilledCacheShowsTheThemesPicturesWithoutDrawingThem)
{
    const QString name = QStringLiteral("document-save");
    const QIcon theme = QIcon::fromTheme(name);
    const std::shared_ptr<PictureCache> cache = Breeze();
    ASSERT_NE(cache, nullptr);
    EXPECT_TRUE(cache->Folder().startsWith(QString::fromStdString(m_folder.Utf8()) + QStringLiteral("/cache/")));

    const QIcon first = Cached(cache, name);
    EXPECT_EQ(first.name(), name);
    EXPECT_FALSE(first.isNull());
    for (int size : {16, 32})
        EXPECT_TRUE(Picture(first, size) == Picture(theme, size)) << size;
    EXPECT_EQ(m_drawn, 1);
    EXPECT_TRUE(QFile::exists(cache->PicturePath(name, QSize(32, 32))));
    EXPECT_TRUE(cache->Problem().isEmpty()) << cache->Problem().toStdString();

    // A later start: a new cache object on the same folder, a new icon.
    m_drawn = 0;
    const QIcon later = Cached(Reopened(cache), name);
    for (int size : {16, 32})
        EXPECT_TRUE(Picture(later, size) == Picture(theme, size)) << size;
    // The other looks are the style's look of the stored picture, as the theme's are.
    for (QIcon::Mode mode : {QIcon::Disabled, QIcon::Active, QIcon::Selected})
        EXPECT_TRUE(Picture(later, 32, mode) == Picture(theme, 32, mode)) << static_cast<int>(mode);
    EXPECT_EQ(m_drawn, 0) << "a stored picture was drawn again";
}

TEST_F(PictureCacheTest, AMissingOrDamagedCopyIsDrawnAgainAndStoredAnew)
{
    const QString name = QStringLiteral("edit-copy");
    const QImage expected = Picture(QIcon::fromTheme(name), 32);
    const std::shared_ptr<PictureCache> cache = Breeze();
    ASSERT_NE(cache, nullptr);
    const std::string file = cache->PicturePath(name, QSize(32, 32)).toStdString();
    Picture(Cached(cache, name), 32);
    ASSERT_TRUE(std::filesystem::exists(file));
    const auto goodSize = std::filesystem::file_size(file);

    struct Damage {
        const char* what;
        std::function<void()> apply;
    };
    auto flipByte = [&file](std::streamoff at) {
        std::fstream f(file, std::ios::in | std::ios::out | std::ios::binary);
        f.seekg(at);
        char c = 0;
        f.read(&c, 1);
        f.seekp(at);
        c = static_cast<char>(c ^ 0x5a);
        f.write(&c, 1);
    };
    const Damage cases[] = {
        {"missing", [&] { std::filesystem::remove(file); }},
        {"cut short", [&] { std::filesystem::resize_file(file, goodSize - 7); }},
        {"empty", [&] { std::filesystem::resize_file(file, 0); }},
        {"a pixel changed", [&] { flipByte(static_cast<std::streamoff>(goodSize) - 40); }},
        {"a wrong magic", [&] { flipByte(0); }},
        {"a lying width", [&] { flipByte(8); }},
        {"longer", [&] { std::ofstream(file, std::ios::app | std::ios::binary) << "tail"; }},
    };
    for (const Damage& d : cases) {
        SCOPED_TRACE(d.what);
        d.apply();
        m_drawn = 0;
        const QIcon again = Cached(Reopened(cache), name);
        EXPECT_TRUE(Picture(again, 32) == expected);
        EXPECT_EQ(m_drawn, 1);
        EXPECT_EQ(std::filesystem::file_size(file), goodSize) << "not stored anew";
        // Stored anew: the next start draws nothing.
        m_drawn = 0;
        EXPECT_TRUE(Picture(Cached(Reopened(cache), name), 32) == expected);
        EXPECT_EQ(m_drawn, 0);
    }
}

TEST_F(PictureCacheTest, AFolderThatCannotBeWrittenStillShowsThePicturesAndSaysWhy)
{
    // The cache folder's place is taken by a file.
    std::ofstream(m_folder.Utf8() + "/cache") << "not a folder";
    const std::shared_ptr<PictureCache> cache = Breeze();
    ASSERT_NE(cache, nullptr);
    const QString name = QStringLiteral("edit-paste");
    const QIcon icon = Cached(cache, name);
    EXPECT_TRUE(Picture(icon, 32) == Picture(QIcon::fromTheme(name), 32));
    EXPECT_FALSE(cache->Problem().isEmpty());
    EXPECT_FALSE(cache->Store(name, QSize(32, 32), icon.pixmap(32, 32)));

    // Said once a cache, and what came before a reporter waits for it.
    QStringList said;
    ShellIcons::SetProblemReporter([&said](const QString& line) { said.append(line); });
    ShellIcons::SetProblemReporter(nullptr);
    ASSERT_EQ(said.size(), 1) << said.join(u'|').toStdString();
    EXPECT_TRUE(said[0].startsWith(QStringLiteral("Picture cache: the folder \"") + cache->Folder() + u'"'))
        << said[0].toStdString();
    EXPECT_TRUE(said[0].contains(QStringLiteral("Not a directory"))) << said[0].toStdString();
    EXPECT_TRUE(said[0].endsWith(QStringLiteral("; pictures are drawn again at the next start.")));
}

// A home folder whose name is not UTF-8: the cache lives in the folder of
// those very bytes, not in one whose name was mended on the way.
TEST_F(PictureCacheTest, ACacheFolderWhoseNameIsNotUtf8KeepsItsBytes)
{
    const std::string raw = m_folder.Utf8() + "/Benutzer\xE9\xFF/cache/";
    platform::SetCacheFolderForTest(platform::PathFromBytes(raw));
    QStringList said;
    ShellIcons::SetProblemReporter([&said](const QString& line) { said.append(line); });
    const std::shared_ptr<PictureCache> cache = Breeze();
    ASSERT_NE(cache, nullptr);
    const QString name = QStringLiteral("document-open");
    const QImage expected = Picture(QIcon::fromTheme(name), 32);
    EXPECT_TRUE(Picture(Cached(cache, name), 32) == expected);
    cache->RememberName(name, true);
    ShellIcons::SetProblemReporter(nullptr);
    EXPECT_TRUE(cache->Problem().isEmpty()) << cache->Problem().toStdString();
    EXPECT_TRUE(said.isEmpty()) << said.join(u'|').toStdString();

    const std::string folder = platform::PathBytes(platform::qt::FromQString(cache->Folder()));
    EXPECT_EQ(folder.rfind(raw + "icons/theme-breeze-", 0), 0u) << folder;
    const std::string picture = platform::PathBytes(platform::qt::FromQString(cache->PicturePath(name, QSize(32, 32))));
    EXPECT_TRUE(platform::FileExists(platform::PathFromBytes(picture))) << picture;
    EXPECT_EQ(platform::ListFolder(m_folder.Path(), u"*", platform::ListKind::Folders),
              std::vector<CString>{platform::PathFromBytes("Benutzer\xE9\xFF")});

    // A later start finds both the picture and the theme's answer there.
    m_drawn = 0;
    const std::shared_ptr<PictureCache> later = Reopened(cache);
    EXPECT_TRUE(Picture(Cached(later, name), 32) == expected);
    EXPECT_EQ(m_drawn, 0);
    EXPECT_EQ(later->KnownName(name), std::optional<bool>(true));
}

TEST_F(PictureCacheTest, TheThemesAnswersAreKeptAndACutLineIsNotTrusted)
{
    const std::shared_ptr<PictureCache> cache = Breeze();
    ASSERT_NE(cache, nullptr);
    EXPECT_FALSE(cache->KnownName(QStringLiteral("go-home")).has_value());
    cache->RememberName(QStringLiteral("go-home"), true);
    cache->RememberName(QStringLiteral("zv-no-such-picture"), false);
    cache->RememberName(QStringLiteral("../escape"), true);  // no file name: not kept
    {
        std::ofstream names(cache->Folder().toStdString() + "/names", std::ios::app);
        names << "go-up 1\nbroken\ngo-down 7\ngo-next";  // a line cut by a crash at the end
    }
    const std::shared_ptr<PictureCache> later = Reopened(cache);
    EXPECT_EQ(later->Folder(), cache->Folder());
    auto known = [&later](const char* n) { return later->KnownName(QString::fromLatin1(n)); };
    EXPECT_EQ(known("go-home"), std::optional<bool>(true));
    EXPECT_EQ(known("zv-no-such-picture"), std::optional<bool>(false));
    EXPECT_EQ(known("go-up"), std::optional<bool>(true));
    EXPECT_FALSE(known("broken").has_value());
    EXPECT_FALSE(known("go-down").has_value());
    EXPECT_FALSE(known("go-next").has_value());
    EXPECT_FALSE(known("../escape").has_value());
}

TEST_F(PictureCacheTest, ANewStateOfTheThemeGetsANewFolderAndTheOldOneGoes)
{
    // A theme of one SVG picture in a search path of the test's own.
    const std::string root = m_folder.Utf8() + "/icons";
    std::filesystem::create_directories(root + "/zvtesttheme/scalable");
    auto writeIndex = [&root](const char* comment) {
        std::ofstream(root + "/zvtesttheme/index.theme")
            << "[Icon Theme]\nName=zvtesttheme\n# " << comment << "\nDirectories=scalable\n\n"
            << "[scalable]\nSize=16\nMinSize=8\nMaxSize=512\nType=Scalable\n";
    };
    writeIndex("first");
    std::ofstream(root + "/zvtesttheme/scalable/zv-dot.svg")
        << "<svg xmlns='http://www.w3.org/2000/svg' width='16' height='16'><circle cx='8' cy='8' r='6' "
           "fill='#1d99f3'/></svg>";
    const QStringList searchBefore = QIcon::themeSearchPaths();
    QIcon::setThemeSearchPaths(QStringList{QString::fromStdString(root)} + searchBefore);

    const std::shared_ptr<PictureCache> first = PictureCache::ForTheme(QStringLiteral("zvtesttheme"));
    ASSERT_NE(first, nullptr);
    EXPECT_EQ(PictureCache::ForTheme(QStringLiteral("zvtesttheme")), first);
    QPixmap dot(16, 16);
    dot.fill(Qt::blue);
    ASSERT_TRUE(first->Store(QStringLiteral("zv-dot"), QSize(16, 16), dot));
    EXPECT_TRUE(QDir(first->Folder()).exists());
    EXPECT_EQ(PictureCache::ForTheme(QStringLiteral("zv-no-such-theme")), nullptr);

    // The package is updated: its index changes. (A search path more makes
    // the next look-up read the theme's state again.)
    writeIndex("second, a little longer");
    QIcon::setThemeSearchPaths(QStringList{QString::fromStdString(root), QStringLiteral("/nonexistent")} +
                               searchBefore);
    const std::shared_ptr<PictureCache> second = PictureCache::ForTheme(QStringLiteral("zvtesttheme"));
    QIcon::setThemeSearchPaths(searchBefore);
    ASSERT_NE(second, nullptr);
    EXPECT_NE(second->Folder(), first->Folder());
    EXPECT_TRUE(second->Load(QStringLiteral("zv-dot"), QSize(16, 16)).isNull()) << "the old state's picture";
    ASSERT_TRUE(second->Store(QStringLiteral("zv-dot"), QSize(16, 16), dot));
    EXPECT_FALSE(QDir(first->Folder()).exists()) << "the old state's folder stays";
    EXPECT_TRUE(QDir(second->Folder()).exists());
}

}  // namespace
