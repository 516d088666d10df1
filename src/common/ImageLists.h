#pragma once

#include <QIcon>
#include <QPixmap>
#include <QString>
#include <QStringList>

// The shared image lists that toolbars, lists, tabs, grids and menus take their pictures
// from, registered in IconRegistry under the list's name, by key and by 1-based number.
// Every picture is drawn here, at 16 x 16, 24 x 24 and the list's own size.
class ImageLists {
public:
    // Fills every list once; later calls do nothing.
    static void Register();
    static QStringList ListNames();
    // The list's own picture size; an invalid size for an unknown list.
    static QSize PictureSize(const QString& list);
    // The keys by number (index 0 is picture 1); an empty key marks a picture without one.
    static QStringList Keys(const QString& list);
    // One picture drawn at a size, from its key or the hint of a picture without a key.
    static QPixmap Paint(const QString& key, const QSize& size);
    // The picture of a key as a toolbar or list icon, at 16 x 16 and 24 x 24.
    static QIcon Icon(const QString& key);
};
