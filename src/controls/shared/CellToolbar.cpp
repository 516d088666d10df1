#include "controls/shared/CellToolbar.h"

#include "controls/shared/KeyedToolbar.h"
#include "platform/Dialogs.h"

#include <QAction>
#include <QToolButton>

#include <stdexcept>

namespace {
struct Missing : std::runtime_error {
    using std::runtime_error::runtime_error;
};

QToolButton* ButtonOf(KeyedToolbar* bar, const QString& key)
{
    QToolButton* b = bar->Button(key);
    if (!b)
        throw Missing("Element not found: " + key.toStdString());
    return b;
}

void ShowItem(KeyedToolbar* bar, const QString& button, const QString& item, bool visible)
{
    QAction* a = bar->MenuItem(button, item);
    if (!a)
        throw Missing("Element not found: " + button.toStdString() + "." + item.toStdString());
    a->setVisible(visible);
}

void SetStyle(QToolButton* b, int style)
{
    if (style == CellToolbar::kDropDown) {
        b->setPopupMode(QToolButton::InstantPopup);
        b->setStyleSheet(QString());
    } else {
        // A plain button clicks; its menu stays for the items but shows no arrow.
        b->setPopupMode(QToolButton::DelayedPopup);
        b->setStyleSheet(QStringLiteral("QToolButton::menu-indicator { image: none; width: 0px; }"));
    }
    b->setProperty("ButtonStyle", style);
}
} // namespace

int CellToolbar::ButtonStyle(const KeyedToolbar* toolbar, const char* key)
{
    const QToolButton* b = toolbar ? toolbar->Button(QLatin1String(key)) : nullptr;
    return b ? b->property("ButtonStyle").toInt() : kPlain;
}

void CellToolbar::SetCellToolbar(KeyedToolbar* toolbar, int typeCode, bool editable, bool locked)
{
    if (!toolbar)
        return;
    const QString lob = QStringLiteral("lob"), object = QStringLiteral("object");
    try {
        toolbar->setEnabled(true);
        if (locked)
            toolbar->setEnabled(false);
        if (typeCode == 112 || typeCode == 113) {
            QToolButton* b = ButtonOf(toolbar, lob);
            ButtonOf(toolbar, object);
            toolbar->SetButtonVisible(lob, true);
            toolbar->SetButtonVisible(object, false);
            SetStyle(b, kDropDown);
            for (const char* item : {"sep", "update", "setNull", "setEmpty"})
                ShowItem(toolbar, lob, QLatin1String(item), editable);
        } else {
            ButtonOf(toolbar, lob);
            QToolButton* b = ButtonOf(toolbar, object);
            toolbar->SetButtonVisible(lob, false);
            toolbar->SetButtonVisible(object, true);
            SetStyle(b, editable ? kDropDown : kPlain);
            ShowItem(toolbar, object, QStringLiteral("edit"), editable);
            // Collections cannot be set to Null from the cell.
            ShowItem(toolbar, object, QStringLiteral("setNull"), typeCode == 247 || typeCode == 248 ? false : editable);
        }
        // The toolbar is as wide as its first shown button.
        for (QAction* a : toolbar->actions()) {
            QWidget* w = toolbar->widgetForAction(a);
            if (!a->isVisible() || !w)
                continue;
            toolbar->resize(w->sizeHint().width(), toolbar->height());
            toolbar->update();
            break;
        }
    } catch (const std::exception& e) {
        MsgBox(QString::fromStdString(e.what()), Mb::OKOnly, Dialogs::ProductName());
    }
}
