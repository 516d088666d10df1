#include "schema/IndexPartitionBuilder.h"

#include "common/SqlNames.h"

#include <stdexcept>

namespace {
const QString kIndexLine = QStringLiteral("\r\n");
} // namespace

PartitionScript IndexPartitionBuilder::Build(const PartitionForm& form)
{
    const bool sub = form.isSubPart;
    const LoadedField& nameField = sub ? form.txtSPartName : form.txtPartName;
    const QString n = nameField.text;
    if (n.isEmpty())
        return PartitionScript::Unnamed(sub);
    PartitionScript script;
    try {
        const QString h = QStringLiteral("ALTER INDEX ") + QuoteIfNotPlain(form.txtSchema.text) + u'.' + QuoteIfNotPlain(form.txtTableName.text);
        const QString level = sub ? QStringLiteral("SUBPARTITION") : QStringLiteral("PARTITION");
        const QString loaded = QuoteIfNotPlain(nameField.tag.isEmpty() ? n : nameField.tag);
        const bool renamed = nameField.TextChanged();
        const QString current = renamed ? n : loaded;
        const QString tablespace = form.cmbTablespace.text.trimmed();
        // "<DEFAULT>" names no tablespace: nothing to rebuild into
        const bool moved = form.cmbTablespace.TextChanged() && !tablespace.isEmpty() && tablespace != QLatin1String("<DEFAULT>");
        const bool edit = form.OperType == QLatin1String("EDIT");
        QString m;
        const auto head = [&] {
            if (edit && m.isEmpty())
                m = h + QStringLiteral(" MODIFY ") + level + QStringLiteral("  ") + current + kIndexLine;
        };
        if (const QString lines = form.attributes.PartitionLines(false, kIndexLine); !lines.isEmpty()) {
            head();
            m += lines;
        }
        if (edit) {
            if (renamed)
                script.statements << h + QStringLiteral(" RENAME ") + level + QStringLiteral("  ") + loaded + QStringLiteral(" TO ") + n;
            if (moved)
                script.statements << h + QStringLiteral(" REBUILD ") + level + QStringLiteral("  ") + current + kIndexLine + QStringLiteral(" TABLESPACE ")
                                         + tablespace;
            if (!m.isEmpty())
                script.statements << m;
            return script;
        }
        if (form.OperType == QLatin1String("SPLIT") && !sub) {
            const QString t = moved ? QStringLiteral(" TABLESPACE ") + tablespace + u' ' : QString();
            const QString k = form.PartType == QLatin1String("LIST") ? QStringLiteral(" VALUES (") : QStringLiteral(" AT (");
            script.statements << h + QStringLiteral(" SPLIT PARTITION  ") + loaded + kIndexLine + k + form.txtPartValue4.text + u')' + kIndexLine
                                     + QStringLiteral(" INTO ( PARTITION ") + form.txtSplitName.text + t + m + u',' + QStringLiteral(" PARTITION ")
                                     + loaded + u')' + kIndexLine;
        }
    } catch (const std::exception& e) {
        script.statements.clear();
        script.refusal = QString::fromStdString(e.what());
    }
    return script;
}
