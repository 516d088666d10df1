#include "schema/ScriptPane.h"

#include "common/ColorThemes.h"
#include "controls/editor/rtCM.h"
#include "platform/Twips.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

ScriptPane::ScriptPane(QWidget* parent) : QGroupBox(QStringLiteral(" Script "), parent)
{
    setObjectName(QStringLiteral("frmScript"));
    auto* l = new QVBoxLayout(this);
    auto* title = new QWidget(this);
    title->setObjectName(QStringLiteral("picTitle"));
    title->setAutoFillBackground(true);
    QPalette pal = title->palette();
    pal.setColor(QPalette::Window, QColor(0x40, 0x40, 0x40));
    pal.setColor(QPalette::WindowText, Qt::white);
    title->setPalette(pal);
    auto* tl = new QHBoxLayout(title);
    tl->setContentsMargins(4, 2, 4, 2);
    lbClose = new QLabel(QStringLiteral("CLOSE"), title);
    lbClose->setObjectName(QStringLiteral("lbClose"));
    lbClose->setAlignment(Qt::AlignCenter);
    lbClose->setCursor(Qt::PointingHandCursor);
    tl->addWidget(lbClose);
    title->installEventFilter(this);
    lbClose->installEventFilter(this);
    title->setFixedHeight(qMax(Twips::ToPixelsY(300), lbClose->sizeHint().height() + 4));
    l->addWidget(title);
}

rtCM* ScriptPane::Editor(int colorIndex)
{
    if (m_editor)
        return m_editor;
    m_editor = new rtCM(this);
    m_editor->setObjectName(QStringLiteral("rTxtScript"));
    m_editor->SetLocked(true);
    static_cast<QVBoxLayout*>(layout())->addWidget(m_editor, 1);
    if (colorIndex >= 0)
        ColorThemes::ColorEditor(m_editor, colorIndex);
    m_editor->show();
    return m_editor;
}

void ScriptPane::DropEditor()
{
    delete m_editor;
    m_editor = nullptr;
}

bool ScriptPane::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::MouseButtonRelease && (watched == lbClose || watched == lbClose->parentWidget())) {
        emit CloseClicked();
        return true;
    }
    return QGroupBox::eventFilter(watched, event);
}
