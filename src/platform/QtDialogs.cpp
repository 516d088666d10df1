#include "platform/QtDialogs.h"

#include "platform/NormalCursor.h"

#include <QApplication>
#include <QColorDialog>
#include <QFileDialog>
#include <QInputDialog>
#include <QMessageBox>

namespace {
QWidget* Owner(QWidget* parent) { return parent ? parent : QApplication::activeWindow(); }

int FilterIndexOf(const QStringList& filters, const QString& chosen)
{
    int i = filters.indexOf(chosen);
    return i < 0 ? 1 : i + 1;
}
} // namespace

int QtDialogs::MsgBox(const QString& text, int buttons, const QString& title, QWidget* parent)
{
    QMessageBox box(Owner(parent));
    box.setWindowTitle(title.isEmpty() ? Dialogs::ProductName() : title);
    box.setText(text);
    switch (buttons & 0x70) {
    case Mb::Critical: box.setIcon(QMessageBox::Critical); break;
    case Mb::Question: box.setIcon(QMessageBox::Question); break;
    case Mb::Exclamation: box.setIcon(QMessageBox::Warning); break;
    case Mb::Information: box.setIcon(QMessageBox::Information); break;
    default: box.setIcon(QMessageBox::NoIcon);
    }
    struct B { QMessageBox::StandardButton qt; int answer; };
    QList<B> list;
    switch (buttons & 0x7) {
    case Mb::OKCancel: list = {{QMessageBox::Ok, Mb::OK}, {QMessageBox::Cancel, Mb::Cancel}}; break;
    case Mb::AbortRetryIgnore:
        list = {{QMessageBox::Abort, Mb::Abort}, {QMessageBox::Retry, Mb::Retry}, {QMessageBox::Ignore, Mb::Ignore}};
        break;
    case Mb::YesNoCancel:
        list = {{QMessageBox::Yes, Mb::Yes}, {QMessageBox::No, Mb::No}, {QMessageBox::Cancel, Mb::Cancel}};
        break;
    case Mb::YesNo: list = {{QMessageBox::Yes, Mb::Yes}, {QMessageBox::No, Mb::No}}; break;
    case Mb::RetryCancel: list = {{QMessageBox::Retry, Mb::Retry}, {QMessageBox::Cancel, Mb::Cancel}}; break;
    default: list = {{QMessageBox::Ok, Mb::OK}};
    }
    QMessageBox::StandardButtons set;
    for (const B& b : list)
        set |= b.qt;
    box.setStandardButtons(set);
    int def = (buttons & Mb::DefaultButton3) ? 2 : (buttons & Mb::DefaultButton2) ? 1 : 0;
    if (def < list.size())
        box.setDefaultButton(list[def].qt);
    NormalCursor pointer;
    int r = box.exec();
    for (const B& b : list)
        if (b.qt == r)
            return b.answer;
    return (buttons & 0x7) == Mb::OKOnly ? int(Mb::OK) : int(Mb::Cancel);
}

QString QtDialogs::InputBox(const QString& prompt, const QString& title, const QString& defaultText, bool* ok,
                            QWidget* parent)
{
    NormalCursor pointer;
    bool accepted = false;
    QString s = QInputDialog::getText(Owner(parent), title.isEmpty() ? Dialogs::ProductName() : title, prompt,
                                      QLineEdit::Normal, defaultText, &accepted);
    if (ok)
        *ok = accepted;
    return accepted ? s : QString();
}

QString QtDialogs::OpenFileName(const QString& title, const QString& dir, const QString& filter, int* filterIndex,
                                QWidget* parent)
{
    QStringList filters = Dialogs::FilterList(filter);
    QString selected = filterIndex && *filterIndex >= 1 && *filterIndex <= filters.size() ? filters[*filterIndex - 1]
                                                                                            : QString();
    NormalCursor pointer;
    QString f = QFileDialog::getOpenFileName(Owner(parent), title, dir, filters.join(QStringLiteral(";;")), &selected);
    if (filterIndex && !f.isEmpty())
        *filterIndex = FilterIndexOf(filters, selected);
    return f;
}

QStringList QtDialogs::OpenFileNames(const QString& title, const QString& dir, const QString& filter, QWidget* parent)
{
    NormalCursor pointer;
    return QFileDialog::getOpenFileNames(Owner(parent), title, dir, Dialogs::FilterList(filter).join(QStringLiteral(";;")));
}

QString QtDialogs::SaveFileName(const QString& title, const QString& path, const QString& filter, int* filterIndex,
                                QWidget* parent)
{
    QStringList filters = Dialogs::FilterList(filter);
    QString selected = filterIndex && *filterIndex >= 1 && *filterIndex <= filters.size() ? filters[*filterIndex - 1]
                                                                                            : QString();
    NormalCursor pointer;
    // Every caller asks about an existing file itself, so the dialog must not ask first.
    QString f = QFileDialog::getSaveFileName(Owner(parent), title, path, filters.join(QStringLiteral(";;")), &selected,
                                             QFileDialog::DontConfirmOverwrite);
    if (filterIndex && !f.isEmpty())
        *filterIndex = FilterIndexOf(filters, selected);
    return f;
}

QString QtDialogs::FolderName(const QString& title, const QString& dir, QWidget* parent)
{
    NormalCursor pointer;
    return QFileDialog::getExistingDirectory(Owner(parent), title, dir);
}

bool QtDialogs::ColorDialog(qint64& colour, QWidget* parent)
{
    NormalCursor pointer;
    const QColor start(int(colour & 0xFF), int((colour >> 8) & 0xFF), int((colour >> 16) & 0xFF));
    const QColor c = QColorDialog::getColor(start, Owner(parent), QString());
    if (!c.isValid())
        return false;
    colour = qint64(c.red()) + 256 * qint64(c.green()) + 65536 * qint64(c.blue());
    return true;
}
