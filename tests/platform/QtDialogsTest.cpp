#include "platform/QtDialogs.h"

#include <QApplication>
#include <QFile>
#include <QFileDialog>
#include <QMessageBox>
#include <QTemporaryDir>
#include <QTimer>

#include <gtest/gtest.h>

// The callers ask "Overwrite ... ?" themselves; the save dialog choosing an existing file
// must hand it back without a question of its own.
TEST(QtDialogs, SavingOverAnExistingFileAsksNothingInTheDialog)
{
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString path = dir.filePath("old.htm");
    QFile f(path);
    ASSERT_TRUE(f.open(QIODevice::WriteOnly));
    f.write("old");
    f.close();

    bool accepted = false;
    bool asked = false;
    QTimer poll;
    QObject::connect(&poll, &QTimer::timeout, [&] {
        QWidget* modal = QApplication::activeModalWidget();
        if (auto* box = qobject_cast<QMessageBox*>(modal)) {
            asked = true;
            box->done(QMessageBox::No);
        } else if (auto* dialog = qobject_cast<QFileDialog*>(modal)) {
            if (accepted) {
                dialog->reject();
                return;
            }
            accepted = true;
            dialog->selectFile(path);
            QMetaObject::invokeMethod(dialog, "accept", Qt::QueuedConnection);
        }
    });
    poll.start(10);
    QtDialogs dialogs;
    const QString chosen = dialogs.SaveFileName("Save As", path, "HTML Files (*.htm)|*.htm", nullptr, nullptr);
    poll.stop();
    EXPECT_TRUE(accepted);
    EXPECT_FALSE(asked);
    EXPECT_EQ(chosen, path);
}
