#include "sql/worksheet/StatisticsTab.h"
#include "ora/core/SqlQuote.h"

#include "common/CGoXML.h"
#include "common/FieldText.h"
#include "controls/grid/ucMyGrid.h"
#include "ora/OraDatabase.h"
#include "ora/OraDynaset.h"
#include "ora/OraField.h"
#include "ora/OraFields.h"

#include <QStringList>

#include <cmath>

namespace {
// A name as an SQL literal: a quote inside it cannot end the literal.
QString Literal(const QString& text) { return SqlQuote::Literal(text); }
} // namespace

void StatisticsTab::AddStatNameRow(const QString& name)
{
    m_grid->SetRows(m_grid->rows() + 1);
    const int r = m_grid->rows();
    m_grid->SetTextMatrix(r, 1, name);
    m_grid->SetCellBackColor(r, 1, m_grid->BackColorFixed());
    m_grid->SetCellForeColor(r, 1, m_grid->ForeColorFixed());
}

void StatisticsTab::LoadStatNames(const QString& xmlPath, const OraDatabasePtr& db)
{
    if (StatNamesLoaded)
        return;
    StatNamesLoaded = true;
    try {
        m_grid->SetCols(1);
        m_grid->SetRows(0);
        m_found.clear();
        CGoXML xml;
        xml.Initialize(99);
        const int n = xml.OpenFromFile(xmlPath, true) ? xml.NodeCount(QStringLiteral("/SESS_STAT/NAME")) : -1;
        QString name;
        for (int i = 0; i < n; ++i) {
            const QVariant v = xml.ReadNode(QStringLiteral("/SESS_STAT/NAME[") + QString::number(i) + QLatin1Char(']'));
            if (v.isValid())
                name = v.toString();
            AddStatNameRow(name);
        }
    } catch (const std::exception&) {
    }
    LoadStatNumbers(db);
    try {
        m_grid->AutosizeCols(100);
    } catch (const std::exception&) {
    }
}

void StatisticsTab::LoadStatNumbers(const OraDatabasePtr& db)
{
    try {
        if (!db)
            return;
        db->LastServerErrReset();
        QStringList names;
        for (int r = 1; r <= m_grid->rows(); ++r)
            names << Literal(m_grid->TextMatrix(r, 1));
        if (names.isEmpty())
            return;
        OraDynasetPtr d = db->CreateDynaset(
            QStringLiteral("select n.name, n.statistic# from v$statname n where n.name in (") + names.join(',') + ')', 2);
        while (!d->IsEOF()) {
            const QString name = GetFieldText(d, 0);
            for (int r = 1; r <= m_grid->rows(); ++r) {
                if (m_grid->TextMatrix(r, 1) == name) {
                    m_grid->SetRowData(r, GetFieldText(d, 1).toInt());
                    m_found.insert(r);
                    break;
                }
            }
            d->MoveNext();
        }
    } catch (const std::exception&) {
        // rows not reached keep no number
    }
}

void StatisticsTab::LoadStat(const OraDatabasePtr& db)
{
    struct Redraw {
        ucMyGrid* g;
        ~Redraw() { g->SetRedraw(true); }
    } redraw{m_grid};
    m_grid->SetRedraw(false);
    if (!db)
        return;
    db->LastServerErrReset();
    QStringList numbers;
    for (int r = 1; r <= m_grid->rows(); ++r)
        if (m_found.contains(r))
            numbers << QString::number(m_grid->RowData(r));
    if (numbers.isEmpty())
        return;
    OraDynasetPtr d = db->CreateDynaset(
        QStringLiteral("select s.statistic#, s.value from v$mystat s where s.statistic#  in (") + numbers.join(',') + ')', 2);
    const int c = m_grid->cols() + 1;
    m_grid->SetCols(c);
    m_grid->SetColumnSortType(c, 100);
    if (c == 2) {
        m_grid->SetTextMatrix(0, 2, QStringLiteral("Total"));
        StatRunCount = 0;
    } else {
        ++StatRunCount;
        m_grid->SetTextMatrix(0, c, QLatin1Char('#') + QString::number(StatRunCount));
    }
    while (!d->IsEOF()) {
        const int number = GetFieldText(d, 0).toInt();
        const QString value = GetFieldText(d, 1);
        for (int r = 1; r <= m_grid->rows(); ++r) {
            if (!m_found.contains(r) || m_grid->RowData(r) != number)
                continue;
            if (c > 2) {
                bool ok1 = false, ok2 = false;
                const double now = value.toDouble(&ok1);
                const double before = m_grid->TextMatrix(r, 2).toDouble(&ok2);
                if (!ok1 || !ok2)
                    throw std::runtime_error("Type mismatch");
                m_grid->SetTextMatrix(r, c, QString::number(qint64(std::nearbyint(now - before))));
            }
            m_grid->SetTextMatrix(r, 2, value);
        }
        d->MoveNext();
    }
    m_grid->AutoWidthColumn(c);
    if (m_grid->ColWidth(c) < 50)
        m_grid->SetColWidth(c, 50);
}

void StatisticsTab::DeleteStatCol()
{
    try {
        if (m_grid->col() >= 3)
            m_grid->RemoveColumn(m_grid->col());
    } catch (const std::exception&) {
    }
}

void StatisticsTab::ClearStatistic()
{
    try {
        m_grid->SetCols(1);
        m_grid->AutosizeCols(100);
    } catch (const std::exception&) {
    }
}

void StatisticsTab::SessionChanged()
{
    ClearStatistic();
    StatNamesLoaded = false;
}

QString StatisticsTab::AllStatText() const
{
    QString out;
    for (int r = 1; r <= m_grid->rows(); ++r) {
        for (int c = 1; c <= m_grid->cols(); ++c)
            out += QLatin1Char('\t') + m_grid->TextMatrix(r, c);
        out += QStringLiteral("\r\n");
    }
    return out;
}
