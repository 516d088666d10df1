#include "controls/treegrid/TreeGridHooks.h"

#include "platform/Dialogs.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFontDatabase>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {
TreeGridHooks::ValueViewer& Viewer()
{
    static TreeGridHooks::ValueViewer v;
    return v;
}

TreeGridHooks::Formatter& Format()
{
    static TreeGridHooks::Formatter f;
    return f;
}

ValueViewerResult BuiltInViewer(const ValueViewerRequest& req)
{
    QDialog dlg(req.parent);
    dlg.setWindowTitle(req.caption.isEmpty() ? Dialogs::ProductName() : req.caption);
    auto* layout = new QVBoxLayout(&dlg);
    auto* edit = new QPlainTextEdit(&dlg);
    edit->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    QString shown = req.text;
    shown.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    edit->setPlainText(shown);
    edit->setReadOnly(!req.showButtons);
    layout->addWidget(edit);
    ValueViewerResult res;
    if (req.showButtons) {
        auto* box = new QDialogButtonBox(&dlg);
        box->addButton(QStringLiteral("Update"), QDialogButtonBox::AcceptRole);
        box->addButton(QStringLiteral("Cancel"), QDialogButtonBox::RejectRole);
        QObject::connect(box, &QDialogButtonBox::accepted, &dlg, &QDialog::accept);
        QObject::connect(box, &QDialogButtonBox::rejected, &dlg, &QDialog::reject);
        layout->addWidget(box);
    }
    dlg.resize(640, 420);
    res.isUpdate = dlg.exec() == QDialog::Accepted && req.showButtons;
    res.text = edit->toPlainText().replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return res;
}
} // namespace

void TreeGridHooks::SetValueViewer(ValueViewer viewer) { Viewer() = std::move(viewer); }

ValueViewerResult TreeGridHooks::ShowValueViewer(const ValueViewerRequest& request)
{
    return Viewer() ? Viewer()(request) : BuiltInViewer(request);
}

void TreeGridHooks::SetFormatSQL(Formatter formatter) { Format() = std::move(formatter); }

QString TreeGridHooks::FormatSQL(const QString& text)
{
    return Format() ? Format()(text) : text;
}
