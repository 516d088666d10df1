#pragma once

#include <QString>
#include <QVector>

// The buttons of the browser's toolbar for one kind and one host kind, in order, and which
// dialog or window each command needs before it may be offered.
class ObjectToolbarLayout {
public:
    enum class Style { Button, Check, Separator };
    struct Button {
        QString key;   // empty for separators but the VIEW kind's "sep01"
        Style style = Style::Button;
        QString image; // key in the toolbar image list; empty for separators
        QString tip;
        bool pressed = false; // check buttons only
        bool operator==(const Button& o) const
        {
            return key == o.key && style == o.style && image == o.image && tip == o.tip && pressed == o.pressed;
        }
    };

    // Every button of the kind (index 0 to 12; any other index gives the head alone) for the
    // host kind ("SQLWIN", "PROWIN", "DEBWIN", "OBJWIN" or empty); "Field" is pressed when
    // showDetail is on.
    static QVector<Button> Build(int kind, const QString& hostKind, bool showDetail);

    // The registered opener (DialogOpeners) that the command of a toolbar key needs in that
    // kind and host; empty when the browser or its host does the whole command. "-" for a
    // command that has nothing to do there.
    static QString NeededOpener(const QString& key, int kind, const QString& hostKind);
    // The opener behind the browser's "NewObj" for a kind outside the procedure window.
    static QString CreatorOf(int kind);

    // Build, less the commands whose opener is missing, with separators tidied (none at the
    // ends, none doubled).
    static QVector<Button> Offered(int kind, const QString& hostKind, bool showDetail);
};
