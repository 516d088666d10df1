#pragma once

#include "common/ObjectDialog.h"
#include "schema/LookupCombo.h"

#include <QWidget>

#include <functional>
#include <memory>
#include <optional>

class QComboBox;
class QGroupBox;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QStackedLayout;
class QTabWidget;
class WorkerThread;
struct PanelFetch;
class rtCM;

// The frame of the Create dialogs: the tab strip, the script pane over it, the buttons Show
// SQL, Help, Create and Close, and the run of the composed statement on the dialog's own
// session, on its worker so that the window stays live. A dialog adds its pages, then
// FinishFrame.
class CreateDialogFrame : public QWidget, public ObjectDialog {
    Q_OBJECT
public:
    ~CreateDialogFrame() override;

    QWidget* Form() override { return this; }

    // The statement of the controls, or "" after a refusal that was shown.
    virtual QString GetCreateSQL() = 0;
    void ShowSQL();
    void Create();
    void HideScript();
    bool ScriptShown() const;
    bool Running() const { return m_running; }

    // Registers a dialog with ObjectDialogs and the openers under its object name; withExtra
    // hands the request's extra argument on.
    static void RegisterDialog(const QString& name, std::function<ObjectDialog*()> make, bool withExtra);
    // The dialog runs on the caller's session (set before InitObject): closing it then takes
    // away only the binds its look-ups added, and the session stays the caller's.
    void SetCallersSession() { m_callersSession = true; }

    QTabWidget* TabStrip1 = nullptr;
    QPushButton *cmdShowSQL = nullptr, *cmdHelp = nullptr, *cmdCreate = nullptr, *cmdCancel = nullptr;
    rtCM* rTxtScript = nullptr;

protected:
    // name: the dialog's class name; helpPage: the page Help opens; created: the message of
    // a run that the server answered without an error.
    CreateDialogFrame(const QString& name, const QString& helpPage, const QString& created, QWidget* parent);

    // The statement text, or "" after the refusal was shown.
    QString Composed(const QString& refusal, const std::function<QString()>& text);
    // Adds the script pane and the buttons below the tab strip.
    void FinishFrame();
    // The window's size from the tab strip's design size, in twips.
    void SizeFromTabStrip(int width, int height, int top);
    // The window's size, fixed, as the frame's border is.
    void FixSize(const QSize& size);
    // Whether the statement may be sent; a refusal has shown its message (Create only).
    virtual bool CheckInput() { return true; }
    // Shows the message and refuses.
    bool Refuse(const QString& message);
    // A combo box's text: a name chosen from its dictionary list between double quotes (kept
    // exactly), a typed one as typed.
    static QString Picked(const QComboBox* box);
    // What the pane shows of a statement (the link dialog hides the password).
    virtual QString Shown(const QString& statement) const { return statement; }
    // Runs the composed statement; the message that reports it. The script pane shows the
    // statement already.
    virtual QString Run(const QString& statement);
    // Runs one statement on the worker: "" or the failure's text.
    QString Execute(const QString& statement);
    // The name box turns its text into capitals when it loses the focus.
    void UpperOnLeave(QLineEdit* box);
    const QString& CreatedMessage() const { return m_created; }

    // Rows of a dictionary look-up on the dialog's session (binds by name), or nullopt when
    // it failed (its text in error); the lists of these dialogs stay empty without a message then.
    std::optional<QVector<QStringList>> Rows(const QString& sql, const QVector<QPair<QString, QString>>& binds = {},
                                             QString* error = nullptr);
    std::optional<QStringList> Names(const QString& sql, const QVector<QPair<QString, QString>>& binds = {});
    // The same with the server's failure shown in a message box; a session not connected or
    // busy gives nullopt silently.
    std::optional<QVector<QStringList>> ShownRows(const QString& sql, const QVector<QPair<QString, QString>>& binds = {});

    static QLineEdit* NamedField(QWidget* parent, const char* name);
    // A unit list ("M Bytes", "K Bytes") with the entry selected.
    static QComboBox* UnitList(QWidget* parent, const QStringList& units, int selected = 0);
    static const QStringList kSizeUnits;

    // The AUTOEXTEND inputs of a datafile: the increment and the maximum, unlimited or a
    // size (a click on the unlimited option empties the size).
    struct AutoextendFields {
        QGroupBox* panel = nullptr;
        QLineEdit *increment = nullptr, *maxSize = nullptr;
        QComboBox *incrementUnit = nullptr, *maxUnit = nullptr;
        QRadioButton *unlimited = nullptr, *sized = nullptr;
    };
    // maximumLabel: a label before the two options, or none when empty.
    AutoextendFields AutoextendPanel(QWidget* parent, const QString& maximumLabel, const QString& unlimitedText,
                                     const QString& sizedText);
    // The tablespaces of dba_tablespaces in the box, the first selected; a failed look-up
    // leaves it empty.
    void FillTablespaces(QComboBox* box);
    // A look-up list read behind the dialog on its worker (what a combo's reader gives);
    // fallback, when given, runs in the query's place after a failure; extra goes after the rows.
    std::optional<LookupCombo::Read> NamesRead(const QString& sql, const QString& fallback = QString(),
                                               const QString& extra = QString()) const;
    // user@server - title, from InitObject's (server, user).
    void SetCaption(const QStringList& arguments);

    void closeEvent(QCloseEvent* event) override;
    void changeEvent(QEvent* event) override;
    void showEvent(QShowEvent* event) override;

    std::unique_ptr<WorkerThread> m_worker;
    bool m_running = false;

private:
    QWidget* BuildScript();
    void SetBusy(bool busy);
    // The look-up on the worker; ran is false when there is no session or it is busy.
    PanelFetch Fetch(const QString& sql, const QVector<QPair<QString, QString>>& binds);

    QStackedLayout* m_stack = nullptr;
    bool m_callersSession = false;
    bool m_placed = false;
    bool m_closeAsked = false; // a close while the statement ran: done once its answer is shown
    QStringList m_bound; // names of the binds the look-ups set
    QString m_helpPage;
    QString m_created;
};
