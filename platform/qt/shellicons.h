// The shell's pictures: ribbon commands, panes, layout buttons, tree items and
// dialog pictures, by freedesktop standard icon names from one icon theme.
//
// Every picture is looked up through a row of names: the theme's own name,
// then a generic standard name, then (where the theme has neither) a drawn
// tile with the caption's first letter, so a picture always shows. The
// commands' pictures are rows of the frame's command table (app/commandicons.h).
#pragma once

#include <QIcon>
#include <QString>

#include <vector>

#include "platform/types.h"

namespace ShellIcons {

// The icon theme the program asks for (Debian package breeze-icon-theme).
inline constexpr const char* THEME_NAME = "breeze";

// Names of one picture: the theme's name, then a generic standard name;
// `badge` (a digit or 0) is drawn over the picture's corner.
struct IconNames {
    const char* name;
    const char* generic;
    char badge = 0;
};


enum class IconOrigin { Theme, Generic, Placeholder };
struct ResolvedIcon {
    QIcon icon;
    IconOrigin origin = IconOrigin::Placeholder;
};

// Sets the theme name and its search path (the XDG data folders), once;
// independent of the desktop and of the platform plugin.
void InstallIconTheme();

// The picture for `names`; `caption` gives the placeholder its letter.
ResolvedIcon Resolve(const IconNames& names, const QString& caption);

// A tile with the caption's first letter; IsPlaceholder recognises it (and its copies).
QIcon PlaceholderIcon(const QString& caption, int size);
bool IsPlaceholder(const QIcon& icon);

// The program's own icon (res/zvmspro.svg).
QIcon AppIcon();

// What a device is, for its picture, by its type code.
enum class DeviceKind {
    Unknown,
    Encoder,
    Decoder,
    AvoipSwitcher,
    Switcher,
    DistributionAmplifier,
    WallPlate,
    Keypad,
    Controller,
    Camera,
};
DeviceKind DeviceKindOf(int typeCode);
const std::vector<DeviceKind>& AllDeviceKinds();
QIcon DeviceKindIcon(DeviceKind kind);

// The trees' image lists: the Devices tree (and the IP device panes), the IP
// System tree and the device library's trees (0 and 71 .. 82, device pictures
// by the Devices list).
enum class TreeImages { Devices, IpSystem, Library };
// The picture of a tree item of image index `image`; with `deviceType` >= 0
// (the item stands for that device), the device's kind decides where the
// image stands for "a device" rather than for a fixed thing.
ResolvedIcon TreeItemIcon(TreeImages set, int image, int deviceType = -1);

// Pictures of dialog picture controls by control id; the file res/png/<id>.png
// stands in where the theme has no picture.
ResolvedIcon DialogPicture(int controlId);

}  // namespace ShellIcons
