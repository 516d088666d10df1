#pragma once

#include <QIcon>
#include <QPixmap>

// Images of the shared controls: taken from the shared image lists when they hold the
// key, else drawn here so a control never shows an empty button.
namespace ControlImages {
// "MENU", "STAR" or "MORE" of the given image list ("ilucBrowse", "ilucDropdown").
QIcon ButtonImage(const QString& list, const QString& key);
// 15 by 15 box pictures.
QPixmap CheckBox(bool checked);
} // namespace ControlImages
