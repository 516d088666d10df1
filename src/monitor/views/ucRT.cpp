#include "monitor/views/ucRT.h"

#include "controls/editor/CodeMax.h"
#include "controls/editor/EditorLanguage.h"
#include "platform/ProgramFolder.h"

#include <QFont>
#include <QResizeEvent>

#include <stdexcept>

ucRT::ucRT(QWidget* parent) : QWidget(parent), m_language(std::make_unique<EditorLanguage>())
{
    CodeMax1 = new CodeMax(this);
    CodeMax1->setObjectName(QStringLiteral("CodeMax1"));
    CodeMax1->SetLeftMargin(false);
    CodeMax1->SetLineNumbers(false);
    CodeMax1->SetEditorFont(QFont(QStringLiteral("Courier New"), 9));
    // A language file that is missing or unreadable leaves the text uncoloured, nothing more.
    if (m_language->Load(ProgramFolder::File(QStringLiteral("languages\\sql.lng")))) {
        m_language->ClearGroup(QStringLiteral("Library"));
        CodeMax1->SetLanguage(m_language.get());
    }
    // Neither the edit control's own menu nor one of ours.
    connect(CodeMax1, &CodeMax::ContextMenuWanted, CodeMax1, [this](int, int) { CodeMax1->CancelEvent(); });
}

ucRT::~ucRT()
{
    // The edit control reads the language until it goes.
    delete CodeMax1;
    CodeMax1 = nullptr;
}

QString ucRT::Text() const { return CodeMax1->Text(); }
void ucRT::SetText(const QString& text) { CodeMax1->SetText(text); }
QString ucRT::SelText() const { return CodeMax1->SelText(); }
void ucRT::SetSelText(const QString& text) { CodeMax1->SetSelText(text); }

int ucRT::SelStart() const { return qMin(CodeMax1->Anchor(), CodeMax1->SelectionEnd()); }
void ucRT::SetSelStart(int pos) { CodeMax1->SetAnchor(pos); }
int ucRT::SelLength() const { return CodeMax1->SelLength(); }
void ucRT::SetSelLength(int length) { CodeMax1->SetSelectionEnd(CodeMax1->Anchor() + length); }

bool ucRT::Locked() const { return CodeMax1->Locked(); }
void ucRT::SetLocked(bool on) { CodeMax1->SetLocked(on); }

void ucRT::SaveFile(const QString& name, int /*flag*/)
{
    QString error;
    if (!CodeMax1->SaveFile(name, false, &error))
        throw std::runtime_error((error.isEmpty() ? QStringLiteral("The file could not be written: ") + name : error)
                                     .toStdString());
}

void ucRT::resizeEvent(QResizeEvent* e)
{
    QWidget::resizeEvent(e);
    CodeMax1->setGeometry(0, 0, width(), height());
}
