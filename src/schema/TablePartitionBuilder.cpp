#include "schema/TablePartitionBuilder.h"

#include "common/SqlNames.h"

#include <stdexcept>

namespace {
const QString kTableLine = QStringLiteral("\r\n");
const QString kNoTablespace = QStringLiteral("<DEFAULT>");

bool NamesTablespace(const QString& tablespace)
{
    return !tablespace.isEmpty() && tablespace != kNoTablespace;
}
} // namespace

PartitionScript TablePartitionBuilder::Build(const PartitionForm& form)
{
    const bool sub = form.isSubPart;
    const LoadedField& nameField = sub ? form.txtSPartName : form.txtPartName;
    const QString n = nameField.text;
    if (n.isEmpty())
        return PartitionScript::Unnamed(sub);
    PartitionScript script;
    try {
        const QString op = form.OperType;
        const QString prefix = QStringLiteral("ALTER TABLE ") + QuoteIfNotPlain(form.txtSchema.text) + u'.' + QuoteIfNotPlain(form.txtTableName.text);
        const QString level = sub ? QStringLiteral("SUBPARTITION") : QStringLiteral("PARTITION");
        // the partition worked on, as the dictionary names it (ADD: as the user typed it)
        const QString loaded = op == QLatin1String("ADD") ? n : QuoteIfNotPlain(nameField.tag.isEmpty() ? n : nameField.tag);
        const bool renamed = op == QLatin1String("EDIT") && nameField.TextChanged();
        // after a rename the statements name it as typed
        const QString current = renamed ? n : loaded;
        const QString tablespace = form.cmbTablespace.text.trimmed();
        QString m, r, v;
        if (op == QLatin1String("ADD")) {
            m = sub ? prefix + QStringLiteral(" MODIFY PARTITION ") + QuoteIfNotPlain(form.txtPartName.text) + kTableLine + QStringLiteral(" ADD SUBPARTITION  ")
                          + n + kTableLine
                    : prefix + QStringLiteral(" ADD PARTITION  ") + n + kTableLine;
            if (form.PartType == QLatin1String("RANGE"))
                m += QStringLiteral(" VALUES LESS THAN (") + form.txtPartValue.text + QStringLiteral(") ") + kTableLine;
            else if (form.PartType == QLatin1String("LIST"))
                m += QStringLiteral(" VALUES (") + form.txtPartValue.text + QStringLiteral(") ") + kTableLine;
        } else if (op == QLatin1String("EDIT")) {
            if (renamed)
                r = prefix + QStringLiteral(" RENAME ") + level + QStringLiteral("  ") + loaded + QStringLiteral(" TO ") + n;
            if (form.PartType == QLatin1String("LIST") && (!form.txtPartValue1.text.isEmpty() || !form.txtPartValue2.text.isEmpty())) {
                m = prefix + QStringLiteral(" MODIFY ") + level + QStringLiteral("  ") + current + kTableLine;
                if (!form.txtPartValue1.text.isEmpty())
                    m += QStringLiteral(" ADD VALUES (") + form.txtPartValue1.text + u')' + kTableLine;
                if (!form.txtPartValue2.text.isEmpty())
                    m += QStringLiteral(" DROP VALUES (") + form.txtPartValue2.text + u')' + kTableLine;
            }
        } else if (op == QLatin1String("MERGE")) {
            const QString plural = sub ? QStringLiteral("subpartitions") : QStringLiteral("partitions");
            if (form.cmbMerge1.text.isEmpty() || form.cmbMerge2.text.isEmpty()) {
                script.refusal = QStringLiteral("Please select the %1 to be merged!").arg(plural);
                script.focus = form.cmbMerge1.text.isEmpty() ? QStringLiteral("cmbMerge1") : QStringLiteral("cmbMerge2");
                return script;
            }
            if (form.cmbMerge1.text == form.cmbMerge2.text) {
                script.refusal = QStringLiteral("Please select two different %1!").arg(plural);
                script.focus = QStringLiteral("cmbMerge2");
                return script;
            }
            m = prefix + QStringLiteral(" MERGE ") + level + QStringLiteral("S  ") + QuoteIfNotPlain(form.cmbMerge1.text) + QStringLiteral(" , ")
                + QuoteIfNotPlain(form.cmbMerge2.text) + kTableLine + QStringLiteral(" INTO ") + level + u' ' + n + kTableLine;
        }
        // the tablespace
        if ((op == QLatin1String("ADD") || op == QLatin1String("MERGE")) && NamesTablespace(tablespace))
            m += QStringLiteral(" TABLESPACE ") + tablespace + kTableLine;
        const bool moved = form.cmbTablespace.TextChanged() && NamesTablespace(tablespace);
        if (op == QLatin1String("EDIT") && moved)
            v = prefix + QStringLiteral(" MOVE ") + level + QStringLiteral("  ") + current + kTableLine + QStringLiteral(" TABLESPACE ") + tablespace;
        // the attribute lines, under a modify head of their own in EDIT
        const auto head = [&] {
            if (op == QLatin1String("EDIT") && m.isEmpty())
                m = prefix + QStringLiteral(" MODIFY ") + level + QStringLiteral("  ") + current + kTableLine;
        };
        if (const QString lines = form.attributes.PartitionLines(true, kTableLine); !lines.isEmpty()) {
            head();
            m += lines;
        }
        if (op == QLatin1String("SPLIT")) {
            const QString into = sub ? QStringLiteral("SUBPARTITION") : QStringLiteral("PARTITION");
            m = prefix + QStringLiteral(" SPLIT ") + level + QStringLiteral("  ") + loaded + kTableLine
                + (form.PartType == QLatin1String("LIST") ? QStringLiteral(" VALUES (") : QStringLiteral(" AT (")) + form.txtPartValue4.text
                + u')' + kTableLine + QStringLiteral(" INTO ( ") + into + u' ' + form.txtSplitName.text
                + (moved ? QStringLiteral(" TABLESPACE ") + tablespace + u' ' : QString()) + m + u',' + u' ' + into + u' ' + loaded + u')' + kTableLine;
        }
        const bool update = form.chkAddUpdate.checked;
        if (op == QLatin1String("EDIT")) {
            // Oracle takes UPDATE GLOBAL INDEXES with the move, the one of these statements that moves rows
            if (!v.isEmpty() && update)
                v += kTableLine + QStringLiteral("UPDATE GLOBAL INDEXES");
            for (const QString& s : {r, v, m})
                if (!s.isEmpty())
                    script.statements << s;
            return script;
        }
        if (!m.isEmpty()) {
            if (update)
                m += QStringLiteral("UPDATE GLOBAL INDEXES") + kTableLine;
            script.statements << m;
        }
    } catch (const std::exception& e) {
        script.statements.clear();
        script.refusal = QString::fromStdString(e.what());
    }
    return script;
}
