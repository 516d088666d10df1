#include "schema/AlterIndexBuilder.h"

#include "common/SqlNames.h"

#include <stdexcept>

QString AlterIndexBuilder::Script::Text() const
{
    QString out;
    for (const Statement& s : statements)
        out += s.text + QStringLiteral(";\r\n");
    return out;
}

AlterIndexBuilder::Script AlterIndexBuilder::Build(const IndexForm& form, const QString& user, bool embedded)
{
    Script script;
    const QString typed = form.txtTBName.text.trimmed();
    if (typed.isEmpty() && embedded)
        return script;
    try {
        const QString owner = QuoteIfNotPlain(form.cmbOwner.text);
        // A name as the dictionary holds it is quoted where SQL needs it; a typed one goes in as typed.
        const bool renamed = form.txtTBName.TextChanged();
        const QString name = renamed ? typed : QuoteIfNotPlain(form.txtTBName.tag);
        if (renamed) {
            if (typed.isEmpty()) {
                script.refusal = QStringLiteral("Table name cannot be null !");
                return script;
            }
            // another schema's index by its owner's name: bare, the user's own of that name would be hit
            const QString old = form.cmbOwner.text == user ? QuoteIfNotPlain(form.txtTBName.tag)
                                                           : owner + u'.' + QuoteIfNotPlain(form.txtTBName.tag);
            script.statements.append({QStringLiteral("ALTER INDEX ") + old + QStringLiteral(" RENAME TO ") + typed,
                                      IndexForm::Part::Rename});
        }
        const QString target = QStringLiteral("ALTER INDEX  ") + owner + u'.' + name;
        const PhysicalAttributes& a = form.attributes;
        const QString attributes = a.GetAttributeItems(false);
        const QString storage = a.GetStorageItems();
        QString rebuild;
        if (form.cmbTablespace.TextChanged())
            rebuild = QStringLiteral(" REBUILD TABLESPACE ") + form.cmbTablespace.text.trimmed() + u' ';
        else if (a.txtPCTFREE.TextChanged() || a.txtINITIAL.TextChanged() || a.txtMINEXTENTS.TextChanged())
            rebuild = QStringLiteral(" REBUILD ");
        if (!storage.isEmpty())
            script.statements.append({target + u' ' + rebuild + attributes + QStringLiteral(" STORAGE  (  ") + storage + QStringLiteral(" )"),
                                      IndexForm::Part::Attributes});
        else if (!rebuild.isEmpty() || !attributes.isEmpty())
            script.statements.append({target + u' ' + rebuild + attributes, IndexForm::Part::Attributes});

        const bool parallelChanged = form.chkParallel.CheckChanged("Parallel") || form.optPallDefault.OptionChanged("Default")
                                     || form.txtPallValue.TextChanged();
        if (form.chkParallel.checked && parallelChanged)
            script.statements.append({target + (form.optPallDefault.checked ? QStringLiteral(" PARALLEL (DEGREE DEFAULT) ")
                                                                           : QStringLiteral(" PARALLEL (DEGREE ") + form.txtPallValue.text
                                                                                 + QStringLiteral(") ")),
                                      IndexForm::Part::Parallel});
        if (a.LoggingDue())
            script.statements.append({target + QStringLiteral(" LOGGING "), IndexForm::Part::Logging});
        if (a.NoLoggingDue())
            script.statements.append({target + QStringLiteral(" NOLOGGING "), IndexForm::Part::Logging});
    } catch (const std::exception& e) {
        script.statements.clear();
        script.refusal = QString::fromStdString(e.what());
    }
    return script;
}
