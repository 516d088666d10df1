#pragma once

#include <QString>

#include <memory>

class CGoXML;

// The meter settings file "usermeter.xml": under METERS one METER_n (NAME, COLOR) with one
// VALUE (FNAME, ALERTL, ALERTU) per user-defined gauge slot n, 0 to 8.
class UserMeterFile {
public:
    struct Slot {
        QString title; // NAME, trimmed
        QString function;
        int color = 0;
        int alertLow = 0;
        int alertHigh = 0;
    };
    enum class Read { Default, User, Broken };

    // Default when the document has no element for the slot (or no document); Broken when a
    // number in it cannot be converted; User otherwise.
    static Read ReadSlot(const CGoXML& xml, int slot, Slot& out);
    // Replaces the slot's element, or removes it when name is null (the built-in gauge);
    // the attributes as the user typed them.
    static bool WriteSlot(CGoXML& xml, int slot, const QString* name, const QString& color, const QString& function,
                          const QString& alertLow, const QString& alertHigh);
    static QString Element(int slot);
};

// The program's meter settings, in memory from start-up to exit.
extern std::unique_ptr<CGoXML> gMeterXml;
// Opens the program folder's "usermeter.xml" (a failure is shown; gMeterXml has no document).
void OpenUserMeterFile();
bool SaveUserMeterFile();
