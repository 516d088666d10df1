#pragma once

#include <QString>

// Saved passwords of connections. Every password saved is written in the protected form
// (sealed with the per-user key, "SB1:" and base64); the scrambled form that older files and
// the companion programs' registry values hold is read, never written.
class SavedPassword {
public:
    // The text to store; empty for an empty password, or when no protection is possible
    // (a password is never stored in the clear). The user name does not enter it.
    static QString ScramblePassword(const QString& password, const QString& userName);
    // The password a stored text of either form holds; empty when it cannot be read.
    static QString UnscramblePassword(const QString& stored, const QString& userName);
    // The password saved for a connection: the registry value "password" of the companion
    // programs' connection key, else the connection file's leaf. Empty when there is none.
    static QString GetSavedPassword(const QString& userName, const QString& serverName);

    // True for a text in the protected form.
    static bool IsProtected(const QString& stored);

    static QString ReverseText(const QString& text);
    // 0..15 for "0"-"9" and "A"-"F"; 0 for anything else, lower-case letters included.
    static int HexDigitValue(QChar c);
    static int HexByteValue(const QString& group);
};
