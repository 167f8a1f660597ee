#include "platform/qt/shellicons.h"

#include <QApplication>
#include <QFile>
#include <QIconEngine>
#include <QPainter>
#include <QPixmap>
#include <QPixmapCache>
#include <QStyle>
#include <QStyleOption>

#include <algorithm>
#include <cstdlib>
#include <map>
#include <memory>
#include <optional>
#include <set>

#include "platform/qt/iconcache.h"
#include "platform/folders.h"
#include "platform/qt/qtconvert.h"

namespace ShellIcons {

// ---------------------------------------------------------------------------
// Devices by kind, tree images, dialog pictures.

namespace {

struct KindRow {
    DeviceKind kind;
    IconNames names;
    const char* caption;  // the placeholder's letter
};
const std::vector<KindRow>& KindTable()
{
    static const std::vector<KindRow> rows = {
        {DeviceKind::Unknown, {"dialog-question", "dialog-question"}, "?"},
        {DeviceKind::Encoder, {"video-x-generic", "video-x-generic"}, "E"},
        {DeviceKind::Decoder, {"video-display", "video-display"}, "D"},
        {DeviceKind::AvoipSwitcher, {"network-wired", "network-workgroup"}, "S"},
        {DeviceKind::Switcher, {"network-server", "network-workgroup"}, "M"},
        {DeviceKind::DistributionAmplifier, {"audio-volume-high", "audio-card"}, "A"},
        {DeviceKind::WallPlate, {"network-rj45-female", "network-wired"}, "W"},
        {DeviceKind::Keypad, {"input-dialpad", "input-keyboard"}, "K"},
        {DeviceKind::Controller, {"cpu", "computer"}, "C"},
        {DeviceKind::Camera, {"camera-video", "camera-web"}, "P"},
    };
    return rows;
}

const KindRow& KindRowOf(DeviceKind kind)
{
    for (const KindRow& row : KindTable())
        if (row.kind == kind)
            return row;
    return KindTable().front();
}

// What an image index of a tree stands for: a fixed picture, or a device
// whose kind decides (`kind` is the picture when no device is known).
struct TreeImageRow {
    int image;
    bool byDevice;
    DeviceKind kind;
    IconNames names;  // used when not by device kind (name null: the kind's picture)
};
constexpr IconNames kByKind{nullptr, nullptr};
constexpr IconNames kGroup{"folder", "folder"};

const std::vector<TreeImageRow>& DevicesTreeImages()
{
    static const std::vector<TreeImageRow> rows = {
        {8, false, DeviceKind::AvoipSwitcher, kByKind},   // NX2800-family switcher node
        {9, false, DeviceKind::AvoipSwitcher, kByKind},   // 4K switcher node
        {27, false, DeviceKind::AvoipSwitcher, kByKind},  // NX5700 switcher node
        {18, false, DeviceKind::Encoder, kByKind},        // scanned encoder record
        {19, false, DeviceKind::Decoder, kByKind},        // scanned decoder record
        {20, true, DeviceKind::Encoder, kByKind},         // 4K-family units
        {21, true, DeviceKind::Decoder, kByKind},
        {14, true, DeviceKind::Encoder, kByKind},
        {28, true, DeviceKind::Encoder, kByKind},         // NX5700-family units
        {29, true, DeviceKind::Decoder, kByKind},
        {31, true, DeviceKind::Decoder, kByKind},
        {22, false, DeviceKind::Encoder, kByKind},        // switcher input without a unit
        {23, false, DeviceKind::Decoder, kByKind},        // switcher output without a unit
        {13, false, DeviceKind::Unknown, {"view-list-details", "document-properties"}},  // controller panel objects
        {30, false, DeviceKind::Unknown, {"view-list-details", "document-properties"}},
        {10, false, DeviceKind::Unknown, kGroup},
        {11, false, DeviceKind::Unknown, kGroup},
        {12, false, DeviceKind::Unknown, kGroup},
        {16, false, DeviceKind::Unknown, kGroup},
        {17, false, DeviceKind::Unknown, kGroup},
    };
    return rows;
}

const std::vector<TreeImageRow>& IpSystemTreeImages()
{
    static const std::vector<TreeImageRow> rows = {
        {0, false, DeviceKind::Unknown, {"network-workgroup", "network-server"}},  // "IP Matrix System Configuration"
        {1, true, DeviceKind::AvoipSwitcher, kByKind},  // the switcher
        {2, false, DeviceKind::Unknown, kGroup},        // "Inputs"
        {3, false, DeviceKind::Unknown, kGroup},        // "Outputs"
        {4, false, DeviceKind::Encoder, kByKind},       // an input entry
        {5, false, DeviceKind::Decoder, kByKind},       // an output entry
        {6, false, DeviceKind::Unknown, {"view-grid", "video-display"}},  // a video wall or mosaic
        {7, false, DeviceKind::Unknown, kGroup},        // "Video Walls / Mosaics"
        {8, false, DeviceKind::Decoder, kByKind},       // an output under a wall
    };
    return rows;
}

// The device library's trees: catalogue, brands, device types, records, key
// groups and keys by control kind. Other numbers are device pictures.
const std::vector<TreeImageRow>& LibraryTreeImages()
{
    static const std::vector<TreeImageRow> rows = {
        {0, false, DeviceKind::Unknown, kGroup},                                        // brand or type in a filter
        {71, false, DeviceKind::Unknown, {"x-office-address-book", "folder"}},         // the catalogue
        {72, false, DeviceKind::Unknown, {"folder-open", "folder"}},                    // a brand
        {73, false, DeviceKind::Unknown, kGroup},                                       // a device type
        {74, false, DeviceKind::Unknown, {"text-x-generic", "text-x-generic"}},         // a record
        {75, false, DeviceKind::Unknown, kGroup},                                       // a key group
        {76, false, DeviceKind::Unknown, {"input-gaming", "input-keyboard"}},           // IR key
        {77, false, DeviceKind::Unknown, {"network-wired", "input-keyboard"}},          // RS232 key
        {78, false, DeviceKind::Unknown, {"network-workgroup", "network-wired"}},       // TCP key
        {79, false, DeviceKind::Unknown, {"network-wireless", "network-wired"}},        // Zigbee key
        {80, false, DeviceKind::Unknown, {"system-shutdown", "system-run"}},            // Relay key
        {81, false, DeviceKind::Unknown, {"dialog-information", "emblem-important"}},   // Sensor key
        {82, false, DeviceKind::Unknown, {"applications-other", "system-run"}},         // Other key
    };
    return rows;
}

struct DialogPictureRow {
    int id;
    IconNames names;
    const char* file;  // under res/, where the theme has neither name
};
const std::vector<DialogPictureRow>& DialogPictureTable()
{
    static const std::vector<DialogPictureRow> rows = {
        {1332, {"emblem-success", "dialog-ok"}, "png/1332.png"},       // done
        {1333, {"emblem-error", "dialog-error"}, "png/1333.png"},      // failed
        {1334, {"chronometer", "appointment-soon"}, "png/1334.png"},   // busy
        {1239, {"dialog-password", "dialog-password"}, "icn_Login-User.png"},  // service password
    };
    return rows;
}

std::set<qint64>& PlaceholderKeys()
{
    static std::set<qint64> keys;
    return keys;
}

// The current theme's picture cache; null where the theme cannot have one.
std::shared_ptr<PictureCache> ThemeCache() { return PictureCache::ForTheme(QIcon::themeName()); }

// Whether the theme has `name`: what it answered at an earlier start, else
// its index (which Qt reads and searches once per process).
bool HasThemeName(const char* name)
{
    if (!name || !*name)
        return false;
    const QString n = QString::fromLatin1(name);
    const std::shared_ptr<PictureCache> cache = ThemeCache();
    if (!cache || !PictureCache::IsPlainName(n))
        return QIcon::hasThemeIcon(n);
    if (const std::optional<bool> known = cache->KnownName(n))
        return *known;
    const bool has = QIcon::hasThemeIcon(n);
    cache->RememberName(n, has);
    return has;
}

// The theme's picture of `name`, drawn from the theme only where the cache has no copy.
QIcon ThemeIcon(const char* name)
{
    const QString n = QString::fromLatin1(name);
    return CachedIcon(ThemeCache(), n, n, [n] { return QIcon::fromTheme(n); });
}

// The picture with a digit in a small tile at its lower right corner, drawn
// at the size asked for when a button first shows it (not for every size at
// start-up).
class BadgeIconEngine : public QIconEngine {
public:
    BadgeIconEngine(QIcon base, char badge) : m_base(std::move(base)), m_badge(badge) {}

    void paint(QPainter* p, const QRect& rect, QIcon::Mode mode, QIcon::State state) override
    {
        p->drawPixmap(rect, pixmap(rect.size(), mode, state));
    }
    QPixmap pixmap(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        QPixmap pm;
        if (size.isEmpty())
            return pm;
        const QString key = QStringLiteral("zv-badge-%1-%2-%3x%4-%5")
                                .arg(m_base.cacheKey())
                                .arg(QChar::fromLatin1(m_badge))
                                .arg(size.width())
                                .arg(size.height())
                                .arg(static_cast<int>(mode));
        if (QPixmapCache::find(key, &pm))
            return pm;
        pm = m_base.pixmap(size, QIcon::Normal, state);
        if (pm.isNull())
            return pm;
        pm.setDevicePixelRatio(1.0);
        {
            QPainter p(&pm);
            p.setRenderHint(QPainter::Antialiasing);
            const int extent = std::min(pm.width(), pm.height());
            const int side = extent * 11 / 16;
            const QRectF tile(pm.width() - side, pm.height() - side, side, side);
            p.setPen(Qt::NoPen);
            p.setBrush(QColor(0x1d, 0x99, 0xf3));
            p.drawRoundedRect(tile, side / 4.0, side / 4.0);
            QFont f = p.font();
            f.setPixelSize(std::max(1, side - 1));
            f.setBold(true);
            p.setFont(f);
            p.setPen(Qt::white);
            p.drawText(tile, Qt::AlignCenter, QString(QChar::fromLatin1(m_badge)));
        }
        if (mode != QIcon::Normal) {
            QStyleOption option;
            option.palette = QApplication::palette();
            pm = QApplication::style()->generatedIconPixmap(mode, pm, &option);
        }
        QPixmapCache::insert(key, pm);
        return pm;
    }
    QSize actualSize(const QSize& size, QIcon::Mode mode, QIcon::State state) override
    {
        return m_base.actualSize(size, mode, state);
    }
    QIconEngine* clone() const override { return new BadgeIconEngine(m_base, m_badge); }
    bool isNull() override { return m_base.isNull(); }

private:
    QIcon m_base;
    char m_badge;
};

QIcon WithBadge(const QIcon& base, char badge) { return QIcon(new BadgeIconEngine(base, badge)); }

ResolvedIcon Lookup(const IconNames& names, const QString& caption)
{
    ResolvedIcon out;
    if (HasThemeName(names.name)) {
        out = {ThemeIcon(names.name), IconOrigin::Theme};
    } else if (HasThemeName(names.generic)) {
        out = {ThemeIcon(names.generic), IconOrigin::Generic};
    } else {
        QIcon tile = PlaceholderIcon(caption, 32);
        tile.addPixmap(PlaceholderIcon(caption, 16).pixmap(16, 16));
        PlaceholderKeys().insert(tile.cacheKey());
        return {tile, IconOrigin::Placeholder};
    }
    if (names.badge) {
        // The drawn badge is kept too: its digit needs a font of its own.
        const QString stem = QStringLiteral("%1.badge-%2-%3")
                                 .arg(out.icon.name(), QChar::fromLatin1(names.badge),
                                      PictureCache::Digest(QGuiApplication::font().key()));
        out.icon = CachedIcon(ThemeCache(), stem, QString(),
                              [base = out.icon, badge = names.badge] { return WithBadge(base, badge); });
    }
    return out;
}

ResolvedIcon KindIcon(DeviceKind kind)
{
    const KindRow& row = KindRowOf(kind);
    return Resolve(row.names, QString::fromLatin1(row.caption));
}

}  // namespace

// ---------------------------------------------------------------------------

void InstallIconTheme()
{
    static bool installed = false;
    if (installed)
        return;
    installed = true;
    // The XDG data folders first (where Debian puts the themes), then what Qt had.
    QStringList paths;
    const char* xdg = std::getenv("XDG_DATA_DIRS");
    const QString dataDirs = xdg && *xdg ? QString::fromLocal8Bit(xdg) : QStringLiteral("/usr/local/share:/usr/share");
    for (const QString& dir : dataDirs.split(QLatin1Char(':'), Qt::SkipEmptyParts))
        paths << dir + QStringLiteral("/icons");
    paths << QStringLiteral("/usr/share/icons") << QIcon::themeSearchPaths();
    paths.removeDuplicates();
    QIcon::setThemeSearchPaths(paths);
    QIcon::setThemeName(QString::fromLatin1(THEME_NAME));
    QIcon::setFallbackThemeName(QStringLiteral("hicolor"));
}

ResolvedIcon Resolve(const IconNames& names, const QString& caption)
{
    InstallIconTheme();
    // Trees ask again at every rebuild: one look-up per theme, names and caption.
    static std::map<QString, ResolvedIcon> cache;
    const QString key = QIcon::themeName() + QLatin1Char('\n') + QLatin1String(names.name ? names.name : "") +
                        QLatin1Char('\n') + QLatin1String(names.generic ? names.generic : "") + QLatin1Char('\n') +
                        QChar::fromLatin1(names.badge) + caption;
    if (auto it = cache.find(key); it != cache.end())
        return it->second;
    return cache[key] = Lookup(names, caption);
}

QIcon PlaceholderIcon(const QString& caption, int size)
{
    QPixmap pm(size, size);
    pm.fill(Qt::transparent);
    QPainter p(&pm);
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(QColor(0x3A, 0x6E, 0xA5));
    p.setPen(Qt::NoPen);
    p.drawRoundedRect(QRectF(1, 1, size - 2, size - 2), size / 6.0, size / 6.0);
    p.setPen(Qt::white);
    QFont f = p.font();
    f.setPixelSize(size / 2);
    f.setBold(true);
    p.setFont(f);
    p.drawText(QRect(0, 0, size, size), Qt::AlignCenter, caption.left(1).toUpper());
    p.end();
    QIcon icon(pm);
    PlaceholderKeys().insert(icon.cacheKey());
    return icon;
}

bool IsPlaceholder(const QIcon& icon) { return PlaceholderKeys().count(icon.cacheKey()) != 0; }

QIcon AppIcon()
{
    static QIcon icon;
    if (icon.isNull()) {
        const QString path = platform::qt::ToQString(platform::ResourceFolder() + u"zvmspro.svg");
        if (QFile::exists(path))
            icon = CachedIcon(PictureCache::ForFile(path), QStringLiteral("zvmspro"), QString(),
                              [path] { return QIcon(path); });
        if (icon.isNull() || icon.pixmap(32, 32).isNull())
            icon = PlaceholderIcon(QStringLiteral("Z"), 32);
    }
    return icon;
}

DeviceKind DeviceKindOf(int typeCode)
{
    switch (typeCode) {
    case 35: case 37: case 39: case 41:
        return DeviceKind::Encoder;
    case 36: case 38: case 40: case 42:
        return DeviceKind::Decoder;
    case 43: case 44: case 45:
        return DeviceKind::AvoipSwitcher;
    case 15: case 16:
        return DeviceKind::DistributionAmplifier;
    case 24: case 25: case 26: case 27: case 46:
        return DeviceKind::WallPlate;
    case 28: case 31:
        return DeviceKind::Keypad;
    case 32: case 34:
        return DeviceKind::Controller;
    case 47:
        return DeviceKind::Camera;
    default:
        break;
    }
    // Matrix, presentation, multiviewer and video-wall switchers.
    if ((typeCode >= 1 && typeCode <= 14) || (typeCode >= 17 && typeCode <= 23) || typeCode == 29 || typeCode == 30 ||
        typeCode == 33)
        return DeviceKind::Switcher;
    return DeviceKind::Unknown;
}

const std::vector<DeviceKind>& AllDeviceKinds()
{
    static const std::vector<DeviceKind> kinds = [] {
        std::vector<DeviceKind> v;
        for (const KindRow& row : KindTable())
            v.push_back(row.kind);
        return v;
    }();
    return kinds;
}

QIcon DeviceKindIcon(DeviceKind kind) { return KindIcon(kind).icon; }

ResolvedIcon TreeItemIcon(TreeImages set, int image, int deviceType)
{
    const auto& rows = set == TreeImages::Devices  ? DevicesTreeImages()
                       : set == TreeImages::Library ? LibraryTreeImages()
                                                    : IpSystemTreeImages();
    for (const TreeImageRow& row : rows) {
        if (row.image != image)
            continue;
        if (row.names.name)
            return Resolve(row.names, QStringLiteral("T"));
        return KindIcon(row.byDevice && deviceType >= 0 ? DeviceKindOf(deviceType) : row.kind);
    }
    // The library's device pictures are those of the Devices tree.
    if (set == TreeImages::Library)
        return TreeItemIcon(TreeImages::Devices, image, deviceType);
    // Any other image of the Devices tree is "another device".
    return KindIcon(deviceType >= 0 ? DeviceKindOf(deviceType) : DeviceKind::Unknown);
}

ResolvedIcon DialogPicture(int controlId)
{
    for (const DialogPictureRow& row : DialogPictureTable()) {
        if (row.id != controlId)
            continue;
        InstallIconTheme();
        if (!HasThemeName(row.names.name) && !HasThemeName(row.names.generic)) {
            const QPixmap file(platform::qt::ToQString(platform::ResourceFolder() + CString(row.file)));
            if (!file.isNull())
                return {QIcon(file), IconOrigin::Generic};
        }
        return Resolve(row.names, QStringLiteral("?"));
    }
    return {AppIcon(), IconOrigin::Generic};
}

}  // namespace ShellIcons
