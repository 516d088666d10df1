#include "controls/dialogs/frmViewError.h"

#include "platform/NormalCursor.h"
#include "platform/Twips.h"

#include <QCloseEvent>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTextBlock>
#include <QVBoxLayout>

frmViewError& frmViewError::Instance()
{
    static frmViewError* dlg = new frmViewError;
    return *dlg;
}

frmViewError::frmViewError(QWidget* parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setWindowTitle(QStringLiteral("Script Error"));
    setModal(true);
    txtError = new QPlainTextEdit(this);
    txtError->setObjectName(QStringLiteral("txtError"));
    txtError->setReadOnly(true);
    txtError->setTextInteractionFlags(Qt::TextSelectableByMouse | Qt::TextSelectableByKeyboard);
    txtError->setLineWrapMode(QPlainTextEdit::NoWrap);
    txtError->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
    auto button = [this](const char* name, const QString& caption) {
        auto* b = new QPushButton(caption, this);
        b->setObjectName(QString::fromLatin1(name));
        b->setAutoDefault(false);
        return b;
    };
    cmdContinue = button("cmdContinue", QStringLiteral("Continue"));
    cmdTerminate = button("cmdTerminate", QStringLiteral("Terminate"));
    cmdIgnore = button("cmdIgnore", QStringLiteral("Ignore All Errors"));
    connect(cmdContinue, &QPushButton::clicked, this, [this] { Answer(Continue); });
    connect(cmdIgnore, &QPushButton::clicked, this, [this] { Answer(IgnoreAll); });
    connect(cmdTerminate, &QPushButton::clicked, this, [this] { Answer(Terminate); });
    auto* row = new QHBoxLayout;
    row->addWidget(cmdContinue);
    row->addWidget(cmdTerminate);
    row->addStretch();
    row->addWidget(cmdIgnore);
    auto* main = new QVBoxLayout(this);
    main->addWidget(txtError, 1);
    main->addLayout(row);
    setFixedSize(Twips::ToPixelsX(6810), Twips::ToPixelsY(4350));
}

int frmViewError::Ask(const QString& text, int position, bool exitOnError, QWidget* owner)
{
    // The box keeps one character per line end: the position moves back by the CRs before it.
    QString shown = text;
    position -= int(text.left(qMax(0, position)).count(QStringLiteral("\r\n")));
    shown.replace(QStringLiteral("\r\n"), QStringLiteral("\n"));
    txtError->setPlainText(shown);
    QTextCursor c = txtError->textCursor();
    c.setPosition(qBound(0, position, int(txtError->document()->characterCount()) - 1));
    txtError->setTextCursor(c);
    isExit = exitOnError;
    rtn = Terminate;
    QScreen* screen = owner ? owner->screen() : QGuiApplication::primaryScreen();
    if (screen && !isVisible())
        move(screen->availableGeometry().center() - rect().center());
    NormalCursor pointer;
    exec();
    return rtn;
}

void frmViewError::showEvent(QShowEvent* e)
{
    QDialog::showEvent(e);
    cmdContinue->setEnabled(!isExit);
    cmdIgnore->setEnabled(!isExit);
    txtError->setFocus();
}

void frmViewError::Answer(int value)
{
    rtn = value;
    hide();
}

// Only the three buttons end the prompt.
void frmViewError::closeEvent(QCloseEvent* e) { e->ignore(); }

void frmViewError::keyPressEvent(QKeyEvent* e)
{
    if (e->key() == Qt::Key_Escape) {
        e->accept();
        return;
    }
    QDialog::keyPressEvent(e);
}
