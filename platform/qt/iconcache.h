// Pictures drawn once and kept under the user's cache folder for the next
// start: the icon theme's pictures are SVG, and parsing and drawing them is
// most of what a start spends on its first paint; a stored copy of the pixels
// costs one small file read.
//
// One cache folder belongs to one source (an icon theme, or one picture file)
// in one state: its name is the source's name and a stamp of the paths, times
// and sizes of the theme's index.theme files (or of the picture file's name
// and bytes) and of the Qt version, so an updated theme gets a new folder and the old one is
// removed. A stored picture holds the pixels of one size; a missing, short or
// damaged file is drawn again and stored anew. The theme's answers to "has
// this name" are kept beside the pictures, so a start with a filled cache
// reads no theme index either.
//
// The resources may hold the pictures of a first start, drawn when the
// program was built (res/iconseed/icons/, in the same layout): what the
// user's cache lacks is read from there where the folder of the same source
// and state is found, so that the first start after an install draws no SVG.
#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>

#include <functional>
#include <map>
#include <memory>
#include <optional>

namespace ShellIcons {

class PictureCache {
public:
    // The cache of an icon theme as the theme search paths find it; null when
    // no search path has the theme's index.theme, the name cannot be a folder
    // name, or the cache folder is not known.
    static std::shared_ptr<PictureCache> ForTheme(const QString& theme);
    // The cache of one picture file (by its name and bytes); null when it cannot be read.
    static std::shared_ptr<PictureCache> ForFile(const QString& path);

    // `folder` is `family` followed by "-" and the stamp, under `parent`.
    PictureCache(QString parent, QString family, QString stamp);

    const QString& Folder() const { return m_folder; }

    // What the theme answered for `name` before; nothing when not known.
    std::optional<bool> KnownName(const QString& name);
    void RememberName(const QString& name, bool has);

    // The stored pixels of `stem` asked for at `size` (from the user's cache,
    // else from the resources' pictures); null when missing or damaged.
    QPixmap Load(const QString& stem, const QSize& size) const;
    // Keeps the pixels drawn for `size` (a new file renamed over the old one).
    bool Store(const QString& stem, const QSize& size, const QPixmap& pixmap);
    // File of the picture of `stem` at `size`.
    QString PicturePath(const QString& stem, const QSize& size) const;
    // Why the last write failed; empty while none did.
    const QString& Problem() const { return m_problem; }

    // A name that can be a file name as it is: letters, digits, '.', '_' and
    // '-', not starting with '.'.
    static bool IsPlainName(const QString& name);
    // 16 hexadecimal digits that stand for `text` (the same in every process).
    static QString Digest(const QString& text);
    // Where the resources keep the pictures of a first start (the folders of
    // the caches' layout); empty when the resource folder is not known.
    static QString SeedParent();

private:
    static QString PictureIn(const QString& folder, const QString& stem, const QSize& size);
    static QPixmap LoadFile(const QString& path);
    bool MakeFolder();
    void Fail(const QString& why);

    QString m_parent, m_family, m_stamp, m_folder;
    QString m_seed;  // the resources' folder of this source and state
    bool m_folderMade = false;
    bool m_namesRead = false;
    std::map<QString, bool> m_names;
    bool m_seedNamesRead = false;
    std::map<QString, bool> m_seedNames;
    QString m_problem;
};

// Where the caches' problems are said besides stderr (the program's status
// log): each cache's first problem, one line. Problems found before it is set
// are handed to it when it is set.
void SetProblemReporter(std::function<void(const QString&)> report);

// An icon whose pixmaps come from `cache` under `stem` and, where it has none,
// from `render()` (made at the first miss), whose pictures are then stored.
// Other modes than Normal are the style's look of the Normal picture, as Qt's
// own icon engines make them. `iconName` is what QIcon::name() answers.
QIcon CachedIcon(std::shared_ptr<PictureCache> cache, const QString& stem, const QString& iconName,
                 std::function<QIcon()> render);

}  // namespace ShellIcons
