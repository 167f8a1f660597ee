#include "platform/qt/iconcache.h"

#include <QApplication>
#include <QFileInfo>
#include <QIconEngine>
#include <QImage>
#include <QPainter>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>
#include <QtEndian>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <utility>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include "platform/files.h"
#include "platform/folders.h"
#include "platform/qt/qtconvert.h"

namespace ShellIcons {

namespace {

// A stored picture: "ZVPX", the format version, width, height and a check
// sum of the pixels (each a 32-bit little-endian number), then the pixels as
// QImage::Format_ARGB32_Premultiplied rows without padding.
constexpr char kMagic[4] = {'Z', 'V', 'P', 'X'};
constexpr quint32 kVersion = 1;
constexpr qint64 kHeaderBytes = 20;
constexpr int kMaxSide = 1024;

quint64 Fnv64(const QByteArray& bytes)
{
    quint64 h = 14695981039346656037ull;
    for (char c : bytes) {
        h ^= static_cast<unsigned char>(c);
        h *= 1099511628211ull;
    }
    return h;
}

// Reads exactly `count` bytes; false at an error or an early end of the file.
bool ReadFully(int fd, void* into, qint64 count)
{
    auto* at = static_cast<char*>(into);
    while (count > 0) {
        const ssize_t got = ::read(fd, at, static_cast<size_t>(count));
        if (got < 0 && errno == EINTR)
            continue;
        if (got <= 0)
            return false;
        at += got;
        count -= got;
    }
    return true;
}

// Writes exactly `count` bytes; false at an error.
bool WriteFully(int fd, const void* from, qint64 count)
{
    const auto* at = static_cast<const char*>(from);
    while (count > 0) {
        const ssize_t put = ::write(fd, at, static_cast<size_t>(count));
        if (put < 0 && errno == EINTR)
            continue;
        if (put <= 0)
            return false;
        at += put;
        count -= put;
    }
    return true;
}

// A check sum of the pixels, eight bytes a step (the rows of a 32-bit image
// are whole multiples of four bytes).
quint32 PixelSum(const uchar* data, qint64 size)
{
    quint64 h = 14695981039346656037ull;
    qint64 i = 0;
    for (; i + 8 <= size; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        h = (h ^ word) * 1099511628211ull;
        h ^= h >> 29;
    }
    for (; i < size; ++i)
        h = (h ^ data[i]) * 1099511628211ull;
    return static_cast<quint32>(h ^ (h >> 32));
}

// The bytes the system sees for a path. The cache's paths come from the
// platform's folders as UTF-16 that carries each byte of a name that is not
// UTF-8 as a code unit of its own; Qt's file classes would turn those into
// other bytes, so every file and folder call goes through these.
CString Native(const QString& path) { return platform::qt::FromQString(path); }
std::string Bytes(const QString& path) { return platform::PathBytes(Native(path)); }

QString Reason() { return QString::fromStdString(platform::LastFileError()); }

// Said besides stderr: the program's status log, once it is there. What was
// found before waits for it.
struct ProblemLog {
    std::function<void(const QString&)> report;
    QStringList waiting;
};
ProblemLog& Problems()
{
    static ProblemLog log;
    return log;
}

QString Hex16(quint64 v) { return QStringLiteral("%1").arg(v, 16, 16, QLatin1Char('0')); }


// What a stored picture depends on besides its source: the file layout and
// the Qt that drew it.
QString StampBase() { return QStringLiteral("v%1 Qt %2\n").arg(kVersion).arg(QLatin1String(qVersion())); }

// Adds the file's path, time and size to `text`; false when it is no file.
bool AddFileStamp(QString& text, const QString& path)
{
    struct stat st {};
    if (::stat(Bytes(path).c_str(), &st) != 0 || !S_ISREG(st.st_mode))
        return false;
    text += path + QStringLiteral(" %1.%2 %3\n")
                       .arg(static_cast<qint64>(st.st_mtim.tv_sec))
                       .arg(static_cast<qint64>(st.st_mtim.tv_nsec))
                       .arg(static_cast<qint64>(st.st_size));
    return true;
}

QString IconsParent()
{
    const CString cache = platform::CacheFolder();
    return cache.IsEmpty() ? QString() : platform::qt::ToQString(cache) + QStringLiteral("icons");
}

}  // namespace

// ---------------------------------------------------------------------------

QString PictureCache::Digest(const QString& text) { return Hex16(Fnv64(text.toUtf8())); }

bool PictureCache::IsPlainName(const QString& name)
{
    if (name.isEmpty() || name.size() > 200 || name.front() == QLatin1Char('.'))
        return false;
    for (QChar c : name) {
        const char16_t u = c.unicode();
        const bool plain = (u >= u'a' && u <= u'z') || (u >= u'A' && u <= u'Z') || (u >= u'0' && u <= u'9') ||
                           u == u'.' || u == u'_' || u == u'-';
        if (!plain)
            return false;
    }
    return true;
}

std::shared_ptr<PictureCache> PictureCache::ForTheme(const QString& theme)
{
    if (!IsPlainName(theme))
        return nullptr;
    const QStringList paths = QIcon::themeSearchPaths();
    const QString fallback = QIcon::fallbackThemeName();
    const QString parent = IconsParent();
    const QString seeds = SeedParent();
    // Asked for every picture: the last answer first.
    static struct {
        QString theme, fallback, parent, seeds;
        QStringList paths;
        std::shared_ptr<PictureCache> cache;
        bool set = false;
    } last;
    if (last.set && last.theme == theme && last.fallback == fallback && last.parent == parent && last.seeds == seeds &&
        last.paths == paths)
        return last.cache;
    const QString key = theme + QLatin1Char('\n') + fallback + QLatin1Char('\n') + paths.join(QLatin1Char('\n')) +
                        QLatin1Char('\n') + parent + QLatin1Char('\n') + seeds;
    static std::map<QString, std::shared_ptr<PictureCache>> caches;
    if (auto it = caches.find(key); it != caches.end()) {
        last = {theme, fallback, parent, seeds, paths, it->second, true};
        return it->second;
    }
    // The themes' index files, in every search path, stand for the theme's state.
    QString stamp = StampBase();
    bool found = false;
    for (const QString& path : paths) {
        for (const QString& name : {theme, fallback}) {
            if (name.isEmpty())
                continue;
            if (AddFileStamp(stamp, path + QLatin1Char('/') + name + QStringLiteral("/index.theme")))
                found = found || name == theme;
        }
    }
    std::shared_ptr<PictureCache> cache;
    if (found && !parent.isEmpty())
        cache = std::make_shared<PictureCache>(parent, QStringLiteral("theme-") + theme, Digest(stamp));
    last = {theme, fallback, parent, seeds, paths, cache, true};
    return caches[key] = cache;
}

std::shared_ptr<PictureCache> PictureCache::ForFile(const QString& path)
{
    const QFileInfo file(path);
    const QString parent = IconsParent();
    // The file's name and bytes stand for it (it is a small picture): a copy
    // elsewhere, or one that only renews its time (a build's copy of the
    // resources, an installed one), has the same pictures.
    std::string bytes;
    if (parent.isEmpty() || !platform::ReadWholeFile(Native(file.absoluteFilePath()), bytes))
        return nullptr;
    const QString stamp =
        StampBase() + Hex16(Fnv64(QByteArray::fromRawData(bytes.data(), static_cast<qsizetype>(bytes.size()))));
    const QString family = QStringLiteral("file-") + Digest(file.fileName());
    return std::make_shared<PictureCache>(parent, family, Digest(stamp));
}

PictureCache::PictureCache(QString parent, QString family, QString stamp)
    : m_parent(std::move(parent)), m_family(std::move(family)), m_stamp(std::move(stamp))
{
    m_folder = m_parent + QLatin1Char('/') + m_family + QLatin1Char('-') + m_stamp;
    const QString seeds = SeedParent();
    if (!seeds.isEmpty())
        m_seed = seeds + QLatin1Char('/') + m_family + QLatin1Char('-') + m_stamp;
}

QString PictureCache::SeedParent()
{
    const CString resources = platform::ResourceFolder();
    return resources.IsEmpty() ? QString() : platform::qt::ToQString(resources) + QStringLiteral("iconseed/icons");
}

void SetProblemReporter(std::function<void(const QString&)> report)
{
    ProblemLog& log = Problems();
    log.report = std::move(report);
    if (!log.report)
        return;
    const QStringList waiting = std::exchange(log.waiting, {});
    for (const QString& line : waiting)
        log.report(line);
}

void PictureCache::Fail(const QString& why)
{
    if (m_problem.isEmpty()) {
        const QString line = QStringLiteral("Picture cache: %1; pictures are drawn again at the next start.").arg(why);
        qWarning("%s", qUtf8Printable(line));
        ProblemLog& log = Problems();
        if (log.report)
            log.report(line);
        else if (log.waiting.size() < 16)
            log.waiting.append(line);
    }
    m_problem = why;
}

bool PictureCache::MakeFolder()
{
    if (m_folderMade)
        return true;
    const bool existed = platform::FolderExists(Native(m_folder));
    if (!existed && !platform::CreateFolders(Native(m_folder))) {
        Fail(QStringLiteral("the folder \"%1\" cannot be made: %2").arg(m_folder, Reason()));
        return false;
    }
    m_folderMade = true;
    if (existed)
        return true;
    // A new state of the source: the folders of its earlier states go.
    const QString ours = m_family + QLatin1Char('-') + m_stamp;
    const QString prefix = m_family + QLatin1Char('-');
    for (const CString& entry : platform::ListFolder(Native(m_parent), u"*", platform::ListKind::Folders)) {
        const QString name = platform::qt::ToQString(entry);
        if (!name.startsWith(prefix))  // the listing matches without regard to case
            continue;
        const QString stamp = name.mid(prefix.size());
        bool hex = stamp.size() == 16;
        for (QChar c : stamp)
            hex = hex && (c.isDigit() || (c >= QLatin1Char('a') && c <= QLatin1Char('f')));
        if (hex && name != ours)
            platform::DeleteFolderTree(Native(m_parent + QLatin1Char('/') + name));
    }
    return true;
}

namespace {

// The answers of a names file: "<name> 1" or "<name> 0" a line; anything else
// (a damaged or cut line) is not known.
void ReadNames(const QString& file, std::map<QString, bool>& names)
{
    std::string text;
    if (!platform::ReadWholeFile(Native(file), text))
        return;
    for (const QByteArray& line : QByteArray::fromStdString(text).split('\n')) {
        const int space = line.indexOf(' ');
        if (space <= 0 || line.size() != space + 2 || (line.back() != '0' && line.back() != '1'))
            continue;
        const QString n = QString::fromLatin1(line.left(space));
        if (PictureCache::IsPlainName(n))
            names[n] = line.back() == '1';
    }
}

}  // namespace

std::optional<bool> PictureCache::KnownName(const QString& name)
{
    if (!m_namesRead) {
        m_namesRead = true;
        ReadNames(m_folder + QStringLiteral("/names"), m_names);
    }
    if (auto it = m_names.find(name); it != m_names.end())
        return it->second;
    if (!m_seedNamesRead && !m_seed.isEmpty()) {
        m_seedNamesRead = true;
        ReadNames(m_seed + QStringLiteral("/names"), m_seedNames);
    }
    if (auto it = m_seedNames.find(name); it != m_seedNames.end())
        return it->second;
    return std::nullopt;
}

void PictureCache::RememberName(const QString& name, bool has)
{
    if (!IsPlainName(name))
        return;
    m_names[name] = has;
    if (!MakeFolder())
        return;
    const QString file = m_folder + QStringLiteral("/names");
    const std::string line = name.toStdString() + (has ? " 1\n" : " 0\n");
    if (!platform::AppendToFile(Native(file), line))
        Fail(QStringLiteral("\"%1\" cannot be written: %2").arg(file, Reason()));
}

QString PictureCache::PicturePath(const QString& stem, const QSize& size) const
{
    return PictureIn(m_folder, stem, size);
}

QString PictureCache::PictureIn(const QString& folder, const QString& stem, const QSize& size)
{
    return folder + QLatin1Char('/') + stem + QStringLiteral("@%1x%2.px").arg(size.width()).arg(size.height());
}

QPixmap PictureCache::Load(const QString& stem, const QSize& size) const
{
    if (!IsPlainName(stem))
        return {};
    QPixmap pm = LoadFile(PicturePath(stem, size));
    if (pm.isNull() && !m_seed.isEmpty())
        pm = LoadFile(PictureIn(m_seed, stem, size));
    return pm;
}

QPixmap PictureCache::LoadFile(const QString& path)
{
    // Read with the system calls alone: the first paint reads a few dozen of these.
    const int fd = ::open(Bytes(path).c_str(), O_RDONLY | O_CLOEXEC);
    if (fd < 0)
        return {};
    struct FdCloser {
        int fd;
        ~FdCloser() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    uchar header[kHeaderBytes];
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode) || !ReadFully(fd, header, kHeaderBytes) ||
        std::memcmp(header, kMagic, sizeof kMagic) != 0 || qFromLittleEndian<quint32>(header + 4) != kVersion)
        return {};
    const quint32 width = qFromLittleEndian<quint32>(header + 8);
    const quint32 height = qFromLittleEndian<quint32>(header + 12);
    const quint32 sum = qFromLittleEndian<quint32>(header + 16);
    if (width < 1 || height < 1 || width > kMaxSide || height > kMaxSide)
        return {};
    const qint64 bytes = qint64(width) * height * 4;
    if (st.st_size != kHeaderBytes + bytes)
        return {};
    QImage image(static_cast<int>(width), static_cast<int>(height), QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.sizeInBytes() != bytes || !ReadFully(fd, image.bits(), bytes) ||
        PixelSum(image.constBits(), bytes) != sum)
        return {};
    return QPixmap::fromImage(std::move(image));
}

bool PictureCache::Store(const QString& stem, const QSize& size, const QPixmap& pixmap)
{
    if (!IsPlainName(stem) || pixmap.isNull() || !MakeFolder())
        return false;
    const QImage image = pixmap.toImage().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    if (image.isNull() || image.width() > kMaxSide || image.height() > kMaxSide ||
        image.bytesPerLine() != qsizetype(image.width()) * 4)
        return false;
    const qint64 bytes = image.sizeInBytes();
    uchar header[kHeaderBytes];
    std::memcpy(header, kMagic, sizeof kMagic);
    qToLittleEndian<quint32>(kVersion, header + 4);
    qToLittleEndian<quint32>(static_cast<quint32>(image.width()), header + 8);
    qToLittleEndian<quint32>(static_cast<quint32>(image.height()), header + 12);
    qToLittleEndian<quint32>(PixelSum(image.constBits(), bytes), header + 16);
    // Written beside its place and renamed over it, so that a reader finds the
    // old picture or the new one whole. Not synced to the disk: a copy lost
    // or damaged by a crash is drawn again.
    const QString path = PicturePath(stem, size);
    static int written = 0;
    const QString part = path + QStringLiteral(".%1-%2.part").arg(QCoreApplication::applicationPid()).arg(++written);
    const std::string partBytes = Bytes(part);
    QString reason;
    const int fd = ::open(partBytes.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    if (fd < 0) {
        reason = QString::fromLocal8Bit(std::strerror(errno));
    } else {
        const bool ok = WriteFully(fd, header, kHeaderBytes) && WriteFully(fd, image.constBits(), bytes);
        const int error = errno;
        if (::close(fd) != 0 || !ok)
            reason = QString::fromLocal8Bit(std::strerror(ok ? errno : error));
        else if (::rename(partBytes.c_str(), Bytes(path).c_str()) != 0)
            reason = QString::fromLocal8Bit(std::strerror(errno));
        if (!reason.isEmpty())
            ::unlink(partBytes.c_str());
    }
    if (!reason.isEmpty()) {
        Fail(QStringLiteral("\"%1\" cannot be written: %2").arg(path, reason));
        return false;
    }
    return true;
}

// ---------------------------------------------------------------------------

namespace {

class CachedIconEngine final : public QIconEngine {
public:
    CachedIconEngine(std::shared_ptr<PictureCache> cache, QString stem, QString iconName, std::function<QIcon()> render)
        : m_cache(std::move(cache)), m_stem(std::move(stem)), m_iconName(std::move(iconName)), m_render(std::move(render))
    {
        m_keyPrefix = QStringLiteral("zv-cached\n") + m_cache->Folder() + QLatin1Char('\n') + m_stem + QLatin1Char('\n');
    }

    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        const qreal dpr = p->device() ? p->device()->devicePixelRatio() : 1.0;
        p->drawPixmap(rect, pixmap(rect.size() * dpr, mode, state));
    }

    // The source's pictures do not differ by state (Qt's theme engine has none either).
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State) override
    {
        if (size.isEmpty())
            return {};
        const QPixmap normal = Normal(size);
        if (normal.isNull() || mode == QIcon::Normal)
            return normal;
        QPixmap pm;
        const QString key = MemoryKey(size, mode);
        if (QPixmapCache::find(key, &pm))
            return pm;
        QStyleOption option;
        option.palette = QGuiApplication::palette();
        pm = QApplication::style()->generatedIconPixmap(mode, normal, &option);
        if (pm.isNull())
            pm = normal;
        QPixmapCache::insert(key, pm);
        return pm;
    }

    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        const QPixmap pm = pixmap(size, mode, state);
        return pm.isNull() ? QSize() : pm.size();
    }

    QList<QSize> availableSizes(QIcon::Mode mode, QIcon::State state) override
    {
        return Real().availableSizes(mode, state);
    }

    QString iconName() override { return m_iconName; }
    bool isNull() override { return false; }
    QString key() const override { return QStringLiteral("ZvCachedIconEngine"); }
    QIconEngine* clone() const override { return new CachedIconEngine(*this); }

private:
    QString MemoryKey(const QSize& size, QIcon::Mode mode) const
    {
        return m_keyPrefix + QString::number(size.width()) + QLatin1Char('x') + QString::number(size.height()) +
               QLatin1Char(' ') + QString::number(static_cast<int>(mode));
    }

    const QIcon& Real()
    {
        if (!m_made) {
            m_real = m_render ? m_render() : QIcon();
            m_made = true;
        }
        return m_real;
    }

    QPixmap Normal(const QSize& size)
    {
        QPixmap pm;
        const QString key = MemoryKey(size, QIcon::Normal);
        if (QPixmapCache::find(key, &pm))
            return pm;
        pm = m_cache->Load(m_stem, size);
        if (pm.isNull()) {
            pm = Real().pixmap(size, 1.0, QIcon::Normal, QIcon::Off);
            if (pm.isNull())
                return pm;
            pm.setDevicePixelRatio(1.0);
            m_cache->Store(m_stem, size, pm);
        }
        QPixmapCache::insert(key, pm);
        return pm;
    }

    std::shared_ptr<PictureCache> m_cache;
    QString m_stem, m_iconName, m_keyPrefix;
    std::function<QIcon()> m_render;
    QIcon m_real;
    bool m_made = false;
};

}  // namespace

QIcon CachedIcon(std::shared_ptr<PictureCache> cache, const QString& stem, const QString& iconName,
                 std::function<QIcon()> render)
{
    if (!cache || !PictureCache::IsPlainName(stem))
        return render ? render() : QIcon();
    return QIcon(new CachedIconEngine(std::move(cache), stem, iconName, std::move(render)));
}

}  // namespace ShellIcons
