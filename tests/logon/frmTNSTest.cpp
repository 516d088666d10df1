#include "logon/frmTNS.h"

#include "common/modProperties.h"
#include "platform/ProgramFolder.h"
#include "support/RecordingDialogs.h"

#include <QFile>
#include <QLineEdit>
#include <QPushButton>

#include <gtest/gtest.h>

TEST(frmTNS, ApplyStoresOnlyAnExistingFileAndResetClears)
{
    RecordingDialogs dialogs;
    QString path = ProgramFolder::File("any name.txt");
    QFile(path).open(QIODevice::WriteOnly);

    frmTNS w;
    w.show();
    EXPECT_EQ(w.txtTNS->text(), "");

    w.txtTNS->setText(ProgramFolder::File("missing.ora"));
    w.cmdSave->click();
    EXPECT_EQ(dialogs.Last().text, "File does not exist.");
    EXPECT_EQ(GetOrSaveProp("DefaultTNS", "unset"), "unset");

    w.txtTNS->setText(path);
    w.cmdSave->click();
    EXPECT_EQ(dialogs.Last().text, "Please restart Trelvic for the change to take effect.");
    EXPECT_EQ(dialogs.Last().title, "Trelvic");
    EXPECT_EQ(GetOrSaveProp("DefaultTNS", ""), path);

    // Cancel drops an unapplied edit; showing again reloads the stored path.
    w.txtTNS->setText("edited");
    w.cmdCancel->click();
    EXPECT_FALSE(w.isVisible());
    w.show();
    EXPECT_EQ(w.txtTNS->text(), path);

    w.cmdReset->click();
    EXPECT_EQ(w.txtTNS->text(), "");
    EXPECT_EQ(GetOrSaveProp("DefaultTNS", "unset"), "unset"); // stored empty reads as default
}

TEST(frmTNS, BrowseTakesOnlyAnExistingFile)
{
    RecordingDialogs dialogs;
    frmTNS w;
    w.txtTNS->setText("kept");
    dialogs.Answer(ProgramFolder::File("nope.ora"));
    w.cmdBrowse->click();
    EXPECT_EQ(dialogs.shown[0].title, "Select Tnsnames.ora file");
    EXPECT_EQ(dialogs.shown[0].filter, "TNSNAME.ORA (*.ORA)|*.ora");
    EXPECT_EQ(dialogs.Last().text, "File " + ProgramFolder::File("nope.ora") + " not exists !");
    EXPECT_EQ(w.txtTNS->text(), "kept");

    QString real = ProgramFolder::File("t.ora");
    QFile(real).open(QIODevice::WriteOnly);
    dialogs.Answer(real);
    w.cmdBrowse->click();
    EXPECT_EQ(w.txtTNS->text(), real);
    dialogs.Answer(QString()); // cancelled
    w.cmdBrowse->click();
    EXPECT_EQ(w.txtTNS->text(), real);
}
