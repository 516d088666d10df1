#include "schema/tools/SortListView.h"

#include "controls/grid/GridSortValue.h"
#include "schema/tools/SortableListItem.h"

#include <QApplication>
#include <QDateTime>
#include <QTreeWidget>

namespace {
QDateTime ReadDate(const QString& raw, const QLocale& locale)
{
    const QString text = raw.trimmed();
    if (text.isEmpty())
        return {};
    // The dictionary's own shape first (the recycle bin's CREATETIME and DROPTIME), then the
    // locale's short and long shapes, with and without seconds.
    QDateTime dt = QDateTime::fromString(text, QStringLiteral("yyyy-MM-dd:HH:mm:ss"));
    if (dt.isValid())
        return dt;
    const QString dates[] = {locale.dateFormat(QLocale::ShortFormat), locale.dateFormat(QLocale::LongFormat)};
    const QString times[] = {QStringLiteral("HH:mm:ss"), QStringLiteral("H:mm:ss"), QStringLiteral("HH:mm"),
                             QStringLiteral("H:mm"), locale.timeFormat(QLocale::LongFormat),
                             locale.timeFormat(QLocale::ShortFormat)};
    for (const QString& d : dates) {
        for (const QString& t : times) {
            dt = locale.toDateTime(text, d + QLatin1Char(' ') + t);
            if (dt.isValid())
                return dt;
        }
        const QDate day = locale.toDate(text, d);
        if (day.isValid())
            return QDateTime(day, QTime(0, 0));
    }
    double digits = 0;
    if (GridSortValue::ParseDate(text, &digits)) {
        dt = QDateTime::fromString(QString::number(qint64(digits)), QStringLiteral("yyyyMMddHHmmss"));
        if (dt.isValid())
            return dt;
    }
    return {};
}
} // namespace

QVariant SortListView::SortValue(const QString& text, int dataType, const QLocale& locale)
{
    if (dataType == Number) {
        bool ok = false;
        const QString t = text.trimmed();
        double v = locale.toDouble(t, &ok);
        if (!ok)
            ok = GridSortValue::ParseNumber(t, &v);
        return ok ? QVariant(v) : QVariant();
    }
    if (dataType == Date) {
        const QDateTime dt = ReadDate(text, locale);
        return dt.isValid() ? QVariant(dt) : QVariant();
    }
    return text;
}

bool SortListView::Less(const QVariant& a, const QString& aText, const QVariant& b, const QString& bText)
{
    const bool typed = a.metaType().id() == QMetaType::Double || a.metaType().id() == QMetaType::QDateTime ||
                       b.metaType().id() == QMetaType::Double || b.metaType().id() == QMetaType::QDateTime;
    if (!typed)
        return aText.compare(bText, Qt::CaseInsensitive) < 0;
    // What is not of the column's kind comes first, in the order of its texts.
    if (!a.isValid() && !b.isValid())
        return aText.compare(bText, Qt::CaseInsensitive) < 0;
    if (!a.isValid() || !b.isValid())
        return !a.isValid();
    if (a.metaType().id() == QMetaType::Double)
        return a.toDouble() < b.toDouble();
    return a.toDateTime() < b.toDateTime();
}

void SortListView::Sort(QTreeWidget* list, int column, int dataType, bool ascending)
{
    if (!list || column < 1)
        return;
    const int c = column - 1;
    QApplication::setOverrideCursor(Qt::WaitCursor);
    list->setUpdatesEnabled(false);
    const bool typed = dataType == Number || dataType == Date;
    for (int i = 0; i < list->topLevelItemCount(); ++i) {
        QTreeWidgetItem* item = list->topLevelItem(i);
        item->setData(c, SortableListItem::kSortRole, typed ? SortValue(item->text(c), dataType) : QVariant());
    }
    list->setSortingEnabled(false);
    list->sortItems(c, ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    list->setUpdatesEnabled(true);
    QApplication::restoreOverrideCursor();
}
