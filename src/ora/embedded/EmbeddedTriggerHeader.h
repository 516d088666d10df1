#pragma once

#include <QString>
#include <QStringList>

#include <optional>

// What a trigger's text says before its body: timing, events, level and the table it is on.
// The dictionary shows these, and the instance builds its own triggers from them.
class EmbeddedTriggerHeader {
public:
    QString owner;      // as written, upper-cased; empty when not given
    QString name;
    QString timing;     // BEFORE, AFTER, INSTEAD OF; empty for a compound trigger
    QStringList events; // INSERT, UPDATE, DELETE in the order written
    QString updateColumns; // the columns of UPDATE OF, as written
    QString tableOwner; // empty when not given
    QString table;
    bool rowLevel = false;
    bool compound = false;
    bool disabled = false;
    QString newName = QStringLiteral("NEW"); // REFERENCING NEW AS n OLD AS o
    QString oldName = QStringLiteral("OLD");
    QStringList follows;                // FOLLOWS a, b: the triggers this one fires after
    bool precedes = false;              // PRECEDES a: only a reverse crossedition trigger may say it
    int nameEnd = -1;                   // just past the trigger's name
    int tableStart = -1, tableEnd = -1; // the table reference, owner included, in the text
    int bodyStart = -1;                 // the DECLARE, BEGIN or COMPOUND that starts the body

    // text starts at the word TRIGGER; nothing when the header does not read as one.
    static std::optional<EmbeddedTriggerHeader> Parse(const QString& text);
    // USER_TRIGGERS.TRIGGER_TYPE and TRIGGERING_EVENT.
    QString TriggerType() const;
    QString TriggeringEvent() const;
};
