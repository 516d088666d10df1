#pragma once

#include <QString>

#include <functional>

class QWidget;

// What both SQL Tuning Advisor windows share: their layout, and the choice of the file a
// report is saved to.
class SqlAdvisorWindow {
public:
    // The toolbar at the top left, the report 20 twips below it over the window's whole
    // width, down to its bottom edge.
    static void FormResize(QWidget& form, QWidget& toolbar, QWidget& txtAdv);
    // The Save As dialog proposing the name given, else the sql id with ".txt", and the
    // question before an existing file is overwritten; empty when the user cancelled either.
    static QString ChooseSaveFile(QWidget* parent, const QString& proposed, const QString& sqlId);
    // Save writes to the file saved to last, or asks for one as Save As does; Save As keeps
    // the chosen file as the one saved to when the write succeeds.
    using Writer = std::function<bool(const QString& file)>;
    static void Save(QWidget* parent, QString& fileName, const QString& sqlId, const Writer& write);
    static void SaveAs(QWidget* parent, const QString& proposed, QString& fileName, const QString& sqlId,
                       const Writer& write);
};
